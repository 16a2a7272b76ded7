/*
 * Gathers small per-frame draws into a few shared Direct3D buffers and draws each gathered set in
 * one indexed call. Init builds three fixed dynamic batches (info bars, sprites, decals), records
 * a state block for the first two, creates the vertex declarations and fills one static index
 * buffer of quads that the sprites draw through. Each frame a writer calls BeginBatch to lock a
 * fixed batch with discard, fills it and unlocks it, then a Render method applies the recorded
 * states and draws. ReleaseBuffers, also run by the destructor, frees every device object so that
 * Init can build them again.
 */
#include "Zelkor/scene/batch/ZBatchManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/batch/ZBatchDevice.h"

#include <cassert>

using ZBatchDevice::DriverTexture;

namespace {

// One element of stream 0 with the default method; the usage index tells apart several texture
// coordinates of the same vertex, as foliage's 0, 1 and 2.
constexpr D3DVERTEXELEMENT9 Element(WORD offset, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE index = 0) {
    return {0, offset, BYTE(type), D3DDECLMETHOD_DEFAULT, BYTE(usage), index};
}

} // namespace

// Only keeps the device; no buffer exists until Init.
ZBatchManager::ZBatchManager(IDirect3DDevice9* device) : Device(device) {}

ZBatchManager::~ZBatchManager() {
    ReleaseBuffers();
}

void ZBatchManager::Init() {
    // The scenery counts are reset even without a device, so such a manager reports no scenery
    // batches.
    StaticCount = FoliageCount = 0;
    if (!Device)
        return;
    // Dynamic write-only buffers in the default pool suit the discard locks of BeginBatch;
    // default-pool objects must be released before a device reset and made again.
    const DWORD usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    BatchStruct& bars = Fixed[InfoBars];
    bars.Stride = InfoBarStride;
    bars.VertexCapacity = InfoBarVertices;
    bars.IndexCapacity = InfoBarIndices;
    // 4000 vertices of 28 bytes give 112000 bytes.
    bars.VertexBufferSize = InfoBarVertices * InfoBarStride;
    Device->CreateVertexBuffer(bars.VertexBufferSize, usage, InfoBarFormat, D3DPOOL_DEFAULT, &bars.VertexBuffer,
                               nullptr);
    // 16-bit indices take two bytes each: 6000 indices need 12000 bytes.
    Device->CreateIndexBuffer(InfoBarIndices * 2, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &bars.IndexBuffer, nullptr);
    // The cast yields null for an object that is not a ZTexture; DriverTexture then binds no
    // texture for the bars.
    bars.Texture0 = dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"info_bar.dds"));
    RecordInfoBarStates();

    // Sprites get no index buffer or index capacity of their own: BeginBatch locks no indices for
    // them and RenderSpriteGroups draws them through QuadIndexBuffer.
    BatchStruct& sprites = Fixed[Sprites];
    sprites.Stride = SpriteStride;
    sprites.VertexCapacity = SpriteVertices;
    sprites.VertexBufferSize = SpriteVertices * SpriteStride;
    Device->CreateVertexBuffer(sprites.VertexBufferSize, usage, SpriteFormat, D3DPOOL_DEFAULT, &sprites.VertexBuffer,
                               nullptr);
    RecordSpriteStates();

    BatchStruct& decals = Fixed[Decals];
    decals.Stride = DecalStride;
    decals.VertexCapacity = DecalVertices;
    decals.IndexCapacity = DecalIndices;
    // 262144 vertices of 36 bytes give 9437184 bytes.
    decals.VertexBufferSize = DecalVertices * DecalStride;
    Device->CreateVertexBuffer(decals.VertexBufferSize, usage, DecalFormat, D3DPOOL_DEFAULT, &decals.VertexBuffer,
                               nullptr);
    Device->CreateIndexBuffer(DecalIndices * 2, usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &decals.IndexBuffer, nullptr);

    CreateDeclarations();
    CreateQuadIndices();
}

void ZBatchManager::CreateDeclarations() {
    // A pre-transformed position (x, y, z, rhw) of 16 bytes, a 4-byte colour and an 8-byte u, v:
    // 28 bytes, which is InfoBarStride.
    const D3DVERTEXELEMENT9 screenQuads[] = {Element(0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT),
                                             Element(16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                                             Element(20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END()};
    // 12 + 12 + 8 = 32 bytes, which is StaticStride.
    const D3DVERTEXELEMENT9 staticMeshes[] = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                              Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
                                              Element(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END()};
    // 12 + 8 + 12 + 8 = 40 bytes, which is FoliageStride.
    const D3DVERTEXELEMENT9 foliage[] = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                         Element(12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                                         Element(20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, 1),
                                         Element(32, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2), D3DDECL_END()};
    // 12 + 4 + 8 = 24 bytes, which is SpriteStride.
    const D3DVERTEXELEMENT9 sprites[] = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                         Element(12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR),
                                         Element(16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), D3DDECL_END()};
    // 12 + 12 + 12 = 36 bytes, which is DecalStride.
    const D3DVERTEXELEMENT9 decals[] = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),
                                        Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
                                        Element(24, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD), D3DDECL_END()};
    // The order must follow the Declaration enum, because the loop stores the elements at position
    // i in Declarations[i].
    const D3DVERTEXELEMENT9* elements[DeclarationCount] = {screenQuads, staticMeshes, foliage, sprites, decals};
    for (int32_t i = 0; i < DeclarationCount; ++i)
        Device->CreateVertexDeclaration(elements[i], &Declarations[size_t(i)]);
}

void ZBatchManager::CreateQuadIndices() {
    // Write-only and not dynamic: it is filled once here and never locked again.
    if (FAILED(Device->CreateIndexBuffer(QuadIndices * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &QuadIndexBuffer, nullptr)))
        return;
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer.
    if (FAILED(QuadIndexBuffer->Lock(0, 0, &data, 0)))
        return;
    auto* index = static_cast<uint16_t*>(data);
    // Quad q takes the six indices built on vertex 4q; for q = 2 they are 11, 10, 9, 10, 8, 9. The
    // last quad's highest index, 4 × 4095 + 3 = 16383, fits in 16 bits.
    for (uint32_t q = 0; q < QuadCount; ++q) {
        const uint16_t v = uint16_t(4 * q);
        const uint16_t quad[6] = {uint16_t(v + 3), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 2), v,
                                  uint16_t(v + 1)};
        for (uint16_t i : quad)
            *index++ = i;
    }
    QuadIndexBuffer->Unlock();
}

void ZBatchManager::RecordInfoBarStates() {
    Device->BeginStateBlock();
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // Depth testing off draws the bars over the scene; RenderInfoBars turns it back on after its
    // draw.
    Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device->EndStateBlock(&Fixed[InfoBars].StateBlock);
}

void ZBatchManager::RecordSpriteStates() {
    Device->BeginStateBlock();
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Sprites are hidden by nearer geometry but, with depth writes off, do not hide each other;
    // RenderSpriteGroups turns writes back on.
    Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The identity world matrix leaves sprite vertices in the coordinates they were written in.
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    Device->SetTransform(D3DTS_WORLD, &identity);
    Device->EndStateBlock(&Fixed[Sprites].StateBlock);
}

void ZBatchManager::ReleaseBuffers() {
    for (BatchStruct& batch : Fixed) {
        ReleaseAndClear(batch.VertexBuffer);
        ReleaseAndClear(batch.IndexBuffer);
        ReleaseAndClear(batch.StateBlock);
        // Init gives a Texture0 only to the info-bar batch.
        if (batch.Texture0)
            batch.Texture0->Release();
        // Resetting the whole struct also clears the write pointers and counts, so a later
        // BeginBatch starts from nothing.
        batch = BatchStruct{};
    }
    // Scenery batches give up only their buffers; the textures and shader they point to are not
    // released here.
    for (SceneryBatches* batches : {&StaticBatches, &FoliageBatches})
        for (BatchStruct& batch : *batches) {
            ReleaseAndClear(batch.VertexBuffer);
            ReleaseAndClear(batch.IndexBuffer);
            batch = BatchStruct{};
        }
    OpenBatch = -1;
    for (IDirect3DVertexDeclaration9*& declaration : Declarations)
        ReleaseAndClear(declaration);
    ReleaseAndClear(QuadIndexBuffer);
}

// Counts are cleared before locking, so a batch whose lock fails reports no vertices or triangles;
// IndexCount is cleared only for a batch with an index buffer.
void ZBatchManager::BeginBatch(int32_t batch, uint32_t bytes, uint32_t indexBytes) {
    assert(batch >= 0 && batch < FixedBatchCount);
    BatchStruct& b = Fixed[size_t(batch)];
    b.VertexCount = 0;
    b.TriangleCount = 0;
    void* data = nullptr;
    if (b.VertexBuffer && SUCCEEDED(b.VertexBuffer->Lock(0, bytes, &data, D3DLOCK_DISCARD)))
        b.VertexWrite = static_cast<uint8_t*>(data);
    if (b.IndexBuffer) {
        b.IndexCount = 0;
        data = nullptr;
        if (SUCCEEDED(b.IndexBuffer->Lock(0, indexBytes, &data, D3DLOCK_DISCARD)))
            b.IndexWrite = static_cast<uint16_t*>(data);
    }
}

void ZBatchManager::RenderInfoBars() {
    BatchStruct& bars = Fixed[InfoBars];
    if (bars.TriangleCount == 0 || !Device || !bars.VertexBuffer)
        return;
    if (bars.StateBlock)
        bars.StateBlock->Apply();
    Device->SetTexture(0, DriverTexture(bars.Texture0));
    Device->SetVertexShader(nullptr);
    Device->SetPixelShader(nullptr);
    Device->SetFVF(InfoBarFormat);
    // Getting the current declaration adds a reference; it is set back after the draw and that
    // reference is dropped.
    IDirect3DVertexDeclaration9* saved = nullptr;
    Device->GetVertexDeclaration(&saved);
    Device->SetVertexDeclaration(Declarations[ScreenQuadDeclaration]);
    Device->SetStreamSource(0, bars.VertexBuffer, 0, InfoBarStride);
    Device->SetIndices(bars.IndexBuffer);
    // The draw covers vertices 0 to VertexCount − 1 and TriangleCount triangles from the first
    // index.
    Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, bars.VertexCount, 0, bars.TriangleCount);
    // The recorded state block turns depth testing off and does not undo it, so it is turned back
    // on here.
    Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    Device->SetVertexDeclaration(saved);
    ReleaseAndClear(saved);
}

void ZBatchManager::RenderSpriteGroups(int32_t groupCount, const SpriteGroup* groups) {
    BatchStruct& sprites = Fixed[Sprites];
    if (!Device)
        return;
    if (sprites.StateBlock)
        sprites.StateBlock->Apply();
    // Two passes draw every mode-0 group, then every mode-1 group, whatever their order in the
    // array; modes {1, 0, 1} draw group 1, then groups 0 and 2. A group of any other mode is not
    // drawn.
    for (uint32_t mode : {0u, 1u})
        for (int32_t i = 0; i < groupCount; ++i) {
            const SpriteGroup& group = groups[i];
            if (group.BlendMode != mode)
                continue;
            // A group without a texture draws with whatever texture is still bound.
            if (group.Texture)
                Device->SetTexture(0, DriverTexture(group.Texture));
            Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            // Mode 0 gives source × alpha + destination × (1 − alpha); mode 1 gives source × alpha
            // + destination, so additive sprites only brighten.
            Device->SetRenderState(D3DRS_DESTBLEND, mode == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
            Device->SetVertexShader(nullptr);
            Device->SetPixelShader(nullptr);
            Device->SetFVF(SpriteFormat);
            Device->SetVertexDeclaration(Declarations[SpriteDeclaration]);
            Device->SetStreamSource(0, sprites.VertexBuffer, 0, SpriteStride);
            Device->SetIndices(QuadIndexBuffer);
            // FirstVertex shifts the shared quad indices onto the group's vertices; two triangles
            // span four vertices, so 10 triangles are 5 quads over 20 vertices.
            Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(group.FirstVertex), 0, 2 * group.TriangleCount, 0,
                                         group.TriangleCount);
        }
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

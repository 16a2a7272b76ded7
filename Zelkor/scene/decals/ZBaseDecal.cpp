/*
 * Shared groundwork for terrain decals. It holds counted references to the shader and the
 * textures, works out the bounding circle of the integer rectangle, and keeps a mesh both in
 * memory and in Direct3D buffers. SetMesh splits the indices into 16-bit bands and uploads them.
 * DrawMesh runs the shader's passes, and in each one DrawBands makes one indexed draw per band.
 * ReleaseMesh clears all mesh data; the destructor calls it, SetMesh calls it before rebuilding,
 * and SetMesh calls it again after a failed upload.
 */
#include "Zelkor/scene/decals/ZBaseDecal.h"

#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZDecalShading.h"
#include "Zelkor/scene/decals/ZGroundPass.h"

#include "Platform/Direct3D9/D3D9.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Releases the reference held, if any, and then nulls the slot, so a second call does nothing.
void Drop(ZTexture*& texture) {
    if (texture)
        texture->Release();
    texture = nullptr;
}

} // namespace

ZBaseDecal::ZBaseDecal() {
    Shader = ZFindDecalShader();
}

ZBaseDecal::~ZBaseDecal() {
    if (Shader)
        Shader->Release();
    Drop(Texture);
    Drop(Specular);
    Drop(Normal);
    ReleaseMesh();
}

void ZBaseDecal::SetBoundingBox() {
    // The centre is the rectangle's midpoint on the y=0 plane and the radius is half its diagonal.
    // For example, X1=0, X2=4, Z1=0, Z2=3 gives centre (2, 0, 1.5) and radius 2.5.
    Center = ZVector3(static_cast<float>(X1 + X2) * 0.5f, 0.0f, static_cast<float>(Z1 + Z2) * 0.5f);
    const auto dx = static_cast<float>(X1 - X2), dz = static_cast<float>(Z1 - Z2);
    Radius = std::sqrt(dx * dx + dz * dz) * 0.5f;
}

void ZBaseDecal::SetTexture(ZTexture* texture) {
    // The new texture gains its reference before the old one is dropped, so passing in the texture
    // already held does not free it partway through.
    if (texture)
        texture->AddRef();
    Drop(Texture);
    Texture = texture;
    // The old texture's companions are dropped first, so a null or unnamed texture leaves both
    // companions null.
    Drop(Specular);
    Drop(Normal);
    if (!Texture || !Texture->GetName())
        return;
    std::u16string stem = Texture->GetName();
    // The last four characters are cut off as the extension: "rock.dds" gives "rock", and a name
    // of four characters or fewer leaves an empty stem.
    stem.resize(stem.size() > 4 ? stem.size() - 4 : 0);
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    if (driver && driver->Support20Shaders() && ZelkorRenderSpecular())
        Specular = ZelkorTextureLoad((stem + u"-spec.dds").c_str());
    // The normal map is looked up whatever the driver or the specular setting.
    Normal =
        static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, (stem + u"-norm.dds").c_str()));
}

void ZBaseDecal::MoveDecal(bool towardsEnd, bool allTheWay) {
    if (ZDecalManager* manager = ZDecalManager::GetInstancePtr())
        manager->MoveDecal(this, towardsEnd, allTheWay);
}

void ZBaseDecal::ReleaseMesh() {
    ZReleaseDeviceObject(VertexBuffer);
    ZReleaseDeviceObject(IndexBuffer);
    MeshVertices.clear();
    MeshIndices.clear();
    Bands.clear();
    VertexCount = 0;
    TriangleCount = 0;
}

bool ZBaseDecal::SetMesh(std::vector<ZVERTEXDECAL> vertices, const std::vector<uint32_t>& indices) {
    ReleaseMesh();
    // The 32-bit indices are rebased into 16-bit bands, and the triangle count below comes from
    // the banded list.
    Bands = ZSplitIntoBands(indices, MeshIndices);
    MeshVertices = std::move(vertices);
    VertexCount = static_cast<uint32_t>(MeshVertices.size());
    TriangleCount = static_cast<uint32_t>(MeshIndices.size() / 3);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // Without a device or without triangles, the mesh is kept in memory only and the call succeeds
    // with no buffers.
    if (!d3d || TriangleCount == 0)
        return true;
    const auto vertexBytes = static_cast<UINT>(MeshVertices.size() * sizeof(ZVERTEXDECAL));
    const auto indexBytes = static_cast<UINT>(MeshIndices.size() * sizeof(uint16_t));
    void* data = nullptr;
    // A lock with offset and size 0 maps the whole buffer. A failure to create or lock clears the
    // whole mesh, including any buffer already made.
    if (FAILED(d3d->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, ZVERTEXDECAL_FVF, D3DPOOL_DEFAULT,
                                       &VertexBuffer, nullptr)) ||
        FAILED(VertexBuffer->Lock(0, 0, &data, 0))) {
        ReleaseMesh();
        return false;
    }
    std::memcpy(data, MeshVertices.data(), vertexBytes);
    VertexBuffer->Unlock();
    if (FAILED(d3d->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &IndexBuffer,
                                      nullptr)) ||
        FAILED(IndexBuffer->Lock(0, 0, &data, 0))) {
        ReleaseMesh();
        return false;
    }
    std::memcpy(data, MeshIndices.data(), indexBytes);
    IndexBuffer->Unlock();
    return true;
}

void ZBaseDecal::DrawBands() const {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !HasBuffers())
        return;
    d3d->SetFVF(ZVERTEXDECAL_FVF);
    d3d->SetStreamSource(0, VertexBuffer, 0, sizeof(ZVERTEXDECAL));
    d3d->SetIndices(IndexBuffer);
    // Each band's BaseVertex is added to its 16-bit indices, so a mesh with more vertices than 16
    // bits can address is still drawn, band by band.
    for (const ZDecalMeshBand& band : Bands)
        d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(band.BaseVertex), 0, band.VertexCount,
                                  band.FirstIndex, band.TriangleCount);
}

void ZBaseDecal::DrawMesh(ZRenderDevice* device) const {
    void* effect = Shader ? Shader->GetHandle() : nullptr;
    if (!device || !effect || !HasBuffers())
        return;
    // BeginEffect returns the pass count, and every pass redraws all the bands. CommitChanges
    // comes before each draw so that changes to effect parameters apply to it.
    const uint32_t passes = device->BeginEffect(effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(effect, pass);
        device->CommitChanges(effect);
        DrawBands();
        device->EndEffectPass(effect);
    }
    device->EndEffect(effect);
}

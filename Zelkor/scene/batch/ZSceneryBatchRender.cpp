// Drawing the static mesh and foliage batches marked in view this frame, each as one indexed draw through the
// engine's mesh shader.
#include "Zelkor/scene/batch/ZBatchManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/scene/batch/ZBatchDevice.h"

using ZBatchDevice::DriverTexture;

namespace {

// Draws the static mesh and foliage batches marked visible, each as one indexed triangle list per
// effect pass through DrawSceneryBatch. Foliage takes its shader from the first drawable foliage
// batch and sets technique, blending, alpha testing and sampling once around its loop. Static
// batches are drawn in two calls, opaque or transparent by their first texture, and each picks its
// technique from its normal and gloss textures. Both save the device's vertex declaration and
// restore it afterwards. A foliage batch's Visible mark is cleared on every call; a static batch's
// mark is cleared only by the call matching its transparency.
constexpr DWORD StaticFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD FoliageFormat = D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE3(1);
constexpr uint32_t FoliageTechnique = 7;
constexpr uint32_t FoliageShadowTechnique = 8;
// Texels pass the alpha test when their alpha is at least this value, on the device's 0 to 255
// scale.
constexpr DWORD FoliageAlphaReference = 150;

// A batch needs both buffers, a shader with an effect handle and at least one triangle; anything
// less is skipped rather than drawn.
bool Drawable(const ZBatchManager::BatchStruct& batch) {
    return batch.VertexBuffer && batch.IndexBuffer && batch.Shader && batch.Shader->GetHandle() &&
           batch.TriangleCount > 0;
}

// A texture counts as transparent by its compressed-alpha flag; no texture as opaque.
bool Transparent(const ZTexture* texture) {
    return texture && texture->CheckFlag(ZTF_COMPRESSED);
}

// The per-frame values, once a frame for each shader; the shadow texture outside the shadow pass.
void RefreshFrameValues(ZShader& shader, bool shadowPass) {
    if (!shader.GetFirstRender())
        return;
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    // The shadow map is bound only when the driver reports shadow map support as 1, and never
    // during the shadow pass itself.
    if (!shadowPass && driver && driver->SupportShadowMap() == 1)
        shader.SetValue(ZSH_SHADOWTEXTURE, DriverTexture(ZRenderDevice::ShadowMap), 0);
    ZMesh::SetFrameValues(&shader, shadowPass);
}

// Technique 0 in the shadow pass. Otherwise it is 1 for a plain batch, or 2 with a gloss texture
// while specular is on, plus 2 for a normal map. For example, a normal map with gloss and specular
// on gives 4, and a normal map alone gives 3.
uint32_t StaticTechnique(const ZBatchManager::BatchStruct& batch, bool shadowPass) {
    if (shadowPass)
        return 0;
    const uint32_t bump = batch.Texture1 ? 2u : 0u;
    return ZelkorRenderSpecular() && batch.Texture2 ? 2u + bump : 1u + bump;
}

} // namespace

// Binds the batch's buffers and format and draws all its triangles from vertex 0, once per pass;
// the technique and shader values must already be set by the caller.
void ZBatchManager::DrawSceneryBatch(BatchStruct& batch, uint32_t format) {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    void* effect = batch.Shader->GetHandle();
    Device->SetFVF(format);
    Device->SetIndices(batch.IndexBuffer);
    Device->SetStreamSource(0, batch.VertexBuffer, 0, batch.Stride);
    const uint32_t passes = device->BeginEffect(effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(effect, pass);
        Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, batch.VertexCount, 0, batch.TriangleCount);
        device->EndEffectPass(effect);
    }
    device->EndEffect(effect);
}

void ZBatchManager::RenderFoliageBatches() {
    BatchStruct* first = nullptr;
    // The first drawable batch supplies the shader whose technique and values are set for the
    // whole loop.
    for (int32_t i = 0; i < FoliageCount && !first; ++i)
        if (Drawable(FoliageBatches[size_t(i)]))
            first = &FoliageBatches[size_t(i)];
    // With nothing drawable or no device, the marks are still cleared so they do not carry over to
    // the next frame.
    if (!first || !Device || !ZRenderDriver::RenderDevice) {
        for (BatchStruct& batch : FoliageBatches)
            batch.Visible = false;
        return;
    }
    ZShader& shader = *first->Shader;
    void* effect = shader.GetHandle();
    const bool shadowPass = ZRenderDevice::ShadowMappingInProgress != 0;
    IDirect3DVertexDeclaration9* saved = nullptr;
    // GetVertexDeclaration adds a reference to the declaration it returns, which ReleaseAndClear
    // gives back after it is restored.
    Device->GetVertexDeclaration(&saved);
    // The sampler filters are read here so they can be put back after the loop forces linear
    // filtering without mipmaps.
    DWORD filters[2] = {};
    Device->GetSamplerState(0, D3DSAMP_MINFILTER, &filters[0]);
    Device->GetSamplerState(0, D3DSAMP_MAGFILTER, &filters[1]);
    DWORD mipFilter = 0;
    Device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mipFilter);
    Device->SetVertexDeclaration(Declarations[FoliageDeclaration]);
    ZRenderDriver::RenderDevice->SetActiveEffect(effect);
    ZRenderDriver::RenderDevice->SetEffectTechnique(
        effect, shader.GetTechnique(shadowPass ? FoliageShadowTechnique : FoliageTechnique));
    RefreshFrameValues(shader, shadowPass);
    ZEntityLook{}.Apply(shader, shadowPass);
    shader.SetValue(ZSH_TIME, &ZFrameShading::Current().Time, sizeof(float));
    Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Device->SetRenderState(D3DRS_ALPHAREF, FoliageAlphaReference);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // The diffuse texture is set on the first batch's shader for each batch; batches neither
    // visible nor drawable are only unmarked.
    for (int32_t i = 0; i < FoliageCount; ++i) {
        BatchStruct& batch = FoliageBatches[size_t(i)];
        if (batch.Visible && Drawable(batch)) {
            ZSetDiffuseSource(shader, batch.Texture0, ZColorRGB(1.0f, 1.0f, 1.0f));
            DrawSceneryBatch(batch, FoliageFormat);
        }
        batch.Visible = false;
    }
    Device->SetVertexDeclaration(saved);
    ReleaseAndClear(saved);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, filters[0]);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, filters[1]);
    Device->SetSamplerState(0, D3DSAMP_MIPFILTER, mipFilter);
    // Alpha testing is turned off here, not restored to its earlier value; the blend states set
    // above stay in effect.
    Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void ZBatchManager::RenderStaticBatches(bool transparent) {
    if (StaticCount == 0 || !Device || !ZRenderDriver::RenderDevice)
        return;
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    const bool shadowPass = ZRenderDevice::ShadowMappingInProgress != 0;
    IDirect3DVertexDeclaration9* saved = nullptr;
    Device->GetVertexDeclaration(&saved);
    Device->SetVertexDeclaration(Declarations[StaticMeshDeclaration]);
    // Each batch is drawn with this default matrix as its world matrix.
    const ZMatrix4 identity;
    for (int32_t i = 0; i < StaticCount; ++i) {
        BatchStruct& batch = StaticBatches[size_t(i)];
        if (!batch.Visible || Transparent(batch.Texture0) != transparent)
            continue;
        // The mark is cleared before the drawable check, so a visible batch that cannot be drawn
        // is dropped too. A batch of the other transparency keeps its mark for the other call.
        batch.Visible = false;
        if (!Drawable(batch))
            continue;
        ZShader& shader = *batch.Shader;
        void* effect = shader.GetHandle();
        device->SetActiveEffect(effect);
        device->SetEffectTechnique(effect, shader.GetTechnique(StaticTechnique(batch, shadowPass)));
        RefreshFrameValues(shader, shadowPass);
        // Blending is switched on only for the transparent call, and alpha testing is always off,
        // so a foliage call before this leaves nothing behind.
        Device->SetRenderState(D3DRS_ALPHABLENDENABLE, transparent ? TRUE : FALSE);
        Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        if (transparent) {
            Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        }
        shader.SetValue(ZSH_WORLDMATRIX, identity.m, sizeof identity.m);
        ZSetDiffuseSource(shader, batch.Texture0, ZColorRGB(1.0f, 1.0f, 1.0f));
        shader.SetValue(ZSH_NORMALMAP, DriverTexture(batch.Texture1), 0);
        shader.SetValue(ZSH_GLOSSTEXTURE, DriverTexture(batch.Texture2), 0);
        // Scenery neither burns nor blinks: a look left by an entity's mesh does not carry over.
        ZEntityLook{}.Apply(shader, shadowPass);
        DrawSceneryBatch(batch, StaticFormat);
    }
    Device->SetVertexDeclaration(saved);
    ReleaseAndClear(saved);
}

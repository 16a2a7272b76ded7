// Uploading and drawing meshes: the effect's technique and values, the render states of alpha and foliage
// meshes, the shadow pass and the fixed-function minimap pass.
#include "ZMesh.h"

#include "ZConfiguration.h"
#include "ZGlobal.h"
#include "ZMaterial.h"
#include "ZRenderDevice.h"
#include "ZRenderDriver.h"
#include "ZShader.h"
#include "ZTexture.h"
#include "ZVertex.h"

#include "D3D9.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);
constexpr uint32_t FoliageFormat = ZVF_XYZ | ZVF_TEX1;
constexpr DWORD FoliageAlphaReference = 150;
constexpr DWORD MinimapFoliageAlphaReference = 200;

IDirect3DBaseTexture9* DriverTexture(const ZTexture* texture) {
    return texture ? static_cast<IDirect3DBaseTexture9*>(texture->GetCustomData()) : nullptr;
}

bool IsAlpha(const ZTexture* diffuse) {
    return diffuse && diffuse->CheckFlag(ZTF_COMPRESSED);
}

ZRenderDriver* Driver() {
    return Global ? Global->RenderDriver : nullptr;
}

// The states a foliage draw changes, put back after it.
struct FoliageStates {
    DWORD Cull = D3DCULL_CCW;
    DWORD Filters[3] = {};

    void Save(IDirect3DDevice9* device, bool filters) {
        device->GetRenderState(D3DRS_CULLMODE, &Cull);
        if (filters) {
            device->GetSamplerState(0, D3DSAMP_MINFILTER, &Filters[0]);
            device->GetSamplerState(0, D3DSAMP_MAGFILTER, &Filters[1]);
            device->GetSamplerState(0, D3DSAMP_MIPFILTER, &Filters[2]);
        }
    }
    void Restore(IDirect3DDevice9* device, bool filters) const {
        device->SetRenderState(D3DRS_CULLMODE, Cull);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        if (filters) {
            device->SetSamplerState(0, D3DSAMP_MINFILTER, Filters[0]);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, Filters[1]);
            device->SetSamplerState(0, D3DSAMP_MIPFILTER, Filters[2]);
        }
    }
};

void AlphaTestStates(IDirect3DDevice9* device, DWORD reference, D3DCMPFUNC function) {
    device->SetRenderState(D3DRS_ALPHAFUNC, function);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, reference);
}

void OpaqueStates(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

} // namespace

uint32_t ZMesh::TechniqueNumber(bool shadowPass) const {
    if (shadowPass)
        return Foliage ? 6 : 0;
    bool specular = ZelkorRenderSpecular() && Material && Material->GetTexture(ZTT_SPECULAR);
    bool bump = Material && Material->GetTexture(ZTT_BUMP);
    if (specular)
        return bump ? 4 : 2;
    if (bump)
        return 3;
    return Foliage ? 5 : 1;
}

ZMatrix4 ZMesh::WorldMatrix(const ZMatrix4* parent) const {
    ZMatrix4 world = const_cast<ZMesh*>(this)->GetTransformationM();
    if (parent) {
        ZMatrix4 local = world;
        world.Mul(*parent, local);
    }
    return world;
}

bool ZMesh::IndicesValid() {
    if (IndexState == 0)
        IndexState = Geometry.IndicesInRange() ? 1 : 2;
    return IndexState == 1;
}

int32_t ZMesh::Upload() {
    if (Uploaded || IsAnimMesh())
        return 0;
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    uint32_t vertices = Geometry.GetNumVertices(), indices = Geometry.GetNumIndices();
    if (!device || !IndicesValid() || vertices == 0 || indices == 0)
        return Failed;
    if (IsAlpha(GetDiffuseTexture()))
        SetAlphaFlag(true);

    uint32_t format = Foliage ? FoliageFormat : Geometry.GetVertexFlags();
    uint32_t stride = ZVertexUtil::SizeFromFVF(format);
    std::vector<uint8_t> bytes(size_t(vertices) * stride);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(Geometry.GetVertexBuf());
    uint32_t sourceStride = Geometry.GetVertexStride();
    for (uint32_t i = 0; i < vertices; ++i) {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = bytes.data() + size_t(i) * stride;
        if (Foliage) {
            std::memcpy(to, from, 12);
            std::memcpy(to + 12, from + 24, 8);
        } else {
            std::memcpy(to, from, sourceStride);
            float normal[3];
            std::memcpy(normal, from + 12, sizeof normal);
            for (float& n : normal)
                n = -n;
            std::memcpy(to + 12, normal, sizeof normal);
        }
    }

    void* vertexBuffer = nullptr;
    void* indexBuffer = nullptr;
    bool made = device->CreateVertexBuffer(format, vertices, false, &vertexBuffer) == 0 && vertexBuffer &&
                device->CreateIndexBuffer(indices, ZIDX_16, false, &indexBuffer) == 0 && indexBuffer;
    void* vertexTarget = made ? device->LockVertexBuffer(vertexBuffer, false) : nullptr;
    if (vertexTarget) {
        std::memcpy(vertexTarget, bytes.data(), bytes.size());
        device->UnlockVertexBuffer(vertexBuffer);
    }
    void* indexTarget = vertexTarget ? device->LockIndexBuffer(indexBuffer, false) : nullptr;
    if (indexTarget) {
        std::memcpy(indexTarget, Geometry.GetIndexBuf(), size_t(indices) * sizeof(uint16_t));
        device->UnlockIndexBuffer(indexBuffer);
    }
    if (!indexTarget) {
        if (vertexBuffer)
            device->ReleaseVertexBuffer(vertexBuffer);
        if (indexBuffer)
            device->ReleaseIndexBuffer(indexBuffer);
        return Failed;
    }
    VertexBuffer = vertexBuffer;
    IndexBuffer = indexBuffer;
    UploadedStride = stride;
    UploadedFormat = format;
    Uploaded = true;
    return 0;
}

void ZMesh::ReleaseBuffers() {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    if (device && VertexBuffer)
        device->ReleaseVertexBuffer(VertexBuffer);
    if (device && IndexBuffer)
        device->ReleaseIndexBuffer(IndexBuffer);
    VertexBuffer = IndexBuffer = nullptr;
    Uploaded = false;
}

void ZMesh::DrawGeometry(ZRenderDevice* device) {
    if (Uploaded)
        device->RenderIndexedVB(ZPT_TRIANGLELIST, VertexBuffer, UploadedStride, IndexBuffer, 0, 0, 0,
                                Geometry.GetNumVertices(), Geometry.GetNumTriangles(), UploadedFormat);
    else
        device->RenderIndexedArrayFVF(ZPT_TRIANGLELIST, Geometry.GetNumVertices(), Geometry.GetNumTriangles(),
                                      Geometry.GetVertexBuf(), Geometry.GetVertexStride(), Geometry.GetIndexBuf(),
                                      ZIDX_16, Geometry.GetVertexFlags());
}

void ZMesh::DrawPasses(ZRenderDevice* device, void* effect) {
    uint32_t passes = device->BeginEffect(effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(effect, pass);
        DrawGeometry(device);
        device->EndEffectPass(effect);
    }
    device->EndEffect(effect);
}

void ZMesh::SetFrameValues(ZShader* shader, bool shadowPass) {
    shader->SetValue(ZSH_PROJECTIONVIEW, ZRenderDriver::ProjectionView.m, sizeof(ZMatrix4));
    shader->SetValue(ZSH_VIEWMATRIX, ZRenderDriver::ViewMatrix.m, sizeof(ZMatrix4));
    shader->SetValue(ZSH_SHADOWVIEWPROJECTION, ZRenderDriver::ShadowProjectionView.m, sizeof(ZMatrix4));
    shader->SetValue(ZSH_TEXTUREMATRIX, ZRenderDriver::ShadowBiasProjectionView.m, sizeof(ZMatrix4));
    const float bias[4] = {ZRenderDriver::ZBias, ZRenderDriver::ZBias, ZRenderDriver::ZBias, ZRenderDriver::ZBias};
    shader->SetValue(ZSH_ZBIAS, bias, sizeof bias);
    if (!shadowPass) {
        const float useShadows = ZelkorRenderShadows() ? 0.0f : 1.0f;
        shader->SetValue(ZSH_USESHADOWS, &useShadows, sizeof useShadows);
    }
    int32_t size = ZelkorGetShadowMapSize();
    const float offset = size > 0 ? 1.0f / float(size) : 0.0f;
    const float offsets[4] = {offset, offset, offset, offset};
    shader->SetValue(ZSH_SHADOWOFFSET, offsets, sizeof offsets);
    shader->SetValue(ZSH_VIEWIT, ZRenderDriver::ViewIT.m, sizeof(ZMatrix4));
    shader->SetFirstRender(false);
}

int32_t ZMesh::Render(ZRenderDevice* device, ZMatrix4* parent) {
    ZShader* shader = GetShader();
    if (!device || !shader || !shader->GetHandle() || !IndicesValid())
        return Failed;
    void* effect = shader->GetHandle();
    device->SetActiveEffect(effect);
    ZTexture* diffuse = GetDiffuseTexture();
    bool alpha = IsAlpha(diffuse);
    shader->SetValue(ZSH_DIFFUSETEXTURE, DriverTexture(diffuse), 0);
    if (ZRenderDevice::ShadowMappingInProgress)
        return RenderShadow(device, parent, alpha);

    ZRenderDriver* driver = Driver();
    if (driver && driver->Support20Shaders()) {
        shader->SetValue(ZSH_NORMALMAP, DriverTexture(Material->GetTexture(ZTT_BUMP)), 0);
        if (ZelkorRenderSpecular() && Material->GetTexture(ZTT_SPECULAR))
            shader->SetValue(ZSH_GLOSSTEXTURE, DriverTexture(Material->GetTexture(ZTT_SPECULAR)), 0);
    }
    if (shader->GetFirstRender() && driver && driver->SupportShadowMap() == 1)
        shader->SetValue(ZSH_SHADOWTEXTURE, DriverTexture(ZRenderDevice::ShadowMap), 0);
    device->SetEffectTechnique(effect, shader->GetTechnique(TechniqueNumber(false)));
    ZMatrix4 world = WorldMatrix(parent);

    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    FoliageStates saved;
    if (d3d) {
        if (alpha && !Foliage) {
            d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
            d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        } else if (alpha) {
            AlphaTestStates(d3d, FoliageAlphaReference, D3DCMP_GREATEREQUAL);
            saved.Save(d3d, true);
            d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
                d3d->SetSamplerState(0, filter, D3DTEXF_LINEAR);
        } else {
            OpaqueStates(d3d);
        }
    }
    shader->SetValue(ZSH_WORLDMATRIX, world.m, sizeof(ZMatrix4));
    if (shader->GetFirstRender())
        SetFrameValues(shader, false);
    DrawPasses(device, effect);
    if (d3d && alpha && Foliage)
        saved.Restore(d3d, true);
    return 0;
}

int32_t ZMesh::RenderShadow(ZRenderDevice* device, ZMatrix4* parent, bool alpha) {
    ZShader* shader = GetShader();
    if (!device || !shader || !shader->GetHandle() || !IndicesValid())
        return Failed;
    void* effect = shader->GetHandle();
    ZRenderDriver* driver = Driver();
    if (shader->GetFirstRender() && !ZRenderDevice::ShadowMappingInProgress && driver &&
        driver->SupportShadowMap() == 1)
        shader->SetValue(ZSH_SHADOWTEXTURE, DriverTexture(ZRenderDevice::ShadowMap), 0);
    device->SetEffectTechnique(effect, shader->GetTechnique(TechniqueNumber(true)));
    ZMatrix4 world = WorldMatrix(parent);
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    FoliageStates saved;
    if (d3d && alpha && Foliage) {
        AlphaTestStates(d3d, FoliageAlphaReference, D3DCMP_GREATEREQUAL);
        saved.Save(d3d, false);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    } else if (d3d && !alpha) {
        OpaqueStates(d3d);
    }
    shader->SetValue(ZSH_WORLDMATRIX, world.m, sizeof(ZMatrix4));
    if (shader->GetFirstRender())
        SetFrameValues(shader, true);
    DrawPasses(device, effect);
    if (d3d && alpha && Foliage)
        saved.Restore(d3d, false);
    return 0;
}

int32_t ZMesh::RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!device || !d3d || !IndicesValid())
        return Failed;
    ZMatrix4 world = WorldMatrix(parent);
    if (Foliage) {
        ZMatrix4 scale;
        scale.Identity();
        scale.SetScale(2.0f, 1.0f, 2.0f);
        ZMatrix4 unscaled = world;
        world.Mul(unscaled, scale);
    }
    D3DMATRIX savedWorld{};
    d3d->GetTransform(D3DTS_WORLD, &savedWorld);
    d3d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(world.m));
    ZTexture* diffuse = GetDiffuseTexture();
    bool alpha = IsAlpha(diffuse);
    d3d->SetTexture(0, DriverTexture(diffuse));
    if (alpha) {
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (Foliage)
            AlphaTestStates(d3d, MinimapFoliageAlphaReference, D3DCMP_GREATER);
    }
    if (Foliage)
        d3d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, alpha ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    DrawGeometry(device);
    OpaqueStates(d3d);
    d3d->SetTransform(D3DTS_WORLD, &savedWorld);
    return 0;
}

// Uploading and drawing meshes: the effect's technique and values, the render states of alpha and foliage
// meshes, the shadow pass and the fixed-function minimap pass.
#include "Zelkor/core/render/ZMesh.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZDynamicLights.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Mesh.h"

#include <cstring>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);
// Direct3D vertex formats of the uploaded mesh: position and one pair; position, normal and one or two pairs.
constexpr DWORD FoliageFVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD LitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD LitTwoSetFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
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

bool ZMesh::FillUploadedMesh(ID3DXMesh* mesh) const {
    void* indices = nullptr;
    if (FAILED(mesh->LockIndexBuffer(0, &indices)))
        return false;
    std::memcpy(indices, Geometry.GetIndexBuf(), size_t(Geometry.GetNumIndices()) * sizeof(uint16_t));
    mesh->UnlockIndexBuffer();

    void* vertices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &vertices)))
        return false;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(Geometry.GetVertexBuf());
    const uint32_t sourceStride = Geometry.GetVertexStride();
    const uint32_t stride = mesh->GetNumBytesPerVertex();
    for (uint32_t i = 0; i < Geometry.GetNumVertices(); ++i) {
        const uint8_t* from = source + size_t(i) * sourceStride;
        uint8_t* to = static_cast<uint8_t*>(vertices) + size_t(i) * stride;
        if (Foliage) {
            std::memcpy(to, from, 12);
            std::memcpy(to + 12, from + 24, 8);
            continue;
        }
        std::memcpy(to, from, sourceStride);
        float normal[3];
        std::memcpy(normal, from + 12, sizeof normal);
        for (float& n : normal)
            n = -n;
        std::memcpy(to + 12, normal, sizeof normal);
    }
    mesh->UnlockVertexBuffer();
    return true;
}

int32_t ZMesh::Upload() {
    if (Uploaded || IsAnimMesh())
        return 0;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !IndicesValid() || Geometry.GetNumVertices() == 0 || Geometry.GetNumIndices() == 0)
        return Failed;
    if (IsAlpha(GetDiffuseTexture()))
        SetAlphaFlag(true);

    const DWORD fvf = Foliage ? FoliageFVF : Geometry.IsSingleUVSet() ? LitFVF : LitTwoSetFVF;
    ID3DXMesh* mesh = nullptr;
    HRESULT result = D3DXCreateMeshFVF(Geometry.GetNumTriangles(), Geometry.GetNumVertices(), 0, fvf, d3d, &mesh);
    if (FAILED(result))
        return result;
    if (!FillUploadedMesh(mesh)) {
        mesh->Release();
        return Failed;
    }
    if (!Foliage && Material && Material->GetTexture(ZTT_BUMP)) {
        // Position, tangent, binormal, normal and the texture pairs: the layout of the bump techniques.
        const D3DVERTEXELEMENT9 bumped[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
            {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
            {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
            {0, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            {0, 56, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
            D3DDECL_END()};
        const D3DVERTEXELEMENT9 single[] = {bumped[0], bumped[1], bumped[2], bumped[3], bumped[4], D3DDECL_END()};
        ID3DXMesh* clone = nullptr;
        result = mesh->CloneMesh(0, Geometry.IsSingleUVSet() ? single : bumped, d3d, &clone);
        mesh->Release();
        if (FAILED(result))
            return result;
        mesh = clone;
        // The tangent frame follows texture pair 0; the normals stay as uploaded.
        D3DXComputeTangentFrameEx(mesh, D3DDECLUSAGE_TEXCOORD, 0, D3DDECLUSAGE_TANGENT, 0, D3DDECLUSAGE_BINORMAL, 0,
                                  D3DX_DEFAULT, 0, D3DXTANGENT_GENERATE_IN_PLACE, nullptr, -1.01f, -1.01f, -1.01f,
                                  nullptr, nullptr);
    }
    UploadedMesh = mesh;
    Uploaded = true;
    return 0;
}

void ZMesh::ReleaseUploadedMesh() {
    if (UploadedMesh)
        UploadedMesh->Release();
    UploadedMesh = nullptr;
    Uploaded = false;
}

void ZMesh::DrawGeometry(ZRenderDevice* device) {
    if (Uploaded)
        UploadedMesh->DrawSubset(0);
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
        // Once for every mesh of the frame that shares the shader, whether or not this one has a specular map.
        ZApplySpecularLookup(*shader);
    }
    int32_t size = ZelkorGetShadowMapSize();
    const float offset = size > 0 ? 1.0f / float(size) : 0.0f;
    const float offsets[4] = {offset, offset, offset, offset};
    shader->SetValue(ZSH_SHADOWOFFSET, offsets, sizeof offsets);
    shader->SetValue(ZSH_VIEWIT, ZRenderDriver::ViewIT.m, sizeof(ZMatrix4));
    ZFrameShading::Current().Apply(*shader);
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
    ZSetDiffuseSource(*shader, diffuse, Material ? Material->GetColor(ZCS_DIFFUSE) : ZColorRGB(1.0f, 1.0f, 1.0f));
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
    ZEntityLook::Current().Apply(*shader, false);
    if (Foliage)
        shader->SetValue(ZSH_TIME, &ZFrameShading::Current().Time, sizeof(float));
    shader->SetValue(ZSH_WORLDMATRIX, world.m, sizeof(ZMatrix4));
    if (shader->GetFirstRender())
        SetFrameValues(shader, false);
    if (ZelkorRenderDynamicLights())
        ZSetClosestLights(*shader, ZVector3(world.m[12], world.m[13], world.m[14]));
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
    if (Foliage)
        shader->SetValue(ZSH_TIME, &ZFrameShading::Current().Time, sizeof(float));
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

/*
 * Holds a road's ordered control points, its width and its level flag. It rebuilds the road mesh
 * through ZBuildRoadStrip and refiles the road with the decal manager after every rebuild.
 * AddInPoint, RemoveInPoint, SetWidth and SetHorizontal edit the inputs and are refused while the
 * road is locked. Only Update rebuilds the mesh, and SetHorizontal calls it when asked. Render
 * draws the mesh through the decal shader, or draws one mark per control point while there is no
 * mesh. RenderForMinimap draws the mesh with the fixed-function stages.
 */
#include "Zelkor/scene/decals/ZRoad.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZDecalShading.h"
#include "Zelkor/scene/decals/ZRoadStrip.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <memory>

namespace {

ZTexture* LookUpTexture(const char16_t* name) {
    return static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name));
}

void SetSampler0Address(IDirect3DDevice9* d3d, DWORD u, DWORD v) {
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSU, u);
    d3d->SetSamplerState(0, D3DSAMP_ADDRESSV, v);
}

} // namespace

ZRoad::ZRoad(bool editMode) {
    Editing = editMode;
    Type = ZTDT_ROAD;
    // The reference this lookup returns is kept and is released in the destructor.
    Marks = LookUpTexture(u"Decals/Round.dds");
    if (ZTexture* asphalt = LookUpTexture(u"Terrain/road_asfalt_01.dds")) {
        SetTexture(asphalt);
        // The lookup's own reference is dropped once the texture has been handed to SetTexture.
        asphalt->Release();
    }
}

ZRoad::~ZRoad() {
    // The terrain decals are told about the removal only while a decal manager still exists.
    if (ZDecalManager* manager = ZDecalManager::GetExistingInstance())
        manager->GetTerrainDecals().UpdateDecal(this, false, true);
    if (Marks)
        Marks->Release();
}

const ZTerrain* ZRoad::Ground() const {
    const ZDecalManager* manager = ZDecalManager::GetExistingInstance();
    // Null without a manager; callers then use height 0.
    return manager ? manager->GetTerrain() : nullptr;
}

ZVector3* ZRoad::AddInPoint(const ZVector3& point) {
    if (Locked)
        return nullptr;
    // The returned pointer points into Points, so a later push_back can move the storage and leave
    // earlier pointers dangling.
    Points.push_back(point);
    CalculateLength();
    ZVector3 sum;
    for (const ZVector3& p : Points)
        sum += p;
    // The centre is the plain mean of the points. Points at (0,0,0) and (4,0,2) give (2,0,1).
    PointsCentre = sum / static_cast<float>(Points.size());
    return &Points.back();
}

void ZRoad::RemoveInPoint(const ZVector3* point) {
    if (Locked)
        return;
    // Compares addresses, not values, so only a pointer taken from this road's own Points removes
    // anything.
    const auto found = std::find_if(Points.begin(), Points.end(), [point](const ZVector3& p) { return &p == point; });
    if (found != Points.end())
        Points.erase(found);
    CalculateLength();
}

void ZRoad::RemoveInPoint(int32_t index) {
    if (Locked || index < 0 || index >= GetInCount())
        return;
    Points.erase(Points.begin() + index);
}

ZVector3* ZRoad::GetInPoint(int32_t index) {
    return index >= 0 && index < GetInCount() ? &Points[static_cast<size_t>(index)] : nullptr;
}

void ZRoad::SetWidth(uint32_t width) {
    if (!Locked)
        Width = width;
}

void ZRoad::SetHorizontal(bool horizontal, bool update) {
    if (Locked)
        return;
    Horizontal = horizontal;
    if (update)
        Update();
}

void ZRoad::CalculateLength() {
    Length = 0.0f;
    // Uses the full 3D distance, height included. Zero or one point gives a length of 0.
    for (size_t i = 1; i < Points.size(); ++i)
        Length += (Points[i] - Points[i - 1]).Length();
}

int32_t ZRoad::Update(float) {
    const ZTerrain* terrain = Ground();
    for (ZVector3& p : Points)
        p.y = terrain ? terrain->GetHeight(p.x, p.z) : 0.0f;
    CalculateLength();
    ZRoadStrip strip = ZBuildRoadStrip(Points, Width, Horizontal, terrain);
    X1 = strip.X1;
    Z1 = strip.Z1;
    X2 = strip.X2;
    Z2 = strip.Z2;
    // Runs after X1 to Z2 are set, because the bounding box uses those bounds.
    SetBoundingBox();
    // The result of SetMesh is ignored. An empty strip, from fewer than two points or an invalid
    // width, is passed on just the same.
    static_cast<void>(SetMesh(std::move(strip.Vertices), strip.Indices));
    if (ZDecalManager* manager = ZDecalManager::GetExistingInstance())
        manager->GetTerrainDecals().Refile(this);
    return 0;
}

int32_t ZRoad::Render(ZRenderDevice* device) {
    if (!device)
        return 0;
    if (!HasBuffers()) {
        const ZDecalManager* manager = ZDecalManager::GetExistingInstance();
        for (const ZVector3& p : Points) {
            // One mark is made per control point, drawn, and freed when the unique_ptr goes out of
            // scope at the end of that iteration.
            const ZDecalCircle circle{p.x, p.z, 1.0f, 0.0f, 1.0f, false, 1.0f, 0.0f};
            if (const std::unique_ptr<ZDecal> mark = manager ? manager->CreateDecalExt(circle, Marks) : nullptr)
                mark->Render(*device, true);
        }
        return 0;
    }
    if (!ZBeginDecalShader(device, Shader))
        return 0;
    // The road texture serves as both the alpha and the diffuse texture.
    ZSetDecalTexture(*Shader, ZSH_ALPHATEXTURE, Texture);
    ZSetDecalTexture(*Shader, ZSH_DIFFUSETEXTURE, Texture);
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Shader->SetValue(ZSH_DECALCOLOR, colour, sizeof colour);
    if (Specular) {
        Shader->SetValue(ZSH_SPECULAREXPONENT, &SpecularExponent, sizeof SpecularExponent);
        ZSetDecalTexture(*Shader, ZSH_GLOSSTEXTURE, Specular);
    }
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    // u spans the strip's width once, so it is clamped, while v grows with the distance along the
    // road and must wrap. The states are set back to wrap after drawing.
    for (DWORD sampler = 0; d3d && sampler < 2; ++sampler) {
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    // The technique depends only on whether a specular texture is set.
    device->SetEffectTechnique(Shader->GetHandle(), Shader->GetTechnique(Specular ? 8 : 3));
    ZSetDecalLights(*Shader, Center);
    DrawMesh(device);
    for (DWORD sampler = 0; d3d && sampler < 2; ++sampler) {
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    return 0;
}

int32_t ZRoad::RenderForMinimap(ZRenderDevice*) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d || !HasBuffers())
        return 0;
    d3d->SetVertexShader(nullptr);
    d3d->SetPixelShader(nullptr);
    // Only stage 0 is used: the texture colour times the vertex colour, with alpha taken from the
    // texture.
    d3d->SetTexture(0, static_cast<IDirect3DBaseTexture9*>(Texture ? Texture->GetCustomData() : nullptr));
    d3d->SetTexture(1, nullptr);
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetSampler0Address(d3d, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP);
    DrawBands();
    SetSampler0Address(d3d, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP);
    return 0;
}

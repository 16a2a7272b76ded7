#include "Zelkor/scene/water/ZWater.h"

#include "Platform/D3DX9/D3DX9Effect.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t DestroyedMessage = 20;
constexpr float WaterFullTurn = 6.2831855f;
constexpr float ShoreDepth = 7.0f;
constexpr float ShoreOffset = 0.05f;

template <class T> void ReleaseObject(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

ZWater::ZWater() : ZGeneralEntity(ENTID_WATER) {}

ZWater::~ZWater() {
    Destroy();
}

void ZWater::Destroy() {
    ReleaseAndClear(VertexBuffer);
    ReleaseAndClear(IndexBuffer);
    ReleaseObject(Shader);
    ReleaseObject(Bump);
}

int32_t ZWater::Create(const ZVector3& position, const ZVector3& orientation, float width, float depth, int32_t tesX,
                       int32_t tesZ, const char16_t* bumpMap, float tiling, float specularExponent, float transparency,
                       const ZColorRGB& colour) {
    Destroy();
    Width = width;
    Depth = depth;
    TesX = tesX;
    TesZ = tesZ;
    Tiling = tiling;
    SpecularExponent = specularExponent;
    Transparency = transparency;
    Colour = colour;
    // A side shorter than one cell still makes one cell, so that no division by zero reaches the grid.
    CellsX = std::max(1, static_cast<int32_t>(width) / CellSize);
    CellsZ = std::max(1, static_cast<int32_t>(depth) / CellSize);
    Reflections = ZConfig().WaterReflRefr;
    SetPO(position, orientation);
    VertexCount = uint32_t((CellsX + 1) * (CellsZ + 1));
    TriangleCount = uint32_t(CellsX * CellsZ * 2);
    if (!SetBumpMap(bumpMap))
        return Failed(Failure);

    IDirect3DDevice9* device = ZRenderDevice::Device;
    if (!device)
        return Failed(Failure);
    HRESULT result = device->CreateVertexBuffer(VertexCount * sizeof(ZWaterVertex), D3DUSAGE_WRITEONLY, WaterFVF,
                                                D3DPOOL_MANAGED, &VertexBuffer, nullptr);
    void* data = nullptr;
    if (SUCCEEDED(result))
        result = VertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result) || !data)
        return Failed(FAILED(result) ? result : Failure);
    BuildVertices(static_cast<ZWaterVertex*>(data));
    VertexBuffer->Unlock();

    const bool wide = UsesWideIndices();
    result =
        device->CreateIndexBuffer(GetIndexCount() * (wide ? sizeof(uint32_t) : sizeof(uint16_t)), D3DUSAGE_WRITEONLY,
                                  wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED, &IndexBuffer, nullptr);
    data = nullptr;
    if (SUCCEEDED(result))
        result = IndexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result) || !data)
        return Failed(FAILED(result) ? result : Failure);
    if (wide)
        BuildIndices(static_cast<uint32_t*>(data));
    else
        BuildIndices(static_cast<uint16_t*>(data));
    IndexBuffer->Unlock();

    ReloadShader();
    if (!Shader)
        return Failed(Failure);
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    if (driver && driver->Support20Shaders() == 1)
        Technique = Reflections ? 0 : 1;
    else if (driver && driver->Support11Krsh() == 1)
        Technique = 2;
    else
        Technique = 3;
    SetEffectTexture("BumpTex", Bump ? static_cast<IDirect3DBaseTexture9*>(Bump->GetCustomData()) : nullptr);
    if (Technique == 0) {
        SetEffectTexture("ReflectionTex", Reflection);
        SetEffectTexture("RefractionTex", Refraction);
    }
    SetColourValue();
    SetSpecExponent(SpecularExponent);
    return 0;
}

// The placement has already marked the movement grid: a body that is not built leaves no tile naming it, since its
// owner drops it.
int32_t ZWater::Failed(int32_t code) {
    Destroy();
    if (ZDynamicMap* grid = GetDynamicMap())
        grid->Forget(this);
    return code;
}

void ZWater::BuildVertices(ZWaterVertex* out) const {
    const float su = Width >= Depth ? Tiling : (Depth > 0.0f ? Tiling * Width / Depth : 0.0f);
    const float sv = Width >= Depth ? (Width > 0.0f ? Tiling * Depth / Width : 0.0f) : Tiling;
    const bool game = ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME;
    ZTerrain* terrain = game ? ZSceneManager::GetInstance().GetMap() : nullptr;
    ZMatrix4& world = const_cast<ZWater*>(this)->GetTransformationM();
    for (int32_t r = 0; r <= CellsZ; ++r)
        for (int32_t c = 0; c <= CellsX; ++c) {
            ZWaterVertex& vertex = *out++;
            vertex.x = (float(c) - float(CellsX) / 2.0f) * Width / float(CellsX);
            vertex.y = 0.0f;
            vertex.z = (float(r) - float(CellsZ) / 2.0f) * Depth / float(CellsZ);
            vertex.u = float(c) / float(CellsX) * su;
            vertex.v = float(r) / float(CellsZ) * sv;
            vertex.Depth = 0.0f;
            if (terrain) {
                const ZVector3 at = world.TransformVector(ZVector3(vertex.x, vertex.y, vertex.z));
                const float below = std::max(0.0f, at.y - terrain->GetHeight(at.x, at.z));
                vertex.Depth = std::min(below / ShoreDepth + ShoreOffset, 1.0f) - 1.0f;
            }
        }
}

template <class IndexType> void ZWater::BuildIndices(IndexType* out) const {
    for (int32_t r = 0; r < CellsZ; ++r)
        for (int32_t c = 0; c < CellsX; ++c) {
            const auto a = IndexType(r * (CellsX + 1) + c);
            const IndexType cell[6] = {a, IndexType(a + CellsX + 2), IndexType(a + 1),
                                       a, IndexType(a + CellsX + 1), IndexType(a + CellsX + 2)};
            std::memcpy(out, cell, sizeof cell);
            out += 6;
        }
}

template void ZWater::BuildIndices(uint16_t* out) const;
template void ZWater::BuildIndices(uint32_t* out) const;

void ZWater::RecomputeBox() {
    Box = ZBoundAABB(ZVector3(-Width / 2.0f, 0.0f, -Depth / 2.0f), ZVector3(Width / 2.0f, 0.0f, Depth / 2.0f));
    Box.Transform(GetTransformationM());
}

void ZWater::CorrectPosition(const ZVector3& position, const ZVector3& orientation) {
    ZGeneralEntity::SetPO(position, orientation);
    RecomputeBox();
    const ZTerrain* map = ZSceneManager::GetInstance().GetMap();
    const float mapWidth = map ? float(map->GetWidth()) : 0.0f, mapDepth = map ? float(map->GetDepth()) : 0.0f;
    ZVector3 moved = position;
    const ZVector3 low = Box.CornerMin(true), high = Box.CornerMax(true);
    if (low.x < 0.0f)
        moved.x -= low.x;
    if (low.z < 0.0f)
        moved.z -= low.z;
    if (high.x > mapWidth - 1.0f)
        moved.x -= high.x - (mapWidth - 1.0f);
    if (high.z > mapDepth - 1.0f)
        moved.z -= high.z - (mapDepth - 1.0f);
    if (moved == position)
        return;
    ZGeneralEntity::SetPO(moved, orientation);
    RecomputeBox();
}

void ZWater::SetPO(const ZVector3& position, const ZVector3& orientation) {
    CorrectPosition(position, orientation);
}

void ZWater::SetPosition(const ZVector3& position) {
    CorrectPosition(position, GetOrientation());
}

void ZWater::SetOrientation(const ZVector3& direction) {
    CorrectPosition(GetPosition(), direction);
}

bool ZWater::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return false;
    if (packet->Code == DestroyedMessage)
        SetHealth(100.0f);
    return true;
}

bool ZWater::SetBumpMap(const char16_t* name) {
    ReleaseObject(Bump);
    if (!name || !name[0])
        return false;
    ZObject* texture = ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, name);
    if (!texture)
        return false;
    if (texture->GetClassID() != ZCLSID_TEXTURE) {
        texture->Release();
        return false;
    }
    Bump = static_cast<ZTexture*>(texture);
    BumpName = name;
    SetEffectTexture("BumpTex", static_cast<IDirect3DBaseTexture9*>(Bump->GetCustomData()));
    return true;
}

void ZWater::SetEffectTexture(const char* name, IDirect3DBaseTexture9* texture) {
    if (ID3DXEffect* effect = Effect())
        effect->SetTexture(effect->GetParameterByName(nullptr, name), texture);
}

void ZWater::SetColourValue() {
    const float value[4] = {Colour.r, Colour.g, Colour.b, Transparency};
    if (Shader && Shader->GetHandle())
        Shader->SetValue(ZSH_DIFFUSECOLOR, value, sizeof value);
}

void ZWater::SetSpecExponent(float exponent) {
    SpecularExponent = exponent;
    if (Shader && Shader->GetHandle())
        Shader->SetValue(ZSH_SPECULAREXPONENT, &SpecularExponent, sizeof SpecularExponent);
}

void ZWater::SetTransparency(float transparency) {
    Transparency = transparency;
    SetColourValue();
}

void ZWater::SetColor(const ZColorRGB& colour) {
    Colour = colour;
    SetColourValue();
}

void ZWater::ReloadShader() {
    ReleaseObject(Shader);
    ZObject* shader = ZClassFarm::GetInstance().GetObjectW(ZCLSID_SHADER, u"water");
    if (shader && shader->GetClassID() != ZCLSID_SHADER) {
        shader->Release();
        shader = nullptr;
    }
    Shader = static_cast<ZShader*>(shader);
}

int32_t ZWater::Update(float dt, ZMatrix4* parent) {
    if (dt > 0.0f)
        Clock += dt;
    return ZGeneralEntity::Update(dt, parent);
}

void ZWater::SetFrameValues(const ZMatrix4& world) {
    ZMatrix4 worldViewProjection;
    worldViewProjection.Mul(ZRenderDriver::ProjectionView, world);
    Shader->SetValue(ZSH_WORLDVIEWPROJECTION, worldViewProjection.m, sizeof(ZMatrix4));
    if (Technique == 3) {
        BumpAngle = std::fmod(BumpAngle + 3.0f * LastStep, WaterFullTurn);
        ZMatrix4 scale, rotation, bump;
        scale.SetScale(1.0f, 1.0f, 6.0f);
        rotation.SetRotateZ(BumpAngle);
        bump.Mul(scale, rotation);
        SetEffectValue("BumpMatrix", bump.m, sizeof(ZMatrix4));
    }
    const ZSun* sun = Global ? Global->Sun : nullptr;
    if (sun) {
        // The sun's direction in the water's own space: its dot products with the world matrix's axes.
        const ZVector3 direction = sun->GetDirection();
        const ZVector3 local(direction.Dot(ZVector3(world.m[0], world.m[1], world.m[2])),
                             direction.Dot(ZVector3(world.m[4], world.m[5], world.m[6])),
                             direction.Dot(ZVector3(world.m[8], world.m[9], world.m[10])));
        Shader->SetValue(ZSH_LIGHTDIRECTION, &local, sizeof local);
        const ZColorRGB diffuse = sun->GetDiffuse();
        Shader->SetValue(ZSH_SUNCOLOR, &diffuse, sizeof diffuse);
    }
    ZMatrix4 eyeToLocal;
    eyeToLocal.Mul(world.Inverted(), ZRenderDriver::ViewMatrix.Inverted());
    const ZVector3 eye = eyeToLocal.GetTranslateVector();
    Shader->SetValue(ZSH_CAMERAPOSITION, &eye, sizeof eye);
    const float first[2] = {-0.08f * Clock, -0.035f * Clock}, second[2] = {0.1f * Clock, 0.025f * Clock};
    Shader->SetValue(ZSH_TEXC0_OFFSET, first, sizeof first);
    Shader->SetValue(ZSH_TEXC1_OFFSET, second, sizeof second);
    Shader->SetValue(ZSH_TIME, &Clock, sizeof Clock);
}

void ZWater::SetEffectValue(const char* name, const void* data, uint32_t bytes) {
    if (ID3DXEffect* effect = Effect())
        effect->SetValue(effect->GetParameterByName(nullptr, name), data, bytes);
}

ID3DXEffect* ZWater::Effect() const {
    return Shader ? static_cast<ID3DXEffect*>(Shader->GetHandle()) : nullptr;
}

int32_t ZWater::Render(ZRenderDevice* device, ZMatrix4* parent) {
    if (ZRenderDevice::ShadowMappingInProgress == 1 || ZRenderDevice::ReflRefrMappingInProgress == 1)
        return 0;
    if (!Shader || !Shader->GetHandle())
        return Failure;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!device || !d3d || !VertexBuffer || !IndexBuffer)
        return 0;
    ZMatrix4 world = GetTransformationM();
    if (parent)
        world.Mul(*parent, GetTransformationM());
    // The sky and the scene mirrored at the surface go into the reflection target before the surface samples it.
    if (Reflections)
        ZelkorRenderRefRef(world.m[13], true);
    LastStep = Clock - RenderClock;
    RenderClock = Clock;
    if (Technique == 0) {
        SetEffectTexture("ReflectionTex", Reflection);
        SetEffectTexture("RefractionTex", Refraction);
    }
    void* effect = Shader->GetHandle();
    device->SetActiveEffect(effect);
    SetFrameValues(world);
    device->SetEffectTechnique(effect, Shader->GetTechnique(uint32_t(Technique)));
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d3d->SetStreamSource(0, VertexBuffer, 0, sizeof(ZWaterVertex));
    d3d->SetIndices(IndexBuffer);
    d3d->SetFVF(WaterFVF);
    const uint32_t passes = device->BeginEffect(effect);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        device->BeginEffectPass(effect, pass);
        d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, VertexCount, 0, TriangleCount);
        device->EndEffectPass(effect);
    }
    device->EndEffect(effect);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return 0;
}

int32_t ZWater::RenderForMinimap(ZRenderDevice*, ZMatrix4*) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d)
        return 0;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DMATERIAL9 saved{};
    d3d->GetMaterial(&saved);
    D3DMATERIAL9 material{};
    material.Diffuse = {Colour.r, Colour.g, Colour.b, Transparency};
    d3d->SetMaterial(&material);
    d3d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    d3d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATRIX savedWorld{};
    d3d->GetTransform(D3DTS_WORLD, &savedWorld);
    d3d->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(GetTransformationM().m));
    for (DWORD stage = 0; stage < 2; ++stage) {
        d3d->SetTexture(stage, nullptr);
        d3d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d3d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    const float w = Width / 2.0f, d = Depth / 2.0f;
    const float quad[4][6] = {{-w, 0, d, 0, 1, 0}, {w, 0, d, 0, 1, 0}, {w, 0, -d, 0, 1, 0}, {-w, 0, -d, 0, 1, 0}};
    d3d->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    d3d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
    d3d->SetMaterial(&saved);
    d3d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d->SetTransform(D3DTS_WORLD, &savedWorld);
    return 0;
}

#include "Zelkor/scene/weather/ZRain.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/Rand.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZGroundPass.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <cmath>
#include <cstring>

namespace {

// A streak's vertex: position, colour, texture coordinates.
struct RainVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(RainVertex) == 24);

constexpr DWORD RainFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t TailColour = 0x3C96A0B4;
constexpr uint32_t HeadColour = 0xFF96A0B4;
constexpr float StreakWidth = 0.03f;
// The box lies this far ahead of the camera.
constexpr float Ahead = 50.0f;

// Wraps a coordinate into [low, low + side).
float Wrap(float value, float low, float side) {
    return value - std::floor((value - low) / side) * side;
}

} // namespace

ZRain::ZRain() : Direction(1.0f, -3.0f, 1.0f), Drops(DropCount) {
    Direction.Normalize();
    for (ZVector3& drop : Drops) {
        const float x = NextRandomEntry(), y = NextRandomEntry(), z = NextRandomEntry();
        drop = ZVector3(x * 4000.0f, y * 100.0f, z * 4000.0f);
    }
    if (ZResourceReloader* reloader = ZResourceReloader::GetInstancePtr())
        reloader->AddListener(this);
}

ZRain::~ZRain() {
    if (ZResourceReloader* reloader = ZResourceReloader::GetExistingInstance())
        reloader->RemoveListener(this);
    ReleaseResources();
    if (Texture)
        Texture->Release();
}

void ZRain::Update(float dt, const ZCamera& camera) {
    const ZVector3 eye = camera.GetPosition();
    ZVector3 forward = camera.GetLookAt() - eye;
    forward.Normalize();
    const ZVector3 middle = eye + forward * Ahead;
    const ZVector3 half(BoxSide * 0.5f, BoxHeight * 0.5f, BoxSide * 0.5f);
    BoxMin = middle - half;
    BoxMax = middle + half;
    const ZVector3 step = Direction * (FallSpeed * dt);
    for (ZVector3& drop : Drops) {
        drop += step;
        if (drop.y < BoxMin.y) {
            drop.x = static_cast<float>(Win::Rand()) * 0.003051851f + BoxMin.x;
            drop.y = (static_cast<float>(Win::Rand()) * 3.051851e-5f - 0.5f) * 30.0f + BoxMax.y;
            drop.z = static_cast<float>(Win::Rand()) * 0.003051851f + BoxMin.z;
        }
        drop.x = Wrap(drop.x, BoxMin.x, BoxSide);
        drop.z = Wrap(drop.z, BoxMin.z, BoxSide);
    }
}

void ZRain::ReloadResources() {
    if (!Texture)
        Texture = static_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"tracerbullet.dds"));
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d)
        return;
    if (!VertexBuffer &&
        FAILED(d3d->CreateVertexBuffer(DropCount * 4 * sizeof(RainVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                       RainFormat, D3DPOOL_DEFAULT, &VertexBuffer, nullptr)))
        VertexBuffer = nullptr;
    void* data = nullptr;
    if (!IndexBuffer &&
        SUCCEEDED(d3d->CreateIndexBuffer(DropCount * 6 * sizeof(uint16_t), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         D3DFMT_INDEX16, D3DPOOL_DEFAULT, &IndexBuffer, nullptr)) &&
        SUCCEEDED(IndexBuffer->Lock(0, 0, &data, 0))) {
        auto* out = static_cast<uint16_t*>(data);
        for (uint32_t d = 0; d < DropCount; ++d) {
            const auto v = static_cast<uint16_t>(d * 4);
            const uint16_t quad[6] = {
                v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
            std::memcpy(out + d * 6, quad, sizeof quad);
        }
        IndexBuffer->Unlock();
    }
}

void ZRain::ReleaseResources() {
    ZReleaseDeviceObject(VertexBuffer);
    ZReleaseDeviceObject(IndexBuffer);
}

void ZRain::Render(const ZCamera& camera) {
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!d3d)
        return;
    if (!VertexBuffer || !IndexBuffer || !Texture)
        ReloadResources();
    void* data = nullptr;
    if (!VertexBuffer || !IndexBuffer || FAILED(VertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        return;
    const ZVector3 eye = camera.GetPosition();
    const ZVector3 length = Direction * (StreakFactor * FallSpeed * 0.85f / 60.0f);
    auto* out = static_cast<RainVertex*>(data);
    for (const ZVector3& drop : Drops) {
        ZVector3 side = Direction.Cross(eye - drop);
        side.Normalize();
        side *= StreakWidth;
        const ZVector3 head = drop + length;
        const ZVector3 corners[4] = {drop - side, drop + side, head - side, head + side};
        for (int k = 0; k < 4; ++k)
            *out++ = {corners[k].x,        corners[k].y,
                      corners[k].z,        k < 2 ? TailColour : HeadColour,
                      k < 2 ? 0.0f : 1.0f, static_cast<float>(k % 2)};
    }
    VertexBuffer->Unlock();
    const ZGroundPass pass(*d3d, false);
    d3d->SetTexture(0, static_cast<IDirect3DBaseTexture9*>(Texture ? Texture->GetCustomData() : nullptr));
    d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d3d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d3d->SetFVF(RainFormat);
    d3d->SetStreamSource(0, VertexBuffer, 0, sizeof(RainVertex));
    d3d->SetIndices(IndexBuffer);
    d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, DropCount * 4, 0, DropCount * 2);
}

#include "Zelkor/scene/effects/ZTracerManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT VertexCount = 4 * ZTracerManager::MaxTracers;
constexpr UINT IndexCount = 6 * ZTracerManager::MaxTracers;
constexpr DWORD TracerFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr float ShortestFlight = 0.001f;
constexpr float StartShift = 0.1f;
constexpr float HalfWidthScale = 1.6f;

struct TracerVertex {
    float x, y, z;
    uint32_t Colour;
    float u, v;
};
static_assert(sizeof(TracerVertex) == ZTracerManager::VertexStride);

// The unit vector of v; zero for a zero vector.
ZVector3 Unit(const ZVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v / length : ZVector3(0.0f, 0.0f, 0.0f);
}

} // namespace

ZTracerManager::ZTracerManager() {
    if (ZResourceReloader* reloader = ZResourceReloader::GetInstancePtr())
        reloader->AddListener(this);
}

ZTracerManager::~ZTracerManager() {
    if (ZResourceReloader* reloader = ZResourceReloader::GetExistingInstance())
        reloader->RemoveListener(this);
    ReleaseResources();
}

void ZTracerManager::ReloadResources() {
    if (!Texture)
        Texture = ZelkorTextureLoad(u"tracerbullet.DDS");
    IDirect3DDevice9* device = ZRenderDevice::Device;
    if (!device)
        return;
    if (!VertexBuffer)
        device->CreateVertexBuffer(VertexCount * VertexStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, TracerFVF,
                                   D3DPOOL_DEFAULT, &VertexBuffer, nullptr);
    if (!IndexBuffer)
        device->CreateIndexBuffer(IndexCount * sizeof(uint16_t), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_DEFAULT, &IndexBuffer, nullptr);
}

void ZTracerManager::ReleaseResources() {
    if (VertexBuffer)
        VertexBuffer->Release();
    if (IndexBuffer)
        IndexBuffer->Release();
    if (Texture)
        Texture->Release();
    VertexBuffer = nullptr;
    IndexBuffer = nullptr;
    Texture = nullptr;
}

void ZTracerManager::AddTracer(const ZVector3& from, const ZVector3& to, float flightTime, uint32_t colour,
                               float streakLength) {
    const ZVector3 heading = Unit(to - from);
    if (heading.Length() == 0.0f)
        return;
    const auto free = std::find_if(Slots.begin(), Slots.end(), [](const auto& slot) { return !slot; });
    if (free == Slots.end())
        return;
    auto tracer = std::make_unique<ZTracer>();
    const float flight = std::max(flightTime, ShortestFlight);
    tracer->Start = from + heading * (StartShift * streakLength);
    // A target that the shifted start has passed is behind the tracer: it has no way left to fly.
    tracer->Direction = heading;
    tracer->Remaining = (to - tracer->Start).Dot(heading);
    tracer->Speed = std::max(tracer->Remaining, 0.0f) / flight;
    tracer->Colour[0] = uint8_t(colour & 0xFF);
    tracer->Colour[1] = uint8_t((colour >> 8) & 0xFF);
    tracer->Colour[2] = uint8_t((colour >> 16) & 0xFF);
    tracer->StreakLength = streakLength;
    *free = std::move(tracer);
    UsedSlots = std::max(UsedSlots, int32_t(free - Slots.begin()) + 1);
}

void ZTracerManager::Update(float step) {
    for (int32_t slot = UsedSlots - 1; slot >= 0; --slot) {
        ZTracer* tracer = Slots[slot].get();
        if (tracer) {
            const float distance = step * tracer->Speed;
            tracer->LastStep = distance;
            tracer->Travelled += distance;
            tracer->Remaining -= distance;
            if (tracer->Remaining < 0.0f)
                Slots[slot].reset();
        }
        if (!Slots[slot] && slot == UsedSlots - 1)
            --UsedSlots;
    }
}

void ZTracerManager::Render() {
    DrawnCount = 0;
    IDirect3DDevice9* device = ZRenderDevice::Device;
    if (UsedSlots == 0 || !device || !VertexBuffer || !IndexBuffer)
        return;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &vertexData, D3DLOCK_DISCARD)) || !vertexData)
        return;
    if (FAILED(IndexBuffer->Lock(0, 0, &indexData, D3DLOCK_DISCARD)) || !indexData) {
        VertexBuffer->Unlock();
        return;
    }
    auto* vertices = static_cast<TracerVertex*>(vertexData);
    auto* indices = static_cast<uint16_t*>(indexData);
    const ZVector3 eye = Global && Global->Camera ? Global->Camera->GetPosition() : ZVector3(0.0f, 0.0f, 0.0f);
    const float halfWidth = Texture && Texture->GetWidth() > 0
                                ? HalfWidthScale * float(Texture->GetHeight()) / float(Texture->GetWidth())
                                : HalfWidthScale;
    int32_t k = 0;
    for (int32_t slot = UsedSlots - 1; slot >= 0; --slot) {
        const ZTracer* tracer = Slots[slot].get();
        if (!tracer)
            continue;
        const float jitter =
            std::max(0.0f, float(std::rand() & 0x7FFF) / 32767.0f * (tracer->LastStep - tracer->StreakLength));
        const float tail = tracer->Travelled - tracer->LastStep + jitter;
        // The head goes no farther than the target: a streak of a short shot, or at the end of a long one, lies
        // between muzzle and target whole, bright at the target, rather than in the ground behind it.
        const float end = tracer->Travelled + tracer->Remaining;
        const float head = std::max(std::min(tail + tracer->StreakLength, end), tail);
        const ZVector3 t = tracer->Start + tracer->Direction * tail;
        const ZVector3 h = tracer->Start + tracer->Direction * head;
        const ZVector3 view = Unit((t + h) * 0.5f - eye);
        const ZVector3 along = Unit(h - t);
        const ZVector3 w = Unit(view.Cross(along)) * halfWidth;
        const uint32_t rgb = uint32_t(tracer->Colour[0]) << 16 | uint32_t(tracer->Colour[1]) << 8 | tracer->Colour[2];
        const uint32_t tailColour = 0x40000000u | rgb, headColour = 0xFF000000u | rgb;
        const ZVector3 corners[4] = {t + w, h + w, t - w, h - w};
        const uint32_t colours[4] = {tailColour, headColour, tailColour, headColour};
        const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
            vertices[4 * k + i] = {corners[i].x, corners[i].y, corners[i].z, colours[i], us[i], vs[i]};
        const auto b = uint16_t(4 * k);
        const uint16_t quad[6] = {
            b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 1)};
        std::copy(quad, quad + 6, indices + 6 * k);
        ++k;
    }
    VertexBuffer->Unlock();
    IndexBuffer->Unlock();
    DrawnCount = k;
    if (k == 0)
        return;

    device->SetTexture(0, Texture ? static_cast<IDirect3DBaseTexture9*>(Texture->GetCustomData()) : nullptr);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(TracerFVF);
    device->SetStreamSource(0, VertexBuffer, 0, VertexStride);
    device->SetIndices(IndexBuffer);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(4 * k), 0, UINT(2 * k));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}

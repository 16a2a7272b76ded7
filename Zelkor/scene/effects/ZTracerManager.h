// The glowing streaks of gun rounds: up to 512 tracers flying from muzzle to target, moved every frame and drawn
// as textured quads turned towards the camera, all in one dynamic vertex buffer and one draw.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/render/ZResourceReloader.h"

#include <array>
#include <cstdint>
#include <memory>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class ZTexture;

struct ZTracer {
    ZVector3 Start;
    ZVector3 Direction;
    float Speed = 0.0f;
    float Travelled = 0.0f;
    float Remaining = 0.0f;
    float LastStep = 0.0f;
    uint8_t Colour[3] = {};
    float StreakLength = 0.0f;
};

class ZTracerManager : public ZResourceListener {
public:
    static constexpr int32_t MaxTracers = 512;
    static constexpr uint32_t VertexStride = 24;

    // Registers with the resource reloader.
    ZTracerManager();
    ~ZTracerManager() override;
    ZTracerManager(const ZTracerManager&) = delete;
    ZTracerManager& operator=(const ZTracerManager&) = delete;

    // Loads "tracerbullet.DDS" when not held and makes the two buffers on the engine's device, when there is one.
    void ReloadResources() override;
    void ReleaseResources() override;

    // A tracer from `from` towards `to` taking `flightTime` seconds; colour 0xBBGGRR. Dropped when every slot is
    // taken or when `from` and `to` are one point.
    void AddTracer(const ZVector3& from, const ZVector3& to, float flightTime, uint32_t colour, float streakLength);
    // Moves every tracer; a tracer past its target is freed.
    void Update(float step);
    // Draws every live tracer as seen from the global camera.
    void Render();

    int32_t GetUsedSlots() const { return UsedSlots; }
    const ZTracer* GetTracer(int32_t slot) const { return Slots[slot].get(); }
    // The quads written by the last Render.
    int32_t GetDrawnCount() const { return DrawnCount; }

private:
    std::array<std::unique_ptr<ZTracer>, MaxTracers> Slots;
    int32_t UsedSlots = 0;
    int32_t DrawnCount = 0;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    ZTexture* Texture = nullptr;
};

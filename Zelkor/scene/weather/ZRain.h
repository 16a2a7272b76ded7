// Rain: streaks falling along one direction through a box of 100 x 60 x 100 units that moves with the camera, 50
// units ahead of it. Drops leaving the box at the bottom start again near its top; drops the camera leaves behind
// wrap round to its other side, so the rain always surrounds the view. Each drop is a quad that fades along its
// length.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/render/ZResourceReloader.h"

#include <cstdint>
#include <vector>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class ZCamera;
class ZTexture;

class ZRain : public ZResourceListener {
public:
    static constexpr uint32_t DropCount = 2500;
    static constexpr float BoxSide = 100.0f;
    static constexpr float BoxHeight = 60.0f;

    // Drops spread over the shared random table; registers with the resource reloader.
    ZRain();
    ~ZRain() override;
    ZRain(const ZRain&) = delete;
    ZRain& operator=(const ZRain&) = delete;

    // Moves the box with the camera and the drops by dt seconds of fall.
    void Update(float dt, const ZCamera& camera);
    // Draws every drop as a streak turned towards the camera.
    void Render(const ZCamera& camera);

    // The texture and the device buffers, made when absent; released again.
    void ReloadResources() override;
    void ReleaseResources() override;

    const std::vector<ZVector3>& GetDrops() const { return Drops; }
    const ZVector3& GetBoxMin() const { return BoxMin; }
    const ZVector3& GetBoxMax() const { return BoxMax; }
    const ZVector3& GetDirection() const { return Direction; }

private:
    ZVector3 Direction;
    float StreakFactor = 1.8f;
    float FallSpeed = 40.0f;
    ZVector3 BoxMin;
    ZVector3 BoxMax;
    std::vector<ZVector3> Drops;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    ZTexture* Texture = nullptr;
};

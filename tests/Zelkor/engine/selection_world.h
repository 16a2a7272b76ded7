// A level seen through a fixed camera for the selection tests: the central object with a viewport on a render
// window of 800 x 600 pixels that projects and unprojects through the camera's own view and projection, the
// scene's flat terrain, the three level players (neutral 1, local 2, enemy 3) and units of the local side.
#pragma once

#include "Platform/D3DX9/D3DX9Math.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/units/movement/ZMovableEntity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <map>
#include <string>

class IDirect3DDevice9;

// Projects through fixed matrices onto a viewport of 800 x 600 pixels.
class CameraWindow : public ZRenderWindow {
public:
    static constexpr uint32_t Width = 800;
    static constexpr uint32_t Height = 600;

    CameraWindow(const D3DXMATRIX& view, const D3DXMATRIX& projection) : View(view), Projection(projection) {}
    int32_t Create(const char16_t*, uint32_t, uint32_t, int32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t Activate(ZRenderDevice*) override { return 0; }
    int32_t Blt(ZRenderDevice*) override { return 0; }
    int32_t Printf(uint32_t, uint32_t, uint32_t, const char16_t*, ...) override { return 0; }
    uint32_t GetWidth() override { return Width; }
    uint32_t GetHeight() override { return Height; }
    int64_t GetWindowHandle() override { return 0; }
    int32_t Unproject(float x, float y, ZVector3& origin, ZVector3& direction) override;
    ZVector3 Project(ZVector3& point, ZMatrix4& world) override;
    int32_t SaveScreenshot() override { return 0; }

private:
    D3DXMATRIX View;
    D3DXMATRIX Projection;
};

// A unit whose path hand-overs a test can wait for.
class HandedUnit : public ZMovableEntity {
public:
    // Turns 10 radians a second (the unit classes' own rates are not built).
    explicit HandedUnit(int32_t typeCode) : ZMovableEntity(typeCode) { SetMaxRotAngle(10.0f); }
    void HandOverPath(ZPath* path) override;
    // Waits until no path request of the unit is outstanding and no hand-over is under way (false when that has
    // not happened after a generous deadline).
    bool AwaitHandover();

private:
    std::atomic<bool> HandingOver{false};
    std::mutex Lock;
    std::condition_variable Done;
};

// The camera looks down on the map around (LookX, 0, LookZ) from the south.
class SelectionWorld {
public:
    static constexpr float LookX = 256.0f;
    static constexpr float LookZ = 256.0f;
    static constexpr uint32_t NeutralSide = 1;
    static constexpr uint32_t LocalSide = 2;
    static constexpr uint32_t EnemySide = 3;

    SelectionWorld();
    ~SelectionWorld();
    SelectionWorld(const SelectionWorld&) = delete;
    SelectionWorld& operator=(const SelectionWorld&) = delete;

    // A unit of that side and kind at (x, z) with a box 1 wide and 2 high, uncovered to the local side, its
    // footprint `width` across and `length` along; `kind` names its description (the unit's sub-type). The scene
    // holds it.
    HandedUnit* AddUnit(int32_t typeCode, float x, float z, const char16_t* kind = u"Rifleman",
                        uint32_t side = LocalSide, float width = 1.0f, float length = 1.0f);
    // The window point of a world point.
    static ZVector3 ScreenOf(const ZVector3& world);
    // Gives the device the camera's viewport, view and projection.
    static void ApplyCamera(IDirect3DDevice9* device);

private:
    uint32_t NextIndex = 1;
    // The units' descriptions by kind name; units point at them without a reference.
    std::map<std::u16string, ZEntity*> Kinds;
};

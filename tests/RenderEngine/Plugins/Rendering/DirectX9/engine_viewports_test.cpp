// The central object's viewports and camera commands, with the render driver on the recording backend.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/render/ZViewportManager.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t ViewportsWidth = 320, ViewportsHeight = 240;

// The RecordingEngine member is built before SetUp runs. The ASSERT there stops the test body if
// the engine did not come up.
class EngineViewportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Engine.Ready()); }

    Zelkor& Central() { return Zelkor::GetInstance(); }
    // Reads the working viewport's id from the central object, then looks it up in the viewport
    // manager.
    ZViewport* Working() {
        uint32_t id = 0;
        Central().get_WorkingViewport(&id);
        return Central().GetViewportManager().GetViewportByID(id);
    }

    TestSupport::RecordingEngine Engine{ViewportsWidth, ViewportsHeight};
};

// Viewport ids start at 1 and rise by one. The viewport created last becomes both the active and
// the working viewport.
TEST_F(EngineViewportsTest, NewViewportsAreNumberedAndTheLastIsActiveAndWorking) {
    uint32_t first = 0, second = 0;
    EXPECT_EQ(ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, Engine.Window, &first), 0);
    EXPECT_EQ(ZelkorEngineCreateViewportWindow(u"Map", ZVT_GAME, Engine.Window, &second), 0);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    uint32_t active = 0, working = 0;
    Central().get_ActiveViewport(&active);
    Central().get_WorkingViewport(&working);
    EXPECT_EQ(active, 2u);
    EXPECT_EQ(working, 2u);
    ZViewport* viewport = Central().GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->GetName(), u"Map");
    EXPECT_EQ(Global->RenderWindow, viewport->GetRenderWindow());
    EXPECT_EQ(Global->Camera, viewport->GetCamera());
    // 320 / 240, an aspect of about 1.333.
    EXPECT_FLOAT_EQ(ZGlobal::CurrentAspectC, float(ViewportsWidth) / float(ViewportsHeight));
    EXPECT_FLOAT_EQ(ZRenderDriver::R, 135.0f / 255.0f) << "the viewport's clear colour";
    uint32_t x = 1, y = 1, w = 0, h = 0;
    // x and y start at 1, so the check shows that GetViewport really wrote 0.
    Global->RenderDevice->GetViewport(&x, &y, &w, &h);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(w, ViewportsWidth);
    EXPECT_EQ(h, ViewportsHeight);
    uint32_t sizeW = 0, sizeH = 0;
    Central().GetViewportSize(&sizeW, &sizeH);
    EXPECT_EQ(sizeW, ViewportsWidth);

    // An unknown id gives E_FAIL and leaves the active viewport at 2.
    EXPECT_EQ(Central().put_ActiveViewport(99), E_FAIL);
    Central().get_ActiveViewport(&active);
    EXPECT_EQ(active, 2u) << "an unknown id changes nothing";
    EXPECT_EQ(Central().put_ActiveViewport(1), 0);
    EXPECT_EQ(Central().GetActiveViewport()->GetName(), u"Game");
}

TEST_F(EngineViewportsTest, FullScreenCreatesNoViewportWindow) {
    // FullScreenMode is static, so it is reset straight after the call, before any check. The id
    // starts at 55 to show it is left unwritten.
    ZGlobal::FullScreenMode = true;
    uint32_t id = 55;
    EXPECT_EQ(ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, Engine.Window, &id), 0);
    ZGlobal::FullScreenMode = false;
    EXPECT_EQ(id, 55u);
    EXPECT_EQ(Central().GetViewportManager().GetViewportCount(), 0u);
}

TEST_F(EngineViewportsTest, ResizingGivesEveryViewportANewWindowAndGlobalTheActiveOnes) {
    Central().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    ZViewport* viewport = Central().GetActiveViewport();
    // Resizing gives the viewport a render window on the test window's handle and publishes it as
    // Global->RenderWindow.
    EXPECT_EQ(Central().UpdateViewportSize(), 0);
    ASSERT_NE(viewport->GetRenderWindow(), nullptr);
    EXPECT_EQ(viewport->GetRenderWindow()->GetWindowHandle(), reinterpret_cast<int64_t>(Engine.Window));
    EXPECT_EQ(Global->RenderWindow, viewport->GetRenderWindow());
}

TEST_F(EngineViewportsTest, CameraCommandsWithoutAWorkingViewportDoNothing) {
    Central().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    // Unlike put_ActiveViewport, an unknown id returns 0 here. Afterwards no viewport is working,
    // so the move below changes neither the camera nor PanInput.
    EXPECT_EQ(Central().put_WorkingViewport(99), 0);
    const ZVector3 position = Global->Camera->GetPosition();
    EXPECT_EQ(ZelkorEngineCameraMove('E', 1.0f), 0);
    EXPECT_EQ(Global->Camera->GetPosition(), position);
    EXPECT_FALSE(Central().GetCameraMotion().PanInput);
}

// The game's moving commands only feed the motion the next frame applies; the pan always has the height factor's
// length, whatever the amount.
TEST_F(EngineViewportsTest, GameCameraCommandsFeedTheCameraMotion) {
    Central().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    ZCamera* camera = Working()->GetCamera();
    // At height 10 looking at (100, 0, 140), the horizontal view direction is +z.
    camera->SetPositionAndLookAt(ZVector3(100.0f, 10.0f, 100.0f), ZVector3(100.0f, 0.0f, 140.0f));
    const ZVector3 position = camera->GetPosition();
    ZCameraMotion& motion = Central().GetCameraMotion();

    // An amount of 0 still marks the pan as requested but leaves it at zero.
    EXPECT_EQ(ZelkorEngineCameraMove('w', 0.0f), 0);
    EXPECT_TRUE(motion.PanInput);
    EXPECT_EQ(motion.Pan, ZVector3());
    // The amount 3 does not scale the pan. It is the +z direction times HeightFactor, so x stays
    // near 0.
    ZelkorEngineCameraMove('W', 3.0f);
    EXPECT_NEAR(motion.Pan.x, 0.0f, 1e-5f);
    EXPECT_NEAR(motion.Pan.z, motion.HeightFactor, 1e-5f) << "the horizontal view direction, scaled";
    EXPECT_EQ(camera->GetPosition(), position) << "the game moves the camera in the frame";

    const struct {
        float Start;
        float Amount;
        float Speed;
    } orbits[] = {{0.0f, 1.0f, 4.29f}, {1.0f, 1.0f, 4.29f}, {0.0f, 0.05f, 0.4f}, {0.5f, 0.05f, 0.7f}};
    for (const auto& orbit : orbits) {
        motion.OrbitSpeed = orbit.Start;
        ZelkorEngineCameraMove('f', orbit.Amount);
        EXPECT_FLOAT_EQ(motion.OrbitSpeed, orbit.Speed) << orbit.Start << " " << orbit.Amount;
    }

    const struct {
        char Code;
        float Height;
        float Scale;
    } zooms[] = {{'T', 10.0f, 2.0f}, {'t', 50.0f, 4.0f}, {'G', 50.0f, -5.0f}};
    for (const auto& zoom : zooms) {
        camera->SetPositionAndLookAt(ZVector3(100.0f, zoom.Height, 100.0f), ZVector3(100.0f, 0.0f, 140.0f));
        const ZVector3 forward = (camera->GetLookAt() - camera->GetPosition()).Normalized();
        ZelkorEngineCameraMove(uint16_t(zoom.Code), 2.0f);
        EXPECT_NEAR(motion.Zoom.y, forward.y * zoom.Scale, 1e-4f) << zoom.Code << " " << zoom.Height;
        EXPECT_NEAR(motion.Zoom.z, forward.z * zoom.Scale, 1e-4f) << zoom.Code << " " << zoom.Height;
    }

    const ZCameraMotion before = motion;
    // These codes have no camera command. They return 0 and leave the pan and orbit speed as
    // before.
    for (uint16_t code : {66, 90, 64, 122}) {
        EXPECT_EQ(ZelkorEngineCameraMove(code, 1.0f), 0);
        EXPECT_EQ(motion.Pan, before.Pan);
        EXPECT_EQ(motion.OrbitSpeed, before.OrbitSpeed);
    }
}

// The editor moves the camera at once: a pan by the unit horizontal direction, an orbit turned about the look-at.
TEST_F(EngineViewportsTest, EditorCameraCommandsMoveTheCameraAtOnce) {
    Central().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    ZCamera* camera = Working()->GetCamera();
    // Constraints are set up before the camera is placed and moved.
    camera->InitilizeConstraints();
    camera->SetPositionAndLookAt(ZVector3(100.0f, 30.0f, 100.0f), ZVector3(100.0f, 0.0f, 140.0f));
    // EditorMode is on only around the one call, so a failure below cannot leave it set.
    ZGlobal::EditorMode = true;
    ZelkorEngineCameraMove('S', 5.0f);
    ZGlobal::EditorMode = false;
    // With amount 5 both position and look-at move back exactly 1 along z (100 to 99, 140 to 139).
    // The move is the unit horizontal direction, whatever the amount.
    EXPECT_NEAR(camera->GetPosition().z, 99.0f, 1e-4f);
    EXPECT_NEAR(camera->GetLookAt().z, 139.0f, 1e-4f);
}

} // namespace

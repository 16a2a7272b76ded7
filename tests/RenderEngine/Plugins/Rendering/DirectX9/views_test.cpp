// The render device's views from the engine's camera and the render window's projections, with the driver on the
// recording backend.
#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/maths/ZVector4.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Width = 320, Height = 240;

ZVector4 Clip(const ZMatrix4& m, const ZVector3& p) {
    return m * ZVector4(p.x, p.y, p.z, 1.0f);
}

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine.Ready());
        Viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
        ASSERT_NE(Viewport->GetRenderWindow(), nullptr);
        Camera = Viewport->GetCamera();
        Camera->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
        ASSERT_EQ(Global->RenderDevice->SetTransformations(Viewport), 0);
    }

    TestSupport::RecordingEngine Engine{Width, Height};
    ZViewport* Viewport = nullptr;
    ZCamera* Camera = nullptr;
};

// A world point projected to the screen lies on the picking ray through that screen point, in the game's
// shortened 3-D view as in other programs.
TEST_F(ViewsTest, ProjectAndUnprojectRoundTrip) {
    const ZVector3 points[] = {{230.0f, 0.0f, 220.0f}, {210.0f, 5.0f, 240.0f}, {250.0f, 12.0f, 190.0f}};
    for (ZGlobal::eApplicationID application : {ZGlobal::APPLICATION_GAME, ZGlobal::eApplicationID(1)}) {
        ZGlobal::ApplicationID = application;
        for (const ZVector3& point : points) {
            ZVector3 screen;
            ASSERT_EQ(Viewport->Project(point, screen), 0);
            EXPECT_GE(screen.x, 0.0f);
            EXPECT_LT(screen.x, float(Width));
            EXPECT_GE(screen.y, 0.0f);
            EXPECT_LT(screen.y, float(Height));
            ZVector3 origin, direction;
            ASSERT_EQ(Viewport->Unproject(screen.x, screen.y, origin, direction), 0);
            const ZVector3 toPoint = point - origin;
            const ZVector3 offRay = toPoint - direction * toPoint.Dot(direction);
            EXPECT_LT(offRay.Length(), 0.02f) << application << " " << point.x;
        }
    }
    ZGlobal::ApplicationID = ZGlobal::APPLICATION_GAME;
}

// The hover picks during the 3-D pass, when the device viewport is already cut to the playfield above the panel;
// a click picks outside it, on the full window's viewport. Both meet the ground at the same point under the same
// pointer position, and that point projects back onto the pointer.
TEST_F(ViewsTest, HoverAndClickPickTheSameGroundPoint) {
    const auto groundUnder = [this](float x, float y) {
        ZVector3 origin, direction;
        EXPECT_EQ(Viewport->Unproject(x, y, origin, direction), 0);
        EXPECT_LT(direction.y, 0.0f);
        return origin + direction * (-origin.y / direction.y);
    };
    const uint32_t playfield = uint32_t(std::trunc(float(Height) * 0.7708333f + 0.5f));
    const ZVector2 pointers[] = {{160.0f, 92.0f}, {10.0f, 10.0f}, {300.0f, 150.0f}, {40.0f, 180.0f}, {200.0f, 60.0f}};
    for (const ZVector2& pointer : pointers) {
        ASSERT_EQ(Global->RenderDevice->SetViewport(0, 0, Width, Height), 0);
        const ZVector3 click = groundUnder(pointer.x, pointer.y);
        ASSERT_EQ(Global->RenderDevice->SetViewport(0, 0, Width, playfield), 0);
        const ZVector3 hover = groundUnder(pointer.x, pointer.y);
        EXPECT_NEAR(hover.x, click.x, 1e-3f) << pointer.x << "," << pointer.y;
        EXPECT_NEAR(hover.z, click.z, 1e-3f) << pointer.x << "," << pointer.y;
        ZVector3 screen;
        ASSERT_EQ(Viewport->Project(hover, screen), 0);
        EXPECT_NEAR(screen.x, pointer.x, 0.05f) << pointer.x << "," << pointer.y;
        EXPECT_NEAR(screen.y, pointer.y, 0.05f) << pointer.x << "," << pointer.y;
    }
}

// The game's projection is the camera's at the aspect of the view above the interface panel: the look-at point
// lies in the middle of that view, not of the window.
TEST_F(ViewsTest, TheGamesViewEndsAboveTheInterfacePanel) {
    ZVector3 screen;
    Viewport->Project(Camera->GetLookAt(), screen);
    EXPECT_NEAR(screen.x, Width / 2.0f, 0.5f);
    EXPECT_NEAR(screen.y, std::trunc(Height * 0.7708333f + 0.5f) / 2.0f, 0.5f);
}

TEST_F(ViewsTest, RenderBeginWithARectangleSetsTheViewportAndTheCamerasAspect) {
    ZRect rect(10, 20, 110, 70);
    Global->RenderDriver->RenderBegin(&rect);
    Global->RenderDriver->RenderEnd();
    EXPECT_FLOAT_EQ(Camera->GetAspect(), 2.0f);
    uint32_t x = 0, y = 0, w = 0, h = 0;
    Global->RenderDevice->GetViewport(&x, &y, &w, &h);
    EXPECT_EQ(x, 10u);
    EXPECT_EQ(h, 50u);
}

// The reflection's camera is mirrored below the water, whose plane becomes its near clip plane: points on it lie at
// depth 0, the world above it in front, nothing below it.
TEST_F(ViewsTest, ACustomNearPlaneClipsAtTheWater) {
    const float water = 3.0f;
    Camera->SetClipFar(5000.0f);
    Camera->SetPositionAndLookAt(ZVector3(200.0f, 2.0f * water - 60.0f, 150.0f),
                                 ZVector3(230.0f, 2.0f * water, 220.0f));
    const D3DXPLANE plane(0.0f, 1.0f, 0.0f, -water);
    ASSERT_EQ(Global->RenderDevice->SetViewTransformCustomNear(Camera, plane), 0);
    for (const ZVector3 onPlane : {ZVector3(230.0f, water, 220.0f), ZVector3(215.0f, water, 200.0f)}) {
        const ZVector4 clip = Clip(ZRenderDriver::ProjectionView, onPlane);
        EXPECT_NEAR(clip.z / clip.w, 0.0f, 1e-3f);
    }
    const ZVector4 above = Clip(ZRenderDriver::ProjectionView, ZVector3(230.0f, water + 2.0f, 220.0f));
    const ZVector4 below = Clip(ZRenderDriver::ProjectionView, ZVector3(230.0f, water - 2.0f, 220.0f));
    EXPECT_GT(above.z / above.w, 0.0f);
    EXPECT_LT(above.z / above.w, 1.0f);
    EXPECT_LT(below.z / below.w, 0.0f);
    EXPECT_EQ(Global->RenderDevice->SetViewTransformCustomNear(nullptr, plane), E_FAIL);
}

// The light sees the view's ground footprint (its far side pulled in to 80 units) inside its box; the next light
// pass makes this pass's matrices the shadow matrices.
TEST_F(ViewsTest, TheLightSeesTheViewsGroundAndItsMatricesShadeTheNextPass) {
    Camera->UpdateFrustumPlanes(Global->RenderDevice);
    ASSERT_EQ(Global->RenderDevice->SetLightViewTransform(), 0);
    const ZMatrix4 firstLight = ZRenderDriver::ProjectionView;
    const ZVector2 n1 = Camera->GetProjPoint(2), n2 = Camera->GetProjPoint(3);
    for (int i = 0; i < 4; ++i) {
        ZVector2 corner = Camera->GetProjPoint(i);
        const ZVector2 nearCorner = i == 0 ? n1 : i == 1 ? n2 : corner;
        if ((corner - nearCorner).Length() > 80.0f)
            corner = nearCorner + (corner - nearCorner).Normalized() * 80.0f;
        const ZVector4 clip = Clip(firstLight, ZVector3(corner.x, 0.0f, corner.y));
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f) << i;
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f) << i;
        EXPECT_GT(clip.z / clip.w, 0.0f) << i;
        EXPECT_LT(clip.z / clip.w, 1.0f) << i;
    }
    ASSERT_EQ(Global->RenderDevice->SetLightViewTransform(), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(ZRenderDriver::ShadowProjectionView.m[i], firstLight.m[i]);
    Global->Camera = nullptr;
    EXPECT_EQ(Global->RenderDevice->SetLightViewTransform(), E_FAIL);
}

TEST(FullScreenStartTest, TheDriverMakesTheGameViewportOnItsBackBuffer) {
    TestSupport::RecordingEngine engine(Width, Height, true);
    ASSERT_TRUE(engine.Ready());
    ZViewport* viewport = Zelkor::GetInstance().GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->GetName(), u"Game");
    EXPECT_EQ(viewport->GetID(), 1u);
    EXPECT_EQ(Global->RenderWindow, viewport->GetRenderWindow());
    EXPECT_EQ(Global->Camera, viewport->GetCamera());
    EXPECT_FLOAT_EQ(ZGlobal::CurrentAspectC, float(Width) / float(Height));
}

} // namespace

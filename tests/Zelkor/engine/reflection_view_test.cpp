// The water's reflection pass views the scene from the camera mirrored at the water's surface, also while the camera
// flies (a mission's opening view flies it to a point and back), and leaves the camera's own pose as it was; in one
// pass of the scene, water bodies at one height share a reflection and bodies at another height get their own.
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include "tests/support/StubRenderDevice.h"
#include "tests/support/StubRenderDriver.h"
#include "tests/support/TestDevice.h"
#include "tests/support/EngineMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Keeps the pose of every camera the engine asks to view the scene from with a near plane of its own.
class ViewRecorder : public TestSupport::StubRenderDevice {
public:
    using StubRenderDevice::StubRenderDevice;
    int32_t SetViewTransformCustomNear(ZCamera* camera, const D3DXPLANE&) override {
        Eyes.push_back(camera->GetPosition());
        Targets.push_back(camera->GetLookAt());
        return 0;
    }
    std::vector<ZVector3> Eyes, Targets;
};

// A water body's stand-in: drawn, it asks for the scene mirrored at its surface, as a water body does.
class SurfaceAtHeight : public ZEntity {
public:
    SurfaceAtHeight(float x, float height, std::vector<float>& asked)
        : ZEntity(ENTID_WATER), Box({x - 2.0f, height, 70.0f}, {x + 2.0f, height, 86.0f}), Height(height),
          Asked(asked) {
        BoundVolume = &Box;
    }
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        Asked.push_back(Height);
        return ZelkorRenderRefRef(Height, false);
    }

private:
    ZBoundAABB Box;
    float Height;
    std::vector<float>& Asked;
};

class ReflectionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3d = TestSupport::CreateRecordingDirect3D(Recorder);
        ASSERT_NE(D3d, nullptr);
        Device = TestSupport::CreateRecordingDevice(D3d, 64, 64);
        ASSERT_NE(Device, nullptr);
        ZRenderDevice::Device = Device;
        Views = std::make_unique<ViewRecorder>(Device);
        Engine = &Zelkor::GetInstance();
        Global->Camera = &Camera;
        Global->RenderDevice = Views.get();
        Global->RenderDriver = &Driver;
    }
    void TearDown() override {
        Global->Camera = nullptr;
        Global->RenderDevice = nullptr;
        Global->RenderDriver = nullptr;
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZRenderDevice::Device = nullptr;
        Views.reset();
        Device->Release();
        D3d->Release();
    }

    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* D3d = nullptr;
    IDirect3DDevice9* Device = nullptr;
    std::unique_ptr<ViewRecorder> Views;
    StubRenderDriver Driver;
    ZCamera Camera;
    Zelkor* Engine = nullptr;
};

TEST_F(ReflectionViewTest, ViewsFromTheMirroredCameraAlsoWhileItFlies) {
    const ZVector3 eye(128.0f, 50.0f, 38.0f), target(128.0f, 0.0f, 78.0f);
    for (const bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "flying" : "at rest");
        Camera.SetPositionAndLookAt(eye, target);
        if (flying)
            Camera.MoveTo(ZVector3(128.0f, 50.0f, 90.0f), ZVector3(128.0f, 0.0f, 130.0f), 3.0f, true);
        ASSERT_EQ(Camera.IsMoving(), flying);
        Views->Eyes.clear();
        Views->Targets.clear();
        EXPECT_EQ(Engine->RenderReflection(-1.0f, false), 0);
        ASSERT_EQ(Views->Eyes.size(), 1u);
        EXPECT_EQ(Views->Eyes[0], ZVector3(128.0f, -52.0f, 38.0f)) << "the eye mirrored at the surface at -1";
        EXPECT_EQ(Views->Targets[0], ZVector3(128.0f, -2.0f, 78.0f));
        EXPECT_EQ(Camera.GetPosition(), eye) << "the camera keeps its pose";
        EXPECT_EQ(Camera.GetLookAt(), target);
        EXPECT_EQ(Camera.IsMoving(), flying);
    }
}

// Bodies in view at two heights: the pass draws the scene mirrored at a body's height unless the body drawn before it
// lay at the same height, whose reflection the target still holds; a body at another height never shows the
// reflection of the body before it, nor is the same one drawn again for the next body at its height.
TEST_F(ReflectionViewTest, WaterAtTwoHeightsInOnePassGetsTheReflectionOfItsOwnHeight) {
    const ZVector3 eye(128.0f, 50.0f, 38.0f), target(128.0f, 0.0f, 78.0f);
    Camera.SetPositionAndLookAt(eye, target);
    const D3DXVECTOR3 e(eye.x, eye.y, eye.z), a(target.x, target.y, target.z), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtRH(&view, &e, &a, &up);
    D3DXMatrixPerspectiveFovRH(&projection, Camera.GetFOV(), 1.33f, Camera.GetClipNear(), Camera.GetClipFar());
    Camera.CalcFrustumPlanes(EngineMatrix(view), EngineMatrix(projection));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<float> asked;
    std::vector<std::unique_ptr<SurfaceAtHeight>> bodies;
    for (const auto& [x, height] : {std::pair{113.0f, -1.0f}, {117.0f, -1.0f}, {137.0f, 3.0f}, {141.0f, 3.0f}}) {
        bodies.push_back(std::make_unique<SurfaceAtHeight>(x, height, asked));
        ZQuadTreeStatic::InsertObject(bodies.back().get());
    }
    scene.CollectVisible(Camera);
    ASSERT_EQ(scene.VisibleNodeCountStatic(), 4);
    Views->Eyes.clear();
    EXPECT_EQ(Engine->RenderScene(), 0);
    ASSERT_EQ(asked.size(), 4u);
    std::vector<float> expected;
    for (size_t i = 0; i < asked.size(); ++i)
        if (i == 0 || asked[i] != asked[i - 1])
            expected.push_back(2.0f * asked[i] - eye.y);
    ASSERT_GE(expected.size(), 2u) << "both heights drawn";
    ASSERT_LT(expected.size(), asked.size()) << "a body after one at its height";
    std::vector<float> mirrored;
    for (const ZVector3& at : Views->Eyes)
        mirrored.push_back(at.y);
    EXPECT_EQ(mirrored, expected);
    ZQuadTreeStatic::Create();
    scene.CollectVisible(Camera);
}

} // namespace

// The water's reflection pass views the scene from the camera mirrored at the water's surface, also while the camera
// flies (a mission's opening view flies it to a point and back), and leaves the camera's own pose as it was.
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "tests/support/StubRenderDevice.h"
#include "tests/support/StubRenderDriver.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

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

} // namespace

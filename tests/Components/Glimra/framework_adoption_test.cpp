// The framework adopts a window and a device on the offscreen driver and runs frames and device events.
#include "tests/Components/Glimra/AdoptedDevice.h"
#include "tests/Components/Glimra/FakeDirect3D.h"

#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include "Components/Glimra/Framework/FrameworkTimer.h"

#include "Platform/Win/User/WinUser.h"

namespace {

using GlimraTest::AdoptedDeviceTest;
using GlimraTest::Events;
using F = FrameworkFields;
using Strings = std::vector<std::string>;

TEST_F(AdoptedDeviceTest, AdoptionTakesTheDeviceAndItsSettings) {
    ASSERT_EQ(Adopt(), S_OK);
    EXPECT_EQ(Events(), (Strings{"created 320x240", "reset 320x240"}));
    EXPECT_EQ(FrameworkGetDevice(), device_);
    EXPECT_EQ(FrameworkGetDirect3D(), direct3D_);
    const std::optional<FrameworkDeviceSettings> settings = FrameworkGetDeviceSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(settings->BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(settings->AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(settings->pp.BackBufferWidth, kWidth);
    EXPECT_TRUE(settings->pp.Windowed);
    EXPECT_EQ(FrameworkGetBackBufferSurfaceDesc().Height, kHeight);
    EXPECT_FALSE(FrameworkIsTimePaused());
    EXPECT_FALSE(FrameworkIsRenderingPaused());

    const FrameworkState& state = GetFrameworkState();
    EXPECT_TRUE(state.Get(&F::deviceObjectsCreated));
    EXPECT_TRUE(state.Get(&F::deviceObjectsReset));
    EXPECT_TRUE(state.Get(&F::deviceAdopted));
    EXPECT_FALSE(state.IsThreadSafe());
    EXPECT_EQ(state.Get(&F::windowTitle), u"test");
    EXPECT_EQ(state.Get(&F::staticFrameStats), u"%.02f fps (320x240), X8R8G8B8 (D24S8)");
    EXPECT_EQ(state.Get(&F::deviceStats).rfind(u"HAL (hw vp): ", 0), 0u);
    EXPECT_EQ(state.Get(&F::adapterMonitor), direct3D_->GetAdapterMonitor(0));
    EXPECT_TRUE(IsWindowVisible(window_));
}

TEST_F(AdoptedDeviceTest, FramesRenderUnlessPausedAndNeverPresent) {
    ASSERT_EQ(Adopt(), S_OK);
    Events().clear();
    const FrameworkState& state = GetFrameworkState();
    const int32_t firstFrame = state.Get(&F::frameNumber);
    for (int i = 0; i < 3; ++i)
        FrameworkRenderStep();
    EXPECT_EQ(Events(), Strings(3, "render"));
    EXPECT_EQ(state.Get(&F::frameNumber), firstFrame + 3);
    EXPECT_GE(state.Get(&F::time), 0.0);

    FrameworkPause(false, true);
    FrameworkRenderStep();
    FrameworkPause(false, false);
    EXPECT_EQ(Events().size(), 3u);
    EXPECT_EQ(state.Get(&F::frameNumber), firstFrame + 4);
    EXPECT_TRUE(recorder_->Calls(D3D9::RecordedCall::Kind::Present).empty());
}

TEST_F(AdoptedDeviceTest, ConstantFrameTimeAdvancesByTheTimePerFrame) {
    ASSERT_EQ(Adopt(), S_OK);
    FrameworkState& state = GetFrameworkState();
    state.Set(&F::constantFrameTime, true);
    state.Set(&F::timePerFrame, 0.25f);
    const double start = state.Get(&F::time);
    FrameworkRenderStep();
    FrameworkRenderStep();
    state.Set(&F::constantFrameTime, false);
    EXPECT_DOUBLE_EQ(state.Get(&F::time), start + 0.5);
    EXPECT_FLOAT_EQ(state.Get(&F::elapsedTime), 0.25f);
}

TEST_F(AdoptedDeviceTest, ARenderCallbackThatDropsTheDeviceEndsTheFrameUncounted) {
    ASSERT_EQ(Adopt(), S_OK);
    FrameworkSetCallbackFrameRender([](IDirect3DDevice9*, double, float) { FrameworkCleanupEnvironment(false); });
    const int32_t frame = GetFrameworkState().Get(&F::frameNumber);
    FrameworkRenderStep();
    EXPECT_EQ(FrameworkGetDevice(), nullptr);
    EXPECT_EQ(GetFrameworkState().Get(&F::frameNumber), frame);
    EXPECT_EQ(GetFrameworkState().Get(&F::exitCode), 5); // the test still holds the device
}

TEST_F(AdoptedDeviceTest, WindowSizeChangeResetsTheDeviceToTheNewClientSize) {
    ASSERT_EQ(Adopt(), S_OK);
    Events().clear();
    RECT r{};
    GetWindowRect(window_, &r);
    SetWindowPos(window_, nullptr, r.left, r.top, 400, 300, SWP_NOZORDER);
    EXPECT_EQ(FrameworkWndProc(window_, WM_ENTERSIZEMOVE, 0, 0), 0);
    EXPECT_TRUE(FrameworkIsRenderingPaused());
    EXPECT_EQ(FrameworkWndProc(window_, WM_EXITSIZEMOVE, 0, 0), 0);
    EXPECT_EQ(Events(), (Strings{"lost", "reset 400x300"}));
    EXPECT_EQ(FrameworkGetBackBufferSurfaceDesc().Width, 400u);
    EXPECT_EQ(FrameworkGetDeviceSettings()->pp.BackBufferHeight, 300u);
    EXPECT_FALSE(FrameworkIsRenderingPaused());

    // The same size again resets nothing.
    FrameworkWndProc(window_, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(AdoptedDeviceTest, ShutDownRunsLostThenDestroyedAndForgetsTheDevice) {
    ASSERT_EQ(Adopt(), S_OK);
    Events().clear();
    device_->Release();
    device_ = nullptr;
    FrameworkCleanupEnvironment(true);
    EXPECT_EQ(Events(), (Strings{"lost", "destroyed"}));
    EXPECT_EQ(FrameworkGetDevice(), nullptr);
    EXPECT_FALSE(FrameworkGetDeviceSettings());
    EXPECT_EQ(FrameworkGetBackBufferSurfaceDesc().Width, 0u);
    EXPECT_FALSE(GetFrameworkState().Get(&F::deviceAdopted));
}

TEST_F(AdoptedDeviceTest, FailingCallbacksAtAdoption) {
    struct Case {
        FrameworkDeviceCreatedCallback created;
        FrameworkDeviceResetCallback reset;
        HRESULT result;
        int32_t exitCode;
        bool keepsDevice;
    };
    const Case cases[] = {
        {[](IDirect3DDevice9*, const D3DSURFACE_DESC*) { return E_FAIL; }, nullptr, FRAMEWORK_ERR_CREATINGDEVICEOBJECTS,
         8, false},
        {[](IDirect3DDevice9*, const D3DSURFACE_DESC*) { return FRAMEWORK_ERR_MEDIANOTFOUND; }, nullptr,
         FRAMEWORK_ERR_MEDIANOTFOUND, 4, false},
        {nullptr, [](IDirect3DDevice9*, const D3DSURFACE_DESC*) { return E_FAIL; },
         FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS, 9, true},
    };
    for (const Case& c : cases) {
        FrameworkSetCallbackDeviceCreated(c.created);
        FrameworkSetCallbackDeviceReset(c.reset);
        EXPECT_EQ(Adopt(), c.result);
        EXPECT_EQ(GetFrameworkState().Get(&F::exitCode), c.exitCode);
        EXPECT_EQ(FrameworkGetDevice() != nullptr, c.keepsDevice);
        EXPECT_FALSE(FrameworkIsRenderingPaused());
        EXPECT_FALSE(GetFrameworkState().Get(&F::ignoreSizeChange)); // later size changes are still seen
        FrameworkCleanupEnvironment(true);
    }
}

TEST_F(AdoptedDeviceTest, FailedResetAfterASizeChangeShutsDown) {
    ASSERT_EQ(Adopt(), S_OK);
    device_->Release(); // the framework's reference is the last one
    device_ = nullptr;
    FrameworkSetCallbackDeviceReset([](IDirect3DDevice9*, const D3DSURFACE_DESC*) { return E_FAIL; });
    RECT r{};
    GetWindowRect(window_, &r);
    SetWindowPos(window_, nullptr, r.left, r.top, 300, 200, SWP_NOZORDER);
    FrameworkWndProc(window_, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(GetFrameworkState().Get(&F::exitCode), 9);
    EXPECT_FALSE(IsWindow(window_)); // closed through its own procedure
    EXPECT_EQ(FrameworkGetDevice(), nullptr);
    EXPECT_EQ(FrameworkGetDirect3D(), nullptr);
    FrameworkPause(false, false);
}

TEST_F(AdoptedDeviceTest, MovingToAnotherAdaptersMonitorThatCannotMakeADeviceShutsDown) {
    ASSERT_EQ(Adopt(), S_OK);
    Events().clear();
    // Two adapters, the second on the window's monitor; this Direct3D object makes no devices.
    GlimraTest::FakeAdapter other;
    other.modes = GlimraTest::Modes(D3DFMT_X8R8G8B8, {{1280, 1024}}, {60});
    GlimraTest::FakeAdapter windows = other;
    windows.monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
    GlimraTest::FakeDirect3D fake({other, windows});
    FrameworkSetDirect3D(&fake);
    ASSERT_EQ(GetFrameworkEnumeration().Enumerate(&fake), S_OK);
    GetFrameworkState().Set(&F::adapterMonitor, fake.GetAdapterMonitor(0));

    FrameworkWndProc(window_, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(Events(), (Strings{"lost", "destroyed"}));
    EXPECT_EQ(GetFrameworkState().Get(&F::exitCode), 6);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(FrameworkGetDirect3D(), nullptr);
    EXPECT_FALSE(FrameworkIsRenderingPaused());
}

TEST(FrameworkStartupTest, WindowAdoptionNeedsThreeWindows) {
    const HWND window = reinterpret_cast<HWND>(uintptr_t{1});
    EXPECT_EQ(FrameworkAdoptWindow(nullptr, window, window), E_INVALIDARG);
    EXPECT_EQ(FrameworkAdoptDevice(nullptr), E_INVALIDARG);
}

} // namespace

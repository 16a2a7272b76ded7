#include "tests/Components/Glimra/AdoptedDevice.h"

#include "tests/support/TestDevice.h"

#include "Platform/Win/User/WinUser.h"

namespace GlimraTest {

namespace {

std::string SizeOf(const D3DSURFACE_DESC* desc) {
    return std::to_string(desc->Width) + "x" + std::to_string(desc->Height);
}

HRESULT OnCreated(IDirect3DDevice9*, const D3DSURFACE_DESC* desc) {
    Events().push_back("created " + SizeOf(desc));
    return S_OK;
}

HRESULT OnReset(IDirect3DDevice9*, const D3DSURFACE_DESC* desc) {
    Events().push_back("reset " + SizeOf(desc));
    return S_OK;
}

void OnLost() {
    Events().push_back("lost");
}

void OnDestroyed() {
    Events().push_back("destroyed");
}

void OnRender(IDirect3DDevice9*, double, float) {
    Events().push_back("render");
}

} // namespace

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

void AdoptedDeviceTest::SetUp() {
    const FrameworkState& state = GetFrameworkState();
    foundCallbacks_.onDeviceCreated = state.Get(&FrameworkFields::onDeviceCreated);
    foundCallbacks_.onDeviceReset = state.Get(&FrameworkFields::onDeviceReset);
    foundCallbacks_.onDeviceLost = state.Get(&FrameworkFields::onDeviceLost);
    foundCallbacks_.onDeviceDestroyed = state.Get(&FrameworkFields::onDeviceDestroyed);
    foundCallbacks_.onFrameRender = state.Get(&FrameworkFields::onFrameRender);
    foundCallbacks_.onMessage = state.Get(&FrameworkFields::onMessage);
    foundCallbacks_.onKeyboard = state.Get(&FrameworkFields::onKeyboard);
    foundCallbacks_.onMouse = state.Get(&FrameworkFields::onMouse);
    Events().clear();
    FrameworkSetCallbackDeviceCreated(OnCreated);
    FrameworkSetCallbackDeviceReset(OnReset);
    FrameworkSetCallbackDeviceLost(OnLost);
    FrameworkSetCallbackDeviceDestroyed(OnDestroyed);
    FrameworkSetCallbackFrameRender(OnRender);
    window_ = TestSupport::CreateHiddenWindow(kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    direct3D_ = TestSupport::CreateRecordingDirect3D(recorder_);
    ASSERT_NE(direct3D_, nullptr);
    D3DPRESENT_PARAMETERS pp = TestSupport::WindowedParameters(kWidth, kHeight, window_);
    pp.Windowed = windowed_ ? TRUE : FALSE;
    ASSERT_EQ(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_),
              D3D_OK);
}

HRESULT AdoptedDeviceTest::Adopt() {
    EXPECT_EQ(FrameworkSetDirect3D(direct3D_), S_OK);
    EXPECT_EQ(FrameworkInit(false), S_OK);
    EXPECT_EQ(FrameworkAdoptWindow(window_, window_, window_), S_OK);
    return FrameworkAdoptDevice(device_);
}

// As the GUI library shuts down: its own references first, then the framework's.
void AdoptedDeviceTest::TearDown() {
    if (device_)
        device_->Release();
    FrameworkCleanupEnvironment(true);
    FrameworkSetDirect3D(nullptr);
    if (direct3D_)
        direct3D_->Release();
    if (IsWindow(window_))
        DestroyWindow(window_);
    FrameworkSetCallbackDeviceLost(foundCallbacks_.onDeviceLost);
    FrameworkSetCallbackDeviceDestroyed(foundCallbacks_.onDeviceDestroyed);
    FrameworkSetCallbackDeviceCreated(foundCallbacks_.onDeviceCreated);
    FrameworkSetCallbackDeviceReset(foundCallbacks_.onDeviceReset);
    FrameworkSetCallbackFrameRender(foundCallbacks_.onFrameRender);
    FrameworkSetCallbackMessage(foundCallbacks_.onMessage);
    FrameworkSetCallbackKeyboard(foundCallbacks_.onKeyboard);
    FrameworkSetCallbackMouse(foundCallbacks_.onMouse);
}

} // namespace GlimraTest

// A hidden window with a device over the recording backend, adopted by the framework as the GUI library does it,
// and callbacks that write every device event and frame into one list.
#pragma once

#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkState.h"

#include "Platform/Direct3D9/Device/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GlimraTest {

// Device events and frames in the order the callbacks saw them: "created 320x240", "reset 320x240", "lost",
// "destroyed", "render".
std::vector<std::string>& Events();

class AdoptedDeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 320;
    static constexpr UINT kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // Adopts the Direct3D object, the window and the device; returns what adopting the device gave.
    HRESULT Adopt();

    // Set before SetUp for a full-screen device.
    bool windowed_ = true;
    HWND window_ = nullptr;
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3D9::RecordingBackend* recorder_ = nullptr;

private:
    // The framework's callback slots as the test found them (the GUI library's, once its singleton exists), put
    // back at the end.
    FrameworkFields foundCallbacks_;
};

} // namespace GlimraTest

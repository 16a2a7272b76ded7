// The library's media path and scale, and the engine's device that the framework adopts.
#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Glimra.h"

#include "Platform/Win/WideString.h"

#include <string>

namespace {

// GlimraGetMediaPath hands out a pointer into this string, so that pointer stays valid only until
// the next GlimraInit replaces the contents.
std::u16string s_mediaPath;
// Holds the reference that GlimraOnCreateDevice adds and GlimraOnDestroyDevice releases.
IDirect3DDevice9* s_device = nullptr;
// GetDirect3D adds a reference to the interface it returns, and GlimraOnDestroyDevice releases
// that reference.
IDirect3D9* s_direct3D = nullptr;
// Set by a loss and cleared by a reset or a new device, so the framework's environment is reset
// only after a loss has been reported.
bool s_deviceLost = false;

} // namespace

void GlimraInit(const char16_t* mediaPath, int screenWidth, int screenHeight) {
    // A null path is stored as an empty string.
    s_mediaPath = mediaPath ? mediaPath : u"";
    ZDxDialog::AutoAdjustScale(screenWidth, screenHeight);
}

void GlimraInit(const char* mediaPath, int screenWidth, int screenHeight) {
    // The converted temporary lives until the end of this statement, long enough for the other
    // overload to copy it into the stored path.
    GlimraInit(Win::Utf8ToUtf16(mediaPath ? mediaPath : "").c_str(), screenWidth, screenHeight);
}

const char16_t* GlimraGetMediaPath() {
    return s_mediaPath.c_str();
}

HRESULT GlimraOnCreateDevice(IDirect3DDevice9* device, HWND window) {
    s_device = device;
    if (s_device)
        s_device->AddRef();
    // If GetDirect3D fails, the framework is handed a null interface rather than whatever the
    // failed call left behind.
    if (s_device && FAILED(s_device->GetDirect3D(&s_direct3D)))
        s_direct3D = nullptr;
    (void)FrameworkSetDirect3D(s_direct3D);
    (void)FrameworkInit(false);
    (void)FrameworkAdoptWindow(window, window, window);
    (void)FrameworkAdoptDevice(s_device);
    s_deviceLost = false;
    return S_OK;
}

void GlimraOnLostDevice() {
    s_deviceLost = true;
}

HRESULT GlimraOnResetDevice(IDirect3DDevice9*) {
    // A reset with no loss reported before it does nothing.
    if (!s_deviceLost)
        return S_OK;
    (void)FrameworkResetEnvironment();
    s_deviceLost = false;
    return S_OK;
}

void GlimraOnDestroyDevice() {
    if (s_direct3D) {
        s_direct3D->Release();
        s_direct3D = nullptr;
    }
    if (s_device) {
        s_device->Release();
        s_device = nullptr;
    }
    // Both references are dropped before the framework cleans up its environment.
    FrameworkCleanupEnvironment(true);
    (void)FrameworkSetDirect3D(nullptr);
}

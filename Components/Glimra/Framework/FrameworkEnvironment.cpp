// The device environment: what the callbacks and the state learn when a device comes, is reset or goes.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"
#include "Components/Glimra/Widgets/WidgetResourceManager.h"

#include "Platform/Win/User/WinUser.h"

namespace {

using F = FrameworkFields;

// Runs a device callback with the inside-device-callback flag set.
template <typename Callback, typename... Args> auto InsideDeviceCallback(Callback callback, Args... args) {
    // The flag is set before the callback and cleared after it returns, for both void and
    // value-returning callbacks. A callback's result is passed through unchanged.
    GetFrameworkState().Set(&F::insideDeviceCallback, true);
    if constexpr (std::is_void_v<decltype(callback(args...))>) {
        callback(args...);
        GetFrameworkState().Set(&F::insideDeviceCallback, false);
    } else {
        auto result = callback(args...);
        GetFrameworkState().Set(&F::insideDeviceCallback, false);
        return result;
    }
}

// The toolkit's shared fonts, textures and sprite lose their device objects, then the callback runs.
void CallDeviceLost() {
    // Widget resources release their device objects before the application callback, whether or
    // not a callback is registered.
    GetWidgetResourceManager().OnLostDevice();
    if (FrameworkDeviceLostCallback lost = GetFrameworkState().Get(&F::onDeviceLost))
        InsideDeviceCallback(lost);
}

// The frame statistics format, back-buffer description and capabilities from the device, and the cursor for its
// mode.
void RefreshFromDevice(IDirect3DDevice9* device) {
    // The stats text is replaced only when settings exist and a format is produced. Otherwise the
    // previous text remains.
    const std::optional<FrameworkDeviceSettings> settings = GetFrameworkState().Get(&F::currentSettings);
    if (settings)
        if (const std::optional<std::u16string> format =
                FrameworkFrameStatsFormat(*settings, GetFrameworkEnumeration()))
            GetFrameworkState().Set(&F::staticFrameStats, *format);

    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* backBuffer = nullptr;
    // If the back buffer can't be fetched, a zeroed description is stored. The surface reference
    // is released once its description has been copied.
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        backBuffer->GetDesc(&desc);
        backBuffer->Release();
    }
    GetFrameworkState().Set(&F::backBufferDesc, desc);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    GetFrameworkState().Set(&F::caps, caps);

    const bool windowed = FrameworkIsWindowed();
    // In full-screen, the device cursor takes the full-screen window's class cursor.
    if (GetFrameworkState().Get(&F::showCursorWhenFullScreen) && !windowed) {
        const HWND window = GetFrameworkState().Get(&F::deviceFullScreenWindow);
        (void)FrameworkSetDeviceCursor(device, reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)));
        device->ShowCursor(TRUE);
    }
    // Windowed mode lifts any clip. Full-screen confines the cursor to the full-screen window's
    // rectangle.
    if (GetFrameworkState().Get(&F::clipCursorWhenFullScreen)) {
        if (windowed) {
            ClipCursor(nullptr);
        } else {
            RECT window{};
            GetWindowRect(GetFrameworkState().Get(&F::deviceFullScreenWindow), &window);
            ClipCursor(&window);
        }
    }
}

// The device window's style for the device's mode.
void ApplyWindowStyle() {
    const HWND fullScreenWindow = GetFrameworkState().Get(&F::deviceFullScreenWindow);
    const HWND windowedWindow = GetFrameworkState().Get(&F::deviceWindowedWindow);
    // When one window serves both modes, it is never hidden or re-shown here; only its style
    // changes.
    if (FrameworkIsWindowed()) {
        if (fullScreenWindow != windowedWindow)
            ShowWindow(fullScreenWindow, SW_HIDE);
        SetWindowLongPtrW(windowedWindow, GWL_STYLE, GetFrameworkState().Get(&F::windowedStyle));
    } else {
        if (fullScreenWindow != windowedWindow) {
            if (IsIconic(fullScreenWindow))
                ShowWindow(fullScreenWindow, SW_RESTORE);
            ShowWindow(fullScreenWindow, SW_SHOW);
        }
        // The full-screen window becomes a borderless popup.
        SetWindowLongPtrW(fullScreenWindow, GWL_STYLE, WS_POPUP | WS_SYSMENU | WS_VISIBLE);
    }
}

} // namespace

// The steps run in this order: both flags cleared, device data refreshed, widget resources
// created, created callback, widget resources reset, created flag set, reset callback, reset flag
// set. The two flags show how far creation got. MEDIANOTFOUND passes through, and other failures
// map to the creating- or resetting-objects errors.
HRESULT FrameworkCreateEnvironment() {
    IDirect3DDevice9* device = GetFrameworkState().Get(&F::device);
    GetFrameworkState().Set(&F::deviceObjectsCreated, false);
    GetFrameworkState().Set(&F::deviceObjectsReset, false);
    RefreshFromDevice(device);
    const D3DSURFACE_DESC desc = GetFrameworkState().Get(&F::backBufferDesc);

    if (const HRESULT hr = GetWidgetResourceManager().OnCreateDevice(device); FAILED(hr))
        return hr == FRAMEWORK_ERR_MEDIANOTFOUND ? hr : FRAMEWORK_ERR_CREATINGDEVICEOBJECTS;
    if (FrameworkDeviceCreatedCallback created = GetFrameworkState().Get(&F::onDeviceCreated)) {
        const HRESULT hr = InsideDeviceCallback(created, device, &desc);
        if (FAILED(hr)) {
            // A failed created callback tears down the whole environment, releasing the device and
            // clearing the current settings.
            FrameworkCleanupEnvironment(true);
            return hr == FRAMEWORK_ERR_MEDIANOTFOUND ? hr : FRAMEWORK_ERR_CREATINGDEVICEOBJECTS;
        }
    }
    if (FAILED(GetWidgetResourceManager().OnResetDevice()))
        return FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS;
    GetFrameworkState().Set(&F::deviceObjectsCreated, true);
    if (FrameworkDeviceResetCallback reset = GetFrameworkState().Get(&F::onDeviceReset)) {
        const HRESULT hr = InsideDeviceCallback(reset, device, &desc);
        if (FAILED(hr))
            return hr == FRAMEWORK_ERR_MEDIANOTFOUND ? hr : FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS;
    }
    GetFrameworkState().Set(&F::deviceObjectsReset, true);
    return S_OK;
}

// Needs both a device and current settings, else returns E_FAIL. Device objects go through the
// lost path only if they were reset, so the lost notifications aren't sent twice.
HRESULT FrameworkResetEnvironment() {
    IDirect3DDevice9* device = GetFrameworkState().Get(&F::device);
    const std::optional<FrameworkDeviceSettings> settings = GetFrameworkState().Get(&F::currentSettings);
    if (!device || !settings)
        return E_FAIL;
    if (GetFrameworkState().Get(&F::deviceObjectsReset)) {
        CallDeviceLost();
        GetFrameworkState().Set(&F::deviceObjectsReset, false);
    }
    ApplyWindowStyle();

    // Reset receives a copy, so the stored settings aren't altered by it.
    D3DPRESENT_PARAMETERS pp = settings->pp;
    if (const HRESULT hr = device->Reset(&pp); FAILED(hr))
        return hr == D3DERR_DEVICELOST ? D3DERR_DEVICELOST : FRAMEWORK_ERR_RESETTINGDEVICE;

    RefreshFromDevice(device);
    const D3DSURFACE_DESC desc = GetFrameworkState().Get(&F::backBufferDesc);
    if (FAILED(GetWidgetResourceManager().OnResetDevice()))
        return FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS;
    if (FrameworkDeviceResetCallback reset = GetFrameworkState().Get(&F::onDeviceReset)) {
        const HRESULT hr = InsideDeviceCallback(reset, device, &desc);
        if (FAILED(hr)) {
            // A failed reset callback triggers the lost path again, so widget resources and the
            // application leave the reset state. deviceObjectsReset stays false.
            CallDeviceLost();
            return hr == FRAMEWORK_ERR_MEDIANOTFOUND ? hr : FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS;
        }
    }
    GetFrameworkState().Set(&F::deviceObjectsReset, true);
    return S_OK;
}

void FrameworkCleanupEnvironment(bool releaseSettings) {
    // Widget resources are released and destroyed even when no device exists.
    GetWidgetResourceManager().OnLostDevice();
    GetWidgetResourceManager().OnDestroyDevice();
    if (IDirect3DDevice9* device = GetFrameworkState().Get(&F::device)) {
        // Order matters: lost first, then the destroyed callback, then the device reference is
        // released.
        CallDeviceLost();
        GetFrameworkState().Set(&F::deviceObjectsReset, false);
        if (FrameworkDeviceDestroyedCallback destroyed = GetFrameworkState().Get(&F::onDeviceDestroyed))
            InsideDeviceCallback(destroyed);
        GetFrameworkState().Set(&F::deviceObjectsCreated, false);
        // A non-zero count after the release is reported, but the pointer is cleared regardless.
        if (device->Release() != 0)
            FrameworkReportError(FRAMEWORK_ERR_NONZEROREFCOUNT);
        GetFrameworkState().Set(&F::device, nullptr);
    }
    // Passing false keeps currentSettings available for a later creation.
    if (releaseSettings)
        GetFrameworkState().Set(&F::currentSettings, std::nullopt);
    GetFrameworkState().Set(&F::backBufferDesc, D3DSURFACE_DESC{});
    GetFrameworkState().Set(&F::caps, D3DCAPS9{});
    GetFrameworkState().Set(&F::deviceAdopted, false);
}

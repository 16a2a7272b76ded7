// Changing the current device: reset in place, adopt the program's device, or create one.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/User/Monitor.h"
#include "Platform/Win/User/WinUser.h"

#include <algorithm>

namespace {

using F = FrameworkFields;

FrameworkState& State() {
    return GetFrameworkState();
}

// The smallest windowed back-buffer width and height.
constexpr UINT kMinimumWindowedSize = 200;

LONG Width(const RECT& r) {
    return r.right - r.left;
}

LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// Grows the back buffer to the windowed minimum and sizes the stored rectangles to it.
void FitWindowedRectangles(FrameworkDeviceSettings& settings) {
    settings.pp.BackBufferWidth = std::max(settings.pp.BackBufferWidth, kMinimumWindowedSize);
    settings.pp.BackBufferHeight = std::max(settings.pp.BackBufferHeight, kMinimumWindowedSize);
    // The client rectangle sits at the origin at back-buffer size. AdjustWindowRect grows it by
    // the frame that windowedStyle implies. A 100×80 buffer first becomes 200×200. The window
    // keeps its left and top and takes the framed width and height.
    RECT client{0, 0, LONG(settings.pp.BackBufferWidth), LONG(settings.pp.BackBufferHeight)};
    State().Set(&F::windowedClientRect, client);
    AdjustWindowRect(&client, State().Get(&F::windowedStyle), FALSE);
    RECT window = State().Get(&F::windowedWindowRect);
    window.right = window.left + Width(client);
    window.bottom = window.top + Height(client);
    State().Set(&F::windowedWindowRect, window);
}

// Puts the windowed device window at the same offset on the adapter's monitor as on its own, inside the work area.
void PlaceWindowedDeviceWindow() {
    const HWND window = State().Get(&F::deviceWindowedWindow);
    // A maximised window keeps its position and size; only otherwise is the stored rectangle
    // applied.
    if (!IsZoomed(window)) {
        const RECT r = State().Get(&F::windowedWindowRect);
        SetWindowPos(window, HWND_NOTOPMOST, r.left, r.top, Width(r), Height(r), 0);
    }
    State().Set(&F::windowedStyle, State().Get(&F::windowedStyle) | WS_VISIBLE);

    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    const HMONITOR adapterMonitor = State().Get(&F::adapterMonitor);
    MONITORINFO own{sizeof(MONITORINFO), {}, {}, 0};
    MONITORINFO adapter{sizeof(MONITORINFO), {}, {}, 0};
    if (GetMonitorInfoW(monitor, &own) && GetMonitorInfoW(adapterMonitor, &adapter)) {
        POINT offset{windowRect.left - own.rcMonitor.left, windowRect.top - own.rcMonitor.top};
        // On the same monitor the offset is kept. On another, it is clamped so the window fits the
        // work area's size: an x offset of 1800 with a 1920-wide work area and an 800-wide window
        // becomes 1120.
        if (monitor != adapterMonitor) {
            offset.x = std::max(0, std::min(offset.x, Width(adapter.rcWork) - Width(windowRect)));
            offset.y = std::max(0, std::min(offset.y, Height(adapter.rcWork) - Height(windowRect)));
        }
        SetWindowPos(window, HWND_NOTOPMOST, adapter.rcMonitor.left + offset.x, adapter.rcMonitor.top + offset.y, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    // The window was moved, so both stored rectangles are read back from it.
    RECT client{};
    GetClientRect(window, &client);
    GetWindowRect(window, &windowRect);
    State().Set(&F::windowedClientRect, client);
    State().Set(&F::windowedWindowRect, windowRect);
}

bool SameDevice(const FrameworkDeviceSettings& a, const FrameworkDeviceSettings& b) {
    // Presentation parameters are not compared: when only they differ, a Reset in place is enough.
    return a.AdapterOrdinal == b.AdapterOrdinal && a.DeviceType == b.DeviceType && a.BehaviorFlags == b.BehaviorFlags;
}

// Ends a device change: the pause and size-change guard it took are given back.
void EndChange() {
    // This must run on every exit after FrameworkChangeDevice takes its pause, or time and
    // rendering would stay paused one extra level.
    State().Set(&F::ignoreSizeChange, false);
    FrameworkPause(false, false);
}

// Takes or creates the device and builds its environment.
HRESULT GetNewDevice(const FrameworkDeviceSettings& settings, IDirect3DDevice9* deviceToAdopt) {
    IDirect3DDevice9* device = deviceToAdopt;
    if (device) {
        // An adopted device gets a reference of the framework's own, the same as a created one.
        device->AddRef();
    } else {
        // The parameters are copied so that whatever CreateDevice writes back does not touch the
        // given settings.
        D3DPRESENT_PARAMETERS pp = settings.pp;
        const HRESULT hr =
            FrameworkGetDirect3D()->CreateDevice(settings.AdapterOrdinal, settings.DeviceType,
                                                 State().Get(&F::focusWindow), settings.BehaviorFlags, &pp, &device);
        if (FAILED(hr)) {
            EndChange();
            FrameworkReportError(FRAMEWORK_ERR_CREATINGDEVICE);
            return hr;
        }
    }
    // The device is stored first because FrameworkCreateEnvironment refreshes the state from it.
    State().Set(&F::device, device);
    if (const HRESULT hr = FrameworkCreateEnvironment(); FAILED(hr)) {
        FrameworkReportError(hr);
        EndChange();
        return hr;
    }
    const FrameworkAdapterInfo* adapter = GetFrameworkEnumeration().GetAdapterInfo(settings.AdapterOrdinal);
    State().Set(&F::deviceStats, FrameworkDeviceStatsText(settings, adapter));
    return S_OK;
}

} // namespace

HRESULT FrameworkChangeDevice(const FrameworkDeviceSettings& newSettings, IDirect3DDevice9* deviceToAdopt,
                              bool clipWindowChanged) {
    IDirect3D9* direct3D = FrameworkGetDirect3D();
    // With no Direct3D object, nothing is paused or changed.
    if (!direct3D)
        return S_FALSE;
    const std::optional<FrameworkDeviceSettings> oldSettings = State().Get(&F::currentSettings);
    FrameworkDeviceSettings settings = newSettings;
    // Time and rendering are paused and size messages are ignored while the device and window
    // change. EndChange undoes both.
    FrameworkPause(true, true);
    State().Set(&F::ignoreSizeChange, true);
    GetFrameworkState().SetThreadSafe((settings.BehaviorFlags & D3DCREATE_MULTITHREADED) != 0);
    // An adopted device keeps the program's sizes; only a created windowed device is grown to the
    // minimum.
    if (settings.pp.Windowed && !deviceToAdopt)
        FitWindowedRectangles(settings);
    // The new settings are stored before any device work, so the callbacks run from here see them.
    State().Set(&F::currentSettings, settings);
    AllowShortcutKeys(settings.pp.Windowed ? State().Get(&F::shortcutKeysAllowedWhenWindowed)
                                           : State().Get(&F::shortcutKeysAllowedWhenFullScreen));

    const IDirect3DDevice9* currentDevice = State().Get(&F::device);
    bool resetInPlace = false;
    // A changed clip window or a different adopted device always means cleanup and a new device.
    // The same adapter, type and flags mean a reset in place. Any other change also means cleanup
    // and a new device. On the first change there is nothing to clean up.
    if (clipWindowChanged || (deviceToAdopt && deviceToAdopt != currentDevice)) {
        if (oldSettings)
            FrameworkCleanupEnvironment(false);
    } else if (oldSettings && SameDevice(*oldSettings, settings)) {
        const HRESULT hr = FrameworkResetEnvironment();
        // A lost device counts as success with the lost flag set. No new device follows, and no
        // window placement.
        if (hr == D3DERR_DEVICELOST) {
            EndChange();
            State().Set(&F::deviceLost, true);
            return S_OK;
        }
        if (hr == FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS || hr == FRAMEWORK_ERR_MEDIANOTFOUND) {
            FrameworkReportError(hr);
            EndChange();
            FrameworkShutdown();
            return hr;
        }
        // The old settings are restored so that the call below finds a device to clean up. Passing
        // true forces cleanup and a new device, and that call takes and gives back its own pause.
        if (FAILED(hr)) {
            // Recreate the device from the old settings' state.
            State().Set(&F::currentSettings, oldSettings);
            EndChange();
            if (SUCCEEDED(FrameworkChangeDevice(settings, nullptr, true)))
                return S_OK;
            FrameworkShutdown();
            return FRAMEWORK_ERR_CREATINGDEVICE;
        }
        resetInPlace = true;
    } else if (oldSettings) {
        FrameworkCleanupEnvironment(false);
    }

    // GetNewDevice gives back the pause itself when it fails.
    if (!resetInPlace)
        if (const HRESULT hr = GetNewDevice(settings, deviceToAdopt); FAILED(hr))
            return hr;

    // PlaceWindowedDeviceWindow moves the window onto this monitor.
    State().Set(&F::adapterMonitor, direct3D->GetAdapterMonitor(settings.AdapterOrdinal));
    if (settings.pp.Windowed)
        PlaceWindowedDeviceWindow();
    else
        State().Set(&F::fullScreenClientRect,
                    RECT{0, 0, LONG(settings.pp.BackBufferWidth), LONG(settings.pp.BackBufferHeight)});
    EndChange();
    // Set on every success path, including a reset in place and a device the framework created.
    State().Set(&F::deviceAdopted, true);
    return S_OK;
}

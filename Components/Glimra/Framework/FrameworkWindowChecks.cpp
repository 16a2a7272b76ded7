// What follows a change of the device window: a new back-buffer size, or a move to another adapter's monitor.
#include "Components/Glimra/Framework/FrameworkWindowChecks.h"

#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include "Platform/Win/User/Monitor.h"
#include "Platform/Win/User/WinUser.h"

namespace {

using F = FrameworkFields;
using M = FrameworkMatch;

FrameworkState& State() {
    return GetFrameworkState();
}

// The adapter whose monitor this is; false when no enumerated adapter has it.
bool AdapterOfMonitor(HMONITOR monitor, UINT& ordinal) {
    IDirect3D9* direct3D = FrameworkGetDirect3D();
    if (!direct3D)
        return false;
    for (const FrameworkAdapterInfo& adapter : GetFrameworkEnumeration().GetAdapterInfoList())
        if (direct3D->GetAdapterMonitor(adapter.AdapterOrdinal) == monitor) {
            ordinal = adapter.AdapterOrdinal;
            return true;
        }
    return false;
}

FrameworkMatchOptions KeepAdapterElseClosest() {
    FrameworkMatchOptions options;
    for (M* option : {&options.deviceType, &options.windowed, &options.adapterFormat, &options.vertexProcessing,
                      &options.resolution, &options.backBufferFormat, &options.backBufferCount, &options.multiSample,
                      &options.swapEffect, &options.depthFormat, &options.stencilFormat, &options.presentFlags,
                      &options.refreshRate, &options.presentInterval})
        *option = M::Closest;
    options.adapterOrdinal = M::Preserve;
    return options;
}

} // namespace

void FrameworkCheckForWindowChangingMonitors() {
    if (!State().Get(&F::autoChangeAdapter))
        return;
    const HMONITOR monitor = MonitorFromWindow(State().Get(&F::deviceWindowedWindow), MONITOR_DEFAULTTOPRIMARY);
    if (monitor == State().Get(&F::adapterMonitor))
        return;
    const std::optional<FrameworkDeviceSettings> current = State().Get(&F::currentSettings);
    UINT ordinal = 0;
    if (!current || !AdapterOfMonitor(monitor, ordinal))
        return;
    FrameworkPause(true, true);
    FrameworkDeviceSettings wished = *current;
    wished.AdapterOrdinal = ordinal;
    FrameworkDeviceSettings valid;
    if (SUCCEEDED(FrameworkFindValidSettings(GetFrameworkEnumeration(), wished, KeepAdapterElseClosest(), valid)) &&
        FAILED(FrameworkChangeDevice(valid, nullptr, false)))
        FrameworkShutdown();
    FrameworkPause(false, false);
}

void FrameworkCheckForWindowSizeChange() {
    if (!State().Get(&F::deviceAdopted) || State().Get(&F::ignoreSizeChange) || !FrameworkIsWindowed())
        return;
    const HWND window = State().Get(&F::deviceWindowedWindow);
    const RECT old = State().Get(&F::windowedClientRect);
    RECT client{}, windowRect{};
    GetClientRect(window, &client);
    GetWindowRect(window, &windowRect);
    State().Set(&F::windowedClientRect, client);
    State().Set(&F::windowedWindowRect, windowRect);
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    if (width == old.right - old.left && height == old.bottom - old.top) {
        FrameworkCheckForWindowChangingMonitors();
        return;
    }

    FrameworkPause(true, true);
    std::optional<FrameworkDeviceSettings> settings = State().Get(&F::currentSettings);
    if (settings) {
        settings->pp.BackBufferWidth = static_cast<UINT>(width);
        settings->pp.BackBufferHeight = static_cast<UINT>(height);
        State().Set(&F::currentSettings, settings);
    }
    if (settings && FrameworkGetDevice()) {
        const HRESULT hr = FrameworkResetEnvironment();
        if (hr == D3DERR_DEVICELOST) {
            State().Set(&F::deviceLost, true);
        } else if (hr == FRAMEWORK_ERR_RESETTINGDEVICEOBJECTS || hr == FRAMEWORK_ERR_MEDIANOTFOUND) {
            FrameworkReportError(hr);
            FrameworkShutdown();
            return;
        } else if (FAILED(hr) && FAILED(FrameworkChangeDevice(*settings, nullptr, true))) {
            FrameworkShutdown();
            return;
        }
    }
    FrameworkPause(false, false);
    FrameworkCheckForWindowChangingMonitors();
}

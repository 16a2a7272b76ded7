// Start-up: the Direct3D object, initialisation, and adoption of the program's window and device.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"
#include "Components/Glimra/Framework/FrameworkTimer.h"

#include "Platform/D3DX9/D3DX9Core.h"
#include "Platform/Win/User/WinUser.h"

#include <memory>

namespace {

using F = FrameworkFields;

// Title buffer size in UTF-16 units; GetWindowTextW truncates longer titles to fit.
constexpr int kTitleUnits = 256;

// The presentation parameters of the swap chain that owns back buffer 0; zero when any step fails.
D3DPRESENT_PARAMETERS PresentParametersOf(IDirect3DDevice9* device) {
    D3DPRESENT_PARAMETERS pp{};
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return pp;
    void* container = nullptr;
    // The swap chain and back buffer are both released after reading, so no reference is held on
    // return.
    if (SUCCEEDED(backBuffer->GetContainer(IID_IDirect3DSwapChain9, &container))) {
        auto* swapChain = static_cast<IDirect3DSwapChain9*>(container);
        if (FAILED(swapChain->GetPresentParameters(&pp)))
            pp = D3DPRESENT_PARAMETERS{};
        swapChain->Release();
    }
    backBuffer->Release();
    return pp;
}

} // namespace

// The previous object is released only if the framework created it and it differs from the new
// one. The new object is marked not owned, so a later call here will not release it.
HRESULT FrameworkSetDirect3D(IDirect3D9* direct3D) {
    IDirect3D9* previous = GetFrameworkState().Get(&F::direct3D);
    if (previous && previous != direct3D && GetFrameworkState().Get(&F::ownsDirect3D))
        previous->Release();
    GetFrameworkState().Set(&F::direct3D, direct3D);
    GetFrameworkState().Set(&F::ownsDirect3D, false);
    return S_OK;
}

// initCalled is set before any check, so a failed init is not retried by FrameworkAdoptWindow. A
// Direct3D object is created and marked owned only when none was set, and the timer is reset on
// success.
HRESULT FrameworkInit(bool showMessageBoxOnError) {
    GetFrameworkState().Set(&F::initCalled, true);
    GetFrameworkState().Set(&F::showMessageBoxOnError, showMessageBoxOnError);
    if (!D3DXCheckVersion(D3D_SDK_VERSION, D3DX_SDK_VERSION))
        return FrameworkReportError(FRAMEWORK_ERR_INCORRECTVERSION);
    if (!GetFrameworkState().Get(&F::direct3D)) {
        IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        if (!direct3D)
            return FrameworkReportError(FRAMEWORK_ERR_NODIRECT3D);
        GetFrameworkState().Set(&F::direct3D, direct3D);
        GetFrameworkState().Set(&F::ownsDirect3D, true);
    }
    GetFrameworkTimer().Reset();
    GetFrameworkState().Set(&F::initialized, true);
    return S_OK;
}

HRESULT FrameworkAdoptWindow(HWND focusWindow, HWND deviceFullScreenWindow, HWND deviceWindowedWindow) {
    // Refused while inside a device callback. windowAdoptionCalled is set even when the handles
    // turn out to be invalid.
    if (GetFrameworkState().Get(&F::insideDeviceCallback))
        return E_FAIL;
    GetFrameworkState().Set(&F::windowAdoptionCalled, true);
    if (!focusWindow || !deviceFullScreenWindow || !deviceWindowedWindow)
        return E_INVALIDARG;
    // Initialises lazily with message boxes on, but only if init was never attempted; an earlier
    // failed attempt gives E_FAIL.
    if (!GetFrameworkState().Get(&F::initialized)) {
        if (GetFrameworkState().Get(&F::initCalled))
            return E_FAIL;
        if (HRESULT hr = FrameworkInit(true); FAILED(hr))
            return hr;
    }

    char16_t title[kTitleUnits] = {};
    GetWindowTextW(focusWindow, title, kTitleUnits);
    GetFrameworkState().Set(&F::windowTitle, std::u16string(title));
    // Stores the windowed device window's style and its client and window rectangles in shared
    // state.
    GetFrameworkState().Set(&F::windowedStyle, static_cast<DWORD>(GetWindowLongPtrW(deviceWindowedWindow, GWL_STYLE)));
    GetFrameworkState().Set(&F::windowCreatedWithDefaultPosition, false);
    RECT client{}, window{};
    GetClientRect(deviceWindowedWindow, &client);
    GetWindowRect(deviceWindowedWindow, &window);
    GetFrameworkState().Set(&F::windowedClientRect, client);
    GetFrameworkState().Set(&F::windowedWindowRect, window);
    GetFrameworkState().Set(&F::windowAdopted, true);
    GetFrameworkState().Set(&F::focusWindow, focusWindow);
    GetFrameworkState().Set(&F::deviceFullScreenWindow, deviceFullScreenWindow);
    GetFrameworkState().Set(&F::deviceWindowedWindow, deviceWindowedWindow);
    return S_OK;
}

// Rebuilds settings from a running device, using its swap chain's presentation parameters and its
// creation parameters. The adapter format defaults to the back buffer format and is replaced by
// the first enumerated combination with the same back buffer format and windowed flag.
HRESULT FrameworkAdoptDevice(IDirect3DDevice9* device) {
    if (!device)
        return E_INVALIDARG;
    if (GetFrameworkState().Get(&F::insideDeviceCallback))
        return E_FAIL;
    GetFrameworkState().Set(&F::deviceAdoptionCalled, true);

    FrameworkDeviceSettings settings;
    settings.pp = PresentParametersOf(device);
    D3DDEVICE_CREATION_PARAMETERS creation{};
    device->GetCreationParameters(&creation);
    settings.AdapterOrdinal = creation.AdapterOrdinal;
    settings.DeviceType = creation.DeviceType;
    settings.BehaviorFlags = creation.BehaviorFlags;

    FrameworkEnumeration& enumeration = GetFrameworkEnumeration();
    // Enumerates again when it never ran or used a different Direct3D object; the result is
    // ignored.
    if (!enumeration.HasEnumerated() || enumeration.Direct3D() != FrameworkGetDirect3D())
        (void)enumeration.Enumerate();
    settings.AdapterFormat = settings.pp.BackBufferFormat;
    if (const FrameworkDeviceInfo* info = enumeration.GetDeviceInfo(settings.AdapterOrdinal, settings.DeviceType))
        for (const FrameworkDeviceCombo& combo : info->combos)
            if (combo.BackBufferFormat == settings.pp.BackBufferFormat &&
                combo.Windowed == (settings.pp.Windowed != FALSE)) {
                settings.AdapterFormat = combo.AdapterFormat;
                break;
            }

    // Any success code from FrameworkChangeDevice is returned as S_OK.
    const HRESULT hr = FrameworkChangeDevice(settings, device, false);
    return FAILED(hr) ? hr : S_OK;
}

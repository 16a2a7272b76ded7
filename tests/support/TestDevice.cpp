#include "tests/support/TestDevice.h"

#include "Platform/Direct3D9/Direct3D.h"

#include <memory>

namespace TestSupport {

namespace {

constexpr const char16_t* kClassName = u"HiddenTestWindow";

LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND CreateHiddenWindow(int width, int height) {
    // The class is registered once for the process; every test's window is made of it.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefaultProcedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExW(0, kClassName, u"test", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

D3DPRESENT_PARAMETERS WindowedParameters(UINT width, UINT height, HWND window) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

IDirect3D9* CreateRecordingDirect3D(D3D9::RecordingBackend*& recorder) {
    return D3D9::CreateDirect3D([&recorder] {
        auto backend = std::make_unique<D3D9::RecordingBackend>();
        recorder = backend.get();
        return backend;
    });
}

IDirect3DDevice9* CreateRecordingDevice(IDirect3D9* d3d, UINT width, UINT height) {
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(width, height, nullptr);
    parameters.EnableAutoDepthStencil = FALSE;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
    return device;
}

} // namespace TestSupport

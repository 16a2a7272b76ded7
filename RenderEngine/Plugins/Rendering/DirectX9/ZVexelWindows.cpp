#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderWindow_DX9.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"

#include "Platform/Win/User/Window.h"

#include <new>

int32_t ZVexel::SetActiveRenderWindow(ZRenderWindow* window) {
    auto* target = static_cast<ZRenderWindow_DX9*>(window);
    if (!Device || !target)
        return E_FAIL;
    if (FAILED(Device->SetDepthStencilSurface(target->GetDepthStencilSurface())) ||
        FAILED(Device->SetRenderTarget(0, target->GetBackBufferSurface())))
        return E_FAIL;
    return 0;
}

int32_t ZVexel::CreateRenderWindow(ZRenderWindow** out) {
    if (!out)
        return E_FAIL;
    *out = new (std::nothrow) ZRenderWindow_DX9;
    return *out ? 0 : E_FAIL;
}

// Windowed, each window gets a swap chain and a depth surface of its own size; full screen draws on the device's
// back buffer and makes nothing here.
int32_t ZVexel::CreateRenderWindowHandle(int64_t handle, ZRenderWindow** out) {
    if (ZGlobal::FullScreenMode)
        return 0;
    if (!Device || !out)
        return E_FAIL;
    *out = nullptr;
    const HWND window = reinterpret_cast<HWND>(handle);
    RECT rect{};
    GetWindowRect(window, &rect);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = UINT(rect.right - rect.left);
    parameters.BackBufferHeight = UINT(rect.bottom - rect.top);
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_VIDEO;
    // As the device's own presents: a window waits for the display when vertical sync is set.
    parameters.PresentationInterval = ZelkorRenderVSync() ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DSwapChain9* swapChain = nullptr;
    if (FAILED(Device->CreateAdditionalSwapChain(&parameters, &swapChain)))
        return E_FAIL;
    IDirect3DSurface9* depth = nullptr;
    if (FAILED(Device->CreateDepthStencilSurface(parameters.BackBufferWidth, parameters.BackBufferHeight,
                                                 DepthStencilFormat, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr))) {
        swapChain->Release();
        return E_FAIL;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    auto* target = new (std::nothrow) ZRenderWindow_DX9(handle, backBuffer, depth, swapChain);
    if (!target) {
        if (backBuffer)
            backBuffer->Release();
        depth->Release();
        swapChain->Release();
        return E_FAIL;
    }
    *out = target;
    return 0;
}

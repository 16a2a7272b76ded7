// A swap chain: the back buffer a device draws into and the front image the window shows.
#pragma once

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Resources/Resources.h"

namespace D3D9 {

class Device;

class SwapChain final : public ComObject<IDirect3DSwapChain9> {
public:
    // Completes the parameters (sizes from the window, the display format) and makes the images; null with
    // a log line and the failure in *result.
    static SwapChain* Create(Device* device, D3DPRESENT_PARAMETERS& parameters, HRESULT* result);

    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const RGNDATA* dirtyRegion,
                    DWORD flags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* destSurface) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
    HRESULT GetRasterStatus(D3DRASTER_STATUS* rasterStatus) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* presentationParameters) override;

    Surface* BackBuffer() const { return back_; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return parameters_; }

private:
    SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters, HWND window);
    ~SwapChain() override;
    std::span<const IID* const> Identifiers() const override;

    Device* device_;
    D3DPRESENT_PARAMETERS parameters_;
    HWND window_; // null: the device window
    Surface* back_ = nullptr;
    Surface* front_ = nullptr;
};

// Copies a surface's image into a system-memory surface of the same size, converting to its format.
HRESULT ReadSurfaceInto(Device* device, Surface& source, Surface& dest);

} // namespace D3D9

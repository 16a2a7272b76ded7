#include "Platform/Direct3D9/Device/SwapChain.h"

#include "Platform/Direct3D9/Device/Device.h"
#include "Platform/Direct3D9/Device/FrameHold.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "Platform/Direct3D9/Log.h"

#include <SDL2/SDL.h>

namespace D3D9 {

SwapChain::SwapChain(Device* device, const D3DPRESENT_PARAMETERS& parameters, HWND window)
    : device_(device), parameters_(parameters), window_(window) {
    device_->AddInternalRef();
}

SwapChain::~SwapChain() {
    if (back_)
        Surface::Destroy(back_);
    if (front_)
        Surface::Destroy(front_);
    device_->ReleaseInternalRef();
}

std::span<const IID* const> SwapChain::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DSwapChain9};
    return identifiers;
}

SwapChain* SwapChain::Create(Device* device, D3DPRESENT_PARAMETERS& parameters, HRESULT* result) {
    *result = D3DERR_INVALIDCALL;
    SDL_Window* window = parameters.hDeviceWindow ? WindowOfHandle(parameters.hDeviceWindow) : device->Window();
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
        int width = 0, height = 0;
        if (window)
            SDL_GetWindowSize(window, &width, &height);
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = UINT(width > 0 ? width : 1);
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = UINT(height > 0 ? height : 1);
    }
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN && parameters.Windowed)
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (parameters.BackBufferCount == 0)
        parameters.BackBufferCount = 1;
    const FormatInfo* format = FindFormat(parameters.BackBufferFormat);
    if (!format || !format->renderTarget || format->floating) {
        LogError("back-buffer format %s refused", FormatName(parameters.BackBufferFormat));
        return nullptr;
    }
    if (parameters.BackBufferCount > 3 || parameters.BackBufferWidth > 8192 || parameters.BackBufferHeight > 8192 ||
        parameters.SwapEffect < D3DSWAPEFFECT_DISCARD || parameters.SwapEffect > D3DSWAPEFFECT_COPY) {
        LogError("presentation parameters refused (%u back buffers of %ux%u, swap effect %u)",
                 parameters.BackBufferCount, parameters.BackBufferWidth, parameters.BackBufferHeight,
                 parameters.SwapEffect);
        return nullptr;
    }
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE && parameters.MultiSampleType != D3DMULTISAMPLE_NONMASKABLE) {
        LogError("multisampling type %u is not supported", parameters.MultiSampleType);
        *result = D3DERR_NOTAVAILABLE;
        return nullptr;
    }
    SwapChain* chain = new SwapChain(device, parameters, parameters.hDeviceWindow);
    D3DSURFACE_DESC desc{parameters.BackBufferFormat, D3DRTYPE_SURFACE,
                         D3DUSAGE_RENDERTARGET,       D3DPOOL_DEFAULT,
                         D3DMULTISAMPLE_NONE,         0,
                         parameters.BackBufferWidth,  parameters.BackBufferHeight};
    bool lockable = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    chain->back_ = Surface::CreateStandalone(device, desc, lockable);
    chain->front_ = Surface::CreateStandalone(device, desc, false);
    if (!chain->back_ || !chain->front_) {
        chain->Release();
        *result = D3DERR_OUTOFVIDEOMEMORY;
        return nullptr;
    }
    chain->back_->SetContainer(chain);
    chain->front_->SetContainer(chain);
    *result = D3D_OK;
    return chain;
}

HRESULT SwapChain::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                           const RGNDATA* dirtyRegion, DWORD flags) {
    HWND handle = destWindowOverride ? destWindowOverride : window_;
    SDL_Window* window = handle ? WindowOfHandle(handle) : device_->Window();
    const D3DSURFACE_DESC& desc = back_->Desc();
    RECT whole{0, 0, LONG(desc.Width), LONG(desc.Height)};
    RECT source = sourceRect ? *sourceRect : whole;
    // A destroyed window shows nothing; the frame still ends.
    if (window || !handle)
        device_->GetBackend().Present(back_->Target(), source, window, destRect, parameters_.PresentationInterval);
    if (parameters_.SwapEffect == D3DSWAPEFFECT_COPY) {
        device_->GetBackend().Copy(back_->Target(), whole, front_->Target(), whole, D3DTEXF_NONE);
    } else if (CurrentFrameHold() == FrameHold::Off) {
        back_->SwapImage(*front_);
        ++device_->State().versions.renderTargets;
    }
    return D3D_OK;
}

HRESULT SwapChain::GetFrontBufferData(IDirect3DSurface9* destSurface) {
    if (!destSurface)
        return D3DERR_INVALIDCALL;
    return ReadSurfaceInto(device_, *front_, *static_cast<Surface*>(destSurface));
}

HRESULT SwapChain::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    if (!surface || backBuffer >= parameters_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(back_, surface);
}

HRESULT SwapChain::GetRasterStatus(D3DRASTER_STATUS* rasterStatus) {
    if (!rasterStatus)
        return D3DERR_INVALIDCALL;
    *rasterStatus = {FALSE, 0};
    return D3D_OK;
}

HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode) {
    IDirect3D9* d3d = nullptr;
    device_->GetDirect3D(&d3d);
    HRESULT hr = d3d->GetAdapterDisplayMode(0, mode);
    d3d->Release();
    return hr;
}

HRESULT SwapChain::GetDevice(IDirect3DDevice9** device) {
    return HandOut<IDirect3DDevice9>(device_, device);
}

HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* presentationParameters) {
    if (!presentationParameters)
        return D3DERR_INVALIDCALL;
    *presentationParameters = parameters_;
    return D3D_OK;
}

HRESULT ReadSurfaceInto(Device* device, Surface& source, Surface& dest) {
    const D3DSURFACE_DESC& from = source.Desc();
    const D3DSURFACE_DESC& to = dest.Desc();
    if (to.Pool != D3DPOOL_SYSTEMMEM || from.Width != to.Width || from.Height != to.Height || !source.HasImage() ||
        source.Format().compressed || source.Format().depth ||
        (to.Format != from.Format && to.Format != D3DFMT_A8R8G8B8 && to.Format != D3DFMT_X8R8G8B8)) {
        LogError("cannot read a %ux%u %s surface into a %ux%u %s surface of pool %u", from.Width, from.Height,
                 FormatName(from.Format), to.Width, to.Height, FormatName(to.Format), to.Pool);
        return D3DERR_INVALIDCALL;
    }
    SurfaceTarget target = source.Target();
    target.format = to.Format;
    if (!device->GetBackend().ReadTexture(target, dest.Memory().data(), dest.Pitch()))
        return D3DERR_DRIVERINTERNALERROR;
    return D3D_OK;
}

} // namespace D3D9

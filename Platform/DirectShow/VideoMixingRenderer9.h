// The windowless Video Mixing Renderer 9: keeps the newest frame and draws it into the clipping window through
// a Direct3D 9 device of its own, made on the first repaint by the thread that repaints. A new frame asks the
// window to repaint (WM_PAINT, once until the next repaint), since only the window's thread may draw into it.
#pragma once

#include "Platform/DirectShow/BaseVideoRenderer.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/DirectShow/Vmr9.h"

#include <mutex>
#include <vector>

namespace DirectShow {

class VideoMixingRenderer9 final : public CBaseVideoRenderer, public IVMRFilterConfig9, public IVMRWindowlessControl9 {
public:
    VideoMixingRenderer9();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return CBaseVideoRenderer::AddRef(); }
    ULONG Release() override { return CBaseVideoRenderer::Release(); }

    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT SetMediaType(const CMediaType* mediaType) override;
    HRESULT DoRenderSample(IMediaSample* sample) override;

    HRESULT SetRenderingMode(DWORD mode) override;
    HRESULT GetRenderingMode(DWORD* mode) override;

    HRESULT SetVideoClippingWindow(HWND window) override;
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;
    HRESULT SetVideoPosition(const RECT* source, const RECT* destination) override;
    HRESULT RepaintVideo(HWND window, HDC dc) override;

private:
    ~VideoMixingRenderer9() override;
    // The device and the frame's texture on the clipping window; false when they cannot be made.
    bool MakeDevice();
    void ReleaseDevice();

    HWND window_ = nullptr;
    DWORD mode_ = VMR9Mode_Windowed;
    LONG width_ = 0;
    LONG height_ = 0;
    RECT source_{};
    RECT destination_{};
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
    UINT deviceWidth_ = 0;
    UINT deviceHeight_ = 0;

    std::mutex frameLock_; // guards the frame and the fields below, shared with the streaming thread
    std::vector<DWORD> frame_;
    bool newFrame_ = false;
    HWND paintWindow_ = nullptr; // the clipping window
    bool paintAsked_ = false;    // a WM_PAINT is on its way and no repaint has come since
};

} // namespace DirectShow

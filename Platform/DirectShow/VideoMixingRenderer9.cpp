#include "Platform/DirectShow/VideoMixingRenderer9.h"

#include "Platform/DirectShow/Log.h"
#include "Platform/DirectShow/RowConversion.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace DirectShow {

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

} // namespace

VideoMixingRenderer9::VideoMixingRenderer9()
    : CBaseVideoRenderer(CLSID_VideoMixingRenderer9, "VMR9", nullptr, nullptr) {}

VideoMixingRenderer9::~VideoMixingRenderer9() {
    ReleaseDevice();
}

HRESULT VideoMixingRenderer9::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    if (riid == IID_IVMRFilterConfig9)
        return HandOut<IVMRFilterConfig9>(this, object);
    if (riid == IID_IVMRWindowlessControl9)
        return HandOut<IVMRWindowlessControl9>(this, object);
    return CBaseVideoRenderer::QueryInterface(riid, object);
}

HRESULT VideoMixingRenderer9::CheckMediaType(const CMediaType* mediaType) {
    if (!mediaType)
        return E_POINTER;
    if (*mediaType->FormatType() != FORMAT_VideoInfo || mediaType->cbFormat < sizeof(VIDEOINFOHEADER))
        return E_INVALIDARG;
    if (*mediaType->Type() != MEDIATYPE_Video || *mediaType->Subtype() != MEDIASUBTYPE_RGB24)
        return E_FAIL;
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetMediaType(const CMediaType* mediaType) {
    VIDEOINFOHEADER info;
    std::memcpy(&info, mediaType->Format(), sizeof info);
    std::lock_guard<std::mutex> lock(frameLock_);
    width_ = info.bmiHeader.biWidth;
    height_ = std::abs(info.bmiHeader.biHeight);
    frame_.assign(size_t(width_) * size_t(height_), 0xFF000000u);
    newFrame_ = false;
    if (source_.right == 0)
        source_ = {0, 0, width_, height_};
    return S_OK;
}

HRESULT VideoMixingRenderer9::DoRenderSample(IMediaSample* sample) {
    if (!sample)
        return E_POINTER;
    BYTE* bits = nullptr;
    sample->GetPointer(&bits);
    std::lock_guard<std::mutex> lock(frameLock_);
    const LONG pitch = (width_ * 3 + 3) & ~3;
    if (!bits || sample->GetActualDataLength() < pitch * height_)
        return E_FAIL;
    // Bottom-up source rows become top-down rows of the frame.
    for (LONG y = 0; y < height_; ++y)
        ConvertRowToX8R8G8B8(bits + size_t(y) * size_t(pitch), &frame_[size_t(height_ - 1 - y) * size_t(width_)],
                             width_);
    newFrame_ = true;
    if (paintWindow_ && !paintAsked_)
        paintAsked_ = PostMessageW(paintWindow_, WM_PAINT, 0, 0) != FALSE;
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetRenderingMode(DWORD mode) {
    if (mode != VMR9Mode_Windowless)
        return E_INVALIDARG;
    mode_ = mode;
    return S_OK;
}

HRESULT VideoMixingRenderer9::GetRenderingMode(DWORD* mode) {
    if (!mode)
        return E_POINTER;
    *mode = mode_;
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetVideoClippingWindow(HWND window) {
    if (mode_ != VMR9Mode_Windowless)
        return VFW_E_WRONG_STATE;
    if (!IsWindow(window))
        return E_INVALIDARG;
    if (window != window_)
        ReleaseDevice();
    window_ = window;
    std::lock_guard<std::mutex> lock(frameLock_);
    paintWindow_ = window;
    paintAsked_ = false;
    return S_OK;
}

HRESULT VideoMixingRenderer9::GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) {
    if (!width || !height)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(frameLock_);
    *width = width_;
    *height = height_;
    if (aspectWidth)
        *aspectWidth = width_;
    if (aspectHeight)
        *aspectHeight = height_;
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetVideoPosition(const RECT* source, const RECT* destination) {
    if (source)
        source_ = *source;
    if (destination)
        destination_ = *destination;
    return S_OK;
}

bool VideoMixingRenderer9::MakeDevice() {
    RECT client{};
    if (!window_ || !GetClientRect(window_, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    if (device_ && deviceWidth_ == UINT(client.right) && deviceHeight_ == UINT(client.bottom))
        return true;
    ReleaseDevice();
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D_)
        return false;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = UINT(client.right);
    parameters.BackBufferHeight = UINT(client.bottom);
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window_;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                       &device_))) {
        LogError("the video renderer cannot draw into its window");
        ReleaseDevice();
        return false;
    }
    deviceWidth_ = UINT(client.right);
    deviceHeight_ = UINT(client.bottom);
    return true;
}

void VideoMixingRenderer9::ReleaseDevice() {
    if (texture_)
        texture_->Release();
    if (device_)
        device_->Release();
    if (direct3D_)
        direct3D_->Release();
    texture_ = nullptr;
    device_ = nullptr;
    direct3D_ = nullptr;
}

HRESULT VideoMixingRenderer9::RepaintVideo(HWND window, HDC) {
    {
        std::lock_guard<std::mutex> lock(frameLock_);
        paintAsked_ = false;
    }
    if (window != window_ || !MakeDevice())
        return E_FAIL;
    {
        std::lock_guard<std::mutex> lock(frameLock_);
        if (width_ == 0)
            return VFW_E_NOT_CONNECTED;
        if (!texture_ && FAILED(device_->CreateTexture(UINT(width_), UINT(height_), 1, 0, D3DFMT_X8R8G8B8,
                                                       D3DPOOL_MANAGED, &texture_, nullptr)))
            return E_FAIL;
        D3DLOCKED_RECT locked;
        if (newFrame_ && SUCCEEDED(texture_->LockRect(0, &locked, nullptr, 0))) {
            for (LONG y = 0; y < height_; ++y)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                            &frame_[size_t(y) * size_t(width_)], size_t(width_) * 4);
            texture_->UnlockRect(0);
            newFrame_ = false;
        }
    }
    const RECT& d =
        destination_.right > destination_.left ? destination_ : RECT{0, 0, LONG(deviceWidth_), LONG(deviceHeight_)};
    const float u0 = float(source_.left) / float(width_), u1 = float(source_.right) / float(width_);
    const float v0 = float(source_.top) / float(height_), v1 = float(source_.bottom) / float(height_);
    const float l = float(d.left) - 0.5f, t = float(d.top) - 0.5f, r = float(d.right) - 0.5f,
                b = float(d.bottom) - 0.5f;
    const ScreenVertex quad[4] = {
        {l, t, 0, 1, u0, v0}, {r, t, 0, 1, u1, v0}, {l, b, 0, 1, u0, v1}, {r, b, 0, 1, u1, v1}};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetTexture(0, texture_);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetFVF(kScreenFvf);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    device_->EndScene();
    device_->SetTexture(0, nullptr);
    return device_->Present(nullptr, nullptr, nullptr, nullptr);
}

} // namespace DirectShow

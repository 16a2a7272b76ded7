// Scenes drawn into a surface of their own.
#include "Platform/D3DX9/D3DX9RenderToSurface.h"

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Device/Device.h"

namespace {

class RenderToSurface final : public D3D9::ComObject<ID3DXRenderToSurface> {
public:
    RenderToSurface(IDirect3DDevice9* device, const D3DXRTS_DESC& desc) : device_(device), desc_(desc) {
        device_->AddRef();
    }
    ~RenderToSurface() override {
        ReleaseSaved();
        if (depth_)
            depth_->Release();
        device_->Release();
    }

    HRESULT Init() {
        if (!desc_.DepthStencil)
            return D3D_OK;
        return device_->CreateDepthStencilSurface(desc_.Width, desc_.Height, desc_.DepthStencilFormat,
                                                  D3DMULTISAMPLE_NONE, 0, TRUE, &depth_, nullptr);
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D9::HandOut(device_, device); }

    HRESULT GetDesc(D3DXRTS_DESC* desc) override {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = desc_;
        return D3D_OK;
    }

    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override {
        if (!surface || active_)
            return D3DERR_INVALIDCALL;
        device_->GetRenderTarget(0, &savedTarget_);
        device_->GetDepthStencilSurface(&savedDepth_);
        device_->GetViewport(&savedViewport_);
        HRESULT result = device_->SetRenderTarget(0, surface);
        if (FAILED(result)) {
            ReleaseSaved();
            return result;
        }
        device_->SetDepthStencilSurface(depth_);
        D3DSURFACE_DESC desc;
        surface->GetDesc(&desc);
        const D3DVIEWPORT9 whole{0, 0, desc.Width, desc.Height, 0, 1};
        device_->SetViewport(viewport ? viewport : &whole);
        active_ = true;
        // Inside the caller's own scene (the minimap's picture drawn within the frame) the device's scene simply
        // goes on; only outside one does this scene open and close its own.
        const auto* layerDevice = dynamic_cast<const D3D9::Device*>(device_);
        ownScene_ = !(layerDevice && layerDevice->InScene()) && SUCCEEDED(device_->BeginScene());
        return D3D_OK;
    }

    HRESULT EndScene(DWORD mipFilter) override {
        if (!active_)
            return D3DERR_INVALIDCALL;
        if (ownScene_)
            device_->EndScene();
        device_->SetRenderTarget(0, savedTarget_);
        device_->SetDepthStencilSurface(savedDepth_);
        device_->SetViewport(&savedViewport_);
        ReleaseSaved();
        active_ = false;
        return D3D_OK;
    }

    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    std::span<const IID* const> Identifiers() const override { return D3D9::UnknownIdentifiers(); }

    void ReleaseSaved() {
        if (savedTarget_)
            savedTarget_->Release();
        if (savedDepth_)
            savedDepth_->Release();
        savedTarget_ = savedDepth_ = nullptr;
    }

    IDirect3DDevice9* device_;
    D3DXRTS_DESC desc_;
    IDirect3DSurface9* depth_ = nullptr;
    IDirect3DSurface9* savedTarget_ = nullptr;
    IDirect3DSurface9* savedDepth_ = nullptr;
    D3DVIEWPORT9 savedViewport_{};
    bool active_ = false;
    bool ownScene_ = false;
};

} // namespace

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface) {
    if (!device || !renderToSurface || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *renderToSurface = nullptr;
    auto* created = new RenderToSurface(device, {width, height, format, depthStencil, depthStencilFormat});
    HRESULT result = created->Init();
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *renderToSurface = created;
    return D3D_OK;
}

#include "Platform/Direct3D9/Device/Device.h"

#include "Platform/Direct3D9/Device/StateBlock.h"
#include "Platform/Direct3D9/Device/SwapChain.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "Platform/Direct3D9/Log.h"

#include <SDL2/SDL.h>

namespace D3D9 {

Device::Device(Direct3D* d3d, std::unique_ptr<Backend> backend) : d3d_(d3d), backend_(std::move(backend)) {
    d3d_->AddRef();
}

Device::~Device() {
    d3d_->Release();
}

Device* Device::Create(Direct3D* d3d, std::unique_ptr<Backend> backend, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS& parameters, HRESULT* result) {
    Device* device = new Device(d3d, std::move(backend));
    *result = device->Init(focusWindow, behaviorFlags, parameters);
    if (FAILED(*result)) {
        device->Release();
        return nullptr;
    }
    return device;
}

HRESULT Device::Init(HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS& parameters) {
    creation_ = {0, D3DDEVTYPE_HAL, focusWindow, behaviorFlags};
    windowHandle_ = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    if (!backend_->Open(Window())) {
        LogError("CreateDevice: no drawing context on the device window");
        return D3DERR_NOTAVAILABLE;
    }
    if (HRESULT hr = BuildPresentation(parameters); FAILED(hr))
        return hr;
    const D3DPRESENT_PARAMETERS& p = swapChain_->Parameters();
    SetDefaultStates(state_, p.EnableAutoDepthStencil != FALSE, p.BackBufferWidth, p.BackBufferHeight);
    state_.renderTargets[0] = swapChain_->BackBuffer();
    state_.renderTargets[0]->AddRef();
    state_.depthStencil = autoDepthStencil_;
    if (autoDepthStencil_)
        autoDepthStencil_->AddRef();
    return D3D_OK;
}

HRESULT Device::BuildPresentation(D3DPRESENT_PARAMETERS& parameters) {
    HRESULT result = D3D_OK;
    swapChain_ = SwapChain::Create(this, parameters, &result);
    if (!swapChain_)
        return result;
    if (parameters.EnableAutoDepthStencil) {
        const FormatInfo* depth = FindFormat(parameters.AutoDepthStencilFormat);
        if (!depth || !depth->depth) {
            LogError("automatic depth-stencil format %s refused", FormatName(parameters.AutoDepthStencilFormat));
            return D3DERR_INVALIDCALL;
        }
        D3DSURFACE_DESC desc{parameters.AutoDepthStencilFormat,
                             D3DRTYPE_SURFACE,
                             D3DUSAGE_DEPTHSTENCIL,
                             D3DPOOL_DEFAULT,
                             D3DMULTISAMPLE_NONE,
                             0,
                             parameters.BackBufferWidth,
                             parameters.BackBufferHeight};
        autoDepthStencil_ = Surface::CreateStandalone(this, desc, false);
        if (!autoDepthStencil_)
            return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}

void Device::DropPresentation() {
    if (autoDepthStencil_)
        autoDepthStencil_->Release();
    autoDepthStencil_ = nullptr;
    if (swapChain_)
        swapChain_->Release();
    swapChain_ = nullptr;
}

void Device::UnbindAll() {
    for (TextureBase*& texture : state_.textures) {
        if (texture)
            texture->Object()->Release();
        texture = nullptr;
    }
    for (StreamSource& stream : state_.streams) {
        if (stream.buffer)
            stream.buffer->Release();
        stream = {};
    }
    if (state_.indices)
        state_.indices->Release();
    state_.indices = nullptr;
    if (state_.declaration)
        state_.declaration->Release();
    state_.declaration = nullptr;
    for (Surface*& target : state_.renderTargets) {
        if (target)
            target->Release();
        target = nullptr;
    }
    if (state_.depthStencil)
        state_.depthStencil->Release();
    state_.depthStencil = nullptr;
    state_.program = 0;
    state_.programUniforms = nullptr;
    if (recording_)
        recording_->Release();
    recording_ = nullptr;
}

void Device::DeferUpload(Surface* surface) {
    surface->AddRef();
    std::lock_guard<std::mutex> lock(deferredMutex_);
    deferredUploads_.push_back(surface);
    hasDeferredUploads_ = true;
}

void Device::FlushDeferredUploads() {
    if (!hasDeferredUploads_ || !OnDeviceThread())
        return;
    std::vector<Surface*> surfaces;
    {
        std::lock_guard<std::mutex> lock(deferredMutex_);
        surfaces.swap(deferredUploads_);
        hasDeferredUploads_ = false;
    }
    for (Surface* surface : surfaces) {
        surface->UploadDeferred();
        surface->Release();
    }
}

void Device::Shutdown() {
    shuttingDown_ = true;
    FlushDeferredUploads();
    UnbindAll();
    for (auto& [fvf, declaration] : fvfDeclarations_)
        declaration->Release();
    fvfDeclarations_.clear();
    DropPresentation();
    shuttingDown_ = false;
    if (internalReferences_ == 0)
        delete this;
}

HRESULT Device::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
        *object = static_cast<IDirect3DDevice9*>(this);
    } else if (riid == IID_IProgrammableDevice9) {
        *object = static_cast<IProgrammableDevice9*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG Device::AddRef() {
    return ++references_;
}

ULONG Device::Release() {
    ULONG left = --references_;
    if (left == 0)
        Shutdown();
    return left;
}

void Device::ReleaseInternalRef() {
    if (--internalReferences_ == 0 && references_ == 0 && !shuttingDown_)
        delete this;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
    return HandOut<IDirect3D9>(d3d_, d3d);
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    FillCaps(*caps);
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0 || !mode)
        return D3DERR_INVALIDCALL;
    *mode = d3d_->CurrentMode();
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = creation_;
    return D3D_OK;
}

HRESULT Device::SetCursorProperties(UINT xHotSpot, UINT yHotSpot, IDirect3DSurface9* cursorBitmap) {
    if (!cursorBitmap)
        return D3DERR_INVALIDCALL;
    Surface* surface = static_cast<Surface*>(cursorBitmap);
    const D3DSURFACE_DESC& desc = surface->Desc();
    if (desc.Format != D3DFMT_A8R8G8B8 || xHotSpot >= desc.Width || yHotSpot >= desc.Height ||
        surface->Desc().Pool == D3DPOOL_DEFAULT) {
        LogError("cursor image refused (%s %ux%u, pool %u)", FormatName(desc.Format), desc.Width, desc.Height,
                 desc.Pool);
        return D3DERR_INVALIDCALL;
    }
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(surface->Memory().data(), int(desc.Width), int(desc.Height),
                                                            32, int(surface->Pitch()), SDL_PIXELFORMAT_ARGB8888);
    if (!image)
        return D3DERR_INVALIDCALL;
    SDL_Cursor* cursor = SDL_CreateColorCursor(image, int(xHotSpot), int(yHotSpot));
    SDL_FreeSurface(image);
    if (!cursor) {
        LogError("cursor cannot be made: %s", SDL_GetError());
        return D3DERR_INVALIDCALL;
    }
    static SDL_Cursor* current = nullptr;
    SDL_SetCursor(cursor);
    if (current)
        SDL_FreeCursor(current);
    current = cursor;
    return D3D_OK;
}

// The device's cursor is the system pointer over the device's window. A move to where the pointer stands as the
// events taken so far tell leaves the real pointer alone: it may have moved on since, and a warp would pull it back.
void Device::SetCursorPosition(int x, int y, DWORD flags) {
    SDL_Window* window = Window();
    if (!window)
        return;
    int seenX = 0, seenY = 0;
    SDL_GetMouseState(&seenX, &seenY);
    if (SDL_GetMouseFocus() != window || x != seenX || y != seenY)
        SDL_WarpMouseInWindow(window, x, y);
}

BOOL Device::ShowCursor(BOOL show) {
    int wasShown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return wasShown == SDL_ENABLE ? TRUE : FALSE;
}

HRESULT Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain) {
    if (!parameters || !swapChain)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    *swapChain = SwapChain::Create(this, *parameters, &result);
    return result;
}

HRESULT Device::GetSwapChain(UINT swapChain, IDirect3DSwapChain9** swapChainOut) {
    if (swapChain != 0 || !swapChainOut)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSwapChain9>(swapChain_, swapChainOut);
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        LogError("Reset while a state block records");
        return D3DERR_INVALIDCALL;
    }
    UnbindAll();
    DropPresentation();
    if (HRESULT hr = BuildPresentation(*parameters); FAILED(hr)) {
        LogError("Reset failed: 0x%08x", uint32_t(hr));
        return hr;
    }
    const D3DPRESENT_PARAMETERS& p = swapChain_->Parameters();
    SetDefaultStates(state_, p.EnableAutoDepthStencil != FALSE, p.BackBufferWidth, p.BackBufferHeight);
    state_.renderTargets[0] = swapChain_->BackBuffer();
    state_.renderTargets[0]->AddRef();
    state_.depthStencil = autoDepthStencil_;
    if (autoDepthStencil_)
        autoDepthStencil_->AddRef();
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* dirtyRegion) {
    FlushDeferredUploads();
    if (inScene_)
        LogError("Present inside BeginScene/EndScene");
    return swapChain_->Present(sourceRect, destRect, destWindowOverride, dirtyRegion, 0);
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return swapChain_->GetBackBuffer(backBuffer, type, surface);
}

HRESULT Device::GetRasterStatus(UINT swapChain, D3DRASTER_STATUS* rasterStatus) {
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return swapChain_->GetRasterStatus(rasterStatus);
}

void Device::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {}

void Device::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) {
    if (!ramp)
        return;
    for (int i = 0; i < 256; ++i)
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = WORD(i * 257);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = Texture::Create(this, width, height, levels, usage, format, pool);
    return *texture ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** cubeTexture, HANDLE* sharedHandle) {
    if (!cubeTexture)
        return D3DERR_INVALIDCALL;
    *cubeTexture = CubeTexture::Create(this, edgeLength, levels, usage, format, pool);
    return *cubeTexture ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle) {
    if (!vertexBuffer)
        return D3DERR_INVALIDCALL;
    *vertexBuffer = VertexBuffer::Create(this, length, usage, fvf, pool);
    return *vertexBuffer ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** indexBuffer, HANDLE* sharedHandle) {
    if (!indexBuffer)
        return D3DERR_INVALIDCALL;
    *indexBuffer = IndexBuffer::Create(this, length, usage, format, pool);
    return *indexBuffer ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                                   HANDLE* sharedHandle) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || !info->renderTarget || !SurfaceSizeSupported(width, height)) {
        LogError("render target %ux%u %s refused", width, height, FormatName(format));
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{
        format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = Surface::CreateStandalone(this, desc, lockable != FALSE);
    return *surface ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                          HANDLE* sharedHandle) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || !info->depth || !SurfaceSizeSupported(width, height)) {
        LogError("depth-stencil surface %ux%u %s refused", width, height, FormatName(format));
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{
        format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = Surface::CreateStandalone(this, desc, false);
    return *surface ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || info->depth || !SurfaceSizeSupported(width, height) || pool == D3DPOOL_MANAGED) {
        LogError("offscreen surface %ux%u %s in pool %u refused", width, height, FormatName(format), pool);
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = Surface::CreateStandalone(this, desc, true);
    return *surface ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (!vertexElements || !declaration)
        return D3DERR_INVALIDCALL;
    *declaration = VertexDeclaration::Create(this, vertexElements);
    return *declaration ? D3D_OK : D3DERR_INVALIDCALL;
}

VertexDeclaration* Device::FvfDeclaration(DWORD fvf) {
    auto found = fvfDeclarations_.find(fvf);
    if (found != fvfDeclarations_.end())
        return found->second;
    VertexDeclaration* declaration = VertexDeclaration::CreateFromFvf(this, fvf);
    if (declaration)
        fvfDeclarations_[fvf] = declaration;
    return declaration;
}

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
    LogError("shader byte code is not supported; effects draw through IProgrammableDevice9");
    if (shader)
        *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
    LogError("shader byte code is not supported; effects draw through IProgrammableDevice9");
    if (shader)
        *shader = nullptr;
    return D3DERR_INVALIDCALL;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    if (shader) {
        LogError("SetVertexShader with a shader object is not supported");
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    if (shader) {
        LogError("SetPixelShader with a shader object is not supported");
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

HRESULT Device::SetProgram(uint32_t program, IProgramUniforms* uniforms) {
    if (state_.program != program || state_.programUniforms != uniforms) {
        state_.program = program;
        state_.programUniforms = program ? uniforms : nullptr;
        ++state_.versions.program;
    }
    return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL software) {
    softwareVertexProcessing_ = software;
    return D3D_OK;
}

} // namespace D3D9

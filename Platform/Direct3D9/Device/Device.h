// The device: state, resources and drawing, executed by a backend.
#pragma once

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/D3D9Programmable.h"
#include "Platform/Direct3D9/Device/Backend.h"
#include "Platform/Direct3D9/Device/DeviceState.h"
#include "Platform/Direct3D9/Resources/Resources.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace D3D9 {

// Direct3D is only forward-declared here; the device keeps a raw pointer to it in d3d_.
class Direct3D;
class StateBlock;

// Resolves a window handle to its SDL window (null when it has none).
SDL_Window* WindowOfHandle(HWND window);
// SwapChain is only forward-declared; the device reaches its single swap chain through swapChain_.
class SwapChain;

// Exposes both the standard IDirect3DDevice9 interface and IProgrammableDevice9 on one object.
// Devices are built only through Create, because the constructor and destructor are private. The
// drawing entry points check their arguments and then hand the current DeviceState to the owned
// Backend, which does the GPU work.
class Device final : public IDirect3DDevice9, public IProgrammableDevice9 {
public:
    // Creates a device on the window; null with a log line and the failure in *result.
    static Device* Create(Direct3D* d3d, std::unique_ptr<Backend> backend, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS& parameters, HRESULT* result);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    // Works with references_, which starts at 1, so the pointer Create returns already carries the
    // caller's reference.
    ULONG Release() override;

    // Resources keep the device alive without counting as references held by the application.
    void AddInternalRef() { ++internalReferences_; }
    // Counterpart of AddInternalRef. It works on internalReferences_, which is kept apart from the
    // application count in references_.
    void ReleaseInternalRef();
    // Dereferences backend_ without a check, so callers rely on the backend handed to the
    // constructor staying set.
    Backend& GetBackend() { return *backend_; }
    // True on the thread that created the device, the one that owns its drawing context.
    bool OnDeviceThread() const { return std::this_thread::get_id() == thread_; }
    // A surface unlocked on another thread is uploaded by the device thread before its next use of the GPU.
    void DeferUpload(Surface* surface);
    // Clear, Draw and StretchRect call this before they pass work to the backend, so surfaces
    // queued by DeferUpload reach the GPU first.
    void FlushDeferredUploads();
    // Returns the live state by mutable reference. The same object is passed to the backend on
    // every clear and draw, so changes made through it affect the next call.
    DeviceState& State() { return state_; }
    // The device window's SDL window; null once the window is destroyed.
    SDL_Window* Window() const { return WindowOfHandle(windowHandle_); }
    // The raw handle as stored. Window() resolves it again on each call instead of caching the SDL
    // window.
    HWND WindowHandle() const { return windowHandle_; }

    // IProgrammableDevice9
    HRESULT SetProgram(uint32_t program, IProgramUniforms* uniforms) override;
    // Reads the program id straight from state_ and takes no reference.
    uint32_t GetProgram() override { return state_.program; }

    // IDirect3DDevice9
    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    // A fixed figure of 512 * 1024 * 1024 = 536870912 bytes, whatever has been allocated.
    UINT GetAvailableTextureMem() override { return 512u * 1024u * 1024u; }
    // Does nothing and always succeeds.
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT xHotSpot, UINT yHotSpot, IDirect3DSurface9* cursorBitmap) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain) override;
    HRESULT GetSwapChain(UINT swapChain, IDirect3DSwapChain9** swapChainOut) override;
    // Always 1, matching the single swapChain_ member. GetFrontBufferData refuses any other index.
    UINT GetNumberOfSwapChains() override { return 1; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetRasterStatus(UINT swapChain, D3DRASTER_STATUS* rasterStatus) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** cubeTexture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vertexBuffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** indexBuffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                          IDirect3DSurface9* destinationSurface, const POINT* destPoint) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) override;
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) override;
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface) override;
    // BeginScene and EndScene only toggle inScene_. A nested BeginScene or an unmatched EndScene
    // is refused, and no draw call checks the flag.
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    // Between BeginScene and EndScene: a helper drawing into a target of its own inside the caller's scene (D3DX's
    // render-to-surface) then goes on in that scene instead of opening another.
    bool InScene() const { return inScene_; }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** stateBlock) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT ValidateDevice(DWORD* numPasses) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    // Returns the stored flag, which is FALSE from construction.
    BOOL GetSoftwareVertexProcessing() override { return softwareVertexProcessing_; }
    // All four draw entry points fill a DrawCall and go through the private Draw, which does the
    // shared validation.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData,
                            UINT vertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                   const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* vertexElements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData, UINT offsetInBytes,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData, UINT* offsetInBytes,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;

private:
    // StateBlock may read and write the device's private members directly, including state_ and
    // recording_.
    friend class StateBlock;
    // Private, so a device comes only from Create. Setup that can fail is done by Init after
    // construction and reported as an HRESULT.
    Device(Direct3D* d3d, std::unique_ptr<Backend> backend);
    // Private, so code outside the class and its friend cannot delete a device or create one on
    // the stack.
    ~Device();
    // Takes the parameters by non-const reference, as Create and BuildPresentation do, so it can
    // write values back into the caller's structure.
    HRESULT Init(HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS& parameters);
    // Makes the implicit swap chain and the automatic depth surface for the parameters.
    HRESULT BuildPresentation(D3DPRESENT_PARAMETERS& parameters);
    void DropPresentation();
    // Releases every reference the state holds (shut-down and reset).
    void UnbindAll();
    void Shutdown();
    // The checks shared by every draw. It refuses a call with no declaration, an unknown type, too
    // many primitives, or reads past a bound buffer. Otherwise it fills vertexCount and layout and
    // passes the call to the backend.
    HRESULT Draw(DrawCall& call, const char* what);
    // Declarations are kept in fvfDeclarations_, keyed by the DWORD FVF value.
    VertexDeclaration* FvfDeclaration(DWORD fvf);

    // Raw pointer to the parent object given at construction.
    Direct3D* d3d_;
    std::unique_ptr<Backend> backend_;
    // Zero-initialized creation parameters held by the device.
    D3DDEVICE_CREATION_PARAMETERS creation_{};
    HWND windowHandle_ = nullptr;
    // The current bindings and states. The backend reads them by reference on each clear and draw,
    // and UnbindAll releases what they hold.
    DeviceState state_;
    StateBlock* recording_ = nullptr;
    // The implicit swap chain. GetFrontBufferData dereferences it without a null check.
    SwapChain* swapChain_ = nullptr;
    // The automatic depth surface that BuildPresentation makes for the present parameters.
    Surface* autoDepthStencil_ = nullptr;
    // Declarations for FVF values, one per distinct DWORD key.
    std::map<DWORD, VertexDeclaration*> fvfDeclarations_;
    // Set by BeginScene and cleared by EndScene. InScene reports it.
    bool inScene_ = false;
    BOOL softwareVertexProcessing_ = FALSE;
    // Application references. It starts at 1 for the reference Create hands back.
    std::atomic<ULONG> references_ = 1;
    // References held by resources through AddInternalRef and ReleaseInternalRef, counted
    // separately from references_.
    std::atomic<ULONG> internalReferences_ = 0;
    // Captured by this member initializer during construction, so the device thread is the one
    // that ran Create. OnDeviceThread compares against it.
    std::thread::id thread_ = std::this_thread::get_id();
    // A lock for the deferred-upload list, which DeferUpload can be handed from threads other than
    // the device thread.
    std::mutex deferredMutex_;
    std::vector<Surface*> deferredUploads_;
    // Atomic, so it can be read without taking deferredMutex_.
    std::atomic<bool> hasDeferredUploads_ = false;
    bool shuttingDown_ = false;
};

} // namespace D3D9

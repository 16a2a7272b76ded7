/*
 * Runs the render driver on the Direct3D 9 device. Construction registers the window class that
 * every render window uses. Init must come first: it takes the display mode, chooses the
 * back-buffer, depth and shader formats, creates the device, builds the render targets and look-up
 * textures, and publishes the device in the driver's statics. ShutDown releases all of this again.
 * Clear, RenderBegin, RenderEnd and the light calls do nothing while no device exists.
 */
#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderWindow_DX9.h"
#include "RenderEngine/Plugins/Rendering/DirectX9/VexelCom.h"

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/lights/ZDeviceLight.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/Win/MessageBox.h"
#include "Platform/Win/User/Window.h"

#include <algorithm>
#include <new>

// This stays D16 when no candidate format passes the check.
D3DFORMAT ZVexel::DepthStencilFormat = D3DFMT_D16;

namespace {

// Registration and unregistration share this name, so the destructor removes the class that the
// constructor registered.
constexpr const char16_t* kWindowClass = u"Torvik DX9 Renderer";

// The shader-level names the engine's shader loader uses as file-name suffixes.
const char16_t kShader20[] = u"20";
const char16_t kShader14[] = u"14";
const char16_t kShader11[] = u"11";
const char16_t kShader20nv[] = u"20nv";
const char16_t kShader11nv[] = u"11nv";

} // namespace

// CS_CLASSDC gives every window of the class one shared device context; the clear colour starts
// out black.
ZVexel::ZVexel() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = ZRenderWindow_DX9::WndProc;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    ZRenderDriver::R = ZRenderDriver::G = ZRenderDriver::B = 0.0f;
}

// Delegating registers the window class; with a Direct3D object already set, Init does not create
// one.
ZVexel::ZVexel(IDirect3D9* direct3D) : ZVexel() {
    Direct3D = direct3D;
}

ZVexel::~ZVexel() {
    UnregisterClassW(kWindowClass, nullptr);
}

// Only the record's Size field is checked, so the caller must fill it in.
int32_t ZVexel::Detect(ZRENDERDRIVERINFO* info) {
    return info && info->Size == ZRENDERDRIVERINFO::RecordSize ? 0 : E_FAIL;
}

// Before Init or after ShutDown this hands out null; a null out pointer is ignored.
int32_t ZVexel::GetRenderDevice(ZRenderDevice** out) {
    if (out)
        *out = RenderDeviceDX9;
    return 0;
}

// The order matters: the depth format is checked against the adapter format, the shader level
// needs Caps, and device creation uses the depth format and the address mode the shader level
// picked.
int32_t ZVexel::Init(HWND window, bool fullScreen) {
    Window = window;
    if (!Direct3D)
        Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!Direct3D)
        return E_FAIL;
    D3DDISPLAYMODE mode{};
    if (FAILED(Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return E_FAIL;
    // Without the capabilities, vertex processing is software and the shader level check fails.
    if (FAILED(Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &Caps)))
        Caps = D3DCAPS9{};
    D3DFORMAT adapterFormat = mode.Format;
    D3DFORMAT backBufferFormat = mode.Format;
    if (!ChooseFormats(fullScreen, mode, adapterFormat, backBufferFormat))
        return E_FAIL;
    ChooseDepthStencilFormat(adapterFormat);
    if (!ChooseShaderLevel())
        return E_FAIL;
    // Only a failed device creation releases the Direct3D object, so a later Init creates a new
    // one; earlier failures keep it.
    if (!CreateDevice(window, fullScreen, adapterFormat, backBufferFormat)) {
        ReleaseCom(Direct3D);
        return E_FAIL;
    }

    // These targets and textures need the device, so they come after it.
    CreateShadowMaps(adapterFormat);
    CreateWaterAndMinimapTargets();
    Specular85 = BuildSpecularMap(256, 85.0f);
    Specular45 = BuildSpecularMap(256, 45.0f);
    NormalizationCube = BuildNormalizationCubeMap(256);
    White = BuildWhiteTexture();

    // The device is published before the full-screen viewport, whose activation publishes the
    // view.
    ZRenderDevice::Device = Device;
    // If this allocation fails, the published render device is null and Init still returns 0.
    RenderDeviceDX9 = new (std::nothrow) ZRenderDevice_DX9(Device);
    ZRenderDriver::RenderDevice = RenderDeviceDX9;

    if (ZGlobal::FullScreenMode && Global)
        CreateFullScreenViewport(window);
    return 0;
}

// The viewport's activation publishes its window and camera, the view, the driver's window and the clear colour.
void ZVexel::CreateFullScreenViewport(HWND window) {
    // Each Get call adds a reference, which the render window takes over and releases in its
    // destructor.
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    Device->GetDepthStencilSurface(&depth);
    // A null swap chain makes this window present through the device itself.
    auto* target = new (std::nothrow) ZRenderWindow_DX9(reinterpret_cast<int64_t>(window), backBuffer, depth, nullptr);
    if (!target) {
        ReleaseCom(backBuffer);
        ReleaseCom(depth);
        return;
    }
    Global->RenderDevice = RenderDeviceDX9;
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, target);
    viewport->SetName(u"Game");
}

// In full screen, the first pair the hardware device accepts wins; windowed, both formats are the
// display mode. Returning false makes Init fail.
bool ZVexel::ChooseFormats(bool fullScreen, const D3DDISPLAYMODE& mode, D3DFORMAT& adapterFormat,
                           D3DFORMAT& backBufferFormat) {
    adapterFormat = backBufferFormat = mode.Format;
    if (!fullScreen)
        return true;
    struct Pair {
        D3DFORMAT Adapter;
        D3DFORMAT BackBuffer;
    };
    static constexpr Pair pairs32[] = {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}};
    static constexpr Pair pairs16[] = {
        {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5}, {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}, {D3DFMT_R5G6B5, D3DFMT_R5G6B5}};
    // Any bit depth other than 32 uses the 16-bit pairs.
    const bool deep = ZelkorGetBitDepth() == 32;
    const Pair* begin = deep ? std::begin(pairs32) : std::begin(pairs16);
    const Pair* end = deep ? std::end(pairs32) : std::end(pairs16);
    for (const Pair* pair = begin; pair != end; ++pair)
        if (SUCCEEDED(
                Direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, pair->Adapter, pair->BackBuffer, TRUE))) {
            adapterFormat = pair->Adapter;
            backBufferFormat = pair->BackBuffer;
            return true;
        }
    return false;
}

void ZVexel::ChooseDepthStencilFormat(D3DFORMAT adapterFormat) {
    // D16 comes first, so the deeper formats are used only where D16 is refused.
    static constexpr D3DFORMAT candidates[] = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D32};
    DepthStencilFormat = D3DFMT_D16;
    for (D3DFORMAT format : candidates)
        if (SUCCEEDED(Direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                  D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format))) {
            DepthStencilFormat = format;
            return;
        }
    // When no format passes, the box is shown and the format stays D16; Init goes on.
    MessageBoxW(nullptr, u"No Z Buffer support!", u"Error!", MB_OK);
}

// The forced flag skips the 2.0 and 1.4 branches, so 2.0 hardware ends up at 1.1. For example,
// version 1.4 without the flag gives "14" with wrapping. Below 1.1 the result is false and Init
// fails before any device is created. Level 2.0 clamps texture addresses, while the lower levels
// wrap.
bool ZVexel::ChooseShaderLevel() {
    const DWORD version = Caps.PixelShaderVersion;
    const bool forced = ZelkorGetForce11Shaders();
    if (version >= D3DPS_VERSION(2, 0) && !forced) {
        ZRenderDriver::ShaderVersion = kShader20;
        ZRenderDriver::TextureAddresMode = D3DTADDRESS_CLAMP;
        Supports20 = Supports14 = Supports11 = 1;
    } else if (version >= D3DPS_VERSION(1, 4) && !forced) {
        ZRenderDriver::ShaderVersion = kShader14;
        ZRenderDriver::TextureAddresMode = D3DTADDRESS_WRAP;
        Supports14 = Supports11 = 1;
    } else if (version >= D3DPS_VERSION(1, 1)) {
        ZRenderDriver::ShaderVersion = kShader11;
        ZRenderDriver::TextureAddresMode = D3DTADDRESS_WRAP;
        Supports11 = 1;
    } else {
        return false;
    }
    return true;
}

bool ZVexel::CreateDevice(HWND window, bool fullScreen, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat) {
    const DWORD vertexProcessing = (Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                                       ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    RECT rect{};
    GetWindowRect(window, &rect);
    // In full screen the back buffer matches the window rectangle; windowed, the device's own back
    // buffer is only 16 by 16, since the windows draw on their own swap chains.
    const UINT width = fullScreen ? UINT(rect.right - rect.left) : 16;
    const UINT height = fullScreen ? UINT(rect.bottom - rect.top) : 16;

    int32_t antialiasing = ZelkorGetAntialiasing();
    DWORD qualityLevels = 0;
    // The setting is capped at the top quality level: a setting of 3 with 2 levels gives 1. When
    // the check fails the result is -1, and any negative value means no multisampling.
    if (SUCCEEDED(Direct3D->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, backBufferFormat,
                                                       !fullScreen, D3DMULTISAMPLE_NONMASKABLE, &qualityLevels)))
        antialiasing = std::min<int32_t>(antialiasing, int32_t(qualityLevels) - 1);
    else
        antialiasing = -1;

    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = fullScreen ? backBufferFormat : adapterFormat;
    // Two back buffers give triple buffering, in full screen only.
    parameters.BackBufferCount = fullScreen && ZelkorGetTrippleBuffer() ? 2 : 1;
    parameters.MultiSampleType = antialiasing < 0 ? D3DMULTISAMPLE_NONE : D3DMULTISAMPLE_NONMASKABLE;
    parameters.MultiSampleQuality = antialiasing < 0 ? 0 : DWORD(antialiasing);
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = !fullScreen;
    // Only full screen gets an automatic depth buffer; it can be discarded after each present.
    parameters.EnableAutoDepthStencil = fullScreen;
    parameters.AutoDepthStencilFormat = DepthStencilFormat;
    parameters.Flags = fullScreen ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0;
    parameters.FullScreen_RefreshRateInHz = fullScreen ? UINT(ZelkorGetRefreshRate()) : 0;
    parameters.PresentationInterval = ZelkorRenderVSync() ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    // The retry drops multisampling, makes the back buffer lockable and, in full screen, always
    // asks for two back buffers.
    if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, vertexProcessing, &parameters,
                                      &Device))) {
        parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        parameters.MultiSampleQuality = 0;
        parameters.BackBufferCount = fullScreen ? 2 : 1;
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, vertexProcessing, &parameters,
                                          &Device)))
            return false;
    }
    SetInitialState(parameters.BackBufferWidth, parameters.BackBufferHeight);
    return true;
}

void ZVexel::SetInitialState(UINT width, UINT height) {
    // The viewport starts out covering the whole back buffer.
    const D3DVIEWPORT9 viewport{0, 0, width, height, 0.1f, 1.0f};
    Device->SetViewport(&viewport);
    Device->SetTexture(0, nullptr);
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    Device->SetTransform(D3DTS_WORLD, &identity);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    Device->SetMaterial(&material);
    Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Each of the first eight samplers gets the address mode the shader level chose and linear
    // filtering, including between mip levels.
    for (DWORD sampler = 0; sampler < 8; ++sampler) {
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, DWORD(ZRenderDriver::TextureAddresMode));
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, DWORD(ZRenderDriver::TextureAddresMode));
        Device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        Device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
}

// Failures on the way are caught and logged; the result is 0 in every case.
int32_t ZVexel::ShutDown() {
    try {
        for (int i = 0; i < 2; ++i) {
            // Each shadow map's surfaces are released before the textures they belong to.
            ReleaseCom(ShadowColourSurface[i]);
            // The driver keeps its own references to the shadow textures; a texture releases what it holds.
            if (ShadowTexture[i])
                ShadowTexture[i]->SetCustomData(nullptr);
            delete ShadowTexture[i];
            ShadowTexture[i] = nullptr;
            ReleaseCom(ShadowDepthSurface[i]);
            ReleaseCom(ShadowColour[i]);
            ReleaseCom(ShadowDepth[i]);
        }
        // The static shadow-map and water pointers are cleared, so nothing points at released
        // targets.
        ZRenderDevice::ShadowMap = nullptr;
        ReleaseCom(ReflectionSurface);
        ReleaseCom(ReflectionTexture);
        ReleaseCom(RefractionSurface);
        ReleaseCom(RefractionTexture);
        ReleaseCom(WaterDepthSurface);
        Reflection = Refraction = nullptr;
        ReleaseCom(MinimapTexture);
        ReleaseCom(MinimapSurface);
        ReleaseCom(MinimapDepthSurface);
        ReleaseCom(Specular85);
        ReleaseCom(Specular45);
        ReleaseCom(NormalizationCube);
        ReleaseCom(White);
        // The render device is deleted while the Direct3D device still exists.
        delete RenderDeviceDX9;
        RenderDeviceDX9 = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        if (Device)
            Device->EvictManagedResources();
        ReleaseCom(Device);
        ZRenderDevice::Device = nullptr;
        // Direct3D goes last, so a later Init creates a new one.
        ReleaseCom(Direct3D);
    } catch (...) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Crash in ZVexel::ShutDown()");
    }
    return 0;
}

int32_t ZVexel::Clear(bool target, ZColorRGB colour) {
    if (!Device)
        return 0;
    // Each channel is scaled to 0 to 255 and cut to its low 8 bits: 0.5 gives 127 and 1.0 gives
    // 255.
    const auto channel = [](float c) { return DWORD(int32_t(c * 255.0f)) & 0xFF; };
    const D3DCOLOR packed = 0xFF000000u | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
    // Depth is always cleared to 1.0; the colour target only when asked.
    Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | (target ? D3DCLEAR_TARGET : 0), packed, 1.0f, 0);
    return 0;
}

int32_t ZVexel::RenderBegin(ZRect* rect) {
    if (!Device)
        return 0;
    // A rectangle sets the viewport and the camera's aspect: 1024 by 788 gives about 1.2995. A
    // height of 0 leaves the aspect unchanged.
    if (rect && RenderDeviceDX9) {
        const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
        RenderDeviceDX9->SetViewport(uint32_t(rect->left), uint32_t(rect->top), uint32_t(width), uint32_t(height));
        if (Global && Global->Camera && height != 0)
            Global->Camera->SetAspect(float(width) / float(height));
    }
    Device->BeginScene();
    return 0;
}

int32_t ZVexel::RenderEnd() {
    if (Device)
        Device->EndScene();
    return 0;
}

int32_t ZVexel::SetBackgroundColor(float r, float g, float b) {
    ZRenderDriver::R = r;
    ZRenderDriver::G = g;
    ZRenderDriver::B = b;
    return 0;
}

// The driver keeps no light objects, so there is nothing to look up and the count is 0.
ZLight* ZVexel::GetLight(uint32_t) {
    return nullptr;
}

uint32_t ZVexel::LightCount(uint32_t) {
    return 0;
}

int32_t ZVexel::LightSetEnabled(uint32_t index, int32_t) {
    if (Device)
        Device->LightEnable(index, TRUE);
    return 0;
}

// A device light from the light object, set and enabled at the index.
int32_t ZVexel::SetLight(uint32_t index, ZLight* light) {
    // With a null light or no device, nothing is set and the result is still 0.
    if (!light || !Device)
        return 0;
    const D3DLIGHT9 built = MakeDeviceLight(*light);
    Device->SetLight(index, &built);
    Device->LightEnable(index, TRUE);
    return 0;
}

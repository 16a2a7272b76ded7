#include "Platform/Direct3D9/Direct3D.h"

#include "Platform/Direct3D9/Device/Device.h"
#include "Platform/Direct3D9/Log.h"
#include "Platform/Direct3D9/Resources/Formats.h"
#include "Platform/Win/User/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace D3D9 {
namespace {

HRESULT CheckAdapter(UINT adapter, D3DDEVTYPE deviceType) {
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (deviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

} // namespace

SDL_Window* WindowOfHandle(HWND window) {
    return Win::SdlWindowOf(window);
}

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

Direct3D* Direct3D::Create(BackendFactory factory) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError("SDL video cannot start: %s", SDL_GetError());
        return nullptr;
    }
    return new Direct3D(std::move(factory));
}

Direct3D::~Direct3D() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::span<const IID* const> Direct3D::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3D9};
    return identifiers;
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = {};
    strcpy(identifier->Driver, "vardane-opengl");
    strcpy(identifier->Description, "OpenGL 3.3 core device");
    strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
    identifier->DriverVersion.QuadPart = 0x0009000000000000LL;
    identifier->WHQLLevel = 1;
    return D3D_OK;
}

std::vector<D3DDISPLAYMODE> Direct3D::Modes() const {
    std::vector<D3DDISPLAYMODE> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        D3DDISPLAYMODE entry{UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate ? mode.refresh_rate : 60),
                             D3DFMT_X8R8G8B8};
        bool seen = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == entry.Width && m.Height == entry.Height && m.RefreshRate == entry.RefreshRate;
        });
        if (!seen)
            modes.push_back(entry);
    }
    if (modes.empty())
        modes.push_back(CurrentMode());
    return modes;
}

D3DDISPLAYMODE Direct3D::CurrentMode() const {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return {1024, 768, 60, D3DFMT_X8R8G8B8};
    return {UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate ? mode.refresh_rate : 60), D3DFMT_X8R8G8B8};
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter != 0 || !IsDisplayFormat(format))
        return 0;
    return UINT(Modes().size());
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    if (adapter != 0 || !displayMode || !IsDisplayFormat(format))
        return D3DERR_INVALIDCALL;
    std::vector<D3DDISPLAYMODE> modes = Modes();
    if (mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    displayMode->Format = format;
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    if (adapter != 0 || !displayMode)
        return D3DERR_INVALIDCALL;
    *displayMode = CurrentMode();
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) {
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    if (!IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (backBufferFormat == D3DFMT_UNKNOWN && windowed)
        return D3D_OK;
    const FormatInfo* back = FindFormat(backBufferFormat);
    if (!back || !back->renderTarget || back->floating || back->blockBytes != FindFormat(adapterFormat)->blockBytes)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    const FormatInfo* info = FindFormat(checkFormat);
    if (!info || !IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_CUBETEXTURE)
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) && !info->renderTarget)
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && (!info->depth || resourceType == D3DRTYPE_CUBETEXTURE))
        return D3DERR_NOTAVAILABLE;
    if (info->depth && !(usage & D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && (info->compressed || info->depth))
        return D3DOK_NOAUTOGEN;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                             BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) {
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    if (multiSampleType != D3DMULTISAMPLE_NONE && multiSampleType != D3DMULTISAMPLE_NONMASKABLE)
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    const FormatInfo* target = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthStencilFormat);
    if (!target || !target->renderTarget || !depth || !depth->depth)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT sourceFormat,
                                              D3DFORMAT targetFormat) {
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    const FormatInfo* source = FindFormat(sourceFormat);
    const FormatInfo* target = FindFormat(targetFormat);
    if (!source || !target || !source->renderTarget || !target->renderTarget)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
    if (!caps)
        return D3DERR_INVALIDCALL;
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr))
        return hr;
    FillCaps(*caps);
    return D3D_OK;
}

// The one adapter is display 0.
HMONITOR Direct3D::GetAdapterMonitor(UINT adapter) {
    return adapter == 0 ? Win::MonitorOfDisplay(0) : nullptr;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    if (!parameters || !device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (HRESULT hr = CheckAdapter(adapter, deviceType); FAILED(hr)) {
        LogError("CreateDevice: adapter %u, device type %u not available", adapter, deviceType);
        return hr;
    }
    HRESULT result = D3D_OK;
    *device = Device::Create(this, factory_(), focusWindow, behaviorFlags, *parameters, &result);
    return result;
}

IDirect3D9* CreateDirect3D(BackendFactory factory) {
    return Direct3D::Create(std::move(factory));
}

void FillCaps(D3DCAPS9& caps) {
    caps = {};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO |
                                 D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
    caps.CursorCaps = D3DCURSORCAPS_COLOR;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
                   D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP |
                   D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT |
                   D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY |
                      D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.ZCmpCaps = caps.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    caps.SrcBlendCaps = caps.DestBlendCaps = D3DPBLENDCAPS_ALL;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGGOURAUD;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    caps.TextureFilterCaps = caps.CubeTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                                          D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                                                          D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                                                          D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.StretchRectFilterCaps =
        D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    caps.MaxTextureWidth = caps.MaxTextureHeight = kMaxSurfaceEdge;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxAnisotropy = 16;
    caps.MaxVertexW = 1.0e10f;
    caps.GuardBandLeft = caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = caps.GuardBandBottom = 32768.0f;
    caps.StencilCaps = D3DSTENCILCAPS_ALL;
    caps.FVFCaps = 8;
    caps.TextureOpCaps = 0x03FEFFFF;
    caps.MaxTextureBlendStages = kFixedFunctionStages;
    caps.MaxSimultaneousTextures = kFixedFunctionStages;
    caps.VertexProcessingCaps =
        D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 1;
    caps.MaxPointSize = 256.0f;
    caps.MaxPrimitiveCount = 0x00FFFFFF;
    caps.MaxVertexIndex = 0x00FFFFFF;
    caps.MaxStreams = kStreamCount;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.PixelShader1xMaxValue = 8.0f;
    caps.MasterAdapterOrdinal = 0;
    caps.AdapterOrdinalInGroup = 0;
    caps.NumberOfAdaptersInGroup = 1;
    caps.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N | D3DDTCAPS_USHORT2N |
                     D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
    caps.NumSimultaneousRTs = 1;
    caps.VS20Caps = {0, 24, 32, 4};
    caps.PS20Caps = {0, 24, 32, 4, 512};
}

} // namespace D3D9

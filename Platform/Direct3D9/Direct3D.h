// The Direct3D object: the one adapter (the SDL display), its modes, formats and capabilities, and devices.
#pragma once

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Device/Backend.h"

#include <functional>
#include <memory>
#include <vector>

namespace D3D9 {

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

class Direct3D final : public ComObject<IDirect3D9> {
public:
    // Null with a log line when SDL's video subsystem cannot start.
    static Direct3D* Create(BackendFactory factory);

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // The display's current mode, as the layer reports it.
    D3DDISPLAYMODE CurrentMode() const;

private:
    explicit Direct3D(BackendFactory factory) : factory_(std::move(factory)) {}
    ~Direct3D() override;
    std::span<const IID* const> Identifiers() const override;
    // The distinct sizes of the display's modes, largest first.
    std::vector<D3DDISPLAYMODE> Modes() const;

    BackendFactory factory_;
};

// Fills the capabilities the layer reports.
void FillCaps(D3DCAPS9& caps);
// True for the display formats a device may present in.
bool IsDisplayFormat(D3DFORMAT format);

// Creates a Direct3D object whose devices run on backends from the factory (the OpenGL backend for
// Direct3DCreate9, a recording backend in tests).
IDirect3D9* CreateDirect3D(BackendFactory factory);

} // namespace D3D9

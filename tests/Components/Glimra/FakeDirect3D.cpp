#include "tests/Components/Glimra/FakeDirect3D.h"

#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include <algorithm>
#include <cstring>

namespace GlimraTest {

namespace {

template <typename T> bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

HRESULT FakeDirect3D::QueryInterface(REFIID riid, void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
}

const FakeAdapter* FakeDirect3D::Adapter(UINT adapter, D3DDEVTYPE deviceType) const {
    if (adapter >= adapters_.size() || !Contains(adapters_[adapter].deviceTypes, deviceType))
        return nullptr;
    return &adapters_[adapter];
}

std::vector<D3DDISPLAYMODE> FakeDirect3D::ModesOf(UINT adapter, D3DFORMAT format) const {
    std::vector<D3DDISPLAYMODE> modes;
    if (adapter < adapters_.size())
        for (const D3DDISPLAYMODE& mode : adapters_[adapter].modes)
            if (mode.Format == format)
                modes.push_back(mode);
    return modes;
}

HRESULT FakeDirect3D::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter >= adapters_.size())
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::strncpy(identifier->Description, adapters_[adapter].description.c_str(), sizeof(identifier->Description) - 1);
    return D3D_OK;
}

UINT FakeDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    return static_cast<UINT>(ModesOf(adapter, format).size());
}

HRESULT FakeDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(adapter, format);
    if (mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT FakeDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
    if (adapter >= adapters_.size())
        return D3DERR_INVALIDCALL;
    *displayMode = adapters_[adapter].current;
    return D3D_OK;
}

HRESULT FakeDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                      D3DFORMAT backBufferFormat, BOOL windowed) {
    const FakeAdapter* a = Adapter(adapter, deviceType);
    if (!a || !Contains(a->backBufferFormats, backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    if (!windowed && FrameworkColorChannelBits(adapterFormat) != FrameworkColorChannelBits(backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT FakeDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    const FakeAdapter* a = Adapter(adapter, deviceType);
    if (!a)
        return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return Contains(a->depthFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return Contains(a->backBufferFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                                 BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                                 DWORD* qualityLevels) {
    const FakeAdapter* a = Adapter(adapter, deviceType);
    if (!a || !Contains(a->multiSampleTypes, multiSampleType))
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = multiSampleType == D3DMULTISAMPLE_NONE ? 1 : a->multiSampleQualities;
    return D3D_OK;
}

HRESULT FakeDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    return Adapter(adapter, deviceType) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT sourceFormat,
                                                  D3DFORMAT targetFormat) {
    return D3DERR_NOTAVAILABLE;
}

HRESULT FakeDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) {
    const FakeAdapter* a = Adapter(adapter, deviceType);
    if (!a)
        return D3DERR_NOTAVAILABLE;
    *caps = D3DCAPS9{};
    caps->DeviceType = deviceType;
    caps->AdapterOrdinal = adapter;
    caps->PresentationIntervals = a->presentIntervals;
    caps->DevCaps = a->hardwareTnL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    return D3D_OK;
}

HMONITOR FakeDirect3D::GetAdapterMonitor(UINT adapter) {
    if (adapter < adapters_.size() && adapters_[adapter].monitor)
        return adapters_[adapter].monitor;
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x100 + adapter));
}

HRESULT FakeDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                   D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    *device = nullptr;
    return D3DERR_NOTAVAILABLE;
}

std::vector<D3DDISPLAYMODE> Modes(D3DFORMAT format, std::vector<std::pair<UINT, UINT>> sizes,
                                  std::vector<UINT> refreshRates) {
    std::vector<D3DDISPLAYMODE> modes;
    for (const auto& [width, height] : sizes)
        for (const UINT refresh : refreshRates)
            modes.push_back(D3DDISPLAYMODE{width, height, refresh, format});
    return modes;
}

} // namespace GlimraTest

// Every adapter, device type and usable combination of formats that the Direct3D object offers, and the search
// for the best valid device settings for a wish.
#pragma once

#include "Components/Glimra/Framework/FrameworkState.h"

#include <string>
#include <utility>
#include <vector>

// One usable combination of adapter format, back-buffer format and windowed flag on a device.
struct FrameworkDeviceCombo {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    bool Windowed = false;
    std::vector<D3DFORMAT> depthStencilFormats;
    std::vector<D3DMULTISAMPLE_TYPE> multiSampleTypes;
    // Quality count per entry of multiSampleTypes.
    std::vector<DWORD> multiSampleQualities;
    std::vector<std::pair<D3DFORMAT, D3DMULTISAMPLE_TYPE>> depthStencilMultiSampleConflicts;
    std::vector<UINT> presentIntervals;
};

struct FrameworkDeviceInfo {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    std::vector<FrameworkDeviceCombo> combos;
};

struct FrameworkAdapterInfo {
    UINT AdapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    // The identifier's description, with " (#n)" behind it when another adapter has the same one.
    std::u16string uniqueDescription;
    // Sorted by width, height, format and refresh rate.
    std::vector<D3DDISPLAYMODE> displayModes;
    std::vector<FrameworkDeviceInfo> devices;
};

class FrameworkEnumeration {
public:
    // Enumerates the given Direct3D object (null: the framework's); 0x80040901 without one.
    [[nodiscard]] HRESULT Enumerate(IDirect3D9* direct3D = nullptr);
    bool HasEnumerated() const { return direct3D_ != nullptr; }
    IDirect3D9* Direct3D() const { return direct3D_; }

    const std::vector<FrameworkAdapterInfo>& GetAdapterInfoList() const { return adapters_; }
    const FrameworkAdapterInfo* GetAdapterInfo(UINT adapterOrdinal) const;
    const FrameworkDeviceInfo* GetDeviceInfo(UINT adapterOrdinal, D3DDEVTYPE deviceType) const;
    const FrameworkDeviceCombo* GetDeviceCombo(UINT adapterOrdinal, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                               D3DFORMAT backBufferFormat, bool windowed) const;

private:
    void EnumerateDevices(FrameworkAdapterInfo& adapter, const std::vector<D3DFORMAT>& adapterFormats);
    void EnumerateCombos(const FrameworkAdapterInfo& adapter, FrameworkDeviceInfo& device,
                         const std::vector<D3DFORMAT>& adapterFormats);
    void MakeDescriptionsUnique();

    IDirect3D9* direct3D_ = nullptr;
    std::vector<FrameworkAdapterInfo> adapters_;
};

// The framework's enumeration, created on first use.
FrameworkEnumeration& GetFrameworkEnumeration();

// How a setting of the wish is treated by the search.
enum class FrameworkMatch { Ignore = 0, Preserve = 1, Closest = 2 };

struct FrameworkMatchOptions {
    FrameworkMatch adapterOrdinal = FrameworkMatch::Ignore;
    FrameworkMatch deviceType = FrameworkMatch::Ignore;
    FrameworkMatch windowed = FrameworkMatch::Ignore;
    FrameworkMatch adapterFormat = FrameworkMatch::Ignore;
    FrameworkMatch vertexProcessing = FrameworkMatch::Ignore;
    FrameworkMatch resolution = FrameworkMatch::Ignore;
    FrameworkMatch backBufferFormat = FrameworkMatch::Ignore;
    FrameworkMatch backBufferCount = FrameworkMatch::Ignore;
    FrameworkMatch multiSample = FrameworkMatch::Ignore;
    FrameworkMatch swapEffect = FrameworkMatch::Ignore;
    FrameworkMatch depthFormat = FrameworkMatch::Ignore;
    FrameworkMatch stencilFormat = FrameworkMatch::Ignore;
    FrameworkMatch presentFlags = FrameworkMatch::Ignore;
    FrameworkMatch refreshRate = FrameworkMatch::Ignore;
    FrameworkMatch presentInterval = FrameworkMatch::Ignore;
};

// The best valid settings of the enumeration for the wish; 0x80040902 when no combination fits.
[[nodiscard]] HRESULT FrameworkFindValidSettings(const FrameworkEnumeration& enumeration,
                                                 const FrameworkDeviceSettings& wished,
                                                 const FrameworkMatchOptions& options, FrameworkDeviceSettings& valid);

// Bits of a colour channel, of depth and of stencil in a format (0 for formats without them).
UINT FrameworkColorChannelBits(D3DFORMAT format);
UINT FrameworkDepthBits(D3DFORMAT format);
UINT FrameworkStencilBits(D3DFORMAT format);

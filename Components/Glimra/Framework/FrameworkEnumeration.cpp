/*
 * Builds a tree of adapters, device types and format combinations from a Direct3D 9 object, and
 * looks entries up in it. Enumerate walks each adapter's display modes to collect adapter formats,
 * then EnumerateDevices tries each device type, and EnumerateCombos tests every adapter format,
 * back-buffer format and windowed flag against the object. For each surviving combination it
 * records depth formats, multisample types, depth/multisample conflicts and present intervals. An
 * adapter, device or combo is kept only when something beneath it survived, and the lookup methods
 * search that stored tree by ordinal, device type and formats. The free functions report how many
 * colour, depth or stencil bits a format has.
 */
#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include "Components/Glimra/Framework/Framework.h"
#include "Platform/Win/CodePage.h"
#include "Platform/Win/WideFormat.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// Adapter formats whose display modes are listed. Only formats that yield at least one mode reach
// the combo search, plus the desktop's current format.
constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
// Back-buffer formats tried against each adapter format. Within one adapter format, the combos
// come out in this order.
constexpr D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                            D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
// Device types tried for each adapter. A type whose caps can't be read is skipped.
constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
constexpr D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24X8,
                                              D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
constexpr UINT kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                      D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                      D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};
// Multisample types 0 through 16 are tried by casting the loop counter, so this must stay one past
// the highest type tested.
constexpr int kMultiSampleTypeCount = 17;
// Quality counts are capped at one more than this, 65536.
constexpr DWORD kMaxMultiSampleQuality = 65535;
constexpr bool kRequirePostPixelShaderBlending = true;
// Inclusive bounds used by WithinBounds. With these values, every UINT width, height and refresh
// rate passes.
constexpr UINT kMinWidth = 0, kMaxWidth = 0xFFFFFFFF, kMinHeight = 0, kMaxHeight = 0xFFFFFFFF;
constexpr UINT kMinRefresh = 0, kMaxRefresh = 0xFFFFFFFF;
// Limit, in UTF-16 units, on an adapter description before any " (#n)" suffix is added.
constexpr size_t kDescriptionUnits = 100;

template <typename T> bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool WithinBounds(const D3DDISPLAYMODE& mode) {
    return mode.Width >= kMinWidth && mode.Width <= kMaxWidth && mode.Height >= kMinHeight &&
           mode.Height <= kMaxHeight && mode.RefreshRate >= kMinRefresh && mode.RefreshRate <= kMaxRefresh;
}

} // namespace

// A null argument falls back to the framework's object. With neither, the method returns the error
// and leaves the previous enumeration untouched. Otherwise the old adapters are discarded, which
// invalidates every pointer the lookup methods handed out.
HRESULT FrameworkEnumeration::Enumerate(IDirect3D9* direct3D) {
    if (!direct3D)
        direct3D = FrameworkGetDirect3D();
    if (!direct3D)
        return FRAMEWORK_ERR_NODIRECT3D;
    direct3D_ = direct3D;
    adapters_.clear();

    // Ordinals run from 0 to count-1. Adapters without a usable device are dropped, so positions
    // in adapters_ need not equal ordinals.
    const UINT adapterCount = direct3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal) {
        FrameworkAdapterInfo adapter;
        adapter.AdapterOrdinal = ordinal;
        direct3D->GetAdapterIdentifier(ordinal, 0, &adapter.identifier);

        std::vector<D3DFORMAT> adapterFormats;
        for (const D3DFORMAT format : kAdapterFormats) {
            const UINT modeCount = direct3D->GetAdapterModeCount(ordinal, format);
            for (UINT m = 0; m < modeCount; ++m) {
                D3DDISPLAYMODE mode{};
                // Failed mode queries and out-of-bound modes are skipped without ending the loop.
                if (FAILED(direct3D->EnumAdapterModes(ordinal, format, m, &mode)) || !WithinBounds(mode))
                    continue;
                adapter.displayModes.push_back(mode);
                // Records each format that a mode reports, once.
                if (!Contains(adapterFormats, mode.Format))
                    adapterFormats.push_back(mode.Format);
            }
        }
        // The desktop's current format is added even when none of its modes were listed, so
        // windowed combos can still be found for it.
        D3DDISPLAYMODE current{};
        direct3D->GetAdapterDisplayMode(ordinal, &current);
        if (!Contains(adapterFormats, current.Format))
            adapterFormats.push_back(current.Format);

        // Width is compared first, then height, format and refresh rate. For example, 640x480
        // precedes 640x600, which precedes 800x480. Equal sizes are ordered by format, then by
        // refresh rate.
        std::sort(adapter.displayModes.begin(), adapter.displayModes.end(),
                  [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                      return std::tie(a.Width, a.Height, a.Format, a.RefreshRate) <
                             std::tie(b.Width, b.Height, b.Format, b.RefreshRate);
                  });

        // Fills adapter.devices. The adapter is kept only if at least one device got a combo.
        EnumerateDevices(adapter, adapterFormats);
        if (!adapter.devices.empty())
            adapters_.push_back(std::move(adapter));
    }
    // Runs after every adapter has been kept, because whether suffixes are added depends on the
    // whole list.
    MakeDescriptionsUnique();
    return S_OK;
}

void FrameworkEnumeration::EnumerateDevices(FrameworkAdapterInfo& adapter,
                                            const std::vector<D3DFORMAT>& adapterFormats) {
    for (const D3DDEVTYPE type : kDeviceTypes) {
        FrameworkDeviceInfo device;
        device.AdapterOrdinal = adapter.AdapterOrdinal;
        device.DeviceType = type;
        // Caps are read first, since EnumerateCombos uses device.caps.PresentationIntervals.
        if (FAILED(direct3D_->GetDeviceCaps(adapter.AdapterOrdinal, type, &device.caps)))
            continue;
        EnumerateCombos(adapter, device, adapterFormats);
        if (!device.combos.empty())
            adapter.devices.push_back(std::move(device));
    }
}

void FrameworkEnumeration::EnumerateCombos(const FrameworkAdapterInfo& adapter, FrameworkDeviceInfo& device,
                                           const std::vector<D3DFORMAT>& adapterFormats) {
    const UINT ordinal = adapter.AdapterOrdinal;
    const D3DDEVTYPE type = device.DeviceType;
    // Tries adapter formats × six back-buffer formats × {full-screen, windowed}. Each triple that
    // passes every check becomes one combo, so a triple appears at most once per device.
    for (const D3DFORMAT adapterFormat : adapterFormats) {
        for (const D3DFORMAT backBufferFormat : kBackBufferFormats) {
            for (const bool windowed : {false, true}) {
                // Full-screen combos need at least one display mode on the adapter.
                if (!windowed && adapter.displayModes.empty())
                    continue;
                if (FAILED(direct3D_->CheckDeviceType(ordinal, type, adapterFormat, backBufferFormat, windowed)))
                    continue;
                // The back-buffer format must also support post-pixel-shader blending as a
                // texture, or the combo is dropped.
                if (kRequirePostPixelShaderBlending &&
                    FAILED(direct3D_->CheckDeviceFormat(ordinal, type, adapterFormat,
                                                        D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                        backBufferFormat)))
                    continue;

                FrameworkDeviceCombo combo;
                combo.AdapterOrdinal = ordinal;
                combo.DeviceType = type;
                combo.AdapterFormat = adapterFormat;
                combo.BackBufferFormat = backBufferFormat;
                combo.Windowed = windowed;
                // A depth format is kept when it is usable as a depth-stencil surface on this
                // adapter format and matches this back-buffer format. The list may end empty and
                // the combo is still kept.
                for (const D3DFORMAT depthFormat : kDepthStencilFormats)
                    if (SUCCEEDED(direct3D_->CheckDeviceFormat(ordinal, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                               D3DRTYPE_SURFACE, depthFormat)) &&
                        SUCCEEDED(direct3D_->CheckDepthStencilMatch(ordinal, type, adapterFormat, backBufferFormat,
                                                                    depthFormat)))
                        combo.depthStencilFormats.push_back(depthFormat);
                for (int t = 0; t < kMultiSampleTypeCount; ++t) {
                    const auto multiSample = static_cast<D3DMULTISAMPLE_TYPE>(t);
                    DWORD qualities = 0;
                    if (SUCCEEDED(direct3D_->CheckDeviceMultiSampleType(ordinal, type, backBufferFormat, windowed,
                                                                        multiSample, &qualities))) {
                        combo.multiSampleTypes.push_back(multiSample);
                        // multiSampleQualities stays parallel to multiSampleTypes, because both
                        // grow only on success. A reported quality count above 65536 is clamped to
                        // 65536.
                        combo.multiSampleQualities.push_back(std::min(qualities, kMaxMultiSampleQuality + 1));
                    }
                }
                // A combo for which no multisample type passed, not even type 0, is discarded.
                if (combo.multiSampleTypes.empty())
                    continue;
                // Every depth-format/multisample pair that the depth format can't use goes into
                // the conflict list. An empty depth list yields no conflicts.
                for (const D3DFORMAT depthFormat : combo.depthStencilFormats)
                    for (const D3DMULTISAMPLE_TYPE multiSample : combo.multiSampleTypes)
                        if (FAILED(direct3D_->CheckDeviceMultiSampleType(ordinal, type, depthFormat, windowed,
                                                                         multiSample, nullptr)))
                            combo.depthStencilMultiSampleConflicts.emplace_back(depthFormat, multiSample);
                // Example: a windowed combo with caps IMMEDIATE|ONE|TWO gets IMMEDIATE, DEFAULT
                // and ONE. TWO is excluded for windowed combos, and DEFAULT is kept whatever the
                // caps say.
                for (const UINT interval : kPresentIntervals) {
                    if (windowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                     interval == D3DPRESENT_INTERVAL_FOUR))
                        continue;
                    if (interval == D3DPRESENT_INTERVAL_DEFAULT || (device.caps.PresentationIntervals & interval))
                        combo.presentIntervals.push_back(interval);
                }
                device.combos.push_back(std::move(combo));
            }
        }
    }
}

// Once any pair of descriptions matches, every adapter gets the " (#ordinal)" suffix, not only the
// matching ones. Example: two adapters named "Card" at ordinals 0 and 1 become "Card (#0)" and
// "Card (#1)".
void FrameworkEnumeration::MakeDescriptionsUnique() {
    bool duplicate = false;
    for (size_t i = 0; i < adapters_.size(); ++i)
        for (size_t j = i + 1; j < adapters_.size(); ++j)
            if (std::strncmp(adapters_[i].identifier.Description, adapters_[j].identifier.Description,
                             sizeof(adapters_[i].identifier.Description)) == 0)
                duplicate = true;
    for (FrameworkAdapterInfo& adapter : adapters_) {
        const char* description = adapter.identifier.Description;
        // The description is read up to its terminator or 512 bytes, whichever comes first.
        std::u16string text = Win::NarrowToUtf16(std::string_view(description, strnlen(description, 512)));
        // The text is cut before the suffix is added, so a suffixed name can exceed 100 units.
        if (text.size() > kDescriptionUnits)
            text.resize(kDescriptionUnits);
        if (duplicate)
            text += Win::FormatWide(u" (#%d)", adapter.AdapterOrdinal);
        adapter.uniqueDescription = std::move(text);
    }
}

// Searches by ordinal rather than by index, since dropped adapters leave gaps. The pointer stays
// valid until the next Enumerate or until the object is reassigned.
const FrameworkAdapterInfo* FrameworkEnumeration::GetAdapterInfo(UINT adapterOrdinal) const {
    for (const FrameworkAdapterInfo& adapter : adapters_)
        if (adapter.AdapterOrdinal == adapterOrdinal)
            return &adapter;
    return nullptr;
}

// Returns null when either the adapter or the device type is absent.
const FrameworkDeviceInfo* FrameworkEnumeration::GetDeviceInfo(UINT adapterOrdinal, D3DDEVTYPE deviceType) const {
    const FrameworkAdapterInfo* adapter = GetAdapterInfo(adapterOrdinal);
    if (!adapter)
        return nullptr;
    for (const FrameworkDeviceInfo& device : adapter->devices)
        if (device.DeviceType == deviceType)
            return &device;
    return nullptr;
}

const FrameworkDeviceCombo* FrameworkEnumeration::GetDeviceCombo(UINT adapterOrdinal, D3DDEVTYPE deviceType,
                                                                 D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                                                 bool windowed) const {
    const FrameworkDeviceInfo* device = GetDeviceInfo(adapterOrdinal, deviceType);
    if (!device)
        return nullptr;
    // Each triple occurs at most once in a device's combos, so the first match is the only one.
    for (const FrameworkDeviceCombo& combo : device->combos)
        if (combo.AdapterFormat == adapterFormat && combo.BackBufferFormat == backBufferFormat &&
            combo.Windowed == windowed)
            return &combo;
    return nullptr;
}

// A function-local static, constructed on the first call and shared by every caller afterwards.
FrameworkEnumeration& GetFrameworkEnumeration() {
    static FrameworkEnumeration enumeration;
    return enumeration;
}

// Returns the width of one colour channel. For uneven formats it returns the red/blue width:
// R5G6B5 gives 5, although green has 6. Unlisted formats give 0.
UINT FrameworkColorChannelBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 10;
    case D3DFMT_A16B16G16R16:
        return 16;
    default:
        return 0;
    }
}

// D32F_LOCKABLE counts as 32 bits and D24FS8 as 24. Formats without depth give 0.
UINT FrameworkDepthBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16:
        return 16;
    case D3DFMT_D32:
    case D3DFMT_D32F_LOCKABLE:
        return 32;
    case D3DFMT_D15S1:
        return 15;
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
        return 24;
    default:
        return 0;
    }
}

// Only formats with stencil bits are listed. D24X8, for example, gives 0.
UINT FrameworkStencilBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D15S1:
        return 1;
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
        return 8;
    case D3DFMT_D24X4S4:
        return 4;
    default:
        return 0;
    }
}

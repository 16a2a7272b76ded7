/*
 * Chooses Direct3D 9 device settings from the enumerated adapters, devices and device
 * combinations, given wished settings and a per-field match option of Ignore, Preserve or Closest.
 * It first builds optimal settings from the wish and fixed defaults. It then scans every
 * combination, drops those that break a Preserve option or are windowed in a format other than the
 * current desktop format, and keeps the first one with the highest rank. The winner's fields are
 * filled directly or through one Valid helper per setting, each following its option. The device
 * window comes from shared framework state.
 */
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include <algorithm>
#include <cstdlib>

namespace {

using M = FrameworkMatch;

// Mask of the three vertex processing modes, used to test for any mode or to clear all of them.
constexpr DWORD kVertexProcessingFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

// The result code of GetAdapterDisplayMode is not checked, so the mode starts zeroed.
D3DDISPLAYMODE CurrentDisplayMode(IDirect3D9* direct3D, UINT adapterOrdinal) {
    D3DDISPLAYMODE mode{};
    direct3D->GetAdapterDisplayMode(adapterOrdinal, &mode);
    return mode;
}

// The display format, or X8R8G8B8 when that has fewer than 8 bits per channel.
D3DFORMAT FullScreenAdapterFormat(D3DFORMAT displayFormat) {
    return FrameworkColorChannelBits(displayFormat) < 8 ? D3DFMT_X8R8G8B8 : displayFormat;
}

bool HasHardwareTnL(const FrameworkDeviceInfo& device) {
    return (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// Score of 1 for equal formats, otherwise 0.9 less 0.2 per bit of channel-size difference, floored
// at 0. Example: channels of 8 and 5 bits differ by 3, giving 0.3. Different formats with equal
// channel bits still get 0.9.
float FormatCloseness(D3DFORMAT a, D3DFORMAT b) {
    if (a == b)
        return 1.0f;
    const int difference = std::abs(int(FrameworkColorChannelBits(a)) - int(FrameworkColorChannelBits(b)));
    return std::max(0.9f - 0.2f * float(difference), 0.0f);
}

// Needs an exact width and height in the given format; refresh rate is not considered.
bool HasMode(const FrameworkAdapterInfo& adapter, D3DFORMAT format, UINT width, UINT height) {
    return std::any_of(adapter.displayModes.begin(), adapter.displayModes.end(), [&](const D3DDISPLAYMODE& mode) {
        return mode.Format == format && mode.Width == width && mode.Height == height;
    });
}

// Matches format and refresh rate at any size.
bool HasRefreshRate(const FrameworkAdapterInfo& adapter, D3DFORMAT format, UINT refreshRate) {
    return std::any_of(adapter.displayModes.begin(), adapter.displayModes.end(), [&](const D3DDISPLAYMODE& mode) {
        return mode.Format == format && mode.RefreshRate == refreshRate;
    });
}

// A quality level is usable when it lies below the type's quality count.
bool HasMultiSample(const FrameworkDeviceCombo& combo, D3DMULTISAMPLE_TYPE type, DWORD quality) {
    // multiSampleTypes and multiSampleQualities are parallel lists read at the same index.
    for (size_t i = 0; i < combo.multiSampleTypes.size(); ++i)
        if (combo.multiSampleTypes[i] == type && combo.multiSampleQualities[i] > quality)
            return true;
    return false;
}

template <typename T> bool SettingsContain(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Every setting the options ignore takes its default, the others the wish.
FrameworkDeviceSettings OptimalSettings(IDirect3D9* direct3D, const FrameworkDeviceSettings& w,
                                        const FrameworkMatchOptions& o) {
    FrameworkDeviceSettings s;
    // With windowed ignored the default is TRUE, so the format, size and interval defaults below
    // take their windowed branches.
    s.AdapterOrdinal = o.adapterOrdinal == M::Ignore ? D3DADAPTER_DEFAULT : w.AdapterOrdinal;
    s.DeviceType = o.deviceType == M::Ignore ? D3DDEVTYPE_HAL : w.DeviceType;
    s.pp.Windowed = o.windowed == M::Ignore ? TRUE : w.pp.Windowed;
    // The chosen adapter's current desktop mode supplies the full-screen defaults for format and
    // size.
    const D3DDISPLAYMODE display = CurrentDisplayMode(direct3D, s.AdapterOrdinal);
    if (o.adapterFormat == M::Ignore)
        s.AdapterFormat = s.pp.Windowed ? display.Format : FullScreenAdapterFormat(display.Format);
    else
        s.AdapterFormat = w.AdapterFormat;
    s.BehaviorFlags = o.vertexProcessing == M::Ignore ? D3DCREATE_HARDWARE_VERTEXPROCESSING : w.BehaviorFlags;
    if (o.resolution == M::Ignore) {
        // The windowed default is 640x480; full screen uses the desktop size.
        s.pp.BackBufferWidth = s.pp.Windowed ? 640 : display.Width;
        s.pp.BackBufferHeight = s.pp.Windowed ? 480 : display.Height;
    } else {
        s.pp.BackBufferWidth = w.pp.BackBufferWidth;
        s.pp.BackBufferHeight = w.pp.BackBufferHeight;
    }
    s.pp.BackBufferFormat = o.backBufferFormat == M::Ignore ? s.AdapterFormat : w.pp.BackBufferFormat;
    s.pp.BackBufferCount = o.backBufferCount == M::Ignore ? 2 : w.pp.BackBufferCount;
    if (o.multiSample == M::Ignore) {
        s.pp.MultiSampleType = D3DMULTISAMPLE_NONE;
        s.pp.MultiSampleQuality = 0;
    } else {
        s.pp.MultiSampleType = w.pp.MultiSampleType;
        s.pp.MultiSampleQuality = w.pp.MultiSampleQuality;
    }
    s.pp.SwapEffect = o.swapEffect == M::Ignore ? D3DSWAPEFFECT_DISCARD : w.pp.SwapEffect;
    // The depth default applies only when both depth and stencil are ignored: D16 for a back
    // buffer with fewer than 8 bits per channel, otherwise D32.
    if (o.depthFormat == M::Ignore && o.stencilFormat == M::Ignore)
        s.pp.AutoDepthStencilFormat = FrameworkColorChannelBits(s.pp.BackBufferFormat) < 8 ? D3DFMT_D16 : D3DFMT_D32;
    else
        s.pp.AutoDepthStencilFormat = w.pp.AutoDepthStencilFormat;
    s.pp.Flags = o.presentFlags == M::Ignore ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : w.pp.Flags;
    // An ignored refresh rate becomes 0.
    s.pp.FullScreen_RefreshRateInHz = o.refreshRate == M::Ignore ? 0 : w.pp.FullScreen_RefreshRateInHz;
    if (o.presentInterval == M::Ignore)
        s.pp.PresentationInterval = s.pp.Windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
    else
        s.pp.PresentationInterval = w.pp.PresentationInterval;
    return s;
}

// A combination passes only when every Preserve option holds exactly. Ignore and Closest impose
// nothing here.
bool MatchesPreserved(const FrameworkAdapterInfo& adapter, const FrameworkDeviceInfo& device,
                      const FrameworkDeviceCombo& combo, const FrameworkDeviceSettings& w,
                      const FrameworkMatchOptions& o) {
    if (o.adapterOrdinal == M::Preserve && combo.AdapterOrdinal != w.AdapterOrdinal)
        return false;
    if (o.deviceType == M::Preserve && combo.DeviceType != w.DeviceType)
        return false;
    // combo.Windowed is a bool and pp.Windowed is a BOOL, hence the comparison with FALSE.
    if (o.windowed == M::Preserve && combo.Windowed != (w.pp.Windowed != FALSE))
        return false;
    if (o.adapterFormat == M::Preserve && combo.AdapterFormat != w.AdapterFormat)
        return false;
    // Only a wish with the hardware flag is tested. A mixed-only or software wish never rejects a
    // combination.
    if (o.vertexProcessing == M::Preserve && (w.BehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
        !HasHardwareTnL(device))
        return false;
    // The size is checked against display modes in the combination's adapter format, even for
    // windowed combinations.
    if (o.resolution == M::Preserve &&
        !HasMode(adapter, combo.AdapterFormat, w.pp.BackBufferWidth, w.pp.BackBufferHeight))
        return false;
    if (o.backBufferFormat == M::Preserve && combo.BackBufferFormat != w.pp.BackBufferFormat)
        return false;
    if (o.multiSample == M::Preserve && !HasMultiSample(combo, w.pp.MultiSampleType, w.pp.MultiSampleQuality))
        return false;
    const D3DFORMAT wishedDepth = w.pp.AutoDepthStencilFormat;
    // With both preserved, the exact format must be listed. With only one preserved, any listed
    // format with the same depth (or stencil) bit count passes.
    if (o.depthFormat == M::Preserve && o.stencilFormat == M::Preserve) {
        if (!SettingsContain(combo.depthStencilFormats, wishedDepth))
            return false;
    } else {
        const auto& formats = combo.depthStencilFormats;
        if (o.depthFormat == M::Preserve && std::none_of(formats.begin(), formats.end(), [&](D3DFORMAT f) {
                return FrameworkDepthBits(f) == FrameworkDepthBits(wishedDepth);
            }))
            return false;
        if (o.stencilFormat == M::Preserve && std::none_of(formats.begin(), formats.end(), [&](D3DFORMAT f) {
                return FrameworkStencilBits(f) == FrameworkStencilBits(wishedDepth);
            }))
            return false;
    }
    if (o.refreshRate == M::Preserve && !HasRefreshRate(adapter, combo.AdapterFormat, w.pp.FullScreen_RefreshRateInHz))
        return false;
    if (o.presentInterval == M::Preserve && !SettingsContain(combo.presentIntervals, w.pp.PresentationInterval))
        return false;
    return true;
}

// Weights fall by tens, so adapter match (1000) outweighs device type (100), which outweighs
// windowed (10); the remaining terms add at most a few points. The 0.1 bonuses break ties toward
// HAL, hardware T&L, the desktop-matching full-screen format and a back buffer in the adapter
// format. Example: a windowed HAL combination on the optimal adapter and type, with both formats
// equal to optimal ones that match each other, scores 1000+100+0.1+10+1+1+0.1 = 1112.2 before the
// T&L, mode, multisample, depth, refresh and interval terms.
float Rank(const FrameworkAdapterInfo& adapter, const FrameworkDeviceInfo& device, const FrameworkDeviceCombo& combo,
           const FrameworkDeviceSettings& optimal, const D3DDISPLAYMODE& display) {
    float rank = 0.0f;
    if (combo.AdapterOrdinal == optimal.AdapterOrdinal)
        rank += 1000.0f;
    if (combo.DeviceType == optimal.DeviceType)
        rank += 100.0f;
    if (combo.DeviceType == D3DDEVTYPE_HAL)
        rank += 0.1f;
    if (combo.Windowed == (optimal.pp.Windowed != FALSE))
        rank += 10.0f;
    rank += FormatCloseness(combo.AdapterFormat, optimal.AdapterFormat);
    if (!combo.Windowed && combo.AdapterFormat == FullScreenAdapterFormat(display.Format))
        rank += 0.1f;
    // Hardware T&L earns 1 more when the optimal flags ask for hardware or mixed processing, on
    // top of the 0.1 it always earns.
    if ((optimal.BehaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) &&
        HasHardwareTnL(device))
        rank += 1.0f;
    if (HasHardwareTnL(device))
        rank += 0.1f;
    if (HasMode(adapter, combo.AdapterFormat, optimal.pp.BackBufferWidth, optimal.pp.BackBufferHeight))
        rank += 1.0f;
    rank += FormatCloseness(combo.BackBufferFormat, optimal.pp.BackBufferFormat);
    if (combo.BackBufferFormat == combo.AdapterFormat)
        rank += 0.1f;
    if (HasMultiSample(combo, optimal.pp.MultiSampleType, optimal.pp.MultiSampleQuality))
        rank += 1.0f;
    if (SettingsContain(combo.depthStencilFormats, optimal.pp.AutoDepthStencilFormat))
        rank += 1.0f;
    // With the refresh rate ignored the optimal rate is 0, so this point goes only to an adapter
    // listing a mode in that format at 0 Hz.
    if (HasRefreshRate(adapter, combo.AdapterFormat, optimal.pp.FullScreen_RefreshRateInHz))
        rank += 1.0f;
    if (SettingsContain(combo.presentIntervals, optimal.pp.PresentationInterval))
        rank += 1.0f;
    return rank;
}

// Preserve returns the wished flags unchanged. Ignore picks hardware when the device has hardware
// T&L, else software. Closest keeps the wish but adjusts it below.
DWORD ValidVertexProcessing(const FrameworkDeviceInfo& device, const FrameworkDeviceSettings& w, M option) {
    const DWORD hardwareOrSoftware =
        HasHardwareTnL(device) ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (option == M::Preserve)
        return w.BehaviorFlags;
    if (option == M::Ignore)
        return hardwareOrSoftware;
    DWORD flags = w.BehaviorFlags;
    // On a device without hardware T&L, a hardware or mixed wish loses all three mode flags and
    // the pure-device flag and gets software; other flags stay.
    if ((flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) && !HasHardwareTnL(device))
        flags = (flags & ~(kVertexProcessingFlags | D3DCREATE_PUREDEVICE)) | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // A wish naming no processing mode gets the device's default added.
    if (!(flags & kVertexProcessingFlags))
        flags |= hardwareOrSoftware;
    return flags;
}

// Full screen takes the nearest display mode; false when the adapter format has none.
bool ValidResolution(const FrameworkAdapterInfo& adapter, const FrameworkDeviceCombo& combo,
                     const FrameworkDeviceSettings& w, M option, const D3DDISPLAYMODE& display, UINT& width,
                     UINT& height) {
    if (option == M::Preserve) {
        width = w.pp.BackBufferWidth;
        height = w.pp.BackBufferHeight;
        return true;
    }
    // Closest uses the wished size only when both dimensions are nonzero. Otherwise, and for
    // Ignore, the defaults of OptimalSettings apply.
    if (option == M::Closest && w.pp.BackBufferWidth != 0 && w.pp.BackBufferHeight != 0) {
        width = w.pp.BackBufferWidth;
        height = w.pp.BackBufferHeight;
    } else {
        width = combo.Windowed ? 640 : display.Width;
        height = combo.Windowed ? 480 : display.Height;
    }
    // Windowed sizes are clamped to leave 20 units of width and 100 of height on the desktop. The
    // > tests keep the unsigned subtraction from wrapping. Example: desktop 1024x768 with a wish
    // of 1600x1200 gives 1004x668.
    if (combo.Windowed) {
        if (display.Width > 20)
            width = std::min(width, display.Width - 20);
        if (display.Height > 100)
            height = std::min(height, display.Height - 100);
        return true;
    }
    // Full screen takes the mode in the adapter format with the smallest summed width and height
    // difference. The first of equal distances wins, and an exact match stops the scan. Example: a
    // wish of 1000x700 against 1024x768 (24+68=92) and 800x600 (200+100=300) picks 1024x768.
    bool found = false;
    int64_t best = INT64_MAX;
    UINT bestWidth = width, bestHeight = height;
    for (const D3DDISPLAYMODE& mode : adapter.displayModes) {
        if (mode.Format != combo.AdapterFormat)
            continue;
        const int64_t distance = std::llabs(int64_t(mode.Width) - width) + std::llabs(int64_t(mode.Height) - height);
        if (distance < best) {
            best = distance;
            bestWidth = mode.Width;
            bestHeight = mode.Height;
            found = true;
            if (distance == 0)
                break;
        }
    }
    width = bestWidth;
    height = bestHeight;
    return found;
}

void ValidMultiSample(const FrameworkDeviceCombo& combo, const FrameworkDeviceSettings& w, M option,
                      D3DSWAPEFFECT swapEffect, D3DPRESENT_PARAMETERS& pp) {
    // Multisampling is allowed only with the discard swap effect. Any other effect, or Ignore,
    // leaves it off with quality 0.
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.MultiSampleQuality = 0;
    if (swapEffect != D3DSWAPEFFECT_DISCARD || option == M::Ignore)
        return;
    if (option == M::Preserve) {
        pp.MultiSampleType = w.pp.MultiSampleType;
        pp.MultiSampleQuality = w.pp.MultiSampleQuality;
        return;
    }
    // Closest takes the listed type numerically nearest the wished one, first on ties, and caps
    // quality at one below that type's count. Example: a wish of type 4 quality 5, with types 2
    // and 8 listed, picks type 2; if its count is 3, quality becomes 2. An empty list leaves
    // multisampling off.
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < combo.multiSampleTypes.size(); ++i) {
        const int64_t distance = std::llabs(int64_t(combo.multiSampleTypes[i]) - int64_t(w.pp.MultiSampleType));
        if (distance < best) {
            best = distance;
            pp.MultiSampleType = combo.multiSampleTypes[i];
            pp.MultiSampleQuality = std::min(w.pp.MultiSampleQuality, combo.multiSampleQualities[i] - 1);
        }
    }
}

// Closest keeps the wished effect only when it is DISCARD, FLIP or COPY. Every other case returns
// DISCARD.
D3DSWAPEFFECT ValidSwapEffect(const FrameworkDeviceSettings& w, M option) {
    if (option == M::Preserve)
        return w.pp.SwapEffect;
    if (option == M::Closest && (w.pp.SwapEffect == D3DSWAPEFFECT_DISCARD || w.pp.SwapEffect == D3DSWAPEFFECT_FLIP ||
                                 w.pp.SwapEffect == D3DSWAPEFFECT_COPY))
        return w.pp.SwapEffect;
    return D3DSWAPEFFECT_DISCARD;
}

// The depth-stencil format of the combination with the smallest penalty; false for an empty list.
bool ValidDepthStencil(const FrameworkDeviceCombo& combo, const FrameworkDeviceSettings& w,
                       const FrameworkMatchOptions& o, D3DFORMAT& chosen) {
    const int wishedDepth = int(FrameworkDepthBits(w.pp.AutoDepthStencilFormat));
    const int wishedStencil = int(FrameworkStencilBits(w.pp.AutoDepthStencilFormat));
    // Ignored depth aims at four times the back buffer channel bits, 32 for 8-bit channels.
    const int colorDepth = 4 * int(FrameworkColorChannelBits(combo.BackBufferFormat));
    int best = 100000;
    bool found = false;
    for (const D3DFORMAT format : combo.depthStencilFormats) {
        const int depth = int(FrameworkDepthBits(format));
        const int stencil = int(FrameworkStencilBits(format));
        int penalty = 0;
        // A Preserve mismatch costs 10000, so any match beats any mismatch. Best starts at 100000,
        // so even a double mismatch (20000) is still chosen when nothing matches.
        if (o.depthFormat == M::Preserve)
            penalty += depth == wishedDepth ? 0 : 10000;
        else if (o.depthFormat == M::Closest)
            penalty += std::abs(depth - wishedDepth);
        else
            penalty += std::abs(depth - colorDepth);
        // Ignored stencil counts its bits as penalty, favouring formats with the fewest stencil
        // bits.
        if (o.stencilFormat == M::Preserve)
            penalty += stencil == wishedStencil ? 0 : 10000;
        else if (o.stencilFormat == M::Closest)
            penalty += std::abs(stencil - wishedStencil);
        else
            penalty += stencil;
        // Strict comparison keeps the first of equal penalties.
        if (penalty < best) {
            best = penalty;
            chosen = format;
            found = true;
        }
    }
    return found;
}

UINT ValidRefreshRate(const FrameworkAdapterInfo& adapter, const FrameworkDeviceCombo& combo,
                      const FrameworkDeviceSettings& w, M option, const D3DDISPLAYMODE& display, UINT width,
                      UINT height) {
    // Windowed combinations return 0. Preserve returns the wish unchecked. Closest aims at the
    // wished rate and Ignore at the desktop rate, and a target of 0 stays 0. Otherwise the result
    // is the nearest rate among modes of the same format and size, or 0 when none exist.
    if (combo.Windowed)
        return 0;
    if (option == M::Preserve)
        return w.pp.FullScreen_RefreshRateInHz;
    const UINT target = option == M::Closest ? w.pp.FullScreen_RefreshRateInHz : display.RefreshRate;
    if (target == 0)
        return 0;
    UINT chosen = 0;
    int64_t best = INT64_MAX;
    for (const D3DDISPLAYMODE& mode : adapter.displayModes) {
        if (mode.Format != combo.AdapterFormat || mode.Width != width || mode.Height != height)
            continue;
        const int64_t distance = std::llabs(int64_t(mode.RefreshRate) - int64_t(target));
        if (distance < best) {
            best = distance;
            chosen = mode.RefreshRate;
            if (distance == 0)
                break;
        }
    }
    return chosen;
}

// Preserve returns the wish even if the combination does not list it. Closest keeps it only when
// listed. Otherwise windowed gets IMMEDIATE and full screen DEFAULT.
UINT ValidPresentInterval(const FrameworkDeviceCombo& combo, const FrameworkDeviceSettings& w, M option) {
    if (option == M::Preserve)
        return w.pp.PresentationInterval;
    if (option == M::Closest && SettingsContain(combo.presentIntervals, w.pp.PresentationInterval))
        return w.pp.PresentationInterval;
    return combo.Windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
}

} // namespace

// Returns FRAMEWORK_ERR_NODIRECT3D without a Direct3D object, and
// FRAMEWORK_ERR_NOCOMPATIBLEDEVICES when no combination passes or a full-screen size finds no
// mode. The output is written only on S_OK.
HRESULT FrameworkFindValidSettings(const FrameworkEnumeration& enumeration, const FrameworkDeviceSettings& w,
                                   const FrameworkMatchOptions& o, FrameworkDeviceSettings& valid) {
    IDirect3D9* direct3D = enumeration.Direct3D();
    if (!direct3D)
        return FRAMEWORK_ERR_NODIRECT3D;
    const FrameworkDeviceSettings optimal = OptimalSettings(direct3D, w, o);

    const FrameworkAdapterInfo* bestAdapter = nullptr;
    const FrameworkDeviceInfo* bestDevice = nullptr;
    const FrameworkDeviceCombo* bestCombo = nullptr;
    // Every rank is at least 0, so the first passing combination is always taken.
    float bestRank = -1.0f;
    for (const FrameworkAdapterInfo& adapter : enumeration.GetAdapterInfoList()) {
        const D3DDISPLAYMODE display = CurrentDisplayMode(direct3D, adapter.AdapterOrdinal);
        for (const FrameworkDeviceInfo& device : adapter.devices) {
            for (const FrameworkDeviceCombo& combo : device.combos) {
                // Windowed combinations must use the adapter's current desktop format.
                if (combo.Windowed && combo.AdapterFormat != display.Format)
                    continue;
                if (!MatchesPreserved(adapter, device, combo, w, o))
                    continue;
                const float rank = Rank(adapter, device, combo, optimal, display);
                if (rank > bestRank) {
                    bestRank = rank;
                    bestAdapter = &adapter;
                    bestDevice = &device;
                    bestCombo = &combo;
                }
            }
        }
    }
    if (!bestCombo)
        return FRAMEWORK_ERR_NOCOMPATIBLEDEVICES;

    const FrameworkDeviceCombo& combo = *bestCombo;
    const D3DDISPLAYMODE display = CurrentDisplayMode(direct3D, combo.AdapterOrdinal);
    FrameworkDeviceSettings result;
    result.AdapterOrdinal = combo.AdapterOrdinal;
    result.DeviceType = combo.DeviceType;
    result.AdapterFormat = combo.AdapterFormat;
    result.BehaviorFlags = ValidVertexProcessing(*bestDevice, w, o.vertexProcessing);
    D3DPRESENT_PARAMETERS& pp = result.pp;
    pp.BackBufferFormat = combo.BackBufferFormat;
    pp.Windowed = combo.Windowed ? TRUE : FALSE;
    if (!ValidResolution(*bestAdapter, combo, w, o.resolution, display, pp.BackBufferWidth, pp.BackBufferHeight))
        return FRAMEWORK_ERR_NOCOMPATIBLEDEVICES;
    // Closest clamps the wished count to 1..3, so 0 becomes 1 and 5 becomes 3; Ignore uses 2.
    if (o.backBufferCount == M::Preserve)
        pp.BackBufferCount = w.pp.BackBufferCount;
    else if (o.backBufferCount == M::Closest)
        pp.BackBufferCount = std::clamp<UINT>(w.pp.BackBufferCount, 1, 3);
    else
        pp.BackBufferCount = 2;
    // The swap effect must be set before multisampling, which depends on it.
    pp.SwapEffect = ValidSwapEffect(w, o.swapEffect);
    ValidMultiSample(combo, w, o.multiSample, pp.SwapEffect, pp);
    D3DFORMAT depthStencil = D3DFMT_UNKNOWN;
    const bool hasDepthStencil = ValidDepthStencil(combo, w, o, depthStencil);
    // A combination with no depth-stencil formats disables the automatic depth stencil, and the
    // format stays UNKNOWN.
    pp.EnableAutoDepthStencil = hasDepthStencil ? TRUE : FALSE;
    pp.AutoDepthStencilFormat = depthStencil;
    // The discard flag is added only when there is a depth stencil.
    const DWORD discardFlag = hasDepthStencil ? D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0;
    if (o.presentFlags == M::Preserve)
        pp.Flags = w.pp.Flags;
    else if (o.presentFlags == M::Closest)
        pp.Flags = w.pp.Flags | discardFlag;
    else
        pp.Flags = discardFlag;
    pp.FullScreen_RefreshRateInHz =
        ValidRefreshRate(*bestAdapter, combo, w, o.refreshRate, display, pp.BackBufferWidth, pp.BackBufferHeight);
    pp.PresentationInterval = ValidPresentInterval(combo, w, o.presentInterval);
    const FrameworkState& state = GetFrameworkState();
    // The device window is read from shared framework state, picked by the combination's windowed
    // flag.
    pp.hDeviceWindow = combo.Windowed ? state.Get(&FrameworkFields::deviceWindowedWindow)
                                      : state.Get(&FrameworkFields::deviceFullScreenWindow);
    valid = result;
    return S_OK;
}

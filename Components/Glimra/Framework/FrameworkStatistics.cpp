#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/WideFormat.h"

#include <cstring>

namespace {

constexpr size_t kStatisticsUnits = 255;

const char16_t* DeviceTypeName(D3DDEVTYPE type) {
    switch (type) {
    case D3DDEVTYPE_HAL:
        return u"HAL";
    case D3DDEVTYPE_REF:
        return u"REF";
    case D3DDEVTYPE_SW:
        return u"SW";
    default:
        return u"";
    }
}

const char16_t* VertexProcessingText(DWORD flags, bool hal) {
    if ((flags & D3DCREATE_PUREDEVICE) && (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING))
        return hal ? u" (pure hw vp)" : u" (simulated pure hw vp)";
    if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return hal ? u" (hw vp)" : u" (simulated hw vp)";
    if (flags & D3DCREATE_MIXED_VERTEXPROCESSING)
        return hal ? u" (mixed vp)" : u" (simulated mixed vp)";
    if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        return u" (sw vp)";
    return u"";
}

} // namespace

std::u16string FrameworkDeviceStatsText(const FrameworkDeviceSettings& settings, const FrameworkAdapterInfo* adapter) {
    const bool hal = settings.DeviceType == D3DDEVTYPE_HAL;
    std::u16string text = DeviceTypeName(settings.DeviceType);
    text += VertexProcessingText(settings.BehaviorFlags, hal);
    if (hal && adapter) {
        const char* description = adapter->identifier.Description;
        text += u": ";
        text += Win::NarrowToUtf16(std::string_view(description, strnlen(description, 512)));
    }
    if (text.size() > kStatisticsUnits)
        text.resize(kStatisticsUnits);
    return text;
}

std::optional<std::u16string> FrameworkFrameStatsFormat(const FrameworkDeviceSettings& settings,
                                                        const FrameworkEnumeration& enumeration) {
    const D3DPRESENT_PARAMETERS& pp = settings.pp;
    if (!enumeration.GetDeviceCombo(settings.AdapterOrdinal, settings.DeviceType, settings.AdapterFormat,
                                    pp.BackBufferFormat, pp.Windowed != FALSE))
        return std::nullopt;
    std::u16string formats;
    if (pp.BackBufferFormat == settings.AdapterFormat)
        formats = FormatToText(settings.AdapterFormat, false);
    else
        formats = Win::FormatWide(u"backbuf %s, adapter %s", FormatToText(pp.BackBufferFormat, false),
                                  FormatToText(settings.AdapterFormat, false));
    std::u16string depth;
    if (pp.EnableAutoDepthStencil)
        depth = Win::FormatWide(u" (%s)", FormatToText(pp.AutoDepthStencilFormat, false));
    std::u16string multiSample;
    if (pp.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        multiSample = u" (Nonmaskable Multisample)";
    else if (pp.MultiSampleType != D3DMULTISAMPLE_NONE)
        multiSample = Win::FormatWide(u" (%dx Multisample)", static_cast<int>(pp.MultiSampleType));
    std::u16string text = Win::FormatWide(u"%%.02f fps (%dx%d), %s%s%s", pp.BackBufferWidth, pp.BackBufferHeight,
                                          formats.c_str(), depth.c_str(), multiSample.c_str());
    if (text.size() > kStatisticsUnits)
        text.resize(kStatisticsUnits);
    return text;
}

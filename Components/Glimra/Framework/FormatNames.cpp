/*
 * Maps Direct3D formats to their names by a linear search of a fixed table, returning the name
 * with or without its "D3DFMT_" prefix.
 */
#include "Components/Glimra/Framework/FrameworkUtilities.h"

namespace {

struct FormatName {
    D3DFORMAT format;
    const char16_t* name;
};

#define FORMAT_NAME(f)                                                                                                 \
    { D3DFMT_##f, u"D3DFMT_" #f }

// The search stops at the first entry whose value matches, so when two entries share a value, the
// earlier name is returned.
constexpr FormatName kFormatNames[] = {
    FORMAT_NAME(UNKNOWN),      FORMAT_NAME(R8G8B8),       FORMAT_NAME(A8R8G8B8),      FORMAT_NAME(X8R8G8B8),
    FORMAT_NAME(R5G6B5),       FORMAT_NAME(X1R5G5B5),     FORMAT_NAME(A1R5G5B5),      FORMAT_NAME(A4R4G4B4),
    FORMAT_NAME(R3G3B2),       FORMAT_NAME(A8),           FORMAT_NAME(A8R3G3B2),      FORMAT_NAME(X4R4G4B4),
    FORMAT_NAME(A2B10G10R10),  FORMAT_NAME(A8B8G8R8),     FORMAT_NAME(X8B8G8R8),      FORMAT_NAME(G16R16),
    FORMAT_NAME(A2R10G10B10),  FORMAT_NAME(A16B16G16R16), FORMAT_NAME(A8P8),          FORMAT_NAME(P8),
    FORMAT_NAME(L8),           FORMAT_NAME(A8L8),         FORMAT_NAME(A4L4),          FORMAT_NAME(V8U8),
    FORMAT_NAME(L6V5U5),       FORMAT_NAME(X8L8V8U8),     FORMAT_NAME(Q8W8V8U8),      FORMAT_NAME(V16U16),
    FORMAT_NAME(A2W10V10U10),  FORMAT_NAME(D16_LOCKABLE), FORMAT_NAME(D32),           FORMAT_NAME(D15S1),
    FORMAT_NAME(D24S8),        FORMAT_NAME(D24X8),        FORMAT_NAME(D24X4S4),       FORMAT_NAME(D16),
    FORMAT_NAME(L16),          FORMAT_NAME(VERTEXDATA),   FORMAT_NAME(INDEX16),       FORMAT_NAME(INDEX32),
    FORMAT_NAME(Q16W16V16U16), FORMAT_NAME(R16F),         FORMAT_NAME(G16R16F),       FORMAT_NAME(A16B16G16R16F),
    FORMAT_NAME(R32F),         FORMAT_NAME(G32R32F),      FORMAT_NAME(A32B32G32R32F), FORMAT_NAME(CxV8U8),
    FORMAT_NAME(DXT1),         FORMAT_NAME(MULTI2_ARGB8), FORMAT_NAME(DXT2),          FORMAT_NAME(YUY2),
    FORMAT_NAME(DXT3),         FORMAT_NAME(UYVY),         FORMAT_NAME(DXT5),          FORMAT_NAME(DXT4),
};

#undef FORMAT_NAME

// The length of "D3DFMT_". Skipping it turns u"D3DFMT_DXT1" into u"DXT1".
constexpr size_t kPrefixUnits = 7;

} // namespace

const char16_t* FormatToText(D3DFORMAT format, bool withPrefix) {
    for (const FormatName& entry : kFormatNames)
        if (entry.format == format)
            return withPrefix ? entry.name : entry.name + kPrefixUnits;
    // An unlisted format gives this text whatever withPrefix says. Every result points to a static
    // literal.
    return u"Unknown format";
}

/*
 * Holds a fixed table of the pixel formats the layer supports, found by linear search, along with
 * their names for log messages and the size arithmetic for levels. Sizes count in blocks: one
 * pixel for plain formats, or a 4x4 block for compressed ones, whose blockBytes is the size of a
 * whole block.
 */
#include "Platform/Direct3D9/Resources/Formats.h"

#include <algorithm>
#include <array>

namespace D3D9 {
namespace {

// Columns follow FormatInfo's fields: format, blockBytes, compressed, depth, stencil,
// renderTarget, floating. The array size must equal the entry count. More entries fail to compile,
// and fewer leave default entries whose format is D3DFMT_UNKNOWN. Only D24S8 has stencil, and no
// depth or compressed format is a render target.
constexpr std::array<FormatInfo, 28> kFormats = {{
    {D3DFMT_A8R8G8B8, 4, false, false, false, true, false},
    {D3DFMT_X8R8G8B8, 4, false, false, false, true, false},
    {D3DFMT_A8B8G8R8, 4, false, false, false, true, false},
    {D3DFMT_X8B8G8R8, 4, false, false, false, true, false},
    {D3DFMT_R5G6B5, 2, false, false, false, true, false},
    {D3DFMT_X1R5G5B5, 2, false, false, false, true, false},
    {D3DFMT_A1R5G5B5, 2, false, false, false, true, false},
    {D3DFMT_A4R4G4B4, 2, false, false, false, true, false},
    {D3DFMT_A8, 1, false, false, false, false, false},
    {D3DFMT_L8, 1, false, false, false, false, false},
    {D3DFMT_A8L8, 2, false, false, false, false, false},
    {D3DFMT_G16R16, 4, false, false, false, true, false},
    {D3DFMT_A16B16G16R16, 8, false, false, false, true, false},
    {D3DFMT_DXT1, 8, true, false, false, false, false},
    {D3DFMT_DXT2, 16, true, false, false, false, false},
    {D3DFMT_DXT3, 16, true, false, false, false, false},
    {D3DFMT_DXT4, 16, true, false, false, false, false},
    {D3DFMT_DXT5, 16, true, false, false, false, false},
    {D3DFMT_D16, 2, false, true, false, false, false},
    {D3DFMT_D24X8, 4, false, true, false, false, false},
    {D3DFMT_D24S8, 4, false, true, true, false, false},
    {D3DFMT_D32, 4, false, true, false, false, false},
    {D3DFMT_R16F, 2, false, false, false, true, true},
    {D3DFMT_G16R16F, 4, false, false, false, true, true},
    {D3DFMT_A16B16G16R16F, 8, false, false, false, true, true},
    {D3DFMT_R32F, 4, false, false, false, true, true},
    {D3DFMT_G32R32F, 8, false, false, false, true, true},
    {D3DFMT_A32B32G32R32F, 16, false, false, false, true, true},
}};

} // namespace

const FormatInfo* FindFormat(D3DFORMAT format) {
    // The result points into the static table and stays valid for the life of the program.
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

const char* FormatName(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return "A8R8G8B8";
    case D3DFMT_X8R8G8B8:
        return "X8R8G8B8";
    case D3DFMT_A8B8G8R8:
        return "A8B8G8R8";
    case D3DFMT_X8B8G8R8:
        return "X8B8G8R8";
    case D3DFMT_R5G6B5:
        return "R5G6B5";
    case D3DFMT_X1R5G5B5:
        return "X1R5G5B5";
    case D3DFMT_A1R5G5B5:
        return "A1R5G5B5";
    case D3DFMT_A4R4G4B4:
        return "A4R4G4B4";
    case D3DFMT_A8:
        return "A8";
    case D3DFMT_L8:
        return "L8";
    case D3DFMT_A8L8:
        return "A8L8";
    case D3DFMT_G16R16:
        return "G16R16";
    case D3DFMT_A16B16G16R16:
        return "A16B16G16R16";
    case D3DFMT_DXT1:
        return "DXT1";
    case D3DFMT_DXT2:
        return "DXT2";
    case D3DFMT_DXT3:
        return "DXT3";
    case D3DFMT_DXT4:
        return "DXT4";
    case D3DFMT_DXT5:
        return "DXT5";
    case D3DFMT_D16:
        return "D16";
    case D3DFMT_D24X8:
        return "D24X8";
    case D3DFMT_D24S8:
        return "D24S8";
    case D3DFMT_D32:
        return "D32";
    case D3DFMT_R16F:
        return "R16F";
    case D3DFMT_G16R16F:
        return "G16R16F";
    case D3DFMT_A16B16G16R16F:
        return "A16B16G16R16F";
    case D3DFMT_R32F:
        return "R32F";
    case D3DFMT_G32R32F:
        return "G32R32F";
    case D3DFMT_A32B32G32R32F:
        return "A32B32G32R32F";
    default:
        // Every format outside the table shares this name.
        return "(unsupported)";
    }
}

UINT RowPitch(const FormatInfo& info, UINT width) {
    // For compressed formats, the width rounds up to whole blocks, with at least one block. For
    // example, DXT1 at width 10 gives (13 / 4) = 3 blocks × 8 = 24 bytes, and width 2 gives 8.
    // A8R8G8B8 at width 10 gives 40.
    return info.compressed ? std::max(1u, (width + 3) / 4) * info.blockBytes : width * info.blockBytes;
}

UINT RowCount(const FormatInfo& info, UINT height) {
    // For example, DXT5 at height 10 gives 3 block rows, and height 1 gives 1.
    return info.compressed ? std::max(1u, (height + 3) / 4) : height;
}

UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    // Each halving of the longer edge adds a level, with fractions dropped. For example, 256x64
    // gives 9 levels, and 300 wide also gives 9 (300, 150, 75, 37, 18, 9, 4, 2, 1). A 1x1 or 0
    // edge gives 1.
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

} // namespace D3D9

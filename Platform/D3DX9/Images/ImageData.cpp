// Sizes of the pixel formats that the image readers produce.
#include "Platform/D3DX9/Images/ImageData.h"

#include <algorithm>

namespace d3dx {

bool IsBlockCompressed(uint32_t format) {
    return format == kFormatDxt1 || format == kFormatDxt2 || format == kFormatDxt3 || format == kFormatDxt4 ||
           format == kFormatDxt5;
}

uint32_t FormatUnitBytes(uint32_t format) {
    switch (format) {
    case kFormatDxt1:
        return 8;
    case kFormatDxt2:
    case kFormatDxt3:
    case kFormatDxt4:
    case kFormatDxt5:
        return 16;
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8:
    case kFormatA8B8G8R8:
    case kFormatX8B8G8R8:
    case kFormatG16R16:
        return 4;
    case kFormatR8G8B8:
        return 3;
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
    case kFormatA8L8:
        return 2;
    case kFormatA8:
    case kFormatL8:
        return 1;
    default:
        return 0;
    }
}

size_t LevelPitch(uint32_t format, uint32_t width) {
    // Rounds the width up to whole 4-texel blocks, at least one. Example: a DXT5 row 10 texels
    // wide is 3 blocks, 48 bytes.
    if (IsBlockCompressed(format))
        return size_t(std::max(1u, (width + 3) / 4)) * FormatUnitBytes(format);
    return size_t(width) * FormatUnitBytes(format);
}

size_t LevelBytes(uint32_t format, uint32_t width, uint32_t height) {
    // Block rows are counted the same way. That 10x6 DXT5 level has 2 block rows, 96 bytes; a 1x1
    // DXT1 level still takes one 8-byte block.
    const size_t rows = IsBlockCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
    return LevelPitch(format, width) * rows;
}

uint32_t FullMipCount(uint32_t width, uint32_t height) {
    // Counts the halvings of the larger side: 5x3 gives 3 levels (5, 2, 1).
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

} // namespace d3dx

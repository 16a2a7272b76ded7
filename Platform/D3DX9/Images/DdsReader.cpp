// DDS files: a 4-byte signature, a 124-byte header with a 32-byte pixel-format record, then the texels of
// every face, each face holding its mip chain from the largest level down.
#include "Platform/D3DX9/Images/DdsReader.h"

#include <cstring>

namespace d3dx {
namespace {

// These sizes are checked against the file's own size fields. Texel data begins after the 4-byte
// signature and the header, at byte 128.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr size_t kDataOffset = 4 + kHeaderSize;

// Header flag that makes the mip-count field meaningful; the pixel-format flags and caps2 bits
// follow.
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;

// Reads little-endian whatever the host byte order, as every DDS field is stored.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct PixelLayout {
    uint32_t bits, red, green, blue, alpha;
    uint32_t format;
};

// Uncompressed layouts by bit count and channel masks.
constexpr PixelLayout kLayouts[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kFormatA8R8G8B8},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, kFormatX8R8G8B8},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kFormatA8B8G8R8},
    {32, 0xFF, 0xFF00, 0xFF0000, 0, kFormatX8B8G8R8},
    {32, 0xFFFF, 0xFFFF0000, 0, 0, kFormatG16R16},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, kFormatR8G8B8},
    {16, 0xF800, 0x7E0, 0x1F, 0, kFormatR5G6B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, kFormatA1R5G5B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0, kFormatX1R5G5B5},
    {16, 0xF00, 0xF0, 0xF, 0xF000, kFormatA4R4G4B4},
    {16, 0xF00, 0xF0, 0xF, 0, kFormatX4R4G4B4},
};

// Maps the 32-byte pixel-format record to one ImageFormat, or fails with a message and leaves
// `format` as kFormatUnknown.
bool PixelFormat(const uint8_t* pf, uint32_t& format, std::string& error) {
    if (ReadU32(pf) != kPixelFormatSize) {
        error = "DDS: bad pixel format record size";
        return false;
    }
    const uint32_t flags = ReadU32(pf + 4), fourCC = ReadU32(pf + 8), bits = ReadU32(pf + 12);
    const uint32_t red = ReadU32(pf + 16), green = ReadU32(pf + 20), blue = ReadU32(pf + 24);
    // The alpha mask counts only when an alpha flag is set. So an RGB record with a mask but no
    // flag matches an X layout, and A8L8 needs both the luminance flag and an alpha flag.
    const uint32_t alpha = (flags & (kPixelAlphaPixels | kPixelAlpha)) ? ReadU32(pf + 28) : 0;
    format = kFormatUnknown;
    if (flags & kPixelFourCC) {
        // Only the five DXT codes pass. Any other four-character code, including the one that
        // announces an extended header, stays unknown and is refused below.
        if (IsBlockCompressed(fourCC))
            format = fourCC;
    } else if (flags & kPixelRgb) {
        // The entries differ in at least one field, so at most one layout matches. Example: a
        // 32-bit record with masks FF, FF00, FF0000 and no alpha flag becomes X8B8G8R8.
        for (const PixelLayout& layout : kLayouts)
            if (layout.bits == bits && layout.red == red && layout.green == green && layout.blue == blue &&
                layout.alpha == alpha)
                format = layout.format;
    } else if (flags & kPixelLuminance) {
        if (bits == 8 && red == 0xFF && alpha == 0)
            format = kFormatL8;
        else if (bits == 16 && red == 0xFF && alpha == 0xFF00)
            format = kFormatA8L8;
    } else if (flags & kPixelAlpha) {
        if (bits == 8 && alpha == 0xFF)
            format = kFormatA8;
    }
    if (format == kFormatUnknown) {
        error = "DDS: unsupported pixel format";
        return false;
    }
    return true;
}

// Checks the signature and header and fills every Image field except levels and texels. Checks
// before the reset leave `image` untouched; the mip and cube checks after it leave `image` partly
// filled.
bool ReadHeader(const uint8_t* data, size_t size, Image& image, std::string& error) {
    if (!IsDds(data, size)) {
        error = "DDS: missing signature";
        return false;
    }
    if (size < kDataOffset) {
        error = "DDS: file too short for its header";
        return false;
    }
    const uint8_t* header = data + 4;
    if (ReadU32(header) != kHeaderSize) {
        error = "DDS: bad header size";
        return false;
    }
    const uint32_t flags = ReadU32(header + 4);
    // Offsets follow the DDS header layout: height before width, mip count at 24, pixel format at
    // 72, caps2 at 108.
    const uint32_t height = ReadU32(header + 8), width = ReadU32(header + 12);
    const uint32_t mipCount = ReadU32(header + 24);
    const uint32_t caps2 = ReadU32(header + 108);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "DDS: width or height out of range";
        return false;
    }
    if (caps2 & kCaps2Volume) {
        error = "DDS: volume textures are not supported";
        return false;
    }
    uint32_t format = kFormatUnknown;
    if (!PixelFormat(header + 72, format, error))
        return false;
    image = Image();
    image.fileKind = ImageFileKind::Dds;
    image.format = format;
    image.width = width;
    image.height = height;
    // A mip count without its flag, or the flag with a count of 0, means a single level.
    image.mipLevels = (flags & kFlagMipMapCount) && mipCount > 0 ? mipCount : 1;
    // Example: 256x64 allows 9 levels (256 down to 1), so a header that claims 10 is refused.
    if (image.mipLevels > FullMipCount(width, height)) {
        error = "DDS: more mip levels than the size allows";
        return false;
    }
    if (caps2 & kCaps2CubeMap) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) {
            error = "DDS: cube map without all six faces";
            return false;
        }
        if (width != height) {
            error = "DDS: cube map faces are not square";
            return false;
        }
        image.cubeMap = true;
    }
    return true;
}

} // namespace

bool IsDds(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool ReadDdsInfo(const uint8_t* data, size_t size, Image& info, std::string& error) {
    return ReadHeader(data, size, info, error);
}

bool ReadDds(const uint8_t* data, size_t size, Image& image, std::string& error) {
    if (!ReadHeader(data, size, image, error))
        return false;
    size_t offset = 0;
    // Lays out the levels face by face, each face repeating the same chain, so the order matches
    // Image::Level(face, level). Example: a 64x64 DXT1 cube with 7 levels takes
    // 2048+512+128+32+8+8+8 = 2744 bytes per face.
    for (uint32_t face = 0; face < image.FaceCount(); ++face) {
        uint32_t width = image.width, height = image.height;
        for (uint32_t level = 0; level < image.mipLevels; ++level) {
            const size_t bytes = LevelBytes(image.format, width, height);
            image.levels.push_back({width, height, offset, bytes});
            offset += bytes;
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }
    // ReadHeader has already ensured size >= kDataOffset, so the subtraction cannot wrap. Bytes
    // past the last level are ignored.
    if (size - kDataOffset < offset) {
        error = "DDS: texel data shorter than the header promises";
        // Cleared so that a failed read leaves no level entries describing texels that were never
        // copied.
        image.levels.clear();
        return false;
    }
    image.texels.assign(data + kDataOffset, data + kDataOffset + offset);
    return true;
}

} // namespace d3dx

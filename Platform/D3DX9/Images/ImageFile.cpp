// Image files through the DDS reader, libpng, libjpeg-turbo and stb_image; format conversion, mips, BMP encoding.
#include "Platform/D3DX9/Images/ImageFile.h"

#include "Platform/D3DX9/Images/DdsReader.h"
#include "Platform/D3DX9/Images/JpegImage.h"
#include "Platform/Win/PngImage.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace d3dx {
namespace {

// Sniffs the container from its leading bytes. TGA has no signature, so anything unrecognised goes
// down the TGA path. DDS is not detected here, which is why the public readers test IsDds first.
ImageFileKind KindOf(const uint8_t* data, size_t size) {
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ImageFileKind::Bmp;
    // Only four signature bytes are compared, though eight must be present.
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
        return ImageFileKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFileKind::Jpg;
    return ImageFileKind::Tga;
}

// stb_image takes the buffer length as an int.
bool FitsInt(size_t size) {
    return size <= size_t(INT32_MAX);
}

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// One texel of an uncompressed format as ARGB.
uint32_t TexelToArgb(uint32_t format, const uint8_t* p) {
    // Scales an n-bit channel to 0-255 with truncation: 5-bit 31 gives 255, and 16 gives 131.
    auto expand = [](uint32_t value, uint32_t bits) { return value * 255 / ((1u << bits) - 1); };
    // Read only by the two-byte formats: a one-byte texel at the end of a level has no second byte.
    auto word = [p] { return uint32_t(p[0]) | uint32_t(p[1]) << 8; };
    switch (format) {
    case kFormatA8R8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    case kFormatX8R8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case kFormatA8B8G8R8:
        return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
    case kFormatX8B8G8R8:
        return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | 0xFF000000u;
    case kFormatG16R16:
        // Only the high byte of each 16-bit channel is kept: red from bytes 0-1, green from bytes
        // 2-3. Blue is 0.
        return 0xFF000000u | uint32_t(p[1]) << 16 | uint32_t(p[3]) << 8;
    case kFormatR8G8B8:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case kFormatR5G6B5: {
        const uint32_t v16 = word();
        return 0xFF000000u | expand(v16 >> 11, 5) << 16 | expand((v16 >> 5) & 63, 6) << 8 | expand(v16 & 31, 5);
    }
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5: {
        const uint32_t v16 = word();
        // X1R5G5B5 is always opaque. A1R5G5B5 is opaque only with its top bit set; otherwise its
        // alpha is 0.
        const uint32_t alpha = format == kFormatX1R5G5B5 || (v16 & 0x8000) ? 0xFF000000u : 0;
        return alpha | expand((v16 >> 10) & 31, 5) << 16 | expand((v16 >> 5) & 31, 5) << 8 | expand(v16 & 31, 5);
    }
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4: {
        const uint32_t v16 = word();
        const uint32_t alpha = format == kFormatX4R4G4B4 ? 255 : expand(v16 >> 12, 4);
        return alpha << 24 | expand((v16 >> 8) & 15, 4) << 16 | expand((v16 >> 4) & 15, 4) << 8 | expand(v16 & 15, 4);
    }
    case kFormatA8:
        return uint32_t(p[0]) << 24;
    case kFormatL8:
        // Multiplying by 0x10101 copies the luminance into red, green and blue: 0x80 becomes
        // 0x808080.
        return 0xFF000000u | uint32_t(p[0]) * 0x10101u;
    case kFormatA8L8:
        return uint32_t(p[1]) << 24 | uint32_t(p[0]) * 0x10101u;
    default:
        return 0;
    }
}

// Stores in host byte order, matching LoadArgb. The readers, the converter and the mip builder all
// go through this pair.
void StoreArgb(uint8_t* p, uint32_t argb) {
    std::memcpy(p, &argb, 4);
}
uint32_t LoadArgb(const uint8_t* p) {
    uint32_t argb;
    std::memcpy(&argb, p, 4);
    return argb;
}

// BMP and TGA files through stb_image.
bool ReadStbInfo(const uint8_t* data, size_t size, Image& info, std::string& error) {
    int width = 0, height = 0, channels = 0;
    // stbi_info reads only the header, so the sizes are range-checked here before any decode.
    if (!FitsInt(size) || !stbi_info_from_memory(data, int(size), &width, &height, &channels)) {
        error = "image: unrecognised or damaged file";
        return false;
    }
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) {
        error = "image: width or height out of range";
        return false;
    }
    info = Image();
    info.fileKind = KindOf(data, size);
    info.width = uint32_t(width);
    info.height = uint32_t(height);
    // Two-channel grey-and-alpha files report ARGB because they carry alpha. ReadStb later sets
    // ARGB for every file anyway.
    info.format = channels == 4 || channels == 2 ? kFormatA8R8G8B8 : channels == 3 ? kFormatR8G8B8 : kFormatL8;
    return true;
}

bool ReadStb(const uint8_t* data, size_t size, Image& image, std::string& error) {
    if (!ReadStbInfo(data, size, image, error))
        return false;
    int width = 0, height = 0, channels = 0;
    // Decodes with 4 components whatever the file holds, so the buffer is always RGBA. The deleter
    // frees it on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(data, int(size), &width, &height, &channels, 4), stbi_image_free);
    // The decoded size must equal what the header check reported, because image.width and
    // image.height come from that check.
    if (!rgba || uint32_t(width) != image.width || uint32_t(height) != image.height) {
        error = std::string("image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
        return false;
    }
    image.format = kFormatA8R8G8B8;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    image.texels.resize(bytes);
    // Reorders each RGBA texel into an ARGB value.
    for (size_t i = 0; i < bytes; i += 4) {
        const stbi_uc* p = rgba.get() + i;
        StoreArgb(image.texels.data() + i,
                  uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]));
    }
    // One level covering the whole buffer, and mipLevels stays 1.
    image.levels = {{image.width, image.height, 0, bytes}};
    return true;
}

// The format follows the PNG header: alpha gives ARGB, colour without alpha gives RGB, and
// anything else gives L8.
void PngHeaderToInfo(const Win::PngImage& png, Image& info) {
    info = Image();
    info.fileKind = ImageFileKind::Png;
    info.width = png.width;
    info.height = png.height;
    info.format = png.alpha ? kFormatA8R8G8B8 : png.colour ? kFormatR8G8B8 : kFormatL8;
}

bool ReadPngInfo(const uint8_t* data, size_t size, Image& info, std::string& error) {
    Win::PngImage png;
    if (!Win::ReadPngHeader({data, size}, png, error))
        return false;
    if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide) {
        error = "image: width or height out of range";
        return false;
    }
    PngHeaderToInfo(png, info);
    return true;
}

bool ReadPng(const uint8_t* data, size_t size, Image& image, std::string& error) {
    Win::PngImage png;
    // DecodePng receives the side limit, so the decode itself applies kMaxImageSide.
    if (!Win::DecodePng({data, size}, kMaxImageSide, png, error))
        return false;
    PngHeaderToInfo(png, image);
    // Overwrites the header-based format, since the decoded pixels are stored as ARGB. The texels
    // take four bytes for each entry of png.pixels, copied as they stand.
    image.format = kFormatA8R8G8B8;
    image.texels.resize(png.pixels.size() * 4);
    std::memcpy(image.texels.data(), png.pixels.data(), image.texels.size());
    image.levels = {{image.width, image.height, 0, image.texels.size()}};
    return true;
}

} // namespace

// The info readers fill in size and format without texels. DDS is tested first because KindOf
// would take it for TGA.
bool ReadImageInfo(const uint8_t* data, size_t size, Image& info, std::string& error) {
    if (IsDds(data, size))
        return ReadDdsInfo(data, size, info, error);
    switch (KindOf(data, size)) {
    case ImageFileKind::Png:
        return ReadPngInfo(data, size, info, error);
    case ImageFileKind::Jpg:
        return ReadJpegInfo(data, size, info, error);
    default:
        return ReadStbInfo(data, size, info, error);
    }
}

bool ReadImage(const uint8_t* data, size_t size, Image& image, std::string& error) {
    if (IsDds(data, size))
        return ReadDds(data, size, image, error);
    switch (KindOf(data, size)) {
    case ImageFileKind::Png:
        return ReadPng(data, size, image, error);
    case ImageFileKind::Jpg:
        return ReadJpeg(data, size, image, error);
    default:
        return ReadStb(data, size, image, error);
    }
}

// Expands every level of an uncompressed image into tightly packed ARGB, rebuilding the texels and
// offsets. DXT data stays compressed, and ARGB is left alone. Levels are visited in their stored
// order, so cube faces and mip chains keep their layout.
void ConvertToArgb(Image& image) {
    if (IsBlockCompressed(image.format) || image.format == kFormatA8R8G8B8)
        return;
    const uint32_t unit = FormatUnitBytes(image.format);
    std::vector<uint8_t> texels;
    for (ImageLevel& level : image.levels) {
        // Source texels are taken as tightly packed rows of `unit` bytes each, which is how the
        // readers store them.
        const size_t count = size_t(level.width) * level.height, offset = texels.size();
        texels.resize(offset + count * 4);
        for (size_t i = 0; i < count; ++i)
            StoreArgb(texels.data() + offset + i * 4,
                      TexelToArgb(image.format, image.texels.data() + level.offset + i * unit));
        level.offset = offset;
        level.size = count * 4;
    }
    image.texels = std::move(texels);
    image.format = kFormatA8R8G8B8;
}

// Changes the chain to `levels`, clamped to the full chain. Shrinking keeps the first levels of
// every face; growing box-filters new levels and is done only for ARGB images that are not cube
// maps. A count of 0, or the current count, changes nothing.
void SetMipLevels(Image& image, uint32_t levels) {
    levels = std::min(levels, FullMipCount(image.width, image.height));
    if (levels == 0 || levels == image.mipLevels)
        return;
    if (levels > image.mipLevels && (image.format != kFormatA8R8G8B8 || image.cubeMap))
        return;
    // Copies the kept levels into a fresh buffer, so texels holds no dropped data and the offsets
    // stay dense in face-major order.
    if (levels < image.mipLevels) {
        std::vector<ImageLevel> kept;
        std::vector<uint8_t> texels;
        for (uint32_t face = 0; face < image.FaceCount(); ++face)
            for (uint32_t level = 0; level < levels; ++level) {
                // Image::Level indexes with the old mipLevels, which is why mipLevels is updated
                // only after the copy.
                ImageLevel copy = image.Level(face, level);
                const uint8_t* source = image.texels.data() + copy.offset;
                copy.offset = texels.size();
                texels.insert(texels.end(), source, source + copy.size);
                kept.push_back(copy);
            }
        image.levels = std::move(kept);
        image.texels = std::move(texels);
        image.mipLevels = levels;
        return;
    }
    // Each new level halves the last one, never below 1, and is appended to the end of texels.
    while (image.mipLevels < levels) {
        const ImageLevel above = image.levels.back();
        const uint32_t width = std::max(1u, above.width / 2), height = std::max(1u, above.height / 2);
        const ImageLevel next{width, height, image.texels.size(), size_t(width) * height * 4};
        image.texels.resize(next.offset + next.size);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t sum[4] = {};
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        // Clamping reuses the last row or column when the level above is one texel
                        // wide or high. Example: 2x1 becomes 1x1 from texels 0 and 1, each counted
                        // twice.
                        const uint32_t sx = std::min(x * 2 + dx, above.width - 1);
                        const uint32_t sy = std::min(y * 2 + dy, above.height - 1);
                        const uint32_t texel =
                            LoadArgb(image.texels.data() + above.offset + (size_t(sy) * above.width + sx) * 4);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += (texel >> (8 * c)) & 0xFF;
                    }
                uint32_t texel = 0;
                for (int c = 0; c < 4; ++c)
                    texel |= ((sum[c] + 2) / 4) << (8 * c);
                StoreArgb(image.texels.data() + next.offset + (size_t(y) * width + x) * 4, texel);
            }
        image.levels.push_back(next);
        ++image.mipLevels;
    }
}

// Writes a 24-bit BMP from 4-byte texels at `pitch` bytes per row. It keeps the first three bytes
// of each texel and drops the fourth.
std::vector<uint8_t> EncodeBmp(const uint8_t* texels, uint32_t width, uint32_t height, size_t pitch) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, padded to 16.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + imageBytes);
    PutU32(out, 0);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height);
    PutU16(out, 1);
    PutU16(out, 24);
    // No compression. The colour-table counts below are 0 for 24-bit data.
    PutU32(out, 0);
    PutU32(out, imageBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // A positive height means the rows run bottom-up, so the last source row is written first.
    for (uint32_t row = height; row-- > 0;) {
        const uint8_t* source = texels + row * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            out.push_back(source[x * 4]);
            out.push_back(source[x * 4 + 1]);
            out.push_back(source[x * 4 + 2]);
        }
        out.resize(out.size() + (rowBytes - width * 3), 0);
    }
    return out;
}

} // namespace d3dx

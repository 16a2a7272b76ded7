/*
 * Builds uncompressed 32-bit DDS images in memory: a zero-filled 128-byte block gets the magic and
 * header fields written little-endian at fixed offsets, then each face's pixels follow at four
 * bytes apiece. WriteDds and WriteCubeDds both go through WriteDdsFaces; the cube form only adds
 * the complex and cube-map caps and passes six faces. CheckerPixels makes pixel data for them.
 */
#include "tools/content/art/DdsWriter.h"

#include <array>

namespace {

// Lowest byte first, so 0xFF8080FF is stored as FF 80 80 FF; the bytes at..at+3 must already exist
// in out.
void PutInt(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(value >> (8 * i));
}

// Header fields, as offsets from the start of the file (after the four-byte magic "DDS ").
constexpr size_t HeaderSizeAt = 4, FlagsAt = 8, HeightAt = 12, WidthAt = 16, PitchAt = 20;
constexpr size_t FormatSizeAt = 76, FormatFlagsAt = 80, BitCountAt = 88;
constexpr size_t RedMaskAt = 92, GreenMaskAt = 96, BlueMaskAt = 100, AlphaMaskAt = 104, CapsAt = 108, Caps2At = 112;
constexpr size_t FileHeaderSize = 128;

constexpr uint32_t CapsFlag = 0x1, HeightFlag = 0x2, WidthFlag = 0x4, PitchFlag = 0x8, FormatFlag = 0x1000;
constexpr uint32_t AlphaPixels = 0x1, RgbFormat = 0x40;
constexpr uint32_t TextureCaps = 0x1000, ComplexCaps = 0x8;
// A cube map with all six faces.
constexpr uint32_t CubeMapCaps2 = 0x200 | 0xFC00;

// The header, then each face's pixels in turn.
std::string WriteDdsFaces(uint32_t width, uint32_t height, const std::vector<std::vector<uint32_t>>& faces, bool cube) {
    // Starting from zeros leaves every field not written below, such as depth and mipmap count, at
    // 0.
    std::string out(FileHeaderSize, '\0');
    out.replace(0, 4, "DDS ");
    PutInt(out, HeaderSizeAt, 124);
    PutInt(out, FlagsAt, CapsFlag | HeightFlag | WidthFlag | PitchFlag | FormatFlag);
    PutInt(out, HeightAt, height);
    PutInt(out, WidthAt, width);
    // Bytes per row at four per pixel: a 64-wide image gives 256.
    PutInt(out, PitchAt, width * 4);
    PutInt(out, FormatSizeAt, 32);
    PutInt(out, FormatFlagsAt, RgbFormat | AlphaPixels);
    PutInt(out, BitCountAt, 32);
    PutInt(out, RedMaskAt, 0x00FF0000);
    PutInt(out, GreenMaskAt, 0x0000FF00);
    PutInt(out, BlueMaskAt, 0x000000FF);
    PutInt(out, AlphaMaskAt, 0xFF000000);
    PutInt(out, CapsAt, cube ? TextureCaps | ComplexCaps : TextureCaps);
    PutInt(out, Caps2At, cube ? CubeMapCaps2 : 0);
    const size_t facePixels = size_t(width) * height;
    for (const std::vector<uint32_t>& pixels : faces) {
        const size_t at = out.size();
        // Resizing fills the face with zeros first, so a pixel list shorter than width x height
        // leaves its tail transparent black, and extra pixels are ignored.
        out.resize(at + facePixels * 4);
        for (size_t i = 0; i < facePixels && i < pixels.size(); ++i)
            PutInt(out, at + 4 * i, pixels[i]);
    }
    return out;
}

} // namespace

std::string WriteDds(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    return WriteDdsFaces(width, height, {pixels}, false);
}

std::string WriteCubeDds(uint32_t size, const std::array<std::vector<uint32_t>, 6>& faces) {
    return WriteDdsFaces(size, size, std::vector<std::vector<uint32_t>>(faces.begin(), faces.end()), true);
}

std::vector<uint32_t> CheckerPixels(uint32_t width, uint32_t height, uint32_t cell, uint32_t first, uint32_t second) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = ((x / cell + y / cell) % 2) ? second : first;
    return pixels;
}

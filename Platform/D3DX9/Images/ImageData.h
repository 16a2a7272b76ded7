// A decoded image file: its pixel format, size, faces and mip levels, with the texel bytes of every level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

// Pixel formats by their Direct3D format numbers (block-compressed formats by their four-character codes).
enum ImageFormat : uint32_t {
    kFormatUnknown = 0,
    kFormatR8G8B8 = 20,
    kFormatA8R8G8B8 = 21,
    kFormatX8R8G8B8 = 22,
    kFormatR5G6B5 = 23,
    kFormatX1R5G5B5 = 24,
    kFormatA1R5G5B5 = 25,
    kFormatA4R4G4B4 = 26,
    kFormatA8 = 28,
    kFormatX4R4G4B4 = 30,
    kFormatA8B8G8R8 = 32,
    kFormatX8B8G8R8 = 33,
    kFormatG16R16 = 34,
    kFormatL8 = 50,
    kFormatA8L8 = 51,
    kFormatDxt1 = 0x31545844,
    kFormatDxt2 = 0x32545844,
    kFormatDxt3 = 0x33545844,
    kFormatDxt4 = 0x34545844,
    kFormatDxt5 = 0x35545844,
};

// The container a file was read from, numbered as the image-file-format values of the D3DX interface.
enum class ImageFileKind : uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

bool IsBlockCompressed(uint32_t format);
// Bytes of one 4x4 block (compressed formats) or of one texel (the others); 0 for formats this layer doesn't read.
uint32_t FormatUnitBytes(uint32_t format);
// Bytes of one level of the given size, rows tightly packed; 0 for an unknown format.
size_t LevelBytes(uint32_t format, uint32_t width, uint32_t height);
// Row pitch of one level (for compressed formats, one row of blocks).
size_t LevelPitch(uint32_t format, uint32_t width);

struct ImageLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t offset = 0; // into Image::texels
    size_t size = 0;
};

struct Image {
    ImageFileKind fileKind = ImageFileKind::Dds;
    uint32_t format = kFormatUnknown;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    bool cubeMap = false;
    // Face-major: the levels of face 0, then those of face 1 ... (faces in the order +X, -X, +Y, -Y, +Z, -Z).
    std::vector<ImageLevel> levels;
    std::vector<uint8_t> texels;

    uint32_t FaceCount() const { return cubeMap ? 6u : 1u; }
    const ImageLevel& Level(uint32_t face, uint32_t level) const { return levels[face * mipLevels + level]; }
    uint8_t* LevelTexels(uint32_t face, uint32_t level) { return texels.data() + Level(face, level).offset; }
};

// The largest width or height accepted from a file.
constexpr uint32_t kMaxImageSide = 16384;

// Mip levels of a full chain down to 1x1.
uint32_t FullMipCount(uint32_t width, uint32_t height);

} // namespace d3dx

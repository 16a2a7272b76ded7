#include "Platform/D3DX9/Images/ImageFile.h"
#include "tests/Platform/D3DX9/dds_test_files.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstring>

namespace {

using d3dx::Image;

uint32_t TexelAt(const Image& image, size_t index) {
    uint32_t texel;
    std::memcpy(&texel, image.texels.data() + index * 4, 4);
    return texel;
}

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A 3x2 picture: red, green, blue / white, black, grey, as RGB bytes.
constexpr uint8_t kRgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
constexpr uint32_t kArgb[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};

TEST(ImageFileTest, DecodesBmpTgaPngAndJpegToArgb) {
    std::vector<uint8_t> png, tga, jpg;
    stbi_write_png_to_func(Append, &png, 3, 2, 3, kRgb, 9);
    stbi_write_tga_to_func(Append, &tga, 3, 2, 3, kRgb);
    stbi_write_jpg_to_func(Append, &jpg, 3, 2, 3, kRgb, 100);
    std::vector<uint8_t> argb(sizeof(kArgb));
    std::memcpy(argb.data(), kArgb, sizeof(kArgb));
    const auto bmp = d3dx::EncodeBmp(argb.data(), 3, 2, 12);
    struct Case {
        const char* name;
        const std::vector<uint8_t>& file;
        d3dx::ImageFileKind kind;
        int tolerance;
    } cases[] = {{"bmp", bmp, d3dx::ImageFileKind::Bmp, 0},
                 {"png", png, d3dx::ImageFileKind::Png, 0},
                 {"tga", tga, d3dx::ImageFileKind::Tga, 0},
                 {"jpg", jpg, d3dx::ImageFileKind::Jpg, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image info, image;
        std::string error;
        ASSERT_TRUE(d3dx::ReadImageInfo(c.file.data(), c.file.size(), info, error)) << error;
        EXPECT_EQ(info.fileKind, c.kind);
        EXPECT_EQ(info.format, d3dx::kFormatR8G8B8);
        ASSERT_TRUE(d3dx::ReadImage(c.file.data(), c.file.size(), image, error)) << error;
        ASSERT_EQ(image.width, 3u);
        ASSERT_EQ(image.height, 2u);
        EXPECT_EQ(image.format, d3dx::kFormatA8R8G8B8);
        for (size_t i = 0; i < 6; ++i)
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(int(TexelAt(image, i) >> shift & 0xFF), int(kArgb[i] >> shift & 0xFF), c.tolerance)
                    << "texel " << i;
    }
    Image image;
    std::string error;
    const std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
    EXPECT_FALSE(d3dx::ReadImage(cut.data(), cut.size(), image, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageFileTest, RefusesJpegHuffmanTablesLongerThanTheirSymbols) {
    // A table announcing 17 codes of every length, 272 in all, where at most 256 symbols exist.
    std::vector<uint8_t> jpg = {0xFF, 0xD8, 0xFF, 0xC4};
    const size_t count = 16 * 17, length = 2 + 1 + 16 + count;
    jpg.push_back(uint8_t(length >> 8));
    jpg.push_back(uint8_t(length));
    jpg.push_back(0x10);
    jpg.insert(jpg.end(), 16, 17);
    for (size_t i = 0; i < count; ++i)
        jpg.push_back(uint8_t(i));
    jpg.insert(jpg.end(), {0xFF, 0xD9});
    Image image;
    std::string error;
    EXPECT_FALSE(d3dx::ReadImageInfo(jpg.data(), jpg.size(), image, error));
    EXPECT_FALSE(d3dx::ReadImage(jpg.data(), jpg.size(), image, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageFileTest, ColourKeyClearsMatchingTexels) {
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 128, 0, 0, 255, 255, 254, 0, 0, 255};
    std::vector<uint8_t> png;
    stbi_write_png_to_func(Append, &png, 4, 1, 4, rgba.data(), 16);
    Image image;
    std::string error;
    ASSERT_TRUE(d3dx::ReadImage(png.data(), png.size(), image, error)) << error;
    d3dx::ApplyColourKey(image, 0xFFFF0000);
    EXPECT_EQ(TexelAt(image, 0), 0u);         // opaque pure red
    EXPECT_EQ(TexelAt(image, 1), 0x80FF0000); // red with other alpha stays
    EXPECT_EQ(TexelAt(image, 2), 0xFF0000FF);
    EXPECT_EQ(TexelAt(image, 3), 0xFFFE0000);
}

// One 4x4 block of DXT1 colour: end points c0, c1 and the 2-bit indices of the 16 texels.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1, uint32_t indices) {
    std::vector<uint8_t> block(8);
    std::memcpy(block.data(), &c0, 2);
    std::memcpy(block.data() + 2, &c1, 2);
    std::memcpy(block.data() + 4, &indices, 4);
    return block;
}

Image DxtImage(uint32_t format, std::vector<uint8_t> block) {
    Image image;
    image.format = format;
    image.width = image.height = 4;
    image.texels = std::move(block);
    image.levels = {{4, 4, 0, image.texels.size()}};
    return image;
}

TEST(ImageFileTest, ColourKeyKeepsDxtCompressed) {
    constexpr uint16_t kRed = 0xF800, kBlue = 0x001F;
    // Texel 0 red (index 0), texel 1 blue (index 1), the rest a mix (index 2).
    const uint32_t indices = 0xAAAAAAA4;

    Image dxt1 = DxtImage(d3dx::kFormatDxt1, ColourBlock(kRed, kBlue, indices));
    d3dx::ApplyColourKey(dxt1, 0xFFFF0000);
    uint16_t c0, c1;
    uint32_t keyed;
    std::memcpy(&c0, dxt1.texels.data(), 2);
    std::memcpy(&c1, dxt1.texels.data() + 2, 2);
    std::memcpy(&keyed, dxt1.texels.data() + 4, 4);
    EXPECT_LE(c0, c1); // three-colour mode, which has a transparent index
    EXPECT_EQ(keyed & 3, 3u);
    EXPECT_EQ(keyed >> 2 & 3, 0u); // blue is now the first end point
    EXPECT_EQ(keyed >> 4 & 3, 2u);

    std::vector<uint8_t> dxt3Block(8, 0xFF);
    const auto colour = ColourBlock(kRed, kBlue, indices);
    dxt3Block.insert(dxt3Block.end(), colour.begin(), colour.end());
    Image dxt3 = DxtImage(d3dx::kFormatDxt3, dxt3Block);
    d3dx::ApplyColourKey(dxt3, 0xFFFF0000);
    EXPECT_EQ(dxt3.texels[0], 0xF0); // texel 0's nibble cleared, texel 1 kept
    EXPECT_EQ(dxt3.texels[1], 0xFF);

    std::vector<uint8_t> dxt5Block = {255, 255, 0, 0, 0, 0, 0, 0}; // every alpha 255
    dxt5Block.insert(dxt5Block.end(), colour.begin(), colour.end());
    Image dxt5 = DxtImage(d3dx::kFormatDxt5, dxt5Block);
    d3dx::ApplyColourKey(dxt5, 0xFFFF0000);
    uint64_t codes = 0;
    std::memcpy(&codes, dxt5.texels.data() + 2, 6);
    const uint32_t a0 = dxt5.texels[0], a1 = dxt5.texels[1];
    ASSERT_LE(a0, a1); // six-level mode: code 6 is 0, code 7 is 255
    auto alpha = [&](int texel) {
        const uint32_t code = codes >> (3 * texel) & 7;
        return code == 6   ? 0u
               : code == 7 ? 255u
               : code == 0 ? a0
               : code == 1 ? a1
                           : ((6 - code) * a0 + (code - 1) * a1) / 5;
    };
    EXPECT_EQ(alpha(0), 0u);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(alpha(i), 255u) << i;

    Image untouched = DxtImage(d3dx::kFormatDxt1, ColourBlock(kBlue, 0, 0));
    const auto before = untouched.texels;
    d3dx::ApplyColourKey(untouched, 0xFFFF0000);
    EXPECT_EQ(untouched.texels, before);
}

TEST(ImageFileTest, MipLevelsAreBoxFilteredOrCut) {
    Image image;
    image.format = d3dx::kFormatA8R8G8B8;
    image.width = 2;
    image.height = 2;
    const uint32_t texels[] = {0xFF000000, 0xFF0000FF, 0x00FF0000, 0xFFFFFFFF};
    image.texels.resize(16);
    std::memcpy(image.texels.data(), texels, 16);
    image.levels = {{2, 2, 0, 16}};
    d3dx::SetMipLevels(image, 5); // capped at the full chain
    ASSERT_EQ(image.mipLevels, 2u);
    EXPECT_EQ(TexelAt(image, 4), 0xBF804080u);
    d3dx::SetMipLevels(image, 1);
    EXPECT_EQ(image.mipLevels, 1u);
    EXPECT_EQ(image.texels.size(), 16u);
}

TEST(ImageFileTest, UncompressedFormatsBecomeArgb) {
    const auto file = dds_test::MakeDds({2, 1, 1, dds_test::kRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 4);
    Image image;
    std::string error;
    ASSERT_TRUE(d3dx::ReadImage(file.data(), file.size(), image, error)) << error;
    const uint16_t texels[] = {0xF800, 0x07FF};
    std::memcpy(image.texels.data(), texels, 4);
    d3dx::ConvertToArgb(image);
    EXPECT_EQ(image.format, d3dx::kFormatA8R8G8B8);
    EXPECT_EQ(TexelAt(image, 0), 0xFFFF0000);
    EXPECT_EQ(TexelAt(image, 1), 0xFF00FFFF);

    // One-byte formats read exactly their own texels, the last one included.
    struct OneByte {
        const char* name;
        dds_test::DdsSpec spec;
        uint32_t lastTexel;
    } oneByte[] = {{"L8", {3, 1, 1, 0x20000, 0, 8, 0xFF, 0, 0, 0}, 0xFF020202},
                   {"A8", {3, 1, 1, 0x2, 0, 8, 0, 0, 0, 0xFF}, 0x02000000}};
    for (const OneByte& c : oneByte) {
        SCOPED_TRACE(c.name);
        const auto small = dds_test::MakeDds(c.spec, 3);
        Image level;
        ASSERT_TRUE(d3dx::ReadImage(small.data(), small.size(), level, error)) << error;
        level.texels.shrink_to_fit();
        d3dx::ConvertToArgb(level);
        EXPECT_EQ(TexelAt(level, 2), c.lastTexel);
    }
}

} // namespace

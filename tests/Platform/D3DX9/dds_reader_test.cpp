/*
 * Tests the DDS reader on files that MakeDds builds in memory. A table of good files checks the
 * format, and the size and dimensions of each mip level. A cube map checks the face layout, a
 * table of damaged files checks refusal, and ReadDdsInfo is checked on a header with no texels.
 * MakeDds fills the texel bytes counting up from 0, so the last texel read shows whether the
 * reader took exactly the bytes that the chain needs.
 */
#include "Platform/D3DX9/Images/DdsReader.h"
#include "tests/Platform/D3DX9/dds_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace dds_test;
using d3dx::Image;

struct GoodCase {
    const char* name;
    DdsSpec spec;
    uint32_t format;
    // These byte counts are summed into the texel data that MakeDds appends.
    std::vector<size_t> levelBytes; // of one face
};

TEST(DdsReaderTest, ReadsFormatsMipChainsAndCubeMaps) {
    // Block formats round each level up to whole 4 × 4 blocks of 8 bytes (DXT1) or 16 (DXT5). For
    // example, DXT1 8 × 4 is 2 × 1 blocks, 16 bytes, and each smaller level still takes one block
    // of 8. Uncompressed levels are width × height × bytes per pixel with no row padding, so
    // RGB565 3 × 3 is 18.
    const GoodCase cases[] = {
        {"DXT1 with a full chain", Dxt(1, 8, 4, 4), d3dx::kFormatDxt1, {16, 8, 8, 8}},
        {"premultiplied DXT2", Dxt(2, 4, 4, 1), d3dx::kFormatDxt2, {16}},
        {"DXT5 non-square", Dxt(5, 16, 8, 2), d3dx::kFormatDxt5, {128, 32}},
        {"ARGB", Argb(4, 2, 3), d3dx::kFormatA8R8G8B8, {32, 8, 4}},
        {"XRGB", {2, 2, 1, kRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, d3dx::kFormatX8R8G8B8, {16}},
        {"RGB565", {3, 3, 1, kRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, d3dx::kFormatR5G6B5, {18}},
        {"A4R4G4B4", {2, 1, 1, kRgb | kAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}, d3dx::kFormatA4R4G4B4, {4}},
        {"luminance", {4, 4, 1, 0x20000, 0, 8, 0xFF, 0, 0, 0}, d3dx::kFormatL8, {16}},
        // Non-square chains: the short side stays 1 once it gets there, it never halves to 0.
        {"ARGB 4 x 1 full chain", Argb(4, 1, 3), d3dx::kFormatA8R8G8B8, {16, 8, 4}},
        {"DXT1 512 x 128 full chain",
         Dxt(1, 512, 128, 10),
         d3dx::kFormatDxt1,
         {32768, 8192, 2048, 512, 128, 32, 16, 8, 8, 8}},
        {"widest image", Argb(16384, 1, 1), d3dx::kFormatA8R8G8B8, {65536}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t total = 0;
        for (size_t bytes : c.levelBytes)
            total += bytes;
        const auto file = MakeDds(c.spec, total);
        Image image;
        std::string error;
        ASSERT_TRUE(d3dx::ReadDds(file.data(), file.size(), image, error)) << error;
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.mipLevels, c.levelBytes.size());
        ASSERT_EQ(image.levels.size(), c.levelBytes.size());
        for (size_t i = 0; i < c.levelBytes.size(); ++i) {
            EXPECT_EQ(image.levels[i].size, c.levelBytes[i]) << "level " << i;
            // Each level halves the base size but stops at 1, so 4 × 1 gives 4 × 1, 2 × 1 and 1 ×
            // 1.
            EXPECT_EQ(image.levels[i].width, std::max(1u, c.spec.width >> i)) << "level " << i;
            EXPECT_EQ(image.levels[i].height, std::max(1u, c.spec.height >> i)) << "level " << i;
        }
        // This equals total minus 1, modulo 256, only if the reader kept every texel byte.
        EXPECT_EQ(image.texels.back(), uint8_t(total - 1));
    }

    // 2 × 2 ARGB with 2 levels is 16 + 4 = 20 bytes per face, or 120 for six. Levels are stored
    // face by face, 12 in all.
    const auto cube = MakeDds(Argb(2, 2, 2, 0x200 | 0xFC00), 6 * 20);
    Image image;
    std::string error;
    ASSERT_TRUE(d3dx::ReadDds(cube.data(), cube.size(), image, error)) << error;
    EXPECT_TRUE(image.cubeMap);
    ASSERT_EQ(image.levels.size(), 12u);
    EXPECT_EQ(image.Level(1, 0).offset, 20u); // face 1 follows face 0's whole chain
    EXPECT_EQ(image.Level(5, 1).size, 4u);
}

TEST(DdsReaderTest, RefusesDamagedFiles) {
    // 8 × 8 DXT1 with 4 levels needs 32 + 8 + 8 + 8 = 56 texel bytes.
    const auto good = MakeDds(Dxt(1, 8, 8, 4), 32 + 8 + 8 + 8);
    struct BadCase {
        const char* name;
        std::vector<uint8_t> file;
    };
    // An 8 × 8 chain has only 4 levels, so 5 is too many, and 16385 is one past the widest image
    // that the good table accepts.
    std::vector<BadCase> cases = {
        {"empty", {}},
        {"only the signature", {'D', 'D', 'S', ' '}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"texels cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"too many mips", MakeDds(Dxt(1, 8, 8, 5), 200)},
        {"zero width", MakeDds(Dxt(1, 0, 8, 1), 64)},
        {"absurd size", MakeDds(Dxt(1, 0x10000000, 0x10000000, 1), 64)},
        {"one past the widest", MakeDds(Argb(16385, 1, 1), 65540)},
        {"unknown four-character code", MakeDds({4, 4, 1, kFourCC, 0x31304144, 0, 0, 0, 0, 0}, 64)},
        {"unknown masks", MakeDds({4, 4, 1, kRgb, 0, 32, 0xF, 0xF0, 0xF00, 0}, 64)},
        {"cube map with five faces", MakeDds(Argb(2, 2, 1, 0x200 | 0x7C00), 6 * 16)},
        {"volume", MakeDds(Argb(2, 2, 1, 0x200000), 64)},
    };
    cases.push_back({"bad header size", good});
    // Offset 4 holds the header size, which MakeDds writes as 124.
    cases.back().file[4] = 100;
    cases.push_back({"bad signature", good});
    cases.back().file[0] = 'X';
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        EXPECT_FALSE(d3dx::ReadDds(c.file.data(), c.file.size(), image, error));
        EXPECT_FALSE(error.empty());
        // A refused file leaves no texels in the image.
        EXPECT_TRUE(image.texels.empty());
    }
}

TEST(DdsReaderTest, InfoNeedsOnlyTheHeader) {
    // No texel bytes follow the header, which is enough for ReadDdsInfo, while ReadDds on the same
    // file must fail.
    const auto file = MakeDds(Dxt(3, 64, 32, 3), 0);
    Image info;
    std::string error;
    ASSERT_TRUE(d3dx::ReadDdsInfo(file.data(), file.size(), info, error)) << error;
    EXPECT_EQ(info.width, 64u);
    EXPECT_EQ(info.height, 32u);
    EXPECT_EQ(info.mipLevels, 3u);
    EXPECT_EQ(info.format, d3dx::kFormatDxt3);
    EXPECT_FALSE(d3dx::ReadDds(file.data(), file.size(), info, error));
}

} // namespace

// The damage looks written for the engine's fixed names: every texture its tables load exists, the blends over
// damaged models read as scorched, cracked and holed surfaces that tile, and the ground marks are ragged patches.
#include "tools/content/art/DamageTextures.h"

#include "Zelkor/units/ZDamageTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

constexpr uint32_t Size = 64;

float Alpha(uint32_t pixel) {
    return float(pixel >> 24) / 255.0f;
}

float Brightness(uint32_t pixel) {
    return (float((pixel >> 16) & 0xFF) + float((pixel >> 8) & 0xFF) + float(pixel & 0xFF)) / (3.0f * 255.0f);
}

TEST(DamageLookTest, EveryTextureTheEngineLoadsIsWritten) {
    std::set<std::string> written;
    for (const auto& [name, bytes] : DamageTextureFiles()) {
        written.insert(name);
        EXPECT_EQ(bytes.substr(0, 4), "DDS ") << name;
    }
    const std::pair<ZDamageKind, const char*> tables[] = {
        {ZDamageKind::BuildingsBlend, "buildings_blend"}, {ZDamageKind::VehiclesBlend, "vehicles_blend"},
        {ZDamageKind::UnderBuilding, "underbuilding"},    {ZDamageKind::UnderScenography, "underscenography"},
        {ZDamageKind::UnderVehicles, "undervehicles"},    {ZDamageKind::Blast, "blast"}};
    size_t expected = 0;
    for (const auto& [kind, stem] : tables)
        for (int32_t i = 0; i < ZDamageTextures::Count(kind); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Textures/Damage_%s_%.2d.dds", stem, i + 1);
            EXPECT_TRUE(written.count(name)) << name;
            ++expected;
        }
    EXPECT_EQ(written.size(), expected) << "no texture the engine never loads";
}

// A blend covers the whole model: opaque everywhere, tiling across its edges, with dark cracks and holes over a
// mottled burned ground, and each variant its own.
TEST(DamageLookTest, BlendsAreScorchedCrackedAndHoledSurfacesThatTile) {
    for (const DamageLook look : {DamageLook::BuildingBlend, DamageLook::VehicleBlend}) {
        SCOPED_TRACE(int(look));
        const std::vector<uint32_t> pixels = DamagePixels(look, Size, 7);
        ASSERT_EQ(pixels.size(), size_t(Size) * Size);
        size_t black = 0;
        float sum = 0.0f, squares = 0.0f, inside = 0.0f, seam = 0.0f;
        for (uint32_t y = 0; y < Size; ++y)
            for (uint32_t x = 0; x < Size; ++x) {
                const uint32_t p = pixels[size_t(y) * Size + x];
                EXPECT_EQ(Alpha(p), 1.0f);
                const float b = Brightness(p);
                black += b < 0.04f ? 1 : 0;
                sum += b;
                squares += b * b;
                const float right = Brightness(pixels[size_t(y) * Size + (x + 1) % Size]);
                (x + 1 == Size ? seam : inside) += std::abs(b - right);
            }
        const float count = float(Size) * Size, mean = sum / count;
        const float spread = std::sqrt(squares / count - mean * mean);
        EXPECT_LT(mean, 0.35f) << "scorched dark";
        EXPECT_GT(spread, 0.04f) << "mottled, not a flat colour";
        const float share = float(black) / count;
        EXPECT_GT(share, 0.03f) << "cracks and holes";
        EXPECT_LT(share, 0.4f) << "still a surface";
        EXPECT_LT(seam / float(Size), 3.0f * inside / (count - float(Size))) << "no seam where the texture repeats";
        EXPECT_NE(DamagePixels(look, Size, 8), pixels) << "variants differ";
    }
}

// A ground mark is a patch with a ragged edge: covered in the middle, clear at the corners, and its reach varies
// around it; a blast's core is darker than burned ground's.
TEST(DamageLookTest, GroundMarksArePatchesWithRaggedEdges) {
    float cores[2] = {};
    for (const DamageLook look : {DamageLook::Ground, DamageLook::Blast}) {
        SCOPED_TRACE(int(look));
        const std::vector<uint32_t> pixels = DamagePixels(look, Size, 3);
        const auto at = [&](float u, float v) {
            const uint32_t x = std::min(uint32_t(u * Size), Size - 1), y = std::min(uint32_t(v * Size), Size - 1);
            return pixels[size_t(y) * Size + x];
        };
        EXPECT_GT(Alpha(at(0.5f, 0.5f)), 0.8f);
        for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {0.99f, 0.0f}, {0.0f, 0.99f}, {0.99f, 0.99f}})
            EXPECT_EQ(Alpha(at(u, v)), 0.0f);
        float shortest = 1.0f, longest = 0.0f;
        for (int ray = 0; ray < 32; ++ray) {
            const float angle = float(ray) * 6.2831853f / 32.0f;
            float reach = 0.0f;
            while (reach < 0.99f &&
                   Alpha(at(0.5f + 0.5f * reach * std::cos(angle), 0.5f + 0.5f * reach * std::sin(angle))) > 0.5f)
                reach += 0.01f;
            shortest = std::min(shortest, reach);
            longest = std::max(longest, reach);
        }
        EXPECT_GT(longest - shortest, 0.12f) << "a ragged edge, not a disc";
        cores[look == DamageLook::Blast ? 1 : 0] = Brightness(at(0.5f, 0.5f));
    }
    EXPECT_LT(cores[1], cores[0]);
}

} // namespace

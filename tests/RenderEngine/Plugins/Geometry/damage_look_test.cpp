// The damage looks written for the engine's fixed names: every texture its tables load exists, the blends over
// destroyed models burn each paint of the atlas in its cell, cracked and holed, and the ground marks are ragged
// patches.
#include "tools/content/art/DamageTextures.h"
#include "tools/content/models/ModelBuilder.h"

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

// A blend covers the whole model and is laid out as the paint atlas: opaque everywhere, dark, with cracks and holes,
// and each cell of the atlas burned from its own paint: darker than the paint, a pale paint still paler than a dark
// one, the olive's green gone. Each variant is its own.
TEST(DamageLookTest, BlendsBurnEachPaintOfTheAtlasInItsCell) {
    const std::vector<uint32_t> paint = PaintAtlas(Size, AtlasSeed);
    const uint32_t cell = Size / AtlasCells;
    // The mean brightness and green lead over blue of one cell of the image, inside its edges.
    const auto cellMean = [cell](const std::vector<uint32_t>& pixels, Paint which, bool greenLead) {
        const uint32_t left = (uint32_t(which) % AtlasCells) * cell, top = (uint32_t(which) / AtlasCells) * cell;
        float sum = 0.0f;
        for (uint32_t y = top + 2; y < top + cell - 2; ++y)
            for (uint32_t x = left + 2; x < left + cell - 2; ++x) {
                const uint32_t p = pixels[size_t(y) * Size + x];
                sum += greenLead ? float(int((p >> 8) & 0xFF) - int(p & 0xFF)) / 255.0f : Brightness(p);
            }
        return sum / float((cell - 4) * (cell - 4));
    };
    for (const DamageLook look : {DamageLook::BuildingBlend, DamageLook::VehicleBlend}) {
        SCOPED_TRACE(int(look));
        const std::vector<uint32_t> pixels = DamagePixels(look, Size, 7);
        ASSERT_EQ(pixels.size(), size_t(Size) * Size);
        size_t black = 0;
        float sum = 0.0f;
        for (const uint32_t p : pixels) {
            EXPECT_EQ(Alpha(p), 1.0f);
            black += Brightness(p) < 0.04f ? 1 : 0;
            sum += Brightness(p);
        }
        const float count = float(Size) * Size;
        EXPECT_LT(sum / count, 0.3f) << "burned dark";
        const float share = float(black) / count;
        EXPECT_GT(share, 0.01f) << "cracks and holes";
        EXPECT_LT(share, 0.4f) << "still a surface";
        for (uint32_t which = 0; which < AtlasCells * AtlasCells; ++which)
            EXPECT_LT(cellMean(pixels, Paint(which), false), cellMean(paint, Paint(which), false)) << "paint " << which;
        EXPECT_GT(cellMean(pixels, Paint::White, false), cellMean(pixels, Paint::Rubber, false) + 0.05f)
            << "a pale paint burns paler than a dark one";
        EXPECT_LT(cellMean(pixels, Paint::Olive, true), cellMean(paint, Paint::Olive, true) * 0.5f)
            << "the olive's green burned off";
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

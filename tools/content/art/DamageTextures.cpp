#include "tools/content/art/DamageTextures.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/TerrainTextures.h"
#include "tools/content/models/ModelBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// The ground marks' size; the blends take the paint atlas's, whose cells they follow.
constexpr uint32_t Size = 64;
constexpr float Turn = 6.2831853f;

struct ShadeColour {
    float R, G, B;
};

ShadeColour MixShade(const ShadeColour& a, const ShadeColour& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

uint32_t PackShade(const ShadeColour& c, float alpha) {
    const auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return channel(alpha) << 24 | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

// A value in [0, 1) from a counter and the seed.
float Hash(uint32_t n, uint32_t seed) {
    uint32_t h = seed * 0x85EBCA77u;
    h ^= h >> 13;
    h = (h + n) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return float(h & 0xFFFFFFu) / float(0x1000000u);
}

// How near a texel lies to a contour line of the noise: 1 on the line, 0 from `width` away. Contour lines of smooth
// noise meander and branch like cracks.
float Crack(float noise, float level, float width) {
    return std::clamp(1.0f - std::abs(noise - level) / width, 0.0f, 1.0f);
}

// A hole punched through the surface: its centre, radius and how ragged its edge is.
struct Hole {
    float X, Y, Radius, Ragged;
};

std::vector<Hole> Holes(uint32_t count, float smallest, float largest, uint32_t seed) {
    std::vector<Hole> holes;
    for (uint32_t i = 0; i < count; ++i)
        holes.push_back({Hash(4 * i, seed), Hash(4 * i + 1, seed),
                         smallest + (largest - smallest) * Hash(4 * i + 2, seed), 0.2f + 0.3f * Hash(4 * i + 3, seed)});
    return holes;
}

// How far inside the nearest hole a texel lies, in the hole's radii measured across the texture's wrapped edges
// (below 1 inside, 1 to 1.5 on its torn rim), with its edge broken by the noise.
float HoleDistance(const std::vector<Hole>& holes, float u, float v, float noise) {
    float nearest = 10.0f;
    for (const Hole& h : holes) {
        float dx = std::abs(u - h.X), dy = std::abs(v - h.Y);
        dx = std::min(dx, 1.0f - dx);
        dy = std::min(dy, 1.0f - dy);
        const float d = std::sqrt(dx * dx + dy * dy) / h.Radius;
        nearest = std::min(nearest, d * (1.0f + h.Ragged * (noise - 0.5f) * 2.0f));
    }
    return nearest;
}

// A burned look laid out as the paint atlas, cell for cell, so that a model textured from the atlas burns as itself:
// each paint charred to a dark, greyed ghost of its colour (a white lamp to pale ash, olive to dark soot), with rust
// where the paint burned off, pale ash in the hottest spots, cracks along noise contours and holes with rims of burned
// edge.
struct CharredLook {
    float Ghost;      // how much of the paint's colour the soot keeps
    float Grey;       // how much of that is greyed
    ShadeColour Rust, Ash, Rim;
    float RustFrom;   // the broad noise above which rust shows
    float CrackWidth;
    uint32_t HoleCount;
    float SmallestHole, LargestHole;
};

std::vector<uint32_t> Charred(const CharredLook& look, uint32_t size, uint32_t seed) {
    const std::vector<uint32_t> paint = PaintAtlas(size, AtlasSeed);
    const std::vector<float> broad = TilingNoise(size, 4, 4, seed);
    const std::vector<float> veins = TilingNoise(size, 3, 3, seed + 1);
    const std::vector<float> fine = TilingNoise(size, 16, 2, seed + 2);
    const std::vector<Hole> holes = Holes(look.HoleCount, look.SmallestHole, look.LargestHole, seed + 3);
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            const ShadeColour painted{float((paint[i] >> 16) & 0xFF) / 255.0f, float((paint[i] >> 8) & 0xFF) / 255.0f,
                                      float(paint[i] & 0xFF) / 255.0f};
            const float grey = (painted.R + painted.G + painted.B) / 3.0f;
            const float soot = look.Ghost * (0.7f + 0.6f * broad[i]);
            ShadeColour c = MixShade({painted.R * soot, painted.G * soot, painted.B * soot},
                                     {grey * soot, grey * soot, grey * soot}, look.Grey);
            c = MixShade(c, look.Rust, (broad[i] - look.RustFrom) * 5.0f);
            c = MixShade(c, look.Ash, (fine[i] - 0.74f) * 4.0f);
            const float crack =
                std::max(Crack(veins[i], 0.5f, look.CrackWidth), 0.7f * Crack(broad[i], 0.62f, look.CrackWidth * 0.7f));
            c = MixShade(c, {0.02f, 0.02f, 0.02f}, crack);
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            const float hole = HoleDistance(holes, u, v, fine[i]);
            if (hole < 1.0f)
                c = MixShade({0.01f, 0.01f, 0.01f}, look.Rim, (hole - 0.8f) * 2.0f);
            else if (hole < 1.5f)
                c = MixShade(look.Rim, c, (hole - 1.0f) * 2.0f);
            pixels[i] = PackShade(c, 1.0f);
        }
    return pixels;
}

// Burned ground: a ragged scorched patch that fades out toward its edge, speckled with debris; a blast adds a dark
// crater core and rays thrown out from it.
std::vector<uint32_t> GroundMark(bool blast, uint32_t size, uint32_t seed) {
    const std::vector<float> edge = TilingNoise(size, 4, 3, seed);
    const std::vector<float> fine = TilingNoise(size, 16, 2, seed + 1);
    const float rays = 5.0f + std::floor(Hash(0, seed) * 5.0f), twist = Hash(1, seed) * Turn;
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            float reach = 0.62f + 0.3f * (edge[i] - 0.5f) * 2.0f;
            if (blast)
                reach += 0.18f * std::pow(std::abs(std::sin(std::atan2(dy, dx) * rays * 0.5f + twist)), 6.0f);
            const float cover = std::clamp((reach - d) * 4.0f, 0.0f, 0.95f);
            ShadeColour c = MixShade({0.05f, 0.045f, 0.04f}, {0.22f, 0.17f, 0.12f}, d / std::max(reach, 0.1f) + fine[i] * 0.3f);
            if (blast)
                c = MixShade({0.015f, 0.012f, 0.01f}, c, (d - 0.12f) * 5.0f);
            const float debris = fine[i] > 0.72f ? (fine[i] - 0.72f) * 6.0f : 0.0f;
            c = MixShade(c, {0.38f, 0.35f, 0.3f}, debris);
            pixels[i] = PackShade(c, cover);
        }
    return pixels;
}

} // namespace

std::vector<uint32_t> DamagePixels(DamageLook look, uint32_t size, uint32_t seed) {
    switch (look) {
    case DamageLook::BuildingBlend:
        // Plaster, brick and timber: soot-stained but still their own shades, many cracks, a few holes knocked
        // through.
        return Charred({0.45f, 0.5f, {0.3f, 0.2f, 0.14f}, {0.55f, 0.53f, 0.5f}, {0.33f, 0.2f, 0.12f}, 0.7f, 0.035f, 3,
                        0.05f, 0.11f},
                       size, seed);
    case DamageLook::VehicleBlend:
        // Steel: the paint gone to soot, rust where it blistered off, shrapnel holes with torn rims.
        return Charred({0.3f, 0.6f, {0.3f, 0.14f, 0.06f}, {0.42f, 0.4f, 0.38f}, {0.55f, 0.3f, 0.12f}, 0.66f, 0.018f, 7,
                        0.025f, 0.07f},
                       size, seed);
    case DamageLook::Ground:
        return GroundMark(false, size, seed);
    case DamageLook::Blast:
        return GroundMark(true, size, seed);
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> DamageTextureFiles() {
    // The engine's tables: file kind, entries, look.
    const struct {
        const char* Kind;
        int32_t Count;
        DamageLook Look;
    } tables[] = {{"buildings_blend", 3, DamageLook::BuildingBlend}, {"vehicles_blend", 4, DamageLook::VehicleBlend},
                  {"underbuilding", 3, DamageLook::Ground},          {"underscenography", 3, DamageLook::Ground},
                  {"undervehicles", 3, DamageLook::Ground},          {"blast", 6, DamageLook::Blast}};
    std::vector<std::pair<std::string, std::string>> files;
    uint32_t seed = 101;
    for (const auto& table : tables)
        for (int32_t n = 1; n <= table.Count; ++n) {
            // The blends follow the paint atlas's cells at its size.
            const bool blend = table.Look == DamageLook::BuildingBlend || table.Look == DamageLook::VehicleBlend;
            const uint32_t side = blend ? AtlasSize : Size;
            files.emplace_back("Textures/Damage_" + std::string(table.Kind) + "_0" + std::to_string(n) + ".dds",
                               WriteDds(side, side, DamagePixels(table.Look, side, seed++)));
        }
    return files;
}

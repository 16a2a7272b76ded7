#include "tools/content/art/EngineTextures.h"

#include "tools/content/art/DamageTextures.h"
#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/InfoBarArt.h"
#include "Zelkor/units/ZInfoBarCells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

uint32_t Argb(float a, float r, float g, float b) {
    const auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// A square of the colour whose alpha is the shape's cover at each pixel (distance from the centre, 0 to 1 at the
// edge midpoints).
template <class Cover> std::vector<uint32_t> Shape(uint32_t size, float r, float g, float b, Cover cover) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            pixels[size_t(y) * size + x] = Argb(cover(dx, dy, std::sqrt(dx * dx + dy * dy)), r, g, b);
        }
    return pixels;
}

std::vector<uint32_t> Disc(uint32_t size, float r, float g, float b) {
    return Shape(size, r, g, b, [](float, float, float d) { return std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f); });
}

// A disc of light cover, a special option's marker under its ring: the ground aimed at shows through it.
std::vector<uint32_t> Wash(uint32_t size, float r, float g, float b) {
    return Shape(size, r, g, b, [](float, float, float d) { return 0.3f * std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f); });
}

std::vector<uint32_t> Ring(uint32_t size, float r, float g, float b) {
    return Shape(size, r, g, b,
                 [](float, float, float d) { return std::clamp(1.0f - std::abs(d - 0.8f) * 8.0f, 0.0f, 1.0f); });
}

// The weapon-range ring's band, white for the ring's colour to tint: the ring lays its texture diagonally across its
// width, (0, 0) at the outer edge and (1, 1) at the inner one, so the cover follows u + v. A solid line at the outer
// edge, then a glow fading towards the inside.
std::vector<uint32_t> RangeRing(uint32_t size) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float across = (float(x) + float(y) + 1.0f) / (2.0f * float(size));
            const float cover = across < 0.2f ? 1.0f : 0.6f * (1.0f - across) / 0.8f;
            pixels[size_t(y) * size + x] = Argb(cover, 1.0f, 1.0f, 1.0f);
        }
    return pixels;
}

// A disc with a cross through it, as a mine's mark.
std::vector<uint32_t> MineMark(uint32_t size, float r, float g, float b) {
    return Shape(size, r, g, b, [](float dx, float dy, float d) {
        const bool cross = std::abs(dx - dy) < 0.15f || std::abs(dx + dy) < 0.15f;
        return d < 0.9f && (d > 0.7f || cross) ? 1.0f : 0.0f;
    });
}

// Grey stones of a few shades.
std::vector<uint32_t> Asphalt(uint32_t size) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    uint32_t seed = 12345u;
    for (uint32_t& pixel : pixels) {
        seed = seed * 1103515245u + 12345u;
        const float shade = 0.3f + 0.12f * float((seed >> 16) % 8) / 7.0f;
        pixel = Argb(1.0f, shade, shade, shade * 1.05f);
    }
    return pixels;
}

// The sky around: deep blue overhead, pale at the horizon, grey-green below it.
std::array<std::vector<uint32_t>, 6> SkyCube(uint32_t size) {
    std::array<std::vector<uint32_t>, 6> faces;
    for (uint32_t face = 0; face < 6; ++face) {
        faces[face].resize(size_t(size) * size);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const float s = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
                const float t = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
                // The height of the direction through the pixel over its length: +y is face 2, -y face 3; the
                // side faces' rows run downwards.
                const float up = face == 2 ? 1.0f : face == 3 ? -1.0f : -t;
                const float height = up / std::sqrt(1.0f + s * s + t * t);
                const float sky = std::clamp(height, 0.0f, 1.0f);
                const uint32_t colour = height >= 0.0f
                                            ? Argb(1.0f, 0.75f - 0.45f * sky, 0.85f - 0.35f * sky, 0.95f - 0.1f * sky)
                                            : Argb(1.0f, 0.45f, 0.5f, 0.45f);
                faces[face][size_t(y) * size + x] = colour;
            }
    }
    return faces;
}

// A face of the sky box that the water reflects: deep blue high up, pale toward the bottom. `up` gives how high a
// texel lies on the face, from -1 at its lower edge to 1 at its upper one, as the box maps the face's texture.
// The tracers' and the rain drops' sprite: a bright line along the texture's width, which both lay along their
// streak from its tail (u = 0) to its head (u = 1), fading toward the texture's upper and lower edges and at its
// ends. The tracers take their half-width from the texture's height against its width: 8 of 64 makes a streak 0.4
// wide, as thin as a round's trace reads at the game's zoom.
constexpr uint32_t StreakWidth = 64, StreakHeight = 8;
std::vector<uint32_t> Streak() {
    std::vector<uint32_t> pixels(size_t(StreakWidth) * StreakHeight);
    for (uint32_t y = 0; y < StreakHeight; ++y)
        for (uint32_t x = 0; x < StreakWidth; ++x) {
            const float along = (float(x) + 0.5f) / float(StreakWidth) * 2.0f - 1.0f;
            const float across = (float(y) + 0.5f) / float(StreakHeight) * 2.0f - 1.0f;
            const float cover = std::clamp((1.0f - std::abs(across)) * 2.0f, 0.0f, 1.0f) *
                                std::clamp((1.0f - std::abs(along)) * 8.0f, 0.0f, 1.0f);
            pixels[size_t(y) * StreakWidth + x] = Argb(cover, 1.0f, 0.97f, 0.85f);
        }
    return pixels;
}

// A scorched patch: soot black in the middle, thinning to nothing at a ragged edge; the blast marks' texture.
std::vector<uint32_t> Scorch(uint32_t size) {
    return Shape(size, 0.08f, 0.07f, 0.06f, [](float dx, float dy, float d) {
        const float ragged = 0.8f + 0.12f * std::sin(std::atan2(dy, dx) * 7.0f);
        return std::clamp((ragged - d) * 3.0f, 0.0f, 0.9f);
    });
}

std::vector<uint32_t> SkyFace(uint32_t size, float (*up)(float u, float v)) {
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            const float sky = std::clamp((up(u, v) + 1.0f) * 0.5f, 0.0f, 1.0f);
            pixels[size_t(y) * size + x] = Argb(1.0f, 0.75f - 0.45f * sky, 0.85f - 0.35f * sky, 0.95f - 0.1f * sky);
        }
    return pixels;
}

} // namespace

std::vector<std::pair<std::string, std::string>> EngineTextureFiles() {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Textures/info_bar.dds", WriteDds(ZInfoBarCells::TextureWidth, ZInfoBarCells::TextureHeight, InfoBarAtlas())},
        {"Textures/decals/Round.dds", WriteDds(64, 64, Disc(64, 1.0f, 1.0f, 1.0f))},
        {"Textures/rangedecal.dds", WriteDds(32, 32, RangeRing(32))},
        {"Textures/tracerbullet.dds", WriteDds(StreakWidth, StreakHeight, Streak())},
        {"Textures/terrain/blast.dds", WriteDds(64, 64, Scorch(64))},
        {"Textures/crate-norm.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF8080FF, 0xFF8080FF))},
        {"Textures/skycube.dds", WriteCubeDds(32, SkyCube(32))},
        {"Textures/sky_top.dds", WriteDds(32, 32, SkyFace(32, [](float, float) { return 1.0f; }))},
        {"Textures/sky_left.dds", WriteDds(32, 32, SkyFace(32, [](float u, float) { return 2.0f * u - 1.0f; }))},
        {"Textures/sky_right.dds", WriteDds(32, 32, SkyFace(32, [](float u, float) { return 1.0f - 2.0f * u; }))},
        {"Textures/sky_front.dds", WriteDds(32, 32, SkyFace(32, [](float, float v) { return 2.0f * v - 1.0f; }))},
        {"Textures/sky_back.dds", WriteDds(32, 32, SkyFace(32, [](float, float v) { return 1.0f - 2.0f * v; }))},
        {"Textures/Objects/m_mine.dds", WriteDds(32, 32, MineMark(32, 0.9f, 0.2f, 0.1f))},
        {"Textures/Objects/v_mine.dds", WriteDds(32, 32, MineMark(32, 0.95f, 0.6f, 0.1f))},
        {"Textures/terrain/road_asfalt_01.dds", WriteDds(64, 64, Asphalt(64))},
        {"Textures/terrain/road_asfalt_01-norm.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF8080FF, 0xFF8080FF))},
        {"Textures/terrain/road_asfalt_01-spec.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF202020, 0xFF202020))},
        {"Textures/terrain/grass_04-norm.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF8080FF, 0xFF8080FF))},
        {"Textures/terrain/grass_04-spec.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF181818, 0xFF181818))},
        {"GUI/dxGUI/default.dds", WriteDds(64, 64, CheckerPixels(64, 64, 32, 0xFF40505C, 0xFF5A6A78))},
    };
    const struct {
        const char* Kind;
        float R, G, B;
    } markers[] = {{"sentrygun", 0.2f, 0.9f, 0.3f},
                   {"AirStrike", 0.95f, 0.3f, 0.2f},
                   {"LongRangeMissileme", 0.95f, 0.6f, 0.1f},
                   {"LaserBomb", 0.9f, 0.2f, 0.9f},
                   {"SatelliteReconnaissanceme", 0.3f, 0.6f, 0.95f}};
    for (const auto& marker : markers) {
        files.emplace_back("Textures/decals/" + std::string(marker.Kind) + "_up.dds",
                           WriteDds(32, 32, Ring(32, marker.R, marker.G, marker.B)));
        files.emplace_back("Textures/decals/" + std::string(marker.Kind) + "_lw.dds",
                           WriteDds(32, 32, Wash(32, marker.R * 0.5f, marker.G * 0.5f, marker.B * 0.5f)));
    }
    for (auto& file : DamageTextureFiles())
        files.push_back(std::move(file));
    return files;
}

#include "tools/content/art/TerrainTextures.h"

#include "tools/content/art/DdsWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// A lattice value in [0, 1) from its cell and the seed.
float Lattice(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFFu) / float(0x1000000u);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

struct Colour {
    float R, G, B;
};

Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

uint32_t Pack(const Colour& c) {
    const auto channel = [](float v) { return uint32_t(std::clamp(std::lround(v * 255.0f), 0l, 255l)); };
    return 0xFF000000u | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
}

// One kind of ground: a dark and a light colour over the broad noise, and a speckle colour over fine noise where it
// passes a threshold (stones in dirt, flowers or dry blades in grass, pebbles in sand, lichen on rock).
struct Ground {
    const char* Name;
    Colour Dark, Light, Speckle;
    uint32_t Cells, Seed;
    float SpeckleAbove, Bumps;
};

std::vector<uint32_t> Colours(const Ground& g, const std::vector<float>& broad, const std::vector<float>& fine) {
    std::vector<uint32_t> pixels(broad.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        Colour c = Mix(g.Dark, g.Light, std::clamp(broad[i] * 0.7f + fine[i] * 0.3f, 0.0f, 1.0f));
        if (fine[i] > g.SpeckleAbove)
            c = Mix(c, g.Speckle, std::min(1.0f, (fine[i] - g.SpeckleAbove) * 8.0f));
        pixels[i] = Pack(c);
    }
    return pixels;
}

// Normals of the height field, x and y in red and green around 128, up in blue.
std::vector<uint32_t> Normals(const std::vector<float>& height, uint32_t size, float bumps) {
    std::vector<uint32_t> pixels(height.size());
    const auto at = [&](uint32_t x, uint32_t y) { return height[size_t(y % size) * size + x % size]; };
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float dx = (at(x + size - 1, y) - at(x + 1, y)) * bumps;
            const float dy = (at(x, y + size - 1) - at(x, y + 1)) * bumps;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const auto channel = [](float n) { return uint32_t(std::lround(127.5f + 127.0f * n)); };
            pixels[size_t(y) * size + x] =
                0xFF000000u | channel(dx / length) << 16 | channel(dy / length) << 8 | channel(1.0f / length);
        }
    return pixels;
}

// A frozen pond to lay over the ground as a decal, stretched once across it: white-grey ice, a little blue where it is
// clear, with frost and snow in streaks, on a round sheet whose ragged edge fades out through the alpha; its normal map
// the streaks' faint ridges, its specular map a dull sheen (ice under frost, not a mirror of the sky as water is).
void AddFrozenPond(std::vector<std::pair<std::string, std::string>>& files) {
    constexpr uint32_t Size = 256;
    const std::vector<float> broad = TilingNoise(Size, 4, 4, 83);
    const std::vector<float> streaks = TilingNoise(Size, 16, 3, 89);
    const Colour clear{0.62f, 0.70f, 0.76f}, frosted{0.84f, 0.88f, 0.91f}, frost{0.97f, 0.98f, 1.0f};
    std::vector<uint32_t> pixels(size_t(Size) * Size);
    for (uint32_t y = 0; y < Size; ++y)
        for (uint32_t x = 0; x < Size; ++x) {
            const size_t i = size_t(y) * Size + x;
            Colour c = Mix(clear, frosted, std::clamp(broad[i] * 1.4f - 0.2f, 0.0f, 1.0f));
            if (streaks[i] > 0.55f)
                c = Mix(c, frost, std::min(1.0f, (streaks[i] - 0.55f) * 5.0f));
            const float dx = (float(x) + 0.5f) / float(Size) - 0.5f, dy = (float(y) + 0.5f) / float(Size) - 0.5f;
            const float edge = 0.42f + 0.06f * broad[i];
            const float alpha = std::clamp((edge - std::sqrt(dx * dx + dy * dy)) * 40.0f, 0.0f, 1.0f);
            pixels[i] = (Pack(c) & 0x00FFFFFFu) | uint32_t(std::lround(alpha * 255.0f)) << 24;
        }
    files.emplace_back("Textures/terrain/frozen_pond.dds", WriteDds(Size, Size, pixels));
    files.emplace_back("Textures/terrain/frozen_pond-norm.dds", WriteDds(Size, Size, Normals(streaks, Size, 0.5f)));
    files.emplace_back("Textures/terrain/frozen_pond-spec.dds",
                       WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF303438, 0xFF303438)));
}

} // namespace

std::vector<float> TilingNoise(uint32_t size, uint32_t cells, uint32_t octaves, uint32_t seed) {
    std::vector<float> field(size_t(size) * size, 0.0f);
    float amplitude = 1.0f, total = 0.0f;
    for (uint32_t octave = 0; octave < octaves; ++octave, cells *= 2, amplitude *= 0.5f) {
        const uint32_t n = std::clamp(cells, 1u, size);
        const float cell = float(size) / float(n);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const float fx = float(x) / cell, fy = float(y) / cell;
                const uint32_t x0 = uint32_t(fx) % n, y0 = uint32_t(fy) % n;
                const uint32_t x1 = (x0 + 1) % n, y1 = (y0 + 1) % n;
                const float tx = Smooth(fx - std::floor(fx)), ty = Smooth(fy - std::floor(fy));
                const uint32_t s = seed + octave * 7919u;
                const float top = Lattice(x0, y0, s) + (Lattice(x1, y0, s) - Lattice(x0, y0, s)) * tx;
                const float bottom = Lattice(x0, y1, s) + (Lattice(x1, y1, s) - Lattice(x0, y1, s)) * tx;
                field[size_t(y) * size + x] += amplitude * (top + (bottom - top) * ty);
            }
        total += amplitude;
    }
    for (float& v : field)
        v /= total;
    return field;
}

std::vector<std::pair<std::string, std::string>> TerrainTextureFiles() {
    const Ground grounds[] = {
        {"grass", {0.20f, 0.33f, 0.12f}, {0.38f, 0.52f, 0.20f}, {0.62f, 0.60f, 0.30f}, 4, 11, 0.78f, 3.0f},
        {"dirt", {0.30f, 0.22f, 0.14f}, {0.50f, 0.39f, 0.26f}, {0.62f, 0.58f, 0.52f}, 6, 23, 0.80f, 5.0f},
        {"rock", {0.33f, 0.32f, 0.30f}, {0.58f, 0.56f, 0.52f}, {0.36f, 0.42f, 0.28f}, 3, 37, 0.82f, 9.0f},
        {"sand", {0.66f, 0.56f, 0.38f}, {0.84f, 0.75f, 0.55f}, {0.55f, 0.47f, 0.36f}, 5, 51, 0.84f, 2.0f},
        {"snow", {0.78f, 0.81f, 0.86f}, {0.95f, 0.96f, 0.98f}, {0.60f, 0.64f, 0.70f}, 5, 67, 0.88f, 1.5f},
    };
    constexpr uint32_t Size = TerrainTextureSize;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Ground& g : grounds) {
        const std::vector<float> broad = TilingNoise(Size, g.Cells, 4, g.Seed);
        const std::vector<float> fine = TilingNoise(Size, 32, 2, g.Seed + 1);
        const std::string stem = std::string("Textures/terrain/") + g.Name;
        files.emplace_back(stem + ".dds", WriteDds(Size, Size, Colours(g, broad, fine)));
        files.emplace_back(stem + "-norm.dds", WriteDds(Size, Size, Normals(fine, Size, g.Bumps)));
        files.emplace_back(stem + "-spec.dds", WriteDds(4, 4, CheckerPixels(4, 4, 4, 0xFF141414, 0xFF141414)));
    }
    AddFrozenPond(files);
    return files;
}

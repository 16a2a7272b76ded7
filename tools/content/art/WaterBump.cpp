#include "tools/content/art/WaterBump.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float WaterTurn = 6.2831853f;

// One ripple: whole turns across the map each way (so that the map repeats), a phase and a height.
struct Ripple {
    int32_t TurnsX, TurnsY;
    float Phase, Height;
};

// Ripples spread around one wind, their heights falling with their number of turns, from a fixed seed: the same map
// on every build.
std::vector<Ripple> Ripples() {
    std::vector<Ripple> ripples;
    uint32_t seed = 0x5EA5u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    constexpr int32_t Count = 28;
    for (int32_t i = 0; i < Count; ++i) {
        const float turns = 3.0f + 11.0f * next();
        const float angle = 0.35f + 2.2f * (next() - 0.5f);
        const auto x = int32_t(std::lround(turns * std::cos(angle)));
        const auto y = int32_t(std::lround(turns * std::sin(angle)));
        if (x == 0 && y == 0)
            continue;
        ripples.push_back({x, y, WaterTurn * next(), 1.0f / std::pow(std::hypot(float(x), float(y)), 1.5f)});
    }
    return ripples;
}

} // namespace

std::vector<uint32_t> WaterBumpPixels(uint32_t size) {
    const std::vector<Ripple> ripples = Ripples();
    // The slopes of the summed ripples at every texel.
    std::vector<float> slopeX(size_t(size) * size), slopeY(size_t(size) * size);
    float steepest = 0.0f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float u = float(x) / float(size), v = float(y) / float(size);
            float sx = 0.0f, sy = 0.0f;
            for (const Ripple& r : ripples) {
                const float slope =
                    r.Height * std::cos(WaterTurn * (float(r.TurnsX) * u + float(r.TurnsY) * v) + r.Phase);
                sx += slope * float(r.TurnsX);
                sy += slope * float(r.TurnsY);
            }
            const size_t at = size_t(y) * size + x;
            slopeX[at] = sx;
            slopeY[at] = sy;
            steepest = std::max({steepest, std::abs(sx), std::abs(sy)});
        }
    // The steepest slope tilts the normal by about 27 degrees.
    constexpr float SteepestSlope = 0.5f;
    const float scale = steepest > 0.0f ? SteepestSlope / steepest : 0.0f;
    const auto channel = [](float n) { return uint32_t(std::lround(127.5f + 127.0f * n)); };
    std::vector<uint32_t> pixels(size_t(size) * size);
    for (size_t at = 0; at < pixels.size(); ++at) {
        const float nx = -slopeX[at] * scale, ny = -slopeY[at] * scale;
        const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
        pixels[at] = 0xFF000000u | channel(nx / length) << 16 | channel(ny / length) << 8 | channel(1.0f / length);
    }
    return pixels;
}

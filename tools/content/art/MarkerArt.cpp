#include "tools/content/art/MarkerArt.h"

#include <algorithm>
#include <cmath>

std::vector<uint32_t> MoveMarkerAtlas(uint32_t side) {
    const uint32_t cell = side / 4;
    std::vector<uint32_t> pixels(size_t(side) * side, 0);
    for (uint32_t frame = 0; frame < 16; ++frame) {
        const float t = float(frame) / 15.0f;
        // The ring shrinks from the cell's edge to a third of it; its alpha falls from full to a quarter.
        const float radius = float(cell) * (0.48f - 0.32f * t);
        const float width = float(cell) * 0.08f;
        const float alpha = 1.0f - 0.75f * t;
        const uint32_t left = (frame % 4) * cell, top = (frame / 4) * cell;
        for (uint32_t y = 0; y < cell; ++y)
            for (uint32_t x = 0; x < cell; ++x) {
                const float d = std::hypot(float(x) + 0.5f - float(cell) / 2, float(y) + 0.5f - float(cell) / 2);
                // Full inside the ring's band, fading over one pixel at its edges.
                const float cover = std::clamp(width / 2 + 0.5f - std::fabs(d - radius), 0.0f, 1.0f);
                const auto a = uint32_t(cover * alpha * 255.0f);
                if (a > 0)
                    pixels[size_t(top + y) * side + left + x] = (a << 24) | 0x0040FF40;
            }
    }
    return pixels;
}

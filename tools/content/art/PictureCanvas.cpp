/*
 * Keeps the frame untouched by routing every write through Box or Each, which both stay within
 * columns 1..Width-2 and rows 1..Height-2; shapes are filled by testing each interior texel's
 * centre.
 */
#include "tools/content/art/PictureCanvas.h"

#include <algorithm>

// Every texel starts as the frame colour, and Box then paints the interior ground, leaving the
// one-texel border.
PictureCanvas::PictureCanvas(int32_t width, int32_t height, uint32_t ground, uint32_t frame)
    : Width(width), Height(height), Texels(size_t(width) * size_t(height), frame) {
    Box(1, 1, Width - 1, Height - 1, ground);
}

void PictureCanvas::Box(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
    for (int32_t y = std::max(top, 1); y < std::min(bottom, Height - 1); ++y)
        for (int32_t x = std::max(left, 1); x < std::min(right, Width - 1); ++x)
            Put(x, y, colour);
}

void PictureCanvas::Ellipse(float cx, float cy, float rx, float ry, uint32_t colour) {
    Each(
        [&](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        colour);
}

void PictureCanvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t colour) {
    const float dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    Each(
        [&](float x, float y) {
            // Projecting onto the segment and clamping t to 0..1 measures any point beyond the
            // ends from the nearest end point, which rounds them; a zero-length segment draws a
            // disc whose diameter is the width.
            const float t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
            return ex * ex + ey * ey <= width * width / 4.0f;
        },
        colour);
}

template <typename Inside> void PictureCanvas::Each(const Inside& inside, uint32_t colour) {
    for (int32_t y = 1; y < Height - 1; ++y)
        for (int32_t x = 1; x < Width - 1; ++x)
            if (inside(float(x) + 0.5f, float(y) + 0.5f))
                Put(x, y, colour);
}

// A small picture drawn from code: a dark ground inside a one-texel light frame, with filled rectangles, ellipses and
// thick lines over it, each texel taken whole when its centre lies inside the shape; nothing is drawn over the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PictureCanvas {
public:
    PictureCanvas(int32_t width, int32_t height, uint32_t ground, uint32_t frame);

    // Texels from (left, top) up to, not including, (right, bottom).
    void Box(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
    void Ellipse(float cx, float cy, float rx, float ry, uint32_t colour);
    void Disc(float cx, float cy, float r, uint32_t colour) { Ellipse(cx, cy, r, r, colour); }
    // A line of that width between two points, with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t colour);

    // Packed ARGB texels, row by row from the top.
    const std::vector<uint32_t>& Pixels() const { return Texels; }

private:
    template <typename Inside> void Each(const Inside& inside, uint32_t colour);
    void Put(int32_t x, int32_t y, uint32_t colour) { Texels[size_t(y) * size_t(Width) + size_t(x)] = colour; }

    int32_t Width, Height;
    std::vector<uint32_t> Texels;
};

// An integer rectangle: left, top, right, bottom, edges included.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"

#include <cstdint>

class ZRect {
public:
    ZRect() = default;
    ZRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    // The corners' coordinates truncated toward zero.
    ZRect(const ZVector2& min, const ZVector2& max);

    // With order set, the corners are sorted so that left <= right and top <= bottom.
    void Set(int32_t l, int32_t t, int32_t r, int32_t b, bool order = false);

    // True when it covers some area: right of its left edge and below its top.
    bool HasArea() const { return right > left && bottom > top; }
    bool IsInside(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool IsInside(const ZRect& o) const { return IsInside(o.left, o.top) && IsInside(o.right, o.bottom); }
    // True when the two overlap by more than a shared edge.
    bool Intersect(const ZRect& o) const;

    ZVector2 GetMin() const { return {static_cast<float>(left), static_cast<float>(top)}; }
    ZVector2 GetMax() const { return {static_cast<float>(right), static_cast<float>(bottom)}; }
    void SetMaxX(int32_t x) { right = x; }
    void SetMaxY(int32_t y) { bottom = y; }
    int32_t GetWidth() const;
    int32_t GetHeight() const;

    void Move(int32_t dx, int32_t dy);
    // Moves the top-left corner to (x, y), keeping width and height.
    void MoveTo(int32_t x, int32_t y);
    // Grows by half of dw on the left and on the right, half of dh at the top and at the bottom.
    void Resize(int32_t dw, int32_t dh);
    // Widens the rectangle to include the point.
    void Add(int32_t x, int32_t y);
    void Scale(float sx, float sy);

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

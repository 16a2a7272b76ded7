// The game's own pointer: the position that the mouse moves within its bounds, drawn by the engine (the system
// cursor is hidden).
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector4.h"

#include <cstdint>

class GamePointer {
public:
    // Moves by the mouse's delta times the sensitivity, then keeps x within [min x, max x - 1] and y within
    // [min y, max y - 1].
    void Move(int32_t dx, int32_t dy);
    void SetPosition(float x, float y);
    void SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);

    const ZVector2& GetPosition() const { return Position; }
    const ZVector2& GetPreviousPosition() const { return PreviousPosition; }

private:
    ZVector4 Bounds{0.0f, 0.0f, 0.0f, 0.0f}; // min x, min y, max x, max y
    float Sensitivity = 1.0f;
    ZVector2 Position{100.0f, 100.0f};
    ZVector2 PreviousPosition;
};

namespace Game {

extern GamePointer Pointer;

// A pointer coordinate rounded half up to a pixel.
int32_t RoundedPixel(float coordinate);

} // namespace Game

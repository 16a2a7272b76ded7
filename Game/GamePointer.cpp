/*
 * Keeps the shared game pointer: moves scale the delta by the sensitivity and clamp the result
 * into the bounds.
 */
#include "Game/GamePointer.h"

#include <cmath>

GamePointer Game::Pointer;

int32_t Game::RoundedPixel(float coordinate) {
    // Halves round up, also below zero: 2.5 gives 3, -2.5 gives -2.
    return int32_t(std::floor(coordinate + 0.5f));
}

void GamePointer::Move(int32_t dx, int32_t dy) {
    PreviousPosition = Position;
    float x = Position.x + float(dx) * Sensitivity;
    float y = Position.y + float(dy) * Sensitivity;
    if (x < Bounds.x)
        x = Bounds.x;
    if (y < Bounds.y)
        y = Bounds.y;
    // The maximum bounds are exclusive: with a max x of 1024 the pointer stops at 1023.
    if (x > Bounds.z - 1.0f)
        x = Bounds.z - 1.0f;
    if (y > Bounds.w - 1.0f)
        y = Bounds.w - 1.0f;
    Position.Set(x, y);
}

void GamePointer::SetPosition(float x, float y) {
    PreviousPosition = Position;
    Position.Set(x, y);
    // Clamps the new position, and sets the previous position to the new one.
    Move(0, 0);
}

void GamePointer::SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    Bounds = ZVector4(float(minX), float(minY), float(maxX), float(maxY));
}

// The midpoint disc that the fog of war and the minimap fill into their pictures, one row span at a time.
#pragma once

#include <cstdint>

// Calls fill(row, first, last) for each row of the disc around (x, z): the span from column `first` up to, not
// including, `last`. The rows z +- dy only widen while dy is about to shrink, so each row is handed over once, at
// its widest, which covers the same texels as filling it at every step.
template <class Fill> void ForEachDiscSpan(int32_t x, int32_t z, int32_t radius, Fill fill) {
    int32_t dx = 0;
    int32_t dy = radius;
    int32_t d = 1 - radius;
    while (dx <= dy) {
        fill(z + dx, x - dy, x + dy);
        fill(z - dx, x - dy, x + dy);
        const bool shrinks = d >= 0;
        if (shrinks || dx + 1 > dy) {
            fill(z + dy, x - dx, x + dx);
            fill(z - dy, x - dx, x + dx);
        }
        if (shrinks) {
            d += 2 * (dx - dy) + 5;
            --dy;
        } else {
            d += 2 * dx + 3;
        }
        ++dx;
    }
}

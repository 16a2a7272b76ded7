// The cells a straight segment between two cells' centres touches, as a unit walking it covers them.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "Zelkor/units/paths/ZPoint.h"

// Walks the cells after `a` that the segment from a's centre to b's centre touches, up to b: `enter(x, z)` for each
// cell the walk enters and, where it passes through a corner point, `beside(x1, z1, x2, z2)` first for the two cells
// beside that point. A false answer stops the walk, which then answers false.
template <typename Enter, typename Beside>
bool ZPathSegmentWalk(ZPoint a, ZPoint b, const Enter& enter, const Beside& beside) {
    int x = a.x;
    int z = a.z;
    const int dx = std::abs(b.x - a.x);
    const int dz = std::abs(b.z - a.z);
    const int sx = b.x > a.x ? 1 : -1;
    const int sz = b.z > a.z ? 1 : -1;
    // The walk between the two centres: error > 0 crosses into the next column first, < 0 into the next row,
    // 0 through the corner point between them.
    int error = dx - dz;
    for (int left = dx + dz; left > 0;) {
        if (error > 0) {
            x += sx;
            error -= 2 * dz;
            --left;
        } else if (error < 0) {
            z += sz;
            error += 2 * dx;
            --left;
        } else {
            if (!beside(x + sx, z, x, z + sz))
                return false;
            x += sx;
            z += sz;
            error += 2 * dx - 2 * dz;
            left -= 2;
        }
        if (!enter(x, z))
            return false;
    }
    return true;
}

// Whether `blocked(x, z)` holds for none of the cells that the segment from a's centre to b's centre touches, both
// ends included; a segment through a corner point needs both cells beside it, as a diagonal step does.
template <typename Blocked> bool ZPathSegmentClear(ZPoint a, ZPoint b, const Blocked& blocked) {
    return !blocked(a.x, a.z) &&
           ZPathSegmentWalk(
               a, b, [&](int x, int z) { return !blocked(x, z); },
               [&](int x1, int z1, int x2, int z2) { return !blocked(x1, z1) && !blocked(x2, z2); });
}

// Whether `blocked(x, z)` holds for none of the cells that a unit walking from the point (a.x, a.z) to (b.x, b.z)
// stands on, its position truncated to a cell, sampled eight times a cell along the longer axis.
template <typename Blocked> bool ZPathSegmentWalkable(ZPoint a, ZPoint b, const Blocked& blocked) {
    const int dx = b.x - a.x;
    const int dz = b.z - a.z;
    const int steps = 8 * std::max({std::abs(dx), std::abs(dz), 1});
    for (int s = 0; s <= steps; ++s) {
        // floor(a + d * s / steps) in integers.
        const auto along = [&](int from, int d) {
            const int scaled = d * s;
            return from + (scaled >= 0 ? scaled / steps : -((-scaled + steps - 1) / steps));
        };
        if (blocked(along(a.x, dx), along(a.z, dz)))
            return false;
    }
    return true;
}

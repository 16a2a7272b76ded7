// The cells a unit walking a path segment between two cells' centres meets, worked out exactly from the geometry
// (not by walking cells), so that the path tests check the finders' own cell walks against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "Zelkor/units/paths/ZPoint.h"

// The cells whose closed square the segment from a's centre to b's centre meets: the cells it passes through and,
// where it runs through a corner point, the two cells beside that point (as a diagonal step needs them free).
inline std::vector<ZPoint> SegmentCellsMet(ZPoint a, ZPoint b) {
    // Twice the coordinates, so that centres and corners are whole numbers; t runs over [0, 1] as a fraction num / den.
    struct Fraction {
        int64_t Num, Den; // Den > 0
        bool operator<(const Fraction& o) const { return Num * o.Den < o.Num * Den; }
    };
    const int64_t px = 2 * a.x + 1, pz = 2 * a.z + 1;
    const int64_t dx = 2 * (b.x - a.x), dz = 2 * (b.z - a.z);
    // The part of t in [lo, hi] for which p + t d lies in [low, high] on one axis; none when it never does.
    const auto clip = [](int64_t p, int64_t d, int64_t low, int64_t high, Fraction& lo, Fraction& hi) {
        if (d == 0)
            return low <= p && p <= high;
        Fraction enter{low - p, d}, leave{high - p, d};
        if (d < 0) {
            enter = Fraction{p - high, -d};
            leave = Fraction{p - low, -d};
        }
        lo = std::max(lo, enter);
        hi = std::min(hi, leave);
        return !(hi < lo);
    };
    std::vector<ZPoint> cells;
    for (int x = std::min(a.x, b.x) - 1; x <= std::max(a.x, b.x) + 1; ++x)
        for (int z = std::min(a.z, b.z) - 1; z <= std::max(a.z, b.z) + 1; ++z) {
            Fraction lo{0, 1}, hi{1, 1};
            if (clip(px, dx, 2 * x, 2 * x + 2, lo, hi) && clip(pz, dz, 2 * z, 2 * z + 2, lo, hi))
                cells.push_back(ZPoint{x, z});
        }
    return cells;
}

// The first cell that the segment meets and `blocked` calls blocked, if any.
template <typename Blocked> std::optional<ZPoint> FirstBlockedCellMet(ZPoint a, ZPoint b, const Blocked& blocked) {
    for (const ZPoint& c : SegmentCellsMet(a, b))
        if (blocked(c.x, c.z))
            return c;
    return std::nullopt;
}

// A plain, literal A* over a small map (ordered-set open list, full node grid, full scans), used as the
// reference that the grid path finder's results are compared against.
#pragma once

#include <vector>

#include "tests/Zelkor/units/paths/grid_map.h"

struct ReferenceResult {
    int Result = 0; // 0 found, 2 no path
    std::vector<ZPoint> Points;
};

// Searches from start to goal (both free); on no path, builds the path to the closest touched cell when
// `closestOnFailure` is set (the result stays 2).
ReferenceResult ReferenceAstar(const GridMap& map, ZPoint start, ZPoint goal, bool closestOnFailure);

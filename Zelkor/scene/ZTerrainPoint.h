// A cell of the terrain grid with room for per-point data; path points use the same layout.
#pragma once

#include <cstdint>

struct ZTerrainPoint {
    int32_t x = 0;
    int32_t z = 0;
    uint32_t Data = 0;
    float SegmentLength = 0.0f; // in a path: length of the segment from the previous point
    uint32_t Extra = 0;
    uint8_t Flags[2] = {0, 0};

    bool operator==(const ZTerrainPoint& o) const { return x == o.x && z == o.z; }
    bool operator!=(const ZTerrainPoint& o) const { return !(*this == o); }
    // True only when both coordinates are smaller.
    bool operator<(const ZTerrainPoint& o) const { return x < o.x && z < o.z; }
};

static_assert(sizeof(ZTerrainPoint) == 24);

// One record of a corridor through the region graph (five 32-bit words).
#pragma once

#include <cstdint>

// Kinds of a corridor record.
enum ZREGIONWAYPOINTKIND : int32_t {
    ZRW_REGION = 0,   // a run inside one region
    ZRW_CROSSING = 1, // the step across a block border
    ZRW_BRIDGE = 2,   // a bridge end
};

struct ZRegionWaypoint {
    int32_t FromX = 0; // the cell the record leaves from
    int32_t FromZ = 0;
    int32_t x = 0; // the waypoint cell
    int32_t z = 0;
    int32_t Kind = ZRW_REGION;
};

static_assert(sizeof(ZRegionWaypoint) == 20);

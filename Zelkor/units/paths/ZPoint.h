// A grid cell given to the path finder: x and z in cells.
#pragma once

#include <cstdint>

struct ZPoint {
    int32_t x = 0;
    int32_t z = 0;

    bool operator==(const ZPoint&) const = default;
};

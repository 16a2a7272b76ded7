// Float-to-integer conversions that stay defined whatever they are given: a value outside the integer's range
// (or not a number) is undefined behaviour in a plain cast, so positions from files and scripts pass through here
// on their way to cells and texels.
#pragma once

#include <cstdint>

// The value truncated toward zero, limited to low ... high; NaN gives low.
inline int32_t ClampToInt(float value, int32_t low, int32_t high) {
    if (!(value > float(low)))
        return low;
    if (!(value < float(high)))
        return high;
    return int32_t(value);
}

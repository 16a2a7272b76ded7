// The 28-byte payload of every order and impact message: the target entity, a point, and a facing to take at a
// move's goal (zero when none is given). Messages carry no pointers, so the target is its object id (0: none).
#pragma once

#include <cstdint>

struct _ZEUnitCommandData {
    uint32_t Target;
    float X;
    float Y;
    float Z;
    float Facing[3];
};

static_assert(sizeof(_ZEUnitCommandData) == 28);

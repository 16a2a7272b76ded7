// The direction of a vector on the ground plane, which the vehicles steer and aim by.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

// The unit vector of the vector's x and z parts; a vector without them gives the zero vector.
inline ZVector3 GroundDirection(const ZVector3& v) {
    const ZVector3 flat(v.x, 0.0f, v.z);
    return flat.LengthSquared() > 0.0f ? flat.Normalized() : flat;
}

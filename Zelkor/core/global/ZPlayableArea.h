// The level's playable rectangle (ZGlobal::MapRect) as the units keep to it: no path, move goal or formation slot
// ends outside it, and nobody stands or fights there. A rectangle without area (no level loaded) bounds nothing.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>

namespace ZPlayableArea {

// The cells that keep a goal off the band that shades the rectangle's edge, which the view shows dark.
constexpr float GoalMargin = 2.0f;

// The rectangle bounds the map.
bool IsBounded();
// The grid cell (x, z) lies inside: left <= x < right and top <= z < bottom; every cell while nothing bounds.
bool HoldsCell(int32_t x, int32_t z);
// The ground point (x, z) lies inside, the edges included; every point while nothing bounds.
bool HoldsPoint(float x, float z);
// The point moved onto the nearest point at least `margin` inside the edges (x and z; y kept). A rectangle narrower
// than twice the margin gives its middle. Unchanged while nothing bounds.
ZVector3 Inside(const ZVector3& point, float margin = GoalMargin);
// The point itself when its cell lies inside, else the nearest point GoalMargin inside the edges.
ZVector3 KeptInside(const ZVector3& point);

} // namespace ZPlayableArea

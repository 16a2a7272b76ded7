// How far from the map a point that a file or savegame holds may lie. Units, marks and targets stand on the map or
// near it; a point farther out (or one that is no number) comes only from a damaged file, and would reach the
// conversions of positions to cells out of their range.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

// Heights beyond this, up or down, lie off every map.
constexpr float ZMAP_FARTHEST_HEIGHT = 100000.0f;
// Ground heights beyond this, up or down, are no ground: the camera and the aircraft above the highest ground stay
// well within ZMAP_FARTHEST_HEIGHT.
constexpr float ZMAP_FARTHEST_GROUND = ZMAP_FARTHEST_HEIGHT / 2.0f;

// True for a finite point on a map of width x depth or within one side's length beyond its edges, at most
// ZMAP_FARTHEST_HEIGHT above or below the ground's origin.
bool IsNearAMap(const ZVector3& point, float width, float depth);
// The same for the scene's terrain; without a scene or terrain, for the largest terrain there is. Makes no scene.
bool IsNearTheMap(const ZVector3& point);

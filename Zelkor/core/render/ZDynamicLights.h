// The dynamic lights that meshes light themselves with: the effect manager's particle systems that give off
// light while they play.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>

class ZShader;

struct ZDynamicLight {
    ZVector3 Position;
    float Colour[3] = {}; // the system's light colour times its time factor
    float Range = 0;
};

// Up to `count` (at most 4) light sources nearest to `at`, nearest first, written to `lights`; answers how many.
int32_t ZGetClosestLightSources(const ZVector3& at, ZDynamicLight* lights, int32_t count);
// LightPosition1..4, LightColor1..4 and LightRange1..4 of the shader from the light sources nearest `at`; a missing
// source is dark and lies far below the map.
void ZSetClosestLights(ZShader& shader, const ZVector3& at);

// A detour request of the movement code: the routed entity, from and to, and the two corners of the search window.
#pragma once

#include "Zelkor/scene/ZTerrainPoint.h"

class ZMovableEntity;

struct ZPathRequest {
    ZMovableEntity* Entity = nullptr;
    ZTerrainPoint From;
    ZTerrainPoint To;
    ZTerrainPoint Corner1;
    ZTerrainPoint Corner2;
};

// Checks of what the terrain's movement grids name: an entity released while a tile still names it would be read
// here, which the address sanitizer reports.
#pragma once

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <cstdint>

// The tiles of the ground and air grids that name an entity which the scene does not hold.
inline int32_t TilesNamingEntitiesOutsideTheScene() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZTerrain* terrain = scene.GetMap();
    int32_t count = 0;
    for (const ZDynamicMap* grid : {terrain->GetDynamicMap(), terrain->GetAirDynamicMap()})
        for (int32_t z = 0; grid && z < grid->GetHeight(); ++z)
            for (int32_t x = 0; x < grid->GetWidth(); ++x)
                if (const ZEntity* occupant = grid->GetOccupant(x, z); occupant && !scene.IsInScene(occupant))
                    ++count;
    return count;
}

// The tiles of the ground grid within `radius` of (x, z) that name an occupant (by their player and index bits or
// by the entity they point to).
inline int32_t OccupiedTilesAround(int32_t x, int32_t z, int32_t radius) {
    const ZDynamicMap* grid = ZSceneManager::GetInstance().GetMap()->GetDynamicMap();
    int32_t count = 0;
    for (int32_t dz = -radius; dz <= radius; ++dz)
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            const ZDynamicMapTile& tile = grid->GetTile(x + dx, z + dz);
            if ((tile.Load() & ZTILE_OCCUPANT) != 0 || grid->GetOccupant(tile))
                ++count;
        }
    return count;
}

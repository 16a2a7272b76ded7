#include "Zelkor/units/ZDistanceMap.h"

#include <algorithm>

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

namespace {

constexpr int MapLimit = 512;

int Term(int d) {
    return d == 0 ? 0 : (2 * d - 1) * (2 * d - 1);
}

} // namespace

ZDistanceMap::ZDistanceMap(const ZTerrain* terrain, int32_t level) : Terrain(terrain), Level(level) {
    const ZDynamicMap* grid = terrain ? terrain->GetDynamicMap() : nullptr;
    if (grid) {
        Width = std::min(grid->GetWidth(), MapLimit);
        Height = std::min(grid->GetHeight(), MapLimit);
    }
    Values.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), CLEAR);
}

bool ZDistanceMap::IsBlocked(int x, int z, const ZEntity* entity) const {
    if (x < 0 || z < 0 || x >= Width || z >= Height)
        return true;
    const ZDynamicMap* grid = Level == 2 ? Terrain->GetAirDynamicMap() : Terrain->GetDynamicMap();
    if (!grid)
        return false;
    const ZDynamicMapTile& tile = grid->GetTile(x, z);
    const uint32_t word = tile.Load();
    if (Level == 0 && (word & ZTILE_FIXED_OBSTACLE))
        return true;
    if ((word & ZTILE_OCCUPANT) == 0)
        return false;
    const ZEntity* occupant = grid->GetOccupant(tile);
    if (!occupant)
        return false;
    const int32_t type = occupant->GetEntityID();
    switch (Level) {
    case 0:
        return type == ENTID_GENERAL || type == ENTID_BUNKER;
    case 1:
        return occupant != entity && (type == ENTID_HUMAN || type == ENTID_CAR || type == ENTID_TANK);
    default:
        return occupant != entity && type == ENTID_AIR;
    }
}

void ZDistanceMap::Build(int x0, int z0, int x1, int z1, const ZEntity* entity) {
    if (Width == 0 || Height == 0)
        return;
    x0 = std::clamp(x0, 0, Width - 1);
    x1 = std::clamp(x1, 0, Width - 1);
    z0 = std::clamp(z0, 0, Height - 1);
    z1 = std::clamp(z1, 0, Height - 1);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            Values[static_cast<size_t>(x) * Height + z] = -1;
    // Blocked cells of the rectangle widened by R lower the values of the rectangle's cells within R of them.
    for (int bx = std::max(0, x0 - RADIUS); bx <= std::min(Width - 1, x1 + RADIUS); ++bx)
        for (int bz = std::max(0, z0 - RADIUS); bz <= std::min(Height - 1, z1 + RADIUS); ++bz) {
            if (!IsBlocked(bx, bz, entity))
                continue;
            for (int x = std::max(x0, bx - RADIUS); x <= std::min(x1, bx + RADIUS); ++x)
                for (int z = std::max(z0, bz - RADIUS); z <= std::min(z1, bz + RADIUS); ++z) {
                    int16_t& value = Values[static_cast<size_t>(x) * Height + z];
                    const auto measure = static_cast<int16_t>(Term(std::abs(x - bx)) + Term(std::abs(z - bz)));
                    if (value < 0 || measure < value)
                        value = measure;
                }
        }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            int16_t& value = Values[static_cast<size_t>(x) * Height + z];
            if (value < 0)
                value = CLEAR;
        }
    if (entity) {
        const ZVector3 at = entity->GetPosition();
        const int ex = static_cast<int>(at.x);
        const int ez = static_cast<int>(at.z);
        if (ex >= 0 && ez >= 0 && ex < Width && ez < Height)
            Values[static_cast<size_t>(ex) * Height + ez] = CLEAR;
    }
}

/*
 * Builds and stores, per cell of the terrain's movement grid, a clearance measure toward the
 * nearest blocked cell of the map's level. The constructor sizes the map from the ground grid (at
 * most 512 by 512) and fills it with CLEAR; Build then recomputes a rectangle in two passes, first
 * the nearest blocked row per column, then the cheapest column per cell, using scratch vectors
 * kept between calls. Values are stored column by column, cell (x, z) at x * Height + z, so one x
 * is a contiguous run of z.
 */
#include "Zelkor/units/ZDistanceMap.h"

#include <algorithm>

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

namespace {

constexpr int MapLimit = 512;

// Squared distance in half-cell units to the near edge of a cell d cells away: d = 0, 1, 2, 3, 4,
// 5 give 0, 1, 9, 25, 49, 81.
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

const ZDynamicMap* ZDistanceMap::Grid() const {
    return Level == 2 ? Terrain->GetAirDynamicMap() : Terrain->GetDynamicMap();
}

bool ZDistanceMap::IsBlocked(int x, int z, const ZEntity* entity) const {
    return BlockedOn(Grid(), x, z, entity);
}

bool ZDistanceMap::BlockedOn(const ZDynamicMap* grid, int x, int z, const ZEntity* entity) const {
    if (x < 0 || z < 0 || x >= Width || z >= Height)
        return true;
    if (!grid)
        return false;
    const ZDynamicMapTile& tile = grid->GetTile(x, z);
    const uint32_t word = tile.Load();
    // Fixed obstacle bits count only at level 0; otherwise a cell blocks only through an occupant
    // of the level's types, and at levels 1 and above the entity being routed is exempt.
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
    // The measure splits into a term along x and one along z, so the nearest blocked cell is found per column
    // first: for each column of the rectangle widened by R (clipped to the map) and each row of the rectangle,
    // the z term of the nearest blocked cell within R of the row, or None.
    const int bx0 = std::max(0, x0 - RADIUS);
    const int bx1 = std::min(Width - 1, x1 + RADIUS);
    const int bz0 = std::max(0, z0 - RADIUS);
    const int bz1 = std::min(Height - 1, z1 + RADIUS);
    const int rows = z1 - z0 + 1;
    // ColumnTerms holds one strip of z0..z1 per widened column; the extra rows of the widened
    // range only feed ColumnBlocked and get no term.
    ColumnTerms.assign(static_cast<size_t>(bx1 - bx0 + 1) * static_cast<size_t>(rows), None);
    ColumnAny.assign(static_cast<size_t>(bx1 - bx0 + 1), 0);
    ColumnBlocked.resize(static_cast<size_t>(bz1 - bz0 + 1));
    const ZDynamicMap* grid = Grid();
    for (int bx = bx0; bx <= bx1; ++bx) {
        bool any = false;
        for (int bz = bz0; bz <= bz1; ++bz) {
            const bool blocked = BlockedOn(grid, bx, bz, entity);
            ColumnBlocked[static_cast<size_t>(bz - bz0)] = blocked ? 1 : 0;
            any = any || blocked;
        }
        // A column with no blocked cell in the widened rows keeps ColumnAny at 0 and is skipped in
        // the second pass.
        if (!any)
            continue;
        int16_t* terms = &ColumnTerms[static_cast<size_t>(bx - bx0) * static_cast<size_t>(rows)];
        for (int z = z0; z <= z1; ++z)
            for (int d = 0; d <= RADIUS; ++d) {
                const int below = z - d - bz0;
                const int above = z + d - bz0;
                if ((below >= 0 && ColumnBlocked[static_cast<size_t>(below)]) ||
                    (above <= bz1 - bz0 && ColumnBlocked[static_cast<size_t>(above)])) {
                    terms[z - z0] = static_cast<int16_t>(Term(d));
                    ColumnAny[static_cast<size_t>(bx - bx0)] = 1;
                    break;
                }
            }
    }
    for (int x = x0; x <= x1; ++x) {
        int16_t* values = &Values[static_cast<size_t>(x) * Height + z0];
        std::fill(values, values + rows, None);
        for (int bx = std::max(bx0, x - RADIUS); bx <= std::min(bx1, x + RADIUS); ++bx) {
            if (!ColumnAny[static_cast<size_t>(bx - bx0)])
                continue;
            const int16_t* terms = &ColumnTerms[static_cast<size_t>(bx - bx0) * static_cast<size_t>(rows)];
            // Example: a blocked cell at (10, 10) gives cell (12, 11) the sum 9 + 1 = 10.
            const auto across = static_cast<int16_t>(Term(std::abs(x - bx)));
            for (int z = 0; z < rows; ++z)
                values[z] = std::min(values[z], static_cast<int16_t>(across + terms[z]));
        }
        // A sum built on None stays at or above it, so cells with no blocked cell within reach end
        // at CLEAR.
        for (int z = 0; z < rows; ++z)
            if (values[z] >= None)
                values[z] = CLEAR;
    }
    // The cell under the entity is set to CLEAR after both passes, whatever they found there.
    if (entity) {
        const ZVector3 at = entity->GetPosition();
        const int ex = static_cast<int>(at.x);
        const int ez = static_cast<int>(at.z);
        if (ex >= 0 && ez >= 0 && ex < Width && ez < Height)
            Values[static_cast<size_t>(ex) * Height + ez] = CLEAR;
    }
}

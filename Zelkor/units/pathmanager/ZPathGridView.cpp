/*
 * Answers blocking queries for one mover from the tile words alone. It checks fixed obstacles,
 * pass-through units, captured scenery, searching units and the mover's own tiles, in that order.
 */
#include "Zelkor/units/pathmanager/ZPathGridView.h"

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/pathmanager/ZPathMapSource.h"

bool ZPathGridView::IsOccupiedBy(int x, int z, const ZMovableEntity*) const {
    const uint32_t word = Grid->GetTileInfo(x, z);
    // With no mover set (id 0), no tile counts as its own.
    return MoverId != 0 && (word & ZTILE_OCCUPANT) != 0 && ZDynamicMap::IsOwner(word, MoverId);
}

bool ZPathGridView::CantGoThereNoCheck(int x, int z, const ZMovableEntity*, int strength) const {
    const uint32_t word = Grid->GetTileInfo(x, z);
    if (word == 0)
        return false;
    if (word & ZTILE_FIXED_OBSTACLE)
        return true;
    if ((word & ZTILE_LETS_THROUGH) && !(word & ZTILE_BLOCKS))
        return false;
    const uint32_t occupant = word & ZTILE_OCCUPANT;
    if (occupant == 0)
        return false;
    const bool own = MoverId != 0 && ZDynamicMap::IsOwner(word, MoverId);
    if (Scenery && x < Scenery->Stride && z < Scenery->Stride) {
        const int cell = x * Scenery->Stride + z;
        // A tile still held by the scenery captured at load blocks only a weaker mover, and never
        // blocks the mover's own tiles.
        if (Scenery->IsScenery(cell) && Scenery->Occupant[static_cast<size_t>(cell)] == occupant)
            return !own && strength < Scenery->Strength[static_cast<size_t>(cell)];
    }
    if (word & ZES_SEARCHING_PATH)
        return false;
    return !own;
}

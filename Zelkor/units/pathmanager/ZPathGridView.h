// The path thread's view of a movement grid: it reads only the tiles' atomic words, never the game thread's
// occupant table, and knows static scenery from the layer captured at load. A view searches for one mover at a
// time, whose object id the owner sets; the entity pointers the finders pass are not read.
#pragma once

#include <cstdint>

#include "Zelkor/scene/world/ZMovementGrid.h"

struct ZPathSceneryLayer;

class ZPathGridView : public ZMovementGrid {
public:
    ZPathGridView() = default;
    ZPathGridView(const ZMovementGrid* grid, const ZPathSceneryLayer* scenery) : Grid(grid), Scenery(scenery) {}

    void SetMover(uint32_t objectId) { MoverId = objectId; }
    bool IsValid() const { return Grid != nullptr; }
    // Whether the tile carries neither a fixed obstacle nor an occupant.
    bool IsTileFree(int x, int z) const { return !IsTileOccupied(Grid->GetTileInfo(x, z)); }

    int GetWidth() const override { return Grid->GetWidth(); }
    int GetHeight() const override { return Grid->GetHeight(); }
    uint32_t GetTileInfo(int x, int z) const override { return Grid->GetTileInfo(x, z); }
    // Part of the mover's own footprint.
    bool IsOccupiedBy(int x, int z, const ZMovableEntity* entity) const override;
    // Fixed obstacles block; scenery blocks a weaker mover; other units block unless they let others through,
    // are searching for a path themselves, or are the mover.
    bool CantGoThereNoCheck(int x, int z, const ZMovableEntity* mover, int strength) const override;
    // The same for the mover set on the view.
    bool IsBlocked(int x, int z, int strength) const { return CantGoThereNoCheck(x, z, nullptr, strength); }

private:
    const ZMovementGrid* Grid = nullptr;
    const ZPathSceneryLayer* Scenery = nullptr;
    uint32_t MoverId = 0;
};

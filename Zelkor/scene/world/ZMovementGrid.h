// What the path finders read of a movement grid (the terrain's dynamic map implements it).
#pragma once

#include <cstdint>

class ZMovableEntity;

// Bits of a tile's first word.
constexpr uint32_t ZTILE_OCCUPANT_INDEX = 0x000FFFFFu; // occupant's object index (object id >> 12)
constexpr uint32_t ZTILE_PLAYER_MASK = 0x00700000u;    // occupant's player; 0 when no occupant
constexpr uint32_t ZTILE_FIXED_OBSTACLE = 1u << 26;

class ZMovementGrid {
public:
    virtual ~ZMovementGrid() = default;

    // Size in tiles.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // First word of the tile of cell (x, z), 0 when free; (x, z) must lie inside the grid.
    virtual uint32_t GetTileInfo(int x, int z) const = 0;
    // Whether the tile of (x, z) is part of the entity's own footprint.
    virtual bool IsOccupiedBy(int x, int z, const ZMovableEntity* entity) const = 0;
    // Whether the tile blocks that mover of that strength (its own footprint never does); no bounds check.
    virtual bool CantGoThereNoCheck(int x, int z, const ZMovableEntity* mover, int strength) const = 0;

    // A tile that a search may not enter: a fixed obstacle or any occupant.
    static bool IsTileOccupied(uint32_t info) { return (info & (ZTILE_FIXED_OBSTACLE | ZTILE_PLAYER_MASK)) != 0; }
};

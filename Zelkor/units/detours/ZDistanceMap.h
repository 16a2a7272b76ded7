// A clearance map of the terrain's movement grid for the detour finder: per cell a measure of how near the
// nearest blocked cell within the map's reach lies, (2|dx| - 1)^2 + (2|dz| - 1)^2 with a zero offset counting 0, or
// R x R when none does. The reach is R cells unless the map is made with less: the detour search's clearances (at
// most 8) tell apart only measures below 9, which only blocked cells within one cell give. Level 0 counts fixed
// obstacles, scenery and bunkers; level 1 infantry, cars and tanks; level 2 aircraft (the routed entity itself never).
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZDynamicMap;
class ZEntity;
class ZTerrain;

// The blocked cells that the rebuild of a rectangle reads: the rectangle, the rectangle widened by the map's reach
// (clipped to the map) with a flag per cell, and the cell of the routed entity, which counts as clear. Taken on the
// game thread; a map built from it reads nothing else.
struct ZClearanceSample {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    int bx0 = 0, bz0 = 0, bx1 = -1, bz1 = -1;
    std::vector<uint8_t> Blocked; // (bx - bx0) x depth + (bz - bz0)
    int OwnX = -1, OwnZ = -1;
    int Reach = 0;
};

class ZDistanceMap {
public:
    static constexpr int16_t RADIUS = 5;
    static constexpr int16_t CLEAR = RADIUS * RADIUS;

    ZDistanceMap(const ZTerrain* terrain, int32_t level, int reach = RADIUS);
    // A map of that size without a terrain: built from samples only (with the reach each sample was taken with).
    ZDistanceMap(int width, int height, int32_t level);

    // Rebuilds the cells x0..x1, z0..z1 (inclusive, clipped to the map); with an entity, that entity does not
    // block and the cell under it is clear.
    void Build(int x0, int z0, int x1, int z1, const ZEntity* entity = nullptr);
    // What that rebuild reads of the movement grid (game thread).
    void Sample(int x0, int z0, int x1, int z1, const ZEntity* entity, ZClearanceSample& out) const;
    // The rebuild of the sample's rectangle from the sample alone (any thread; this map only).
    void Build(const ZClearanceSample& sample);
    void BuildAll() { Build(0, 0, Width - 1, Height - 1); }

    // The value of a cell; 0 outside the map.
    int16_t Get(int x, int z) const {
        return x < 0 || z < 0 || x >= Width || z >= Height ? int16_t{0} : Values[static_cast<size_t>(x) * Height + z];
    }
    int32_t GetLevel() const { return Level; }
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    // Whether a cell blocks at this map's level (outside the map every cell does).
    bool IsBlocked(int x, int z, const ZEntity* entity) const;
    // Whether a rebuild with that entity would give the cell at least the clearance now, read from the movement grid
    // (maps of a reach of one cell, as the units' map is): only the cells that tell are looked at. False outside the
    // map.
    bool HoldsClearanceNow(int x, int z, const ZEntity* entity, int clearance) const;

private:
    // The movement grid of this map's level.
    const ZDynamicMap* Grid() const;
    bool BlockedOn(const ZDynamicMap* grid, int x, int z, const ZEntity* entity) const;
    // The rebuild of a sample taken with a reach of one cell: a look at the eight cells around each cell.
    void BuildWithinOneCell(const ZClearanceSample& sample);
    // Whether a tile's occupant blocks at this map's level (the routed entity never does).
    bool OccupantBlocks(const ZEntity* occupant, const ZEntity* entity) const;

    const ZTerrain* Terrain;
    int32_t Level;
    int Reach = RADIUS;
    int Width = 0;
    int Height = 0;
    std::vector<int16_t> Values;
    // Scratch of Build. None: no blocked cell within R (a sum with any term stays at None or above).
    static constexpr int16_t None = 10000;
    ZClearanceSample Scratch;
    std::vector<int16_t> ColumnTerms;
    std::vector<uint8_t> ColumnAny;
    std::vector<int> NearestRows;
    std::vector<uint8_t> Around;
};

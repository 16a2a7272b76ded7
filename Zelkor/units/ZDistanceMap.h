// A clearance map of the terrain's movement grid for the detour finder: per cell a measure of how near the
// nearest blocked cell within R cells lies, (2|dx| - 1)^2 + (2|dz| - 1)^2 with a zero offset counting 0, or R x R
// when none does. Level 0 counts fixed obstacles, scenery and bunkers; level 1 infantry, cars and tanks; level 2
// aircraft (the routed entity itself never). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZDynamicMap;
class ZEntity;
class ZTerrain;

class ZDistanceMap {
public:
    static constexpr int16_t RADIUS = 5;
    static constexpr int16_t CLEAR = RADIUS * RADIUS;

    ZDistanceMap(const ZTerrain* terrain, int32_t level);

    // Rebuilds the cells x0..x1, z0..z1 (inclusive, clipped to the map); with an entity, that entity does not
    // block and the cell under it is clear.
    void Build(int x0, int z0, int x1, int z1, const ZEntity* entity = nullptr);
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

private:
    // The movement grid of this map's level.
    const ZDynamicMap* Grid() const;
    bool BlockedOn(const ZDynamicMap* grid, int x, int z, const ZEntity* entity) const;

    const ZTerrain* Terrain;
    int32_t Level;
    int Width = 0;
    int Height = 0;
    std::vector<int16_t> Values;
    // Scratch of Build. None: no blocked cell within R (a sum with any term stays at None or above).
    static constexpr int16_t None = 10000;
    std::vector<int16_t> ColumnTerms;
    std::vector<uint8_t> ColumnAny;
    std::vector<uint8_t> ColumnBlocked;
};

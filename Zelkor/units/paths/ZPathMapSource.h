// What the grid path manager builds a level's path data from: the cost of every cell (the terrain's height,
// capped), the fixed obstacles and the static scenery (general entities) of the ground and aircraft grids as they
// were when the level was loaded, and the two movement grids themselves, whose tile words the path thread reads
// while the game thread stamps them. Captured on the game thread, which owns the grids' occupants; the path
// thread then reads only this copy and the tile words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZDynamicMap;
class ZMovementGrid;
class ZTerrain;

// The static scenery found on one grid: per cell the occupant bits of the tile and the occupant's strength, or -1
// where no general entity stood.
struct ZPathSceneryLayer {
    std::vector<uint32_t> Occupant;
    std::vector<int32_t> Strength;
    std::vector<uint8_t> Fixed; // the tile is a fixed obstacle

    bool IsScenery(int cell) const { return Strength[static_cast<size_t>(cell)] >= 0; }
};

struct ZPathMapSource {
    static constexpr int MAP = 512;

    int Width = 0;  // in cells, at most MAP
    int Height = 0; // in cells, at most MAP
    // Cell cost, index x * MAP + z.
    std::vector<uint8_t> Cost;
    // Layers of the ground and aircraft grids, index x * MAP + z.
    ZPathSceneryLayer Ground;
    ZPathSceneryLayer Air;
    const ZMovementGrid* GroundGrid = nullptr;
    const ZMovementGrid* AirGrid = nullptr;

    // Copies the terrain's heights and the scenery of its two grids. False without terrain or grids.
    [[nodiscard]] bool Capture(const ZTerrain& terrain);
    // The same from heights (width x height samples, row z of `width` samples; none: all 0) and the two grids.
    [[nodiscard]] bool Capture(int width, int height, const float* heights, const ZDynamicMap* ground,
                               const ZDynamicMap* air);
};

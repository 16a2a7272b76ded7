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
    int Stride = 0; // cells per row of x: index x * Stride + z
    std::vector<uint32_t> Occupant;
    std::vector<int32_t> Strength;
    std::vector<uint8_t> Fixed; // the tile is a fixed obstacle

    bool IsScenery(int cell) const { return Strength[static_cast<size_t>(cell)] >= 0; }
};

struct ZPathMapSource {
    // The largest side of a level's map, and the step in which the terrain's sides come.
    static constexpr int MAP = 512;
    static constexpr int SIDE_STEP = 128;

    // The row stride of a map of that size: its longer side rounded up to SIDE_STEP, at most MAP.
    static int StrideFor(int width, int height);

    int Width = 0;  // in cells, at most MAP
    int Height = 0; // in cells, at most MAP
    int Stride = 0; // StrideFor(Width, Height)
    // Cell cost, index x * Stride + z.
    std::vector<uint8_t> Cost;
    // Layers of the ground and aircraft grids, index x * Stride + z.
    ZPathSceneryLayer Ground;
    ZPathSceneryLayer Air;
    const ZMovementGrid* GroundGrid = nullptr;
    const ZMovementGrid* AirGrid = nullptr;

    // Copies the terrain's heights and the scenery of its two grids; the ground cells beyond the level's playable
    // rectangle count as fixed obstacles. False without terrain or grids.
    [[nodiscard]] bool Capture(const ZTerrain& terrain);
    // The same from heights (width x height samples, row z of `width` samples; none: all 0) and the two grids.
    [[nodiscard]] bool Capture(int width, int height, const float* heights, const ZDynamicMap* ground,
                               const ZDynamicMap* air);
};

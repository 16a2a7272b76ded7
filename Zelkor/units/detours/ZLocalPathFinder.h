// Runs the grid path finder on a window cut out of the map, with obstacles taken from a movement grid.
#pragma once

#include <cstdint>
#include <memory>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/paths/ZPathFinder.h"

class ZMovementGrid;
class ZRoadMap;

class ZLocalPathFinder {
public:
    static constexpr int MAX_WINDOW_CELLS = 131044; // 362 x 362
    static constexpr int MAP_SIZE = 512;            // the cost map's largest row stride

    ZLocalPathFinder();
    virtual ~ZLocalPathFinder();

    // Searches from `from` to `to` inside the window corner1..corner2 (inclusive). Cells that block the
    // mover are widened by the clearance; the mover's own cells and the start stay free. A goal that
    // cannot be reached gives the path to the reached cell nearest it. Points are in map cells. With `exact`
    // a clearance of 0 widens nothing: blockers are seen as the region graph of the narrow units sees them. The cost
    // map is a square of `costStride` cells a side (index x * costStride + z).
    ePathFindRV FindSmallPath(ZRoadMap* roadMap, int strength, uint8_t clearance, const ZTerrainPoint& corner1,
                              const ZTerrainPoint& corner2, const ZTerrainPoint& from, const ZTerrainPoint& to,
                              uint8_t arcTolerance, uint8_t smoothing, uint8_t costShift, const uint8_t* costMap,
                              const ZMovementGrid* grid, ZPath* path, bool exact = false, int costStride = MAP_SIZE);

private:
    void MarkSquare(int x, int z, int radius, int width, int height);

    std::unique_ptr<uint8_t[]> WindowCost;
    ZBitArray WindowObstacles;
    std::unique_ptr<ZPathFinder> Finder;
};

/*
 * Runs one whole search inside a window of the map given by two inclusive corners: it marks the
 * window's blocked cells, copies their costs, searches in window coordinates and shifts the found
 * points back to map coordinates. The obstacle set and cost array are members reused across calls
 * and sized for MAX_WINDOW_CELLS. When the goal cannot be reached, the path to the closest node
 * reached is kept instead.
 */
#include "Zelkor/units/detours/ZLocalPathFinder.h"

#include <algorithm>
#include <new>

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/scene/world/ZMovementGrid.h"

// Allocation failures leave null members, which FindSmallPath reports as PF_OUT_OF_MEMORY.
ZLocalPathFinder::ZLocalPathFinder()
    : WindowCost(new (std::nothrow) uint8_t[MAX_WINDOW_CELLS]()), WindowObstacles(MAX_WINDOW_CELLS),
      Finder(new (std::nothrow) ZPathFinder) {}

ZLocalPathFinder::~ZLocalPathFinder() = default;

// Marks the (2 * radius + 1)-cell square around (x, z), clipped to the window; indices are column
// by column, x * height + z.
void ZLocalPathFinder::MarkSquare(int x, int z, int radius, int width, int height) {
    for (int i = std::max(0, x - radius); i <= std::min(width - 1, x + radius); ++i)
        for (int j = std::max(0, z - radius); j <= std::min(height - 1, z + radius); ++j)
            WindowObstacles.Enable(i * height + j);
}

ePathFindRV ZLocalPathFinder::FindSmallPath(ZRoadMap* roadMap, int strength, uint8_t clearance,
                                            const ZTerrainPoint& corner1, const ZTerrainPoint& corner2,
                                            const ZTerrainPoint& from, const ZTerrainPoint& to, uint8_t arcTolerance,
                                            uint8_t smoothing, uint8_t costShift, const uint8_t* costMap,
                                            const ZMovementGrid* grid, ZPath* path, bool exact, int costStride) {
    const int x0 = corner1.x;
    const int z0 = corner1.z;
    const int width = corner2.x - corner1.x + 1;
    const int height = corner2.z - corner1.z + 1;
    // The product is taken in 64 bits so a large window cannot overflow past the limit check.
    if (!Finder || !WindowCost || static_cast<int64_t>(width) * height > MAX_WINDOW_CELLS)
        return PF_OUT_OF_MEMORY;
    auto inside = [&](const ZTerrainPoint& p) {
        return p.x >= x0 && p.z >= z0 && p.x < x0 + width && p.z < z0 + height;
    };
    if (width < 1 || height < 1 || !inside(from) || !inside(to))
        return PF_NOT_INITIALISED;

    WindowObstacles.DisableAll();
    // A rim of border cells is blocked: clearance 0 gives 0, clearances 1, 2 and 3 give 1, 4 gives
    // 2. Example: clearance 4 with width 10 blocks columns 0, 1, 8 and 9.
    const int border = clearance == 1 ? 1 : clearance / 2;
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z)
            if (x < border || z < border || x >= width - border || z >= height - border)
                WindowObstacles.Enable(x * height + z);

    if (grid) {
        const ZMovableEntity* mover = path ? path->GetEntity() : nullptr;
        const int gridWidth = grid->GetWidth();
        const int gridHeight = grid->GetHeight();
        // goalTile stays 0 for a goal outside the grid, so no cell then counts as the goal's
        // occupant.
        const bool inGrid = to.x < gridWidth && to.z < gridHeight && to.x >= 0 && to.z >= 0;
        const uint32_t goalTile = inGrid ? grid->GetTileInfo(to.x, to.z) : 0;
        const bool goalOccupied = (goalTile & ZTILE_PLAYER_MASK) != 0;
        // Ground beyond the playable rectangle is no way, but for a mover that stands there already.
        const bool keepInside = ZPlayableArea::HoldsCell(from.x, from.z);
        // The grid's tiles lie row by row along x: the window is read in that order.
        for (int z = 0; z < height; ++z)
            for (int x = 0; x < width; ++x) {
                const int mx = x0 + x;
                const int mz = z0 + z;
                if (mx < 0 || mz < 0 || mx >= gridWidth || mz >= gridHeight) {
                    WindowObstacles.Enable(x * height + z);
                    continue;
                }
                if (keepInside && !ZPlayableArea::HoldsCell(mx, mz)) {
                    WindowObstacles.Enable(x * height + z);
                    continue;
                }
                // Cells for which the grid's check is false stay free; each other cell is marked
                // with a square of radius border around it.
                if (!grid->CantGoThereNoCheck(mx, mz, mover, strength))
                    continue;
                int radius = border;
                // With clearance 0 and exact unset, blocked cells get a one-cell pad, but cells
                // whose occupant index matches the occupied goal tile's get none, leaving their
                // neighbours free.
                if (clearance == 0 && !exact) {
                    const uint32_t tile = grid->GetTileInfo(mx, mz);
                    const bool goalsOccupant =
                        goalOccupied && (tile & ZTILE_OCCUPANT_INDEX) == (goalTile & ZTILE_OCCUPANT_INDEX);
                    radius = goalsOccupant ? 0 : 1;
                }
                MarkSquare(x, z, radius, width, height);
            }
        // The mover's own footprint never blocks it (only marked cells can be part of it).
        if (mover)
            for (int z = 0; z < height; ++z)
                for (int x = 0; x < width; ++x) {
                    const int mx = x0 + x;
                    const int mz = z0 + z;
                    // This also frees rim and pad cells that lie under the mover.
                    if (WindowObstacles.IsEnabled(x * height + z) && mx < gridWidth && mz < gridHeight && mx >= 0 &&
                        mz >= 0 && grid->IsOccupiedBy(mx, mz, mover))
                        WindowObstacles.Disable(x * height + z);
                }
    }
    // The start cell is always free, even with no grid or when marked above.
    WindowObstacles.Disable((from.x - x0) * height + (from.z - z0));

    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z) {
            const int mx = x0 + x;
            const int mz = z0 + z;
            // The cost map is read as costStride by costStride, column by column; window cells
            // beyond it cost 0.
            const bool onMap = costMap && mx >= 0 && mz >= 0 && mx < costStride && mz < costStride;
            WindowCost[x * height + z] = onMap ? costMap[mx * costStride + mz] : 0;
        }

    ePathFindRV r = Finder->Init(width, height, WindowCost.get(), &WindowObstacles, nullptr, false);
    if (r != PF_FOUND)
        return r;
    r = Finder->FindPathInit(ZPoint{from.x - x0, from.z - z0}, ZPathFinder::NO_DIRECTION, ZPoint{to.x - x0, to.z - z0},
                             ZPathFinder::NO_DIRECTION, 0, 0, arcTolerance, smoothing, costShift, path, Astar);
    if (r != PF_FOUND)
        return r;
    // Steps of 5000 are run back to back until the search ends, so the whole search finishes in
    // this call.
    do
        r = Finder->FindPathUpdate(5000);
    while (r == PF_NOT_FINISHED);
    if (r == PF_NO_PATH)
        r = Finder->GetPathToClosestNode();
    if (r != PF_FOUND)
        return r;
    ZTerrainPoint* points = path->GetPoints();
    for (int i = 0; i < path->GetCount(); ++i) {
        points[i].x += x0;
        points[i].z += z0;
    }
    return PF_FOUND;
}

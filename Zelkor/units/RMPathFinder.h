// One search job of the grid path manager: one grid search over the blocks along the region graph's corridor and
// along the straight line, keeping the mover's room from blockers (none for humans; none either where a wider
// mover's room closes a gap the graph passes); when that misses a goal the map reaches, a plain grid search over
// the whole map. The finished path is shortened by line of sight under the same room as the search that found it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/ZPath.h"
#include "Zelkor/units/ZPathMover.h"
#include "Zelkor/units/ZPoint.h"

class ZPathFinder;
class ZPathGridView;
class ZPathManager;
class ZRoadMap;

class RMPathFinder {
public:
    static constexpr int FINISHED = 8;

    explicit RMPathFinder(ZPathManager* owner);
    virtual ~RMPathFinder();
    RMPathFinder(const RMPathFinder&) = delete;
    RMPathFinder& operator=(const RMPathFinder&) = delete;

    // Sets the job up for a request; `request` holds the corridor (none: start and goal share a region, or the
    // graph has no way for the start). The room is the mover's own until a search needs less.
    void Setup(const ZPathMover& mover, ZPoint start, ZPoint goal, ZPath* request, ZRoadMap* roadMap);
    // The search: 0 once it ran (the request path then holds what it found), FINISHED when done.
    int Step();
    // Greedy line of sight: from each kept point, the farthest of the following points that it sees in one walk.
    void Shorten(ZPath& path);
    // Whether a path ending there serves the request; else the plain search over the whole map is tried, and its
    // path replaces the result when it reaches the goal. True when it did.
    bool FallBack();
    // Whether every cell that the straight segment between the two cells' centres touches keeps the room of the
    // job's last search (a segment through a corner point needs both cells beside it, as a diagonal step does).
    bool LineOfSight(const ZTerrainPoint& a, const ZTerrainPoint& b);
    // Cells kept free around the path's cells from blockers, in cells (0: blockers themselves only).
    int GetRoom() const { return Room; }

    bool Busy = false;
    ZPath Result;
    ZPath* Request = nullptr;
    ZPathMover Mover;
    ZPoint Start{0, 0};
    ZPoint Goal{0, 0};
    int CorridorIndex = -1;

private:
    ZPathGridView& View() const;
    void SetRoom(int room);
    // Marks every measured block blocked again.
    void Forget();
    // Whether the cell is blocked under the current room (the region graph's obstacles, or a blocker of the mover
    // within the room); measured a region-graph block at a time, once per room and request.
    bool RoomBlocked(int x, int z);
    void MeasureBlock(int block);
    // The search over the blocks along the corridor under that room; true when it reached the goal.
    bool CorridorSearch(int room);
    // A* from the start to the goal over `bits` into the search path; true when it reached the goal.
    bool Search(const ZBitArray& bits);

    ZPathManager* Owner;
    ZRoadMap* RoadMap = nullptr;
    std::unique_ptr<ZPathFinder> Finder;
    int Room = 0;
    // Blocked under the room in the measured blocks, every cell of the others blocked: the searches enter the
    // measured blocks only.
    ZBitArray RoomBits;
    std::vector<uint8_t> Measured; // per block
    std::vector<int> MeasuredBlocks;
    std::vector<uint8_t> Scratch;
    // The searches' path: a way across the whole map may turn many times.
    std::unique_ptr<ZPath> SearchPath;
};

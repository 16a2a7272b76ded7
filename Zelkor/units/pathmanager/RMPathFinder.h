// One search job of the grid path manager: one grid search over the blocks along the region graph's corridor and
// along the straight line, keeping the mover's room from blockers (none for humans; none either where a wider
// mover's room closes a gap the graph passes); when that misses a goal the map reaches, a plain grid search over
// the whole map. The finished path is shortened by line of sight under the same room as the search that found it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/pathmanager/RMPathFinderRooms.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/pathmanager/ZPathMover.h"
#include "Zelkor/units/paths/ZPoint.h"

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
    // Leaves the corridor to the job's first step: the region graph is searched from wherever the start is then (the
    // end of a first leg), so that taking a request costs no graph search.
    void DeferCorridor() { CorridorSought = false; }
    // Takes the way through `cells` (from the start; fewer than two: no way) as the job's whole result: the next pass
    // finishes the job without a search.
    void Settle(const std::vector<ZPoint>& cells);
    bool IsSettled() const { return Settled; }
    // The search: 0 once it ran (the request path then holds what it found), FINISHED when done.
    int Step();
    // Whether the search ran (the next Step finishes the job).
    bool HasSearched() const;
    // Greedy line of sight: from each kept point, the farthest of the following points that it sees in one walk.
    void Shorten(ZPath& path);
    // The plain search over the whole map, for a result that does not end at the goal: its path replaces the result,
    // or, when the goal cannot be reached, the path to the reachable cell nearest it. True when it reached the goal.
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
    // The order of the request's filing.
    uint32_t Sequence = 0;
    // With a first leg handed to the mover: the cell it started from (the search runs from the leg's end, Start).
    bool HasFirstLeg = false;
    ZPoint FirstLegFrom{0, 0};

private:
    // While it lives, the mover's own cells around its start lie over the shared layer of the job's room, measured
    // for the mover: its footprint and the room around it never block it.
    class OwnCellsScope {
    public:
        explicit OwnCellsScope(RMPathFinder& job);
        ~OwnCellsScope();
        OwnCellsScope(const OwnCellsScope&) = delete;
        OwnCellsScope& operator=(const OwnCellsScope&) = delete;

    private:
        RMPathFinder& Job;
        int X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
    };

    ZPathGridView& View() const;
    // The pass's shared cells under the job's room (null when memory ran out: then everything blocks).
    RMPathFinderRooms::Layer* CurrentLayer();
    // The search over the blocks along the corridor under that room; true when it reached the goal.
    bool CorridorSearch(int room);
    // A* from the start to the goal over `bits` into the search path; true when it reached the goal (with
    // `partial`: also when the open list ran empty, the path then ending at the touched cell nearest the goal).
    // A goal that blocks the mover is moved first (the job's goal with it).
    bool Search(const ZBitArray& bits, bool partial);

    // Asks the region graph for the corridor from the start to the goal (a goal it moves is taken); without one the
    // search runs over the blocks along the straight line.
    void SeekCorridor();

    ZPathManager* Owner;
    ZRoadMap* RoadMap = nullptr;
    bool CorridorSought = true;
    bool Settled = false;
    int Room = 0;
    // The cells of the layer under the mover's own cells while they are laid over it, and the mover's own.
    std::vector<uint8_t> SavedCells;
    std::vector<uint8_t> OwnCells;
};

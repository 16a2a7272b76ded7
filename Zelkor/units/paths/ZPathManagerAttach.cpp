// Requests whose start and goal lie in pockets off the kept ways take the kept way's trunk between the pockets' exits.
#include <algorithm>
#include <limits>

#include "Zelkor/units/paths/RMPathFinder.h"
#include "Zelkor/units/paths/ZPathManager.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// Cells a pocket's search may take on each side; a larger pocket is searched the ordinary way.
constexpr int PocketBudget = 4096;
// Attachments in a row that find no pocket before the busy spell tries only every few requests.
constexpr int MissesBeforeSparing = 8;
constexpr int SparingEvery = 8;

ZTerrainPoint At(ZPoint cell) {
    ZTerrainPoint p;
    p.x = cell.x;
    p.z = cell.z;
    return p;
}

} // namespace

bool ZPathManager::AttachToWays(RMPathFinder& job) {
    const ZRoadMap* graph = RoadMaps[job.Mover.WidthClass].get();
    if (!graph || SharedWays.GetCount() == 0)
        return false;
    if (AttachMisses >= MissesBeforeSparing && (AttachMisses - MissesBeforeSparing) % SparingEvery != 0) {
        ++AttachMisses;
        return false;
    }
    const ZPathSharedWays::Kind kind = KindOf(job);
    const auto step = [&](ZPoint from, ZPoint to) { return InSquare(to.x, to.z) && job.LineOfSight(At(from), At(to)); };
    const auto ends = [&](ZPoint cell) {
        if (!SharedWays.Passes(cell))
            return false;
        SharedWays.PlacesAt(kind, *graph, cell, PlacesIn);
        return !PlacesIn.empty();
    };
    if (!StartReach.Explore(MapWidth, MapHeight, job.Start, job.Goal, PocketBudget, step, ends) ||
        !GoalReach.Explore(MapWidth, MapHeight, job.Goal, job.Start, PocketBudget, step, ends)) {
        ++AttachMisses;
        return false;
    }
    AttachMisses = 0;
    // Every way from the start to the goal leaves the start's pocket through one of its exits and enters the goal's
    // through one of its: no way is shorter than the least of the exits' distances plus what lies between the two
    // exits (the length along a kept way that passes both, a kept way being the shortest between its cells, else the
    // straight distance). The way offered is the shortest through one kept way from an exit of the start's pocket on
    // to a later exit of the goal's.
    constexpr float none = std::numeric_limits<float>::max();
    float bound = none;
    float best = none;
    ZPathSharedWays::Join join;
    ZPoint in{0, 0}, out{0, 0};
    for (const ZPathSharedWaysReach::Exit& a : StartReach.GetExits()) {
        SharedWays.PlacesAt(kind, *graph, a.Cell, PlacesIn);
        for (const ZPathSharedWaysReach::Exit& b : GoalReach.GetExits()) {
            SharedWays.PlacesAt(kind, *graph, b.Cell, PlacesOut);
            float between = ZPathOctile(a.Cell, b.Cell);
            for (const ZPathSharedWays::Place& p : PlacesIn)
                for (const ZPathSharedWays::Place& q : PlacesOut) {
                    if (p.Way != q.Way)
                        continue;
                    const float along = SharedWays.LengthAt(q.Way, q.Index) - SharedWays.LengthAt(p.Way, p.Index);
                    between = std::max(between, std::abs(along));
                    const float whole = a.Distance + along + b.Distance;
                    if (along >= 0.0f && whole < best) {
                        best = whole;
                        join = ZPathSharedWays::Join{p.Way, p.Index, q.Index, a.Distance, b.Distance};
                        in = a.Cell;
                        out = b.Cell;
                    }
                }
            bound = std::min(bound, a.Distance + between + b.Distance);
        }
    }
    if (best == none || best > ZPathSharedWays::TOLERANCE * std::max(bound, ShortestBound(job)))
        return false;
    StartReach.WayBack(in, JoinIn);
    std::reverse(JoinIn.begin(), JoinIn.end());
    GoalReach.WayBack(out, JoinOut);
    return SettleJoin(job, join, JoinIn.size() - 1, 0);
}

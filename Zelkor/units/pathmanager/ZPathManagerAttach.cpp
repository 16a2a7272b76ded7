// Requests whose start and goal lie in pockets off the kept ways take the kept way's trunk between the pockets' exits.
#include <algorithm>
#include <limits>

#include "Zelkor/units/pathmanager/RMPathFinder.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// Cells a pocket's search may take on each side; a larger pocket is searched the ordinary way.
constexpr int PocketBudget = 2048;
// Attachments in a row that find no pocket before the busy spell tries only every few requests.
constexpr int MissesBeforeSparing = 8;
constexpr int SparingEvery = 16;
// Kept ways through each exit that a chain of two ways may start or end on.
constexpr size_t ChainWays = 4;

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
    // The class's static obstacles block the job's room too (but for its own two ends): most steps in a maze end there
    // without measuring the units around.
    const ZBitArray& walls = ClassObstacles[job.Mover.WidthClass];
    const auto step = [&](ZPoint from, ZPoint to) {
        if (!InSquare(to.x, to.z))
            return false;
        if (walls.IsEnabled(to.x * Stride + to.z) && !(to == job.Start) && !(to == job.Goal))
            return false;
        return job.LineOfSight(At(from), At(to));
    };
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
    // to a later exit of the goal's; failing that, along one kept way from the start's exit to where a second one
    // passes on to the goal's exit.
    constexpr float none = std::numeric_limits<float>::max();
    float bound = none;
    float best = none;
    ZPathSharedWays::Join join;
    ZPoint in{0, 0}, out{0, 0};
    // The first way of a chain of two and the junction's index on it (NOWHERE: one way).
    size_t firstWay = 0, firstFrom = 0, junction = ZPathSharedWays::NOWHERE;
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
    for (size_t e = 0; best == none && e < StartReach.GetExits().size(); ++e) {
        const ZPathSharedWaysReach::Exit& a = StartReach.GetExits()[e];
        SharedWays.PlacesAt(kind, *graph, a.Cell, PlacesIn);
        PlacesIn.resize(std::min(PlacesIn.size(), ChainWays));
        for (const ZPathSharedWaysReach::Exit& b : GoalReach.GetExits()) {
            SharedWays.PlacesAt(kind, *graph, b.Cell, PlacesOut);
            PlacesOut.resize(std::min(PlacesOut.size(), ChainWays));
            for (const ZPathSharedWays::Place& p : PlacesIn)
                for (const ZPathSharedWays::Place& q : PlacesOut) {
                    if (p.Way == q.Way)
                        continue;
                    const ZPathSharedWays::Join second{q.Way, 0, q.Index, 0.0f, 0.0f};
                    const float from = SharedWays.LengthAt(p.Way, p.Index);
                    for (size_t k = p.Index; k < SharedWays.CellCount(p.Way); ++k) {
                        const float first = SharedWays.LengthAt(p.Way, k) - from;
                        if (a.Distance + first + b.Distance >= best)
                            break;
                        const ZPoint cell = SharedWays.CellAt(ZPathSharedWays::Join{p.Way, 0, 0, 0.0f, 0.0f}, k);
                        if (!SharedWays.WayPasses(q.Way, cell))
                            continue;
                        const size_t j = SharedWays.IndexOf(second, *graph, cell, 0, q.Index);
                        if (j == ZPathSharedWays::NOWHERE)
                            continue;
                        best = a.Distance + first + SharedWays.LengthAt(q.Way, q.Index) -
                               SharedWays.LengthAt(q.Way, j) + b.Distance;
                        join = ZPathSharedWays::Join{q.Way, j, q.Index, a.Distance, b.Distance};
                        firstWay = p.Way;
                        firstFrom = p.Index;
                        junction = k;
                        in = a.Cell;
                        out = b.Cell;
                        break;
                    }
                }
        }
    }
    if (best == none || best > ZPathSharedWays::TOLERANCE * std::max(bound, ShortestBound(job)))
        return false;
    StartReach.WayBack(in, JoinIn);
    std::reverse(JoinIn.begin(), JoinIn.end());
    GoalReach.WayBack(out, JoinOut);
    if (junction == ZPathSharedWays::NOWHERE)
        return SettleJoin(job, &join, 1, JoinIn.size() - 1, 0);
    const ZPathSharedWays::Join chain[2] = {ZPathSharedWays::Join{firstWay, firstFrom, junction, join.In, 0.0f}, join};
    return SettleJoin(job, chain, 2, JoinIn.size() - 1, 0);
}

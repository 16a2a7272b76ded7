// Requests that join a way another job of the busy spell found, instead of searching the map again.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "Zelkor/units/pathmanager/RMPathFinder.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathFinderLandmarks.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// A chain of cells along a windowed search's path: along each segment's longer axis one cell at a time, the cell that
// the walk between the segment's ends' centres passes at that cell's centre (so each cell was free to the search's line
// test). Its steps are straight or diagonal, with one cell beside each diagonal step on the walk, and its length is
// near the path's.
void WalkCells(const ZPath& path, std::vector<ZPoint>& cells) {
    cells.clear();
    for (int i = 0; i < path.GetCount(); ++i) {
        const ZPoint to{path.GetPoint(i).x, path.GetPoint(i).z};
        if (cells.empty()) {
            cells.push_back(to);
            continue;
        }
        const ZPoint at = cells.back();
        const int dx = to.x - at.x;
        const int dz = to.z - at.z;
        const bool alongX = std::abs(dx) >= std::abs(dz);
        const int steps = alongX ? std::abs(dx) : std::abs(dz);
        // The other coordinate of the walk, rounded half up: it stays between the ends, so the division floors.
        const auto across = [&](int from, int d, int s) {
            return (2 * from * steps + 2 * d * s + steps) / (2 * steps);
        };
        for (int s = 1; s <= steps; ++s)
            cells.push_back(alongX ? ZPoint{at.x + (dx > 0 ? s : -s), across(at.z, dz, s)}
                                   : ZPoint{across(at.x, dx, s), at.z + (dz > 0 ? s : -s)});
    }
}

// The share of a joined way that its windowed ways into and out of the kept way may take, when they run nearly
// straight, and how much longer than straight they may be.
constexpr float GroupDetour = 0.05f;
constexpr float Straight = 1.1f;

// Whether a joined way of `length` cells, `detour` of which lead into and out of the kept way, stays within the
// tolerance of the shortest way, which is at least `bound` long: the kept way being near the shortest between its own
// cells, the joined way is at most the shortest plus twice the detour.
bool NearShortest(float length, float detour, float bound) {
    return length <= ZPathSharedWays::TOLERANCE * std::max(bound, length - 2.0f * detour);
}

// Whether a windowed way of `length` cells between two cells `octile` apart runs nearly straight.
bool NearlyStraight(float length, float octile) {
    return length <= Straight * octile + 1.0f;
}

} // namespace

ZTerrainPoint ZPathManager::At(ZPoint cell) {
    ZTerrainPoint p;
    p.x = cell.x;
    p.z = cell.z;
    return p;
}

float ZPathManager::ShortestBound(const RMPathFinder& job) {
    float bound = ZPathOctile(job.Start, job.Goal);
    const ZPathFinderLandmarks* landmarks = GetLandmarks(job.Mover.WidthClass);
    if (!landmarks || !landmarks->IsBuilt())
        return bound;
    const int stride = landmarks->GetStride();
    // The landmarks' bound holds between cells their obstacles leave free (a cell they never reach gets a large one).
    const ZBitArray& obstacles = ClassObstacles[job.Mover.WidthClass];
    const auto open = [&](ZPoint p) {
        return p.x >= 0 && p.z >= 0 && p.x < stride && p.z < stride && InSquare(p.x, p.z) &&
               !obstacles.IsEnabled(p.x * Stride + p.z);
    };
    if (!open(job.Start) || !open(job.Goal))
        return bound;
    // The landmarks count 10 a straight step.
    const int estimate =
        landmarks->Estimate(job.Start.x * stride + job.Start.z, landmarks->GoalAt(job.Goal.x * stride + job.Goal.z));
    return std::max(bound, static_cast<float>(estimate) / 10.0f);
}

ZPathSharedWays::Kind ZPathManager::KindOf(const RMPathFinder& job) {
    return ZPathSharedWays::Kind{job.Mover.WidthClass, job.Mover.IsAircraft(), job.GetRoom(), job.Mover.Strength};
}

void ZPathManager::KeepWay(const RMPathFinder& job) {
    const int n = job.Result.GetCount();
    const ZRoadMap* graph = RoadMaps[job.Mover.WidthClass].get();
    if (!graph || n < 2 || job.Result.GetPoint(0).x != job.Start.x || job.Result.GetPoint(0).z != job.Start.z ||
        job.Result.GetPoint(n - 1).x != job.Goal.x || job.Result.GetPoint(n - 1).z != job.Goal.z)
        return;
    SharedWays.Add(KindOf(job), *graph, job.Result);
}

bool ZPathManager::LocalWay(RMPathFinder& job, ZPoint from, ZPoint to, std::vector<ZPoint>& cells) {
    cells.clear();
    if (from == to) {
        cells.push_back(from);
        return true;
    }
    ZPath* local = nullptr;
    // The room of the job's own search: none for a mover whose windowed searches keep only a margin.
    (void)FindLocalPath(At(from), At(to), job.Mover, &local, job.Mover.Entering, job.GetRoom() == 0);
    if (!local)
        return false;
    const ZTerrainPoint& last = local->GetPoint(local->GetCount() - 1);
    bool reached = last.x == to.x && last.z == to.z;
    if (reached) {
        WalkCells(*local, cells);
        if (!(cells.front() == from))
            cells.insert(cells.begin(), from);
        // The chain is the way the job hands on: each of its steps must be one the job may take (the windowed search
        // saw the cells with the units in its window and its own margin, and the chain may lie beside the path's
        // segments). A diagonal step past a blocked corner steps around it through the free cell beside it; any other
        // step the job may not take makes the way no way for the job.
        JoinSteps.clear();
        for (size_t i = 0; reached && i < cells.size(); ++i) {
            if (i > 0 && !job.LineOfSight(At(cells[i - 1]), At(cells[i]))) {
                const ZPoint a = cells[i - 1];
                const ZPoint b = cells[i];
                const ZPoint besides[2] = {{a.x, b.z}, {b.x, a.z}};
                reached = false;
                for (const ZPoint& c : besides)
                    if (!reached && !(c == a) && !(c == b) && job.LineOfSight(At(a), At(c)) &&
                        job.LineOfSight(At(c), At(b))) {
                        JoinSteps.push_back(c);
                        reached = true;
                    }
            }
            JoinSteps.push_back(cells[i]);
        }
        cells.swap(JoinSteps);
    }
    ReleasePath(local);
    return reached;
}

void ZPathManager::AppendWayPart(RMPathFinder& job, const ZPathSharedWays::Join& join, size_t from, size_t to,
                                 std::vector<ZPoint>& cells) {
    const ZPoint a = SharedWays.CellAt(join, from);
    const ZPoint b = SharedWays.CellAt(join, to);
    if (job.LineOfSight(At(a), At(b))) {
        ZPathAppendTurn(cells, a);
        ZPathAppendTurn(cells, b);
        return;
    }
    for (size_t k = from; k <= to; ++k)
        ZPathAppendTurn(cells, SharedWays.CellAt(join, k));
}

void ZPathManager::ShortenCells(RMPathFinder& job, std::vector<ZPoint>& cells) {
    ZPath* path = cells.size() > 2 ? GetFreePath() : nullptr;
    if (!path)
        return;
    path->SetInUse(true);
    for (const ZPoint& cell : cells)
        path->AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    job.Shorten(*path);
    cells.clear();
    for (int i = 0; i < path->GetCount(); ++i)
        cells.push_back(ZPoint{path->GetPoint(i).x, path->GetPoint(i).z});
    ReleasePath(path);
}

bool ZPathManager::JoinSharedWay(RMPathFinder& job) {
    const ZRoadMap* graph = RoadMaps[job.Mover.WidthClass].get();
    ZPathSharedWays::Join join;
    if (!graph || !SharedWays.Find(KindOf(job), *graph, job.Start, job.Goal, join))
        return false;
    // A group's unit starts and ends near the way: its windowed ways into and out of it take a small share.
    const float bound = ShortestBound(job);
    const float estimate = join.In + SharedWays.Along(join) + join.Out;
    if (!NearShortest(estimate, join.In + join.Out, bound) && join.In + join.Out > GroupDetour * estimate)
        return false;
    // Into the way: the windowed way from the start toward the join cell, up to where it first meets the way (the
    // shortest way from the start most likely meets it there too).
    if (!LocalWay(job, job.Start, SharedWays.CellAt(join, join.From), JoinIn))
        return false;
    size_t meetIn = JoinIn.size() - 1;
    for (size_t i = 0; i < JoinIn.size(); ++i) {
        const size_t k = SharedWays.IndexOf(join, *graph, JoinIn[i], 0, join.To);
        if (k != ZPathSharedWays::NOWHERE) {
            join.From = k;
            meetIn = i;
            break;
        }
    }
    // Out of it: the windowed way from the leave cell to the goal, from where it last leaves the way.
    if (!LocalWay(job, SharedWays.CellAt(join, join.To), job.Goal, JoinOut))
        return false;
    size_t meetOut = 0;
    for (size_t i = JoinOut.size(); i-- > 0;) {
        const size_t k = SharedWays.IndexOf(join, *graph, JoinOut[i], join.From, ZPathSharedWays::NOWHERE);
        if (k != ZPathSharedWays::NOWHERE) {
            join.To = k;
            meetOut = i;
            break;
        }
    }
    const float in = ZPathChainLength(JoinIn, 0, meetIn);
    const float out = ZPathChainLength(JoinOut, meetOut, JoinOut.size() - 1);
    const float length = in + SharedWays.Along(join) + out;
    const bool group = in + out <= GroupDetour * length && NearlyStraight(in, ZPathOctile(job.Start, JoinIn[meetIn])) &&
                       NearlyStraight(out, ZPathOctile(JoinOut[meetOut], job.Goal));
    if (!group && !NearShortest(length, in + out, bound))
        return false;
    return SettleJoin(job, &join, 1, meetIn, meetOut);
}

bool ZPathManager::SettleJoin(RMPathFinder& job, const ZPathSharedWays::Join* parts, size_t count, size_t meetIn,
                              size_t meetOut) {
    // Each way between its first and last own points is shortened already; the pieces before, between and after them
    // are shortened here, with the windowed ways they join.
    JoinCells.clear();
    const auto flush = [&] {
        ShortenCells(job, JoinHead);
        for (const ZPoint& cell : JoinHead)
            if (JoinCells.empty() || !(cell == JoinCells.back()))
                JoinCells.push_back(cell);
        JoinHead.clear();
    };
    JoinHead.clear();
    for (size_t i = 0; i < meetIn; ++i)
        ZPathAppendTurn(JoinHead, JoinIn[i]);
    for (size_t k = 0; k < count; ++k) {
        const ZPathSharedWays::Join& part = parts[k];
        SharedWays.PointsBetween(part, JoinPoints);
        if (JoinPoints.empty()) {
            AppendWayPart(job, part, part.From, part.To, JoinHead);
            continue;
        }
        AppendWayPart(job, part, part.From, JoinPoints.front(), JoinHead);
        flush();
        for (size_t p = 1; p + 1 < JoinPoints.size(); ++p)
            JoinCells.push_back(SharedWays.CellAt(part, JoinPoints[p]));
        AppendWayPart(job, part, JoinPoints.back(), part.To, JoinHead);
    }
    for (size_t i = meetOut + 1; i < JoinOut.size(); ++i)
        ZPathAppendTurn(JoinHead, JoinOut[i]);
    flush();
    // The job's result takes the joined way in one step: point by point it would grow a long way's room many times.
    if (!JoinPath || JoinPath->GetCapacity() < static_cast<int>(JoinCells.size()))
        JoinPath.reset(new (std::nothrow) ZPath(static_cast<int>(JoinCells.size()) * 2));
    if (!JoinPath || JoinPath->GetCapacity() == 0) {
        JoinPath.reset();
        return false;
    }
    JoinPath->Clear();
    for (const ZPoint& cell : JoinCells)
        JoinPath->AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    job.Settle({});
    (void)job.Result.Merge(*JoinPath, 0);
    ++Joins;
    return true;
}

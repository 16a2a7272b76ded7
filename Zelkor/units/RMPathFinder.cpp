#include "Zelkor/units/RMPathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "Zelkor/units/ZPathFinder.h"
#include "Zelkor/units/ZPathGridView.h"
#include "Zelkor/units/ZPathManager.h"
#include "Zelkor/units/ZRegionWaypoint.h"
#include "Zelkor/units/ZRoadMap.h"

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Search bytes of the plain search: no turning, straight shortcuts, the cost map's heights shifted down by 4.
constexpr uint8_t ArcTolerance = 2;
constexpr uint8_t Smoothing = 1;
constexpr uint8_t CostShift = 4;
// Half side of the square that line of sight keeps clear for aircraft.
constexpr int AircraftClearance = 10;
constexpr int SightStep = 2;
// Room of the plain search's path.
constexpr int FallbackRoom = 8192;

} // namespace

RMPathFinder::RMPathFinder(ZPathManager* owner)
    : Result(ZPathManager::PATH_ROOM), Owner(owner), Finder(new (std::nothrow) ZPathFinder),
      FallbackBits(ZPathManager::MAP * ZPathManager::MAP) {
    Result.SetOwner(owner);
}

RMPathFinder::~RMPathFinder() = default;

const ZPathGridView& RMPathFinder::View() const {
    return Mover.IsAircraft() ? Owner->AirView : Owner->GroundView;
}

void RMPathFinder::Setup(const ZPathMover& mover, ZPoint start, ZPoint goal, ZPath* request, ZRoadMap* roadMap) {
    Mover = mover;
    Start = start;
    Goal = goal;
    Request = request;
    RoadMap = roadMap;
    LastReached = ZPoint{-1, -1};
    CorridorIndex = request->GetCorridorCount() > 0 ? 0 : -1;
    Result.Clear();
}

bool RMPathFinder::IsFree(int x, int z) const {
    const ZPathGridView& view = View();
    return x >= 0 && z >= 0 && x < view.GetWidth() && z < view.GetHeight() && view.IsTileFree(x, z);
}

void RMPathFinder::Straighten(int k) {
    ZRegionWaypoint* c = Request->GetCorridor();
    const int count = Request->GetCorridorCount();
    if (k < 1 || k + 1 >= count)
        return;
    ZRegionWaypoint& crossing = c[k];
    const ZRegionWaypoint& previous = c[k - 1];
    // Along the border: the coordinate the two cells share is the one that slides (x when they share x). A
    // crossing at a block's corner shares neither and stays.
    if (crossing.FromX != crossing.x && crossing.FromZ != crossing.z)
        return;
    const bool slideX = crossing.FromX == crossing.x;
    const int along = slideX ? crossing.FromX : crossing.FromZ;
    const int row = slideX ? crossing.FromZ : crossing.FromX;
    const int beyond = slideX ? crossing.z : crossing.x;
    const int fromAlong = slideX ? previous.FromX : previous.FromZ;
    const int fromRow = slideX ? previous.FromZ : previous.FromX;
    const int goalAlong = slideX ? Goal.x : Goal.z;
    const int goalRow = slideX ? Goal.z : Goal.x;
    int aim = along;
    if (goalRow != fromRow) {
        const int cut = fromAlong + (goalAlong - fromAlong) * (row - fromRow) / (goalRow - fromRow);
        if (cut >= std::min(fromAlong, goalAlong) && cut <= std::max(fromAlong, goalAlong))
            aim = cut;
    }
    // A crossing cell must also leave the room that the windowed searches keep around obstacles.
    const int room = Owner->SearchRoom(Mover, Mover.Entering);
    auto clear = [&](int a, int r) {
        for (int i = -room; i <= room; ++i)
            for (int j = -room; j <= room; ++j)
                if (!(slideX ? IsFree(a + i, r + j) : IsFree(r + j, a + i)))
                    return false;
        return true;
    };
    // The crossing keeps its two regions: a slide past a wall along the border would lead into another one.
    const uint16_t hereRegion = RoadMap->GetRegionValue(crossing.FromX, crossing.FromZ);
    const uint16_t beyondRegion = RoadMap->GetRegionValue(crossing.x, crossing.z);
    auto sameRegions = [&](int a) {
        return slideX
                   ? RoadMap->GetRegionValue(a, row) == hereRegion && RoadMap->GetRegionValue(a, beyond) == beyondRegion
                   : RoadMap->GetRegionValue(row, a) == hereRegion &&
                         RoadMap->GetRegionValue(beyond, a) == beyondRegion;
    };
    auto passable = [&](int a) { return sameRegions(a) && clear(a, row) && clear(a, beyond); };
    // The walk stays inside the crossing's block on both sides of the border.
    const int blockStart = along / ZRoadMap::BLOCK_CELLS * ZRoadMap::BLOCK_CELLS;
    const int blockEnd = blockStart + ZRoadMap::BLOCK_CELLS - 1;
    aim = std::clamp(aim, blockStart, blockEnd);
    int chosen = -1;
    for (int a = along; a != aim; a += Sign(aim - along)) {
        if (!passable(a))
            break;
        chosen = a;
    }
    if (chosen < 0 && passable(aim))
        chosen = aim;
    // A crossing the region graph put beside an obstacle moves to the nearest cell of the border that has room.
    for (int d = 1; chosen < 0 && d < ZRoadMap::BLOCK_CELLS; ++d)
        for (int a : {along - d, along + d})
            if (chosen < 0 && a >= blockStart && a <= blockEnd && passable(a))
                chosen = a;
    if (chosen < 0)
        return;
    if (slideX) {
        crossing.FromX = crossing.x = chosen;
        c[k - 1].x = chosen;
        c[k + 1].FromX = chosen;
    } else {
        crossing.FromZ = crossing.z = chosen;
        c[k - 1].z = chosen;
        c[k + 1].FromZ = chosen;
    }
}

int RMPathFinder::Step() {
    const int count = Request->GetCorridorCount();
    if (CorridorIndex >= count)
        return FINISHED;
    ZPoint target = Goal;
    if (count > 0) {
        const int next = CorridorIndex + 1;
        if (next < count && Request->GetCorridor()[next].Kind == ZRW_CROSSING)
            Straighten(next);
        if (next + 1 < count)
            target = ZPoint{Request->GetCorridor()[next].x, Request->GetCorridor()[next].z};
        CorridorIndex += 2;
    } else {
        CorridorIndex += 1;
    }
    const ZPoint legStart = LastReached.x != -1 ? LastReached : Start;
    ZTerrainPoint from;
    from.x = legStart.x;
    from.z = legStart.z;
    ZTerrainPoint to;
    to.x = target.x;
    to.z = target.z;
    // A leg reaches a crossing within a cell; the goal it must reach exactly.
    auto reaches = [&](const ZPath* path, ZPoint aim) {
        if (!path)
            return false;
        const ZTerrainPoint& last = path->GetPoint(path->GetCount() - 1);
        const int slack = aim == Goal ? 0 : 1;
        return std::abs(last.x - aim.x) <= slack && std::abs(last.z - aim.z) <= slack;
    };
    ZPath* leg = nullptr;
    if (std::abs(legStart.x - Goal.x) + std::abs(legStart.z - Goal.z) < DIRECT_RANGE) {
        ZTerrainPoint goal;
        goal.x = Goal.x;
        goal.z = Goal.z;
        (void)Owner->FindLocalPath(from, goal, Mover, &leg, Mover.Entering);
        if (reaches(leg, Goal)) {
            CorridorIndex = count;
            target = Goal;
            to = goal;
        } else {
            ZPathManager::ReleasePath(leg);
            leg = nullptr;
        }
    }
    if (!leg && !(target == Goal && CorridorIndex == count))
        (void)Owner->FindLocalPath(from, to, Mover, &leg, Mover.Entering);
    // The margin narrow units keep may close a gap the region graph passes, and a region need not be convex: a
    // leg that misses its target tries again with the graph's own obstacles, then in the widest window.
    auto retry = [&](ZPathManager::Window window) {
        if (reaches(leg, target) || target == legStart)
            return;
        ZPath* again = nullptr;
        (void)Owner->FindLocalPath(from, to, Mover, &again, Mover.Entering, window);
        if (reaches(again, target) || !leg) {
            ZPathManager::ReleasePath(leg);
            leg = again;
        } else {
            ZPathManager::ReleasePath(again);
        }
    };
    if (ZPathManager::Clearance(Mover, Mover.Entering) == 0)
        retry(ZPathManager::Window::Exact);
    retry(ZPathManager::Window::ExactWide);
    // Emptying a path also frees it and its corridor: both stay this job's.
    std::vector<ZRegionWaypoint> corridor;
    corridor.swap(Request->GetCorridorList());
    Request->Clear();
    Request->SetInUse(true);
    Request->SetEntity(Mover.Entity);
    Request->GetCorridorList().swap(corridor);
    if (leg) {
        (void)Request->Merge(*leg, 0);
        const ZTerrainPoint& last = leg->GetPoint(leg->GetCount() - 1);
        LastReached = ZPoint{last.x, last.z};
        ZPathManager::ReleasePath(leg);
        // A leg that ends short of its target leaves the corridor: the legs after it cannot join up.
        if (CorridorIndex != count && (std::abs(last.x - target.x) > 1 || std::abs(last.z - target.z) > 1))
            CorridorIndex = count;
    } else if (target == legStart) {
        LastReached = target;
    } else {
        CorridorIndex = count;
    }
    return 0;
}

bool RMPathFinder::LineOfSight(const ZTerrainPoint& a, const ZTerrainPoint& b) const {
    const ZPathGridView& view = View();
    const int width = std::min(view.GetWidth(), Owner->MapWidth);
    const int height = std::min(view.GetHeight(), Owner->MapHeight);
    auto inside = [&](int x, int z) { return x >= 1 && z >= 1 && x < width - 1 && z < height - 1; };
    auto blocked = [&](int x, int z) { return view.IsBlocked(x, z, Mover.Strength); };
    if (!inside(a.x, a.z) || !inside(b.x, b.z) || blocked(a.x, a.z) || blocked(b.x, b.z))
        return false;
    const int r = Mover.WidthClass == 0 ? AircraftClearance : Mover.WidthClass;
    const int dx = b.x - a.x;
    const int dz = b.z - a.z;
    const int steps = std::max(std::abs(dx), std::abs(dz));
    auto clear = [&](int cx, int cz) {
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z)
                if (!inside(x, z) || blocked(x, z))
                    return false;
        return true;
    };
    for (int s = 0; s < steps; s += SightStep)
        if (!clear(a.x + dx * s / steps, a.z + dz * s / steps))
            return false;
    return clear(b.x, b.z);
}

void RMPathFinder::Shorten(ZPath& path) const {
    std::vector<ZTerrainPoint> points(path.GetPoints(), path.GetPoints() + path.GetCount());
    for (size_t i = 0; i + 1 < points.size(); ++i)
        for (size_t j = points.size() - 1; j >= i + 2; --j)
            if (LineOfSight(points[i], points[j])) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             points.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
    if (static_cast<int>(points.size()) == path.GetCount())
        return;
    path.Clear();
    for (const ZTerrainPoint& p : points)
        path.AddPoint(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.z));
}

bool RMPathFinder::FallBack() {
    if (!Finder)
        return false;
    const int map = ZPathManager::MAP;
    const ZPathGridView& view = View();
    const ZBitArray& statics = Owner->ClassObstacles[Mover.WidthClass];
    const int width = std::min(view.GetWidth(), Owner->MapWidth);
    const int height = std::min(view.GetHeight(), Owner->MapHeight);
    for (int x = 0; x < map; ++x)
        for (int z = 0; z < map; ++z) {
            const int cell = x * map + z;
            const bool blocked = x >= width || z >= height || statics.IsEnabled(cell) ||
                                 (view.IsBlocked(x, z, Mover.Strength) && !view.IsOccupiedBy(x, z, nullptr));
            FallbackBits.Set(cell, blocked);
        }
    FallbackBits.Disable(Start.x * map + Start.z);
    if (Finder->Init(map, map, Owner->CostMap.get(), &FallbackBits, nullptr, false) != PF_FOUND)
        return false;
    if (!FallbackPath) {
        FallbackPath.reset(new (std::nothrow) ZPath(FallbackRoom));
        if (FallbackPath && FallbackPath->GetCapacity() == 0)
            FallbackPath.reset();
        if (!FallbackPath)
            return false;
    }
    ZPath* path = FallbackPath.get();
    path->Clear();
    path->SetEntity(Mover.Entity);
    ePathFindRV r = Finder->FindPathInit(Start, ZPathFinder::NO_DIRECTION, Goal, ZPathFinder::NO_DIRECTION, 0, 0,
                                         ArcTolerance, Smoothing, CostShift, path, Astar);
    while (r == PF_FOUND || r == PF_NOT_FINISHED) {
        r = Finder->FindPathUpdate(-1);
        if (r != PF_NOT_FINISHED)
            break;
    }
    const bool reached = r == PF_FOUND && path->GetCount() > 0 && path->GetPoint(path->GetCount() - 1).x == Goal.x &&
                         path->GetPoint(path->GetCount() - 1).z == Goal.z;
    if (reached) {
        Result.Clear();
        (void)Result.Merge(*path, 0);
    }
    path->Clear();
    return reached;
}

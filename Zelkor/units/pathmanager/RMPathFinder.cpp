#include "Zelkor/units/pathmanager/RMPathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/pathmanager/ZPathGridView.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/paths/ZRegionWaypoint.h"
#include "Zelkor/units/paths/ZRoadMap.h"
#include "Zelkor/units/paths/ZPathSegment.h"

namespace {

constexpr int BLOCK = ZRoadMap::BLOCK_CELLS;
// Cells from its start within which a mover's own footprint lies.
constexpr int OwnReach = 12;
// Search bytes of the job's searches: no turning and no smoothing of their own (the job shortens the path under
// the mover's room), the cost map's heights shifted down by 4.
constexpr uint8_t ArcTolerance = 2;
constexpr uint8_t Smoothing = 0;
constexpr uint8_t CostShift = 4;
// Blocks around the corridor's own that its search may also enter, on each side.
constexpr int BandBlocks = 1;
// First room of the searches' path.
constexpr int SearchRoom = 8192;

// The room of a job's search: a mover whose windowed searches keep a cell from blockers only as a margin (a
// clearance of 0: humans, and units about to enter an object) follows the way as its region graph sees it, the
// shortest; others keep the room of their windowed searches.
int JobRoom(const ZPathMover& mover) {
    return ZPathManager::Clearance(mover, mover.Entering) == 0 ? 0 : ZPathManager::SearchRoom(mover, mover.Entering);
}

} // namespace

RMPathFinder::RMPathFinder(ZPathManager* owner) : Result(ZPathManager::PATH_ROOM), Owner(owner) {
    Result.SetOwner(owner);
}

RMPathFinder::~RMPathFinder() = default;

ZPathGridView& RMPathFinder::View() const {
    return Mover.IsAircraft() ? Owner->AirView : Owner->GroundView;
}

void RMPathFinder::Setup(const ZPathMover& mover, ZPoint start, ZPoint goal, ZPath* request, ZRoadMap* roadMap) {
    Mover = mover;
    Start = start;
    Goal = goal;
    Request = request;
    RoadMap = roadMap;
    CorridorIndex = request->GetCorridorCount() > 0 ? 0 : -1;
    HasFirstLeg = false;
    CorridorSought = true;
    Settled = false;
    Result.Clear();
    Room = JobRoom(Mover);
}

void RMPathFinder::Settle(const std::vector<ZPoint>& cells) {
    Result.Clear();
    // A single cell is no way: the mover stays where it is.
    for (const ZPoint& cell : cells.size() > 1 ? cells : std::vector<ZPoint>{})
        Result.AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    Request->SetCorridorCount(0);
    CorridorSought = true;
    CorridorIndex = 0;
    Settled = true;
}

void RMPathFinder::SeekCorridor() {
    CorridorSought = true;
    ZPoint goal = Goal;
    const ZROADMAPRV found = RoadMap && Owner->InSquare(Start.x, Start.z) && Owner->InSquare(Goal.x, Goal.z)
                                 ? RoadMap->Search(Start, goal, Request->GetCorridorList())
                                 : ZRM_BAD_POINT;
    // A start the widened obstacles cover leaves the search to the blocks along the straight line.
    if (found == ZRM_FOUND || found == ZRM_UNREACHABLE)
        Goal = goal;
    else
        Request->SetCorridorCount(0);
    CorridorIndex = Request->GetCorridorCount() > 0 ? 0 : -1;
}

RMPathFinderRooms::Layer* RMPathFinder::CurrentLayer() {
    return Owner->Rooms.Get(View(), Owner->ClassObstacles[Mover.WidthClass], Room, Mover.Strength, Owner->MapWidth,
                            Owner->MapHeight, Owner->Stride);
}

RMPathFinder::OwnCellsScope::OwnCellsScope(RMPathFinder& job) : Job(job) {
    RMPathFinderRooms::Layer* layer = job.CurrentLayer();
    if (!layer)
        return;
    // Every cell of a footprint carries the same tile word: when the start's tile blocks no one (the mover stands on
    // none, or it is searching or lets others through), none of the mover's cells does.
    ZPathGridView& view = job.View();
    view.SetMover(0);
    const bool onGrid =
        job.Start.x >= 0 && job.Start.z >= 0 && job.Start.x < view.GetWidth() && job.Start.z < view.GetHeight();
    if (!onGrid || !view.IsBlocked(job.Start.x, job.Start.z, job.Mover.Strength))
        return;
    const int reach = OwnReach + job.Room;
    const int stride = job.Owner->Stride;
    X0 = std::clamp(job.Start.x - reach, 0, stride);
    Z0 = std::clamp(job.Start.z - reach, 0, stride);
    X1 = std::clamp(job.Start.x + reach + 1, 0, stride);
    Z1 = std::clamp(job.Start.z + reach + 1, 0, stride);
    if (X0 >= X1 || Z0 >= Z1)
        return;
    // Blocks measured later would write over the laid cells.
    const int blocks = stride / BLOCK;
    for (int bx = X0 / BLOCK; bx <= (X1 - 1) / BLOCK; ++bx)
        for (int bz = Z0 / BLOCK; bz <= (Z1 - 1) / BLOCK; ++bz)
            layer->Ensure(bx * blocks + bz);
    layer->MeasureRect(job.Mover.ObjectId, X0, Z0, X1, Z1, job.OwnCells);
    ZBitArray& bits = layer->GetBits();
    job.SavedCells.resize(job.OwnCells.size());
    size_t k = 0;
    for (int x = X0; x < X1; ++x)
        for (int z = Z0; z < Z1; ++z, ++k) {
            job.SavedCells[k] = bits.IsEnabled(x * stride + z) ? 1 : 0;
            bits.Set(x * stride + z, job.OwnCells[k]);
        }
}

RMPathFinder::OwnCellsScope::~OwnCellsScope() {
    RMPathFinderRooms::Layer* layer = Job.CurrentLayer();
    if (!layer)
        return;
    ZBitArray& bits = layer->GetBits();
    const int stride = Job.Owner->Stride;
    size_t k = 0;
    for (int x = X0; x < X1; ++x)
        for (int z = Z0; z < Z1; ++z, ++k)
            bits.Set(x * stride + z, Job.SavedCells[k]);
}

bool RMPathFinder::Search(const ZBitArray& bits, bool partial) {
    // The jobs run their searches one at a time, each to its end: they share one finder and one path.
    if (!Owner->JobFinder)
        Owner->JobFinder.reset(new (std::nothrow) ZPathFinder);
    ZPathFinder* finder = Owner->JobFinder.get();
    std::unique_ptr<ZPath>& searchPath = Owner->JobPath;
    const int stride = Owner->Stride;
    if (!finder || finder->Init(stride, stride, Owner->CostMap.get(), &bits, nullptr, false) != PF_FOUND)
        return false;
    // Ways near the shortest within what the search may enter, found quickly: the shortening starts from a path near
    // the optimum.
    finder->SetEstimate(ZPathFinder::Estimate::WeightedOctile);
    finder->SetLandmarks(Owner->GetLandmarks(Mover.WidthClass));
    // A way that turns more often than the path has room for is searched again with four times the room.
    for (int room = SearchRoom; room <= stride * stride; room *= 4) {
        if (!searchPath || searchPath->GetCapacity() < room) {
            searchPath.reset(new (std::nothrow) ZPath(room));
            if (!searchPath || searchPath->GetCapacity() == 0) {
                searchPath.reset();
                return false;
            }
        }
        ZPath* path = searchPath.get();
        path->Clear();
        path->SetEntity(Mover.Entity);
        ePathFindRV r = finder->FindPathInit(Start, ZPathFinder::NO_DIRECTION, Goal, ZPathFinder::NO_DIRECTION, 0, 0,
                                             ArcTolerance, Smoothing, CostShift, path, Astar);
        // A goal that blocks the mover (a unit holds it) was moved to the first free cell on the way back to the
        // start: the job now heads there.
        if (r == PF_FOUND)
            Goal = finder->GetGoal();
        while (r == PF_FOUND || r == PF_NOT_FINISHED) {
            r = finder->FindPathUpdate(-1);
            if (r != PF_NOT_FINISHED)
                break;
        }
        if (r == PF_NO_PATH && partial)
            r = finder->GetPathToClosestNode();
        if (r == PF_PATH_FULL)
            continue;
        if (partial && r == PF_FOUND)
            return true;
        const int n = path->GetCount();
        const bool reached =
            r == PF_FOUND && n > 0 && path->GetPoint(n - 1).x == Goal.x && path->GetPoint(n - 1).z == Goal.z;
        if (!reached)
            path->Clear();
        return reached;
    }
    return false;
}

bool RMPathFinder::CorridorSearch(int room) {
    Room = room;
    auto valid = [this](int x, int z) { return Owner->InSquare(x, z); };
    RMPathFinderRooms::Layer* layer = CurrentLayer();
    if (!layer || !RoadMap || !valid(Start.x, Start.z) || !valid(Goal.x, Goal.z))
        return false;
    // The blocks of the start, the goal, the line between them and every cell that the corridor names, with the
    // blocks around them: the graph counts block steps only, so the shortest way may pass other regions and blocks
    // beside its route. (Blocks that other jobs of the pass measured are open to the search too.)
    auto take = [&](int x, int z) {
        if (!valid(x, z))
            return;
        const int blocks = Owner->Stride / BLOCK;
        const int bx = x / BLOCK;
        const int bz = z / BLOCK;
        for (int i = std::max(0, bx - BandBlocks); i <= std::min(blocks - 1, bx + BandBlocks); ++i)
            for (int j = std::max(0, bz - BandBlocks); j <= std::min(blocks - 1, bz + BandBlocks); ++j)
                layer->Ensure(i * blocks + j);
    };
    if (RoadMap->GetRegionValue(Start.x, Start.z) >= ZRoadMap::UNASSIGNED)
        return false;
    // The straight line too: the graph's corridor may turn where the shortest way runs straight across blocks.
    const int steps = std::max(std::abs(Goal.x - Start.x), std::abs(Goal.z - Start.z)) / BLOCK + 1;
    for (int i = 0; i <= steps; ++i)
        take(Start.x + (Goal.x - Start.x) * i / steps, Start.z + (Goal.z - Start.z) * i / steps);
    const ZRegionWaypoint* corridor = Request->GetCorridor();
    for (int i = 0; i < Request->GetCorridorCount(); ++i) {
        take(corridor[i].FromX, corridor[i].FromZ);
        take(corridor[i].x, corridor[i].z);
    }
    const OwnCellsScope own(*this);
    // The start is always left; a goal inside the room is reached all the same.
    ZBitArray& bits = layer->GetBits();
    const int startCell = Start.x * Owner->Stride + Start.z;
    const int goalCell = Goal.x * Owner->Stride + Goal.z;
    const uint32_t startBit = bits.IsEnabled(startCell);
    const uint32_t goalBit = bits.IsEnabled(goalCell);
    bits.Disable(startCell);
    View().SetMover(Mover.ObjectId);
    if (!Owner->ClassObstacles[Mover.WidthClass].IsEnabled(goalCell) &&
        !View().IsBlocked(Goal.x, Goal.z, Mover.Strength))
        bits.Disable(goalCell);
    const bool reached = Search(bits, false);
    bits.Set(goalCell, static_cast<int>(goalBit));
    bits.Set(startCell, static_cast<int>(startBit));
    return reached;
}

bool RMPathFinder::HasSearched() const {
    return CorridorSought && CorridorIndex >= Request->GetCorridorCount();
}

int RMPathFinder::Step() {
    if (!CorridorSought)
        SeekCorridor();
    const int count = Request->GetCorridorCount();
    if (CorridorIndex >= count)
        return FINISHED;
    CorridorIndex = count;
    const int room = JobRoom(Mover);
    // The room a wide mover keeps may close a gap that the region graph passes: then the graph's own view.
    const bool reached = CorridorSearch(room) || (room > 0 && CorridorSearch(0));
    // Emptying a path also frees it and its corridor: both stay this job's.
    std::vector<ZRegionWaypoint> kept;
    kept.swap(Request->GetCorridorList());
    Request->Clear();
    Request->SetInUse(true);
    Request->SetEntity(Mover.Entity);
    Request->GetCorridorList().swap(kept);
    if (reached)
        (void)Request->Merge(*Owner->JobPath, 0);
    return 0;
}

bool RMPathFinder::LineOfSight(const ZTerrainPoint& a, const ZTerrainPoint& b) {
    RMPathFinderRooms::Layer* layer = CurrentLayer();
    // The path's own ends were left to its search whatever the room.
    auto blocked = [&](int x, int z) {
        if ((x == Start.x && z == Start.z) || (x == Goal.x && z == Goal.z))
            return false;
        return !layer || layer->Blocked(x, z);
    };
    return ZPathSegmentClear(ZPoint{a.x, a.z}, ZPoint{b.x, b.z}, blocked);
}

void RMPathFinder::Shorten(ZPath& path) {
    const int count = path.GetCount();
    if (count < 3)
        return;
    const OwnCellsScope own(*this);
    const std::vector<ZTerrainPoint> points(path.GetPoints(), path.GetPoints() + count);
    std::vector<ZTerrainPoint> kept{points[0]};
    for (int from = 0; from + 1 < count;) {
        int to = from + 1;
        while (to + 1 < count && LineOfSight(points[static_cast<size_t>(from)], points[static_cast<size_t>(to) + 1]))
            ++to;
        kept.push_back(points[static_cast<size_t>(to)]);
        from = to;
    }
    if (static_cast<int>(kept.size()) == count)
        return;
    path.Clear();
    for (const ZTerrainPoint& p : kept)
        path.AddPoint(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.z));
}

bool RMPathFinder::FallBack() {
    if (!Owner->InSquare(Start.x, Start.z))
        return false;
    // The plain search keeps no room: it serves whatever the region graph and the blockers leave.
    Room = 0;
    RMPathFinderRooms::Layer* layer = CurrentLayer();
    if (!layer)
        return false;
    const int blocks = Owner->Stride / BLOCK;
    for (int block = 0; block < blocks * blocks; ++block)
        layer->Ensure(block);
    const OwnCellsScope own(*this);
    ZBitArray& bits = layer->GetBits();
    const int startCell = Start.x * Owner->Stride + Start.z;
    const uint32_t startBit = bits.IsEnabled(startCell);
    bits.Disable(startCell);
    const bool found = Search(bits, true);
    bits.Set(startCell, static_cast<int>(startBit));
    if (!found)
        return false;
    Result.Clear();
    (void)Result.Merge(*Owner->JobPath, 0);
    const int n = Result.GetCount();
    return n > 0 && Result.GetPoint(n - 1).x == Goal.x && Result.GetPoint(n - 1).z == Goal.z;
}

#include "Zelkor/units/RMPathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Zelkor/units/ZPathFinder.h"
#include "Zelkor/units/ZPathGridView.h"
#include "Zelkor/units/ZPathManager.h"
#include "Zelkor/units/ZRegionWaypoint.h"
#include "Zelkor/units/ZRoadMap.h"

namespace {

constexpr int MAP = ZPathManager::MAP;
constexpr int BLOCK = ZRoadMap::BLOCK_CELLS;
constexpr int BLOCK_COUNT = ZRoadMap::BLOCKS * ZRoadMap::BLOCKS;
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

int BlockX(int block) {
    return block / ZRoadMap::BLOCKS * BLOCK;
}
int BlockZ(int block) {
    return block % ZRoadMap::BLOCKS * BLOCK;
}

} // namespace

RMPathFinder::RMPathFinder(ZPathManager* owner)
    : Result(ZPathManager::PATH_ROOM), Owner(owner), Finder(new (std::nothrow) ZPathFinder), RoomBits(MAP * MAP),
      Measured(BLOCK_COUNT, 0) {
    Result.SetOwner(owner);
    RoomBits.EnableAll();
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
    Result.Clear();
    Room = JobRoom(Mover);
    // A new request sees the grid anew.
    Forget();
}

void RMPathFinder::SetRoom(int room) {
    if (room == Room)
        return;
    Room = room;
    Forget();
}

void RMPathFinder::Forget() {
    for (int block : MeasuredBlocks) {
        for (int x = BlockX(block); x < BlockX(block) + BLOCK; ++x)
            for (int z = BlockZ(block); z < BlockZ(block) + BLOCK; ++z)
                RoomBits.Enable(x * MAP + z);
        Measured[static_cast<size_t>(block)] = 0;
    }
    MeasuredBlocks.clear();
}

void RMPathFinder::MeasureBlock(int block) {
    ZPathGridView& view = View();
    view.SetMover(Mover.ObjectId);
    const int width = std::min(view.GetWidth(), Owner->MapWidth);
    const int height = std::min(view.GetHeight(), Owner->MapHeight);
    const ZBitArray& statics = Owner->ClassObstacles[Mover.WidthClass];
    const int x0 = BlockX(block);
    const int z0 = BlockZ(block);
    const int r = Room;
    const int side = BLOCK + 2 * r;
    // The blockers around the block, then widened by the room along z and along x.
    Scratch.assign(static_cast<size_t>(side * side + side * BLOCK), 0);
    uint8_t* blocker = Scratch.data();
    uint8_t* alongZ = blocker + side * side;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const int x = x0 - r + i;
            const int z = z0 - r + j;
            const bool outside = x < 0 || z < 0 || x >= width || z >= height;
            blocker[i * side + j] = outside || view.IsBlocked(x, z, Mover.Strength) ? 1 : 0;
        }
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < BLOCK; ++j) {
            uint8_t any = 0;
            for (int k = 0; k <= 2 * r; ++k)
                any |= blocker[i * side + j + k];
            alongZ[i * BLOCK + j] = any;
        }
    for (int i = 0; i < BLOCK; ++i)
        for (int j = 0; j < BLOCK; ++j) {
            uint8_t any = 0;
            for (int k = 0; k <= 2 * r; ++k)
                any |= alongZ[(i + k) * BLOCK + j];
            const int cell = (x0 + i) * MAP + z0 + j;
            RoomBits.Set(cell, any || statics.IsEnabled(cell));
        }
    Measured[static_cast<size_t>(block)] = 1;
    MeasuredBlocks.push_back(block);
}

bool RMPathFinder::RoomBlocked(int x, int z) {
    if (x < 0 || z < 0 || x >= MAP || z >= MAP)
        return true;
    const int block = ZRoadMap::BlockOf(x, z);
    if (!Measured[static_cast<size_t>(block)])
        MeasureBlock(block);
    return RoomBits.IsEnabled(x * MAP + z) != 0;
}

bool RMPathFinder::Search(const ZBitArray& bits) {
    if (!Finder || Finder->Init(MAP, MAP, Owner->CostMap.get(), &bits, nullptr, false) != PF_FOUND)
        return false;
    // Ways near the shortest within what the search may enter, found quickly: the shortening starts from a path near
    // the optimum.
    Finder->SetEstimate(ZPathFinder::Estimate::WeightedOctile);
    // A way that turns more often than the path has room for is searched again with four times the room.
    for (int room = SearchRoom; room <= MAP * MAP; room *= 4) {
        if (!SearchPath || SearchPath->GetCapacity() < room) {
            SearchPath.reset(new (std::nothrow) ZPath(room));
            if (!SearchPath || SearchPath->GetCapacity() == 0) {
                SearchPath.reset();
                return false;
            }
        }
        ZPath* path = SearchPath.get();
        path->Clear();
        path->SetEntity(Mover.Entity);
        ePathFindRV r = Finder->FindPathInit(Start, ZPathFinder::NO_DIRECTION, Goal, ZPathFinder::NO_DIRECTION, 0, 0,
                                             ArcTolerance, Smoothing, CostShift, path, Astar);
        while (r == PF_FOUND || r == PF_NOT_FINISHED) {
            r = Finder->FindPathUpdate(-1);
            if (r != PF_NOT_FINISHED)
                break;
        }
        if (r == PF_PATH_FULL)
            continue;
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
    SetRoom(room);
    auto valid = [](int x, int z) { return x >= 0 && z >= 0 && x < MAP && z < MAP; };
    if (!RoadMap || !valid(Start.x, Start.z) || !valid(Goal.x, Goal.z))
        return false;
    // The blocks of the start, the goal, the line between them and every cell that the corridor names, with the
    // blocks around them: the graph counts block steps only, so the shortest way may pass other regions and blocks
    // beside its route.
    auto take = [&](int x, int z) {
        if (!valid(x, z))
            return;
        const int bx = x / BLOCK;
        const int bz = z / BLOCK;
        for (int i = std::max(0, bx - BandBlocks); i <= std::min(ZRoadMap::BLOCKS - 1, bx + BandBlocks); ++i)
            for (int j = std::max(0, bz - BandBlocks); j <= std::min(ZRoadMap::BLOCKS - 1, bz + BandBlocks); ++j) {
                const int block = i * ZRoadMap::BLOCKS + j;
                if (!Measured[static_cast<size_t>(block)])
                    MeasureBlock(block);
            }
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
    // The start is always left; a goal inside the room is reached all the same.
    const int startCell = Start.x * MAP + Start.z;
    const int goalCell = Goal.x * MAP + Goal.z;
    const uint32_t startBit = RoomBits.IsEnabled(startCell);
    const uint32_t goalBit = RoomBits.IsEnabled(goalCell);
    RoomBits.Disable(startCell);
    if (!Owner->ClassObstacles[Mover.WidthClass].IsEnabled(goalCell) &&
        !View().IsBlocked(Goal.x, Goal.z, Mover.Strength))
        RoomBits.Disable(goalCell);
    const bool reached = Search(RoomBits);
    RoomBits.Set(goalCell, static_cast<int>(goalBit));
    RoomBits.Set(startCell, static_cast<int>(startBit));
    return reached;
}

int RMPathFinder::Step() {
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
        (void)Request->Merge(*SearchPath, 0);
    return 0;
}

bool RMPathFinder::LineOfSight(const ZTerrainPoint& a, const ZTerrainPoint& b) {
    // The path's own ends were left to its search whatever the room.
    auto blocked = [&](int x, int z) {
        if ((x == Start.x && z == Start.z) || (x == Goal.x && z == Goal.z))
            return false;
        return RoomBlocked(x, z);
    };
    int x = a.x;
    int z = a.z;
    const int dx = std::abs(b.x - a.x);
    const int dz = std::abs(b.z - a.z);
    const int sx = b.x > a.x ? 1 : -1;
    const int sz = b.z > a.z ? 1 : -1;
    // The walk between the two centres: error > 0 crosses into the next column first, < 0 into the next row,
    // 0 through the corner point between them.
    int error = dx - dz;
    if (blocked(x, z))
        return false;
    for (int left = dx + dz; left > 0;) {
        if (error > 0) {
            x += sx;
            error -= 2 * dz;
            --left;
        } else if (error < 0) {
            z += sz;
            error += 2 * dx;
            --left;
        } else {
            if (blocked(x + sx, z) || blocked(x, z + sz))
                return false;
            x += sx;
            z += sz;
            error += 2 * dx - 2 * dz;
            left -= 2;
        }
        if (blocked(x, z))
            return false;
    }
    return true;
}

void RMPathFinder::Shorten(ZPath& path) {
    const int count = path.GetCount();
    if (count < 3)
        return;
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
    if (Start.x < 0 || Start.z < 0 || Start.x >= MAP || Start.z >= MAP)
        return false;
    // The plain search keeps no room: it serves whatever the region graph and the blockers leave.
    SetRoom(0);
    for (int block = 0; block < BLOCK_COUNT; ++block)
        if (!Measured[static_cast<size_t>(block)])
            MeasureBlock(block);
    const uint32_t startBit = RoomBits.IsEnabled(Start.x * MAP + Start.z);
    RoomBits.Disable(Start.x * MAP + Start.z);
    const bool reached = Search(RoomBits);
    RoomBits.Set(Start.x * MAP + Start.z, static_cast<int>(startBit));
    if (!reached)
        return false;
    Result.Clear();
    (void)Result.Merge(*SearchPath, 0);
    return true;
}

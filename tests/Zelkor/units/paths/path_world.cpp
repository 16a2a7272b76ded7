/*
 * Builds the level and helpers the path tests share. RecordingUnit copies each path or first leg
 * handed to it under its lock and wakes waiters. PathWorld keeps ground and air grids whose fixed
 * obstacles load the path manager and answer the reference checks. A test walls a PathWorld, by
 * hand or with BuildMaze, loads a manager, drives it with RunPathPasses, then checks the units'
 * paths with SegmentFree, OptimalLength and Length.
 */
#include "tests/Zelkor/units/paths/path_world.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "tests/Zelkor/units/paths/segment_cells.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <random>

// The unit stands at height 0 with a square footprint `width` on a side.
RecordingUnit::RecordingUnit(int32_t typeCode, uint32_t objectId, float x, float z, float width)
    : ZMovableEntity(typeCode) {
    SetObjID(objectId);
    SetFootprint(width, width);
    SetPosition(ZVector3{x, 0.0f, z});
}

void RecordingUnit::HandOverPath(ZPath* path) {
    // The points are copied before the base class gets the path, so the record holds them as
    // handed over; a null path is recorded as an empty one.
    std::vector<ZTerrainPoint> copy;
    if (path)
        copy.assign(path->GetPoints(), path->GetPoints() + path->GetCount());
    ZMovableEntity::HandOverPath(path);
    {
        std::lock_guard<std::mutex> lock(Lock);
        Paths.push_back(std::move(copy));
        // Stamps is shared by every unit, so comparing two units' stamps shows which got its last
        // path later.
        Stamp = ++Stamps;
        Arrival = std::chrono::steady_clock::now();
    }
    // Waiters are woken once the lock's scope has ended; WaitForPaths rechecks the count under the
    // lock.
    Arrived.notify_all();
}

void RecordingUnit::HandOverFirstLeg(ZPath* path) {
    std::vector<ZTerrainPoint> copy;
    if (path)
        copy.assign(path->GetPoints(), path->GetPoints() + path->GetCount());
    ZMovableEntity::HandOverFirstLeg(path);
    std::lock_guard<std::mutex> lock(Lock);
    Legs.push_back(std::move(copy));
}

std::chrono::steady_clock::time_point RecordingUnit::ArrivalTime() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Arrival;
}

std::vector<std::vector<ZTerrainPoint>> RecordingUnit::FirstLegs() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Legs;
}

bool RecordingUnit::WaitForPaths(size_t count) {
    std::unique_lock<std::mutex> lock(Lock);
    // The predicate returns true at once if enough paths are already in and ignores spurious
    // wake-ups; false after two minutes.
    return Arrived.wait_for(lock, std::chrono::minutes(2), [&] { return Paths.size() >= count; });
}

std::vector<std::vector<ZTerrainPoint>> RecordingUnit::Received() const {
    std::lock_guard<std::mutex> lock(Lock);
    return Paths;
}

void RunPathPasses(ZPathManager& manager) {
    // Work remains while a slot has a pending request or a job is still running.
    auto busy = [&] {
        for (int i = 0; i < ZPathManager::SLOTS; ++i)
            if (manager.GetSlot(i).Pending.load())
                return true;
        return manager.GetRunningCount() > 0;
    };
    while (busy())
        (void)manager.Update(5000);
}

bool LoadScenePaths() {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // The detour finder is loaded only after the grid manager accepted the terrain.
    if (!terrain || ZPathManager::Get()->LoadFromZMap(terrain) != ZPM_OK)
        return false;
    NoviPathManager::GetInstance().LoadFromZMap(terrain);
    return true;
}

void UnloadScenePaths() {
    ZPathManager::DeleteInstance();
    NoviPathManager::DeleteInstance();
}

void RunSceneFrame(float step) {
    ZMessageServer::GetInstance().Update(step);
    RunPathPasses(*ZPathManager::Get());
    ZSceneManager::GetInstance().Update(step, false);
}

PathWorld::PathWorld(int size)
    : Size(size), Ground(std::make_unique<ZDynamicMap>(size, size)), Air(std::make_unique<ZDynamicMap>(size, size)) {}

void PathWorld::Wall(int x0, int z0, int x1, int z1) {
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            (void)Ground->PutStaticObstacle(x, z);
}

bool PathWorld::Blocked(int x, int z) const {
    // Cells outside the square count as blocked, so the searches below need no bounds checks of
    // their own.
    return x < 0 || z < 0 || x >= Size || z >= Size || (Ground->GetTileInfo(x, z) & ZTILE_FIXED_OBSTACLE) != 0;
}

ZPathMapSource PathWorld::Source() const {
    ZPathMapSource source;
    // EXPECT rather than ASSERT: a failed capture is reported, but the source is still returned.
    EXPECT_TRUE(source.Capture(Size, Size, nullptr, Ground.get(), Air.get()));
    return source;
}

void PathWorld::Load(ZPathManager& manager) const {
    ASSERT_EQ(manager.LoadFromSource(Source()), ZPM_OK);
}

bool PathWorld::SegmentFree(const ZTerrainPoint& a, const ZTerrainPoint& b) const {
    // A unit walks between the cells' centres: no cell it meets (nor one beside a corner point it passes) is blocked.
    if (FirstBlockedCellMet(ZPoint{a.x, a.z}, ZPoint{b.x, b.z}, [&](int x, int z) { return Blocked(x, z); }))
        return false;
    // Nor one it stands on when its position between the cells' corners is truncated.
    const int steps = 8 * std::max({std::abs(b.x - a.x), std::abs(b.z - a.z), 1});
    // Eight samples for each cell along the longer axis, and eight when a equals b; from (0,0) to
    // (3,1) that is 24 samples, the first at a and the last exactly at b.
    for (int s = 0; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        const int x = static_cast<int>(std::floor(a.x + (b.x - a.x) * t));
        const int z = static_cast<int>(std::floor(a.z + (b.z - a.z) * t));
        if (Blocked(x, z))
            return false;
    }
    return true;
}

double PathWorld::OptimalLength(int ax, int az, int bx, int bz) const {
    // Dijkstra over cells indexed x * Size + z, with 1e300 meaning not reached yet.
    std::vector<double> dist(static_cast<size_t>(Size) * Size, 1e300);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<size_t>(ax) * Size + az] = 0;
    open.push({0.0, ax * Size + az});
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        const int x = cell / Size, z = cell % Size;
        // An entry left behind by a later, shorter distance to its cell is skipped.
        if (d > dist[static_cast<size_t>(cell)])
            continue;
        // The goal's first pop carries its final distance.
        if (x == bx && z == bz)
            return d;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if ((dx == 0 && dz == 0) || Blocked(x + dx, z + dz))
                    continue;
                // A diagonal step needs both straight neighbours free, as SegmentFree demands.
                if (dx != 0 && dz != 0 && (Blocked(x + dx, z) || Blocked(x, z + dz)))
                    continue;
                const double nd = d + (dx != 0 && dz != 0 ? std::sqrt(2.0) : 1.0);
                const int n = (x + dx) * Size + z + dz;
                if (nd < dist[static_cast<size_t>(n)]) {
                    dist[static_cast<size_t>(n)] = nd;
                    open.push({nd, n});
                }
            }
    }
    // The queue emptied without reaching the goal.
    return -1.0;
}

double PathWorld::Length(const std::vector<ZTerrainPoint>& path) {
    double length = 0.0;
    // Straight-line lengths of consecutive points; fewer than two points give 0.
    for (size_t i = 1; i < path.size(); ++i)
        length += std::hypot(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z);
    return length;
}

// A seeded maze of corridors one cell wide over a level of `size` cells: the cells of odd coordinates are open and
// joined by a depth-first walk, so that every cell reaches every other by one winding way.
void BuildMaze(PathWorld& world, int size, uint32_t seed) {
    std::vector<char> free(static_cast<size_t>(size) * size, 0);
    // Maze cell (cx, cz) is grid cell (2cx+1, 2cz+1); for size 512 that is 255 cells a side on odd
    // coordinates 1 to 509, so rows and columns 510 and 511 stay walls.
    const int cells = (size - 1) / 2;
    std::vector<char> seen(static_cast<size_t>(cells) * cells, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    auto open = [&](int x, int z) { free[static_cast<size_t>(x * size + z)] = 1; };
    open(1, 1);
    std::mt19937 rng(seed);
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // From the cell on top of the stack a random unseen neighbour is taken; with none left the
    // walk backs up.
    while (!stack.empty()) {
        const int cx = stack.back() / cells, cz = stack.back() % cells;
        int options[4], n = 0;
        for (int i = 0; i < 4; ++i) {
            const int nx = cx + steps[i][0], nz = cz + steps[i][1];
            if (nx >= 0 && nz >= 0 && nx < cells && nz < cells && !seen[static_cast<size_t>(nx * cells + nz)])
                options[n++] = i;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int i = options[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        const int nx = cx + steps[i][0], nz = cz + steps[i][1];
        seen[static_cast<size_t>(nx * cells + nz)] = 1;
        // Opens the wall cell between the two centres, then the neighbour's centre.
        open(2 * cx + 1 + steps[i][0], 2 * cz + 1 + steps[i][1]);
        open(2 * nx + 1, 2 * nz + 1);
        stack.push_back(nx * cells + nz);
    }
    // Every cell left closed becomes a fixed obstacle of one cell.
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z)
            if (!free[static_cast<size_t>(x * size + z)])
                world.Wall(x, z, x, z);
}

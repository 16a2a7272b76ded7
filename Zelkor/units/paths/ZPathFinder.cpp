/*
 * Runs a time-sliced grid path search. Init stores the map and prepares memory once, and
 * FindPathInit checks the end points and starts the chosen algorithm. FindPathUpdate then runs
 * slices until the answer is no longer PF_NOT_FINISHED, smooths a found way when asked and latches
 * the result. Each cell's node word holds its parent direction, closed and unvisited flags and
 * cost so far, indexed with the fixed stride GRID; the obstacle bits use x * Height + z instead.
 * Cells a search writes are listed in Touched, and ResetNodes restores only those.
 */
#include "Zelkor/units/paths/ZPathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/scene/world/ZMovementGrid.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// This gives 262144 cells, and the touched bits take 262144 / 64 = 4096 words, 32 KiB in all.
constexpr int CELLS = ZPathFinder::GRID * ZPathFinder::GRID;
// Arc tolerance and cost shift are clamped to at most this value.
constexpr uint8_t MAX_SEARCH_BYTE = 8;

int Sign(int v) {
    return (v > 0) - (v < 0);
}
int Manhattan(ZPoint a, ZPoint b) {
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}
// Node arrays use the fixed GRID stride whatever the map size, so (3, 5) is 3 * 512 + 5 = 1541.
uint32_t CellOf(int x, int z) {
    return static_cast<uint32_t>(x) * ZPathFinder::GRID + static_cast<uint32_t>(z);
}

} // namespace

// Every node word starts as unvisited and every touched bit as clear, which is the state
// ResetNodes returns to.
ZPathFinder::ZPathFinder() : Nodes(new uint32_t[CELLS]), TouchedBits(new uint64_t[CELLS / 64]()) {
    std::fill(Nodes.get(), Nodes.get() + CELLS, NODE_UNVISITED);
}

ZPathFinder::~ZPathFinder() {
    // Frees every bridge that AddBridge pushed.
    while (Bridges) {
        ZPathBridge* next = Bridges->Next;
        delete Bridges;
        Bridges = next;
    }
}

ePathFindRV ZPathFinder::Init(int width, int height, const uint8_t* costMap, const ZBitArray* obstacles,
                              const ZBitArray* searchObstacles, bool prepareRegions) {
    if (width < 1 || width > GRID || height < 1 || height > GRID || !obstacles)
        return PF_BAD_POINT;
    Width = width;
    Height = height;
    CostMap = costMap;
    Obstacles = obstacles;
    SearchObstacles = searchObstacles;
    // Everything a search writes is allocated and touched here, outside any frame, so that no search
    // pays for the first use of its memory; the region graph is built here for the same reason.
    if (!Open.IsCreated()) {
        if (!Open.Create(CELLS))
            return PF_OUT_OF_MEMORY;
        // Resizing to one entry per cell and then clearing keeps that capacity, so a search
        // touching each cell once never reallocates.
        Touched.resize(CELLS);
        Touched.clear();
    }
    if (prepareRegions)
        PrepareRoadMap();
    Initialised = true;
    return PF_FOUND;
}

bool ZPathFinder::IsOccupied(int x, int z, const ZBitArray* bits) const {
    // With a movement grid, cells outside it count as occupied and the bits are ignored.
    if (Grid) {
        if (x < 0 || z < 0 || x >= Grid->GetWidth() || z >= Grid->GetHeight())
            return true;
        return ZMovementGrid::IsTileOccupied(Grid->GetTileInfo(x, z));
    }
    return bits->IsEnabled(x * Height + z) != 0;
}

ePathFindRV ZPathFinder::FindPathInit(ZPoint start, int startDirection, ZPoint goal, int goalDirection,
                                      uint8_t turningRadius, uint8_t flag, uint8_t arcTolerance, uint8_t smoothing,
                                      uint8_t costShift, ZPath* path, ePathFindingAlg algorithm) {
    // Any early return below leaves Running false, so FindPathUpdate answers PF_NOT_INITIALISED
    // until a start succeeds.
    Running = false;
    Finished = false;
    if (!Initialised)
        return PF_NOT_INITIALISED;
    Start = FirstStart = start;
    Goal = FinalGoal = goal;
    StartDirection = startDirection;
    GoalDirection = goalDirection;
    Reached = ZPoint{-1, -1};
    auto inside = [&](ZPoint p) { return p.x >= 0 && p.z >= 0 && p.x < Width && p.z < Height; };
    // An occupied start fails outright, while an occupied goal is moved by RelocateGoal.
    if (!inside(start) || !inside(goal) || IsSearchOccupied(start.x, start.z))
        return PF_BAD_POINT;
    if (!path)
        return PF_PATH_FULL;
    if (IsSearchOccupied(goal.x, goal.z) && !RelocateGoal())
        return PF_BAD_POINT;

    TurningRadius = turningRadius;
    Flag = flag;
    ArcTolerance = std::min(arcTolerance, MAX_SEARCH_BYTE);
    Smoothing = smoothing;
    CostShift = std::min(costShift, MAX_SEARCH_BYTE);
    Path = path;
    Algorithm = algorithm;
    Accumulated = 0;
    FallbackSearch = false;
    DirectWay = false;
    GuidedPass = false;
    OpenTrial = false;
    switch (algorithm) {
    case Astar:
        if (!AstarInit(0, 0))
            return PF_OUT_OF_MEMORY;
        break;
    case GAstar:
        PassesLeft = GENERALISED_PASSES;
        if (!StartGeneralisedPass())
            return PF_OUT_OF_MEMORY;
        break;
    case RAstar:
        if (const ePathFindRV r = RAstarInit(); r != PF_FOUND)
            return r;
        break;
    default:
        return PF_UNKNOWN_ALGORITHM;
    }
    Running = true;
    return PF_FOUND;
}

// Walks from the goal toward the start, one step on each axis at a time, trying the cell reached and
// then the two cells beside the walk; the first free one becomes the goal.
bool ZPathFinder::RelocateGoal() {
    ZPoint cur = Goal;
    auto tryCell = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= Width || z >= Height || IsSearchOccupied(x, z))
            return false;
        Goal = FinalGoal = ZPoint{x, z};
        return true;
    };
    for (;;) {
        // For example, with start (0, 0) and goal (5, 2), the walk steps to (4, 1) and tries it,
        // then tries (5, 1) and (4, 2).
        const int sx = Sign(Start.x - cur.x);
        const int sz = Sign(Start.z - cur.z);
        cur.x += sx;
        cur.z += sz;
        // Each step moves closer to the start, so the walk ends, and the start itself is never
        // offered as the goal.
        if (cur == Start)
            return false;
        if (tryCell(cur.x, cur.z))
            return true;
        if (sx != 0 && sz != 0) {
            if (tryCell(cur.x - sx, cur.z) || tryCell(cur.x, cur.z - sz))
                return true;
        } else if (sx != 0) {
            if (tryCell(cur.x, cur.z - 1) || tryCell(cur.x, cur.z + 1))
                return true;
        } else if (tryCell(cur.x - 1, cur.z) || tryCell(cur.x + 1, cur.z)) {
            return true;
        }
    }
}

void ZPathFinder::ResetNodes() {
    for (uint32_t cell : Touched) {
        Nodes[cell] = NODE_UNVISITED;
        // Zeroing the whole 64-bit word is enough, because every touched cell in that word is also
        // in Touched.
        TouchedBits[cell >> 6] = 0;
    }
    Touched.clear();
}

bool ZPathFinder::AstarInit(int radius, int offset) {
    if (!Open.IsCreated())
        return false;
    ResetNodes();
    Open.Clear();
    OutsideCorridor.clear();
    OutsideOpened = false;
    PassEstimate = EstimateKind;
    // A guided pass never uses the Manhattan estimate; Rest then weighs the octile distance by
    // 3/2.
    if (GuidedPass && EstimateKind == Estimate::Manhattan)
        PassEstimate = Estimate::WeightedOctile;
    // Landmarks are indexed x * Height + z, so they are used only on a square map of their own
    // stride.
    UseLandmarks = Landmarks && Landmarks->IsBuilt() && PassEstimate != Estimate::Manhattan &&
                   Height == Landmarks->GetStride() && Width == Landmarks->GetStride();
    if (UseLandmarks)
        GoalLandmarks = Landmarks->GoalAt(Goal.x * Height + Goal.z);
    const uint32_t cell = CellOf(Start.x, Start.z);
    // The start gets the start marker with cost 0 and no unvisited bit, and MakePath stops its
    // walk back there.
    Nodes[cell] = NODE_START;
    Touch(cell);
    Open.Insert(SortKey(0, Start.x, Start.z));
    Reached = ZPoint{-1, -1};
    GoalRadius = radius;
    WriteOffset = offset;
    return true;
}

ePathFindRV ZPathFinder::AstarUpdate(int budget, int& grown) {
    return Grid ? AstarLoop<true>(budget, grown) : AstarLoop<false>(budget, grown);
}

// The search loop, once for a movement grid and once for obstacle bits read straight from their words.
template <bool UseGrid> ePathFindRV ZPathFinder::AstarLoop(int budget, int& grown) {
    const ZBitArray* bits = SearchBits();
    const uint32_t* words = bits->GetWords();
    const auto bitCount = static_cast<uint32_t>(bits->GetBitCount());
    auto occupied = [&](int x, int z) {
        if constexpr (UseGrid) {
            return IsOccupied(x, z, bits);
        } else {
            const auto i = static_cast<uint32_t>(x * Height + z);
            return i < bitCount && ((words[i >> 5] >> (i & 31)) & 1u) != 0;
        }
    };
    const uint32_t goalCell = CellOf(Goal.x, Goal.z);
    while (!Open.IsEmpty()) {
        const uint32_t cell = Open.PopMin();
        ++Expanded;
        const int x = static_cast<int>(cell / GRID);
        const int z = static_cast<int>(cell % GRID);
        const uint32_t cost = Nodes[cell] >> NODE_COST_SHIFT;

        bool free[8];
        // Cells away from the border check their neighbours without bounds tests, while border
        // cells test each neighbour against the map.
        if (x > 0 && z > 0 && x < Width - 1 && z < Height - 1) {
#pragma GCC unroll 8
            for (int d = 0; d < 8; ++d)
                free[d] = !occupied(x + DX[d], z + DZ[d]);
        } else {
            for (int d = 0; d < 8; ++d) {
                const int nx = x + DX[d];
                const int nz = z + DZ[d];
                free[d] = nx >= 0 && nz >= 0 && nx < Width && nz < Height && !occupied(nx, nz);
            }
        }
#pragma GCC unroll 8
        for (int d = 0; d < 8; ++d) {
            if (!free[d])
                continue;
            // In the shared step table the even directions are the diagonal ones.
            const bool diagonal = (d & 1) == 0;
            // A diagonal step needs both neighbouring straight cells free, so no obstacle corner
            // is cut.
            if (diagonal && (!free[(d + 7) & 7] || !free[(d + 1) & 7]))
                continue;
            const int nx = x + DX[d];
            const int nz = z + DZ[d];
            const uint32_t n = CellOf(nx, nz);
            uint32_t& node = Nodes[n];
            // The goal is accepted as soon as it is generated as a neighbour, before it would
            // leave the open list. With a radius, any cell within that Manhattan distance counts.
            const bool reached = GoalRadius == 0 ? n == goalCell : Manhattan(ZPoint{nx, nz}, Goal) <= GoalRadius;
            if (reached) {
                if (node == NODE_UNVISITED)
                    Touch(n);
                // Only the direction bits change, so the goal's parent becomes the cell being
                // expanded.
                node = (node & ~NODE_DIRECTION) | static_cast<uint32_t>(d);
                Reached = ZPoint{nx, nz};
                return MakePath();
            }
            const uint32_t newCost = cost + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
            if (node & NODE_UNVISITED) {
                // Storing cost and direction together clears the unvisited and closed flags in one
                // write.
                node = (newCost << NODE_COST_SHIFT) | static_cast<uint32_t>(d);
                Touch(n);
                Open.Insert(SortKey(newCost, nx, nz));
                ++grown;
            } else if (!(node & NODE_CLOSED) && newCost < (node >> NODE_COST_SHIFT)) {
                node = (newCost << NODE_COST_SHIFT) | static_cast<uint32_t>(d);
                Open.Decrease(SortKey(newCost, nx, nz));
            }
        }
        Nodes[cell] |= NODE_CLOSED;
        // The budget is checked only after a whole cell, so grown can end up to eight above it in
        // one slice.
        if (budget != -1 && grown > budget)
            return PF_NOT_FINISHED;
    }
    return PF_NO_PATH;
}

// Follows the parents back from the reached cell (or the start), keeping the cells where the direction
// changes, and writes them from the write offset on in order from the start.
ePathFindRV ZPathFinder::MakePath() {
    ZTerrainPoint* points = Path->Points;
    const int capacity = Path->Capacity;
    int n = 0;
    auto write = [&](int x, int z) {
        if (WriteOffset + n >= capacity)
            return false;
        ZTerrainPoint& p = points[WriteOffset + n++];
        p = ZTerrainPoint{};
        p.x = x;
        p.z = z;
        return true;
    };
    // Without a reached cell, the path holds the start alone.
    ZPoint cell = Reached.x >= 0 ? Reached : Start;
    if (!write(cell.x, cell.z))
        return PF_PATH_FULL;
    if (cell != Start) {
        // Walking back undoes each parent direction and writes a cell only where the direction
        // into it differs from the one after it. A straight line from (0, 0) to (3, 0) therefore
        // writes just (3, 0) and the start.
        uint32_t previous = Nodes[CellOf(cell.x, cell.z)] & NODE_DIRECTION;
        for (;;) {
            cell.x -= DX[previous];
            cell.z -= DZ[previous];
            const uint32_t direction = Nodes[CellOf(cell.x, cell.z)] & NODE_DIRECTION;
            // A node holding the start marker ends the walk as well.
            if (cell == Start || direction >= NODE_START)
                break;
            if (direction != previous && !write(cell.x, cell.z))
                return PF_PATH_FULL;
            previous = direction;
        }
        if (!write(Start.x, Start.z))
            return PF_PATH_FULL;
    }
    std::reverse(points + WriteOffset, points + WriteOffset + n);
    // A single point means start and end coincide, so nothing is kept beyond the write offset.
    if (n == 1)
        n = 0;
    Path->Count = WriteOffset + n;
    return PF_FOUND;
}

ZPoint ZPathFinder::ClosestNode() const {
    ZPoint best{-1, -1};
    int bestDistance = 0;
    uint32_t bestCell = 0;
    for (uint32_t cell : Touched) {
        if (Nodes[cell] & NODE_UNVISITED)
            continue;
        const ZPoint p{static_cast<int>(cell / GRID), static_cast<int>(cell % GRID)};
        const int distance = STRAIGHT_COST * Manhattan(p, Goal);
        // Ties in Manhattan distance go to the lower cell index, so the choice does not depend on
        // touch order.
        if (best.x < 0 || distance < bestDistance || (distance == bestDistance && cell < bestCell)) {
            best = p;
            bestDistance = distance;
            bestCell = cell;
        }
    }
    return best;
}

void ZPathFinder::GetClosestNode(ZPoint* out) const {
    if (out)
        *out = ClosestNode();
}

ePathFindRV ZPathFinder::GetPathToClosestNode() {
    if (!Running)
        return PF_NOT_INITIALISED;
    // Overwrites Reached so the partial way ends at the touched cell nearest the goal.
    Reached = ClosestNode();
    ePathFindRV r = MakePath();
    if (r == PF_FOUND && (Smoothing || TurningRadius >= 2))
        r = Smooth();
    return r;
}

ePathFindRV ZPathFinder::FindPathUpdate(int budget) {
    if (!Running)
        return PF_NOT_INITIALISED;
    if (Finished)
        return Result;
    // Start and goal are compared after relocation, and equal ones give an empty path.
    if (FirstStart == FinalGoal) {
        Path->Count = 0;
        return Finish(PF_FOUND);
    }
    ePathFindRV r = PF_NOT_FINISHED;
    int grown = 0;
    switch (Algorithm) {
    case Astar:
        r = AstarUpdate(budget, grown);
        break;
    case GAstar:
        r = GAstarUpdate(budget);
        break;
    case RAstar:
        r = RAstarUpdate(budget);
        break;
    }
    if (r == PF_NOT_FINISHED)
        return r;
    // Smoothing runs only on a found way, when asked for or with a turning radius of 2 or more.
    if (r == PF_FOUND && (Smoothing || TurningRadius >= 2))
        r = Smooth();
    return Finish(r);
}

ePathFindRV ZPathFinder::Finish(ePathFindRV result) {
    // Later calls return this result without searching until FindPathInit runs again.
    Finished = true;
    Result = result;
    return result;
}

bool ZPathFinder::AddBridge(const ZTerrainPoint& a, const ZTerrainPoint& b, const ZTerrainPoint& c,
                            const ZTerrainPoint& d) {
    auto inside = [&](const ZTerrainPoint& p) { return p.x >= 0 && p.z >= 0 && p.x < Width && p.z < Height; };
    // The second point needs only nonnegative coordinates, while the other three must lie inside
    // the map.
    if (!inside(a) || !inside(c) || !inside(d) || b.x < 0 || b.z < 0)
        return false;
    // New bridges go to the front of the list, and BridgesChanged is set.
    auto* bridge = new (std::nothrow) ZPathBridge{{a, b, c, d}, Bridges};
    if (!bridge)
        return false;
    Bridges = bridge;
    BridgesChanged = true;
    return true;
}

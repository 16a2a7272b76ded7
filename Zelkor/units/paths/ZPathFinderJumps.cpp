// The region-guided search's pass: a jump search over the jump grid that takes the cells of the corridor view first.
// A node leaves the open list only toward the directions a shortest way can take from it; straight runs skip every
// cell up to the next cell where a way may turn (a blocked side cell ends beside a free one, or the goal), and a
// diagonal run stops where one of its two straight runs finds such a cell. Diagonal steps need both cells beside them
// free, as in the plain search.
#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "Zelkor/units/paths/ZPathFinder.h"

namespace {

// The sort key's top bit, set for cells outside the corridor view (f stays far below 2^23).
constexpr uint64_t OUTSIDE_CORRIDOR = uint64_t{1} << 63;

uint32_t JumpCellOf(int x, int z) {
    return static_cast<uint32_t>(x) * ZPathFinder::GRID + static_cast<uint32_t>(z);
}

int JumpSign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Tries the two octile ways from the start to the goal, the diagonal steps first and then the straight ones or the
// other way round; either, when free, is a shortest way.
bool ZPathFinder::FindDirectWay() {
    const int sx = JumpSign(Goal.x - Start.x);
    const int sz = JumpSign(Goal.z - Start.z);
    const int dx = std::abs(Goal.x - Start.x);
    const int dz = std::abs(Goal.z - Start.z);
    const int diagonal = std::min(dx, dz);
    // Straight steps along x when x is the longer side, else along z.
    const int tx = dx > dz ? sx : 0;
    const int tz = dx > dz ? 0 : sz;
    const int straight = std::max(dx, dz) - diagonal;
    auto diagonalFree = [&](ZPoint from) {
        for (int i = 0; i < diagonal; ++i, from.x += sx, from.z += sz)
            if (IsSearchOccupied(from.x + sx, from.z) || IsSearchOccupied(from.x, from.z + sz) ||
                IsSearchOccupied(from.x + sx, from.z + sz))
                return false;
        return true;
    };
    auto straightFree = [&](ZPoint from) {
        for (int i = 0; i < straight; ++i)
            if (IsSearchOccupied(from.x + tx * (i + 1), from.z + tz * (i + 1)))
                return false;
        return true;
    };
    const ZPoint afterDiagonal{Start.x + sx * diagonal, Start.z + sz * diagonal};
    if (diagonalFree(Start) && straightFree(afterDiagonal)) {
        DirectCorner = afterDiagonal;
        return true;
    }
    const ZPoint afterStraight{Start.x + tx * straight, Start.z + tz * straight};
    if (straightFree(Start) && diagonalFree(afterStraight)) {
        DirectCorner = afterStraight;
        return true;
    }
    return false;
}

ePathFindRV ZPathFinder::WriteDirectWay() {
    int n = 0;
    for (const ZPoint p : {Start, DirectCorner, Goal}) {
        if (n > 0 && p == ZPoint{Path->Points[n - 1].x, Path->Points[n - 1].z})
            continue;
        if (n >= Path->Capacity)
            return PF_PATH_FULL;
        ZTerrainPoint& point = Path->Points[n++];
        point = ZTerrainPoint{};
        point.x = p.x;
        point.z = p.z;
    }
    Path->Count = n;
    Reached = Goal;
    return PF_FOUND;
}

ePathFindRV ZPathFinder::JumpUpdate(int budget, int& grown) {
    const ZPathJumpGrid& grid = JumpGrid;
    const ZPathJumpTable& table = JumpTable;
    constexpr int NONE = ZPathJumpGrid::NONE;
    const uint32_t goalCell = JumpCellOf(Goal.x, Goal.z);
    const ZPoint goal = Goal;
    // A cell outside the corridor view leaves the open list only after every cell inside it: the pass keeps to the
    // corridor while it can and steps out of it only where the corridor's own cells lead nowhere. Until then such cells
    // wait aside, unsorted; the trial without a corridor takes every cell alike.
    auto inCorridor = [&](int x, int z) { return OpenTrial || grid.InView(x, z); };
    auto key = [&](uint32_t cost, int x, int z, bool inside) {
        const uint64_t k = SortKey(cost, x, z);
        assert(!(k & OUTSIDE_CORRIDOR));
        return inside ? k : k | OUTSIDE_CORRIDOR;
    };
    // Offers the cell (x, z) at `newCost`, reached in direction d from `parent`: a cell met for the first time opens,
    // an open one whose cost falls is pushed again with its new key (its old one is passed over once it is closed).
    auto offer = [&](int x, int z, uint32_t newCost, int d, uint32_t parent) {
        const uint32_t n = JumpCellOf(x, z);
        const bool fresh = !IsTouched(n);
        if (!fresh && ((Nodes[n] & NODE_CLOSED) || newCost >= (Nodes[n] >> NODE_COST_SHIFT)))
            return;
        Nodes[n] = (newCost << NODE_COST_SHIFT) | static_cast<uint32_t>(d);
        Parents[n] = parent;
        if (fresh) {
            Touch(n);
            ++grown;
        }
        const bool inside = inCorridor(x, z);
        if (!inside && !OutsideOpened) {
            if (fresh)
                OutsideCorridor.push_back(n);
            return;
        }
        Open.Push(key(newCost, x, z, inside));
    };
    // Where the straight run from (x, z) in direction d ends: the goal when the run reaches it, else its jump point,
    // or NONE when a blocked cell comes first. Returns the coordinate along the run.
    auto straightEnd = [&](int x, int z, int d) {
        return DX[d] == 0 ? grid.RunAlongZ(x, z, DZ[d], goal) : grid.RunAlongX(x, z, DX[d], goal);
    };
    // The straight run from (x, z) in direction d: its jump point is offered with (x, z) as its parent.
    auto runStraight = [&](int x, int z, int d, uint32_t cost, uint32_t from) {
        const int at = straightEnd(x, z, d);
        if (at == NONE)
            return;
        const int jx = DX[d] == 0 ? x : at;
        const int jz = DX[d] == 0 ? at : z;
        offer(jx, jz, cost + static_cast<uint32_t>(STRAIGHT_COST * std::abs(DX[d] == 0 ? jz - z : jx - x)), d, from);
    };
    // The diagonal run from (x, z) in direction d, from one of its cells whose straight runs find a jump point (or
    // the goal) to the next: a first step is checked cell by cell (in rough ground the next such cell is mostly one
    // step away), the steps after it are read from the jump table. Each such cell is closed as if it had been expanded
    // (a cell reached diagonally turns nowhere else) and its jump points are offered with it as their parent, so that
    // no diagonal cell waits in the open list only to take its runs again; the run goes on until it meets a blocked
    // cell or the goal. Such a cell that the search has met before is offered as a jump point of its own and ends the
    // run.
    auto runDiagonal = [&](int x, int z, int d, uint32_t cost, uint32_t from) {
        const int sx = DX[d];
        const int sz = DZ[d];
        const int alongX = sx > 0 ? 5 : 1;
        const int alongZ = sz > 0 ? 7 : 3;
        int atX = NONE;
        int atZ = NONE;
        // Takes `steps` diagonal steps: true when they reach the goal (then offered), else the new cell's straight
        // runs are taken.
        auto arrive = [&](int steps) {
            x += sx * steps;
            z += sz * steps;
            cost += static_cast<uint32_t>(DIAGONAL_COST * steps);
            if (JumpCellOf(x, z) == goalCell) {
                offer(x, z, cost, d, from);
                return true;
            }
            atX = straightEnd(x, z, alongX);
            atZ = straightEnd(x, z, alongZ);
            return false;
        };
        for (;;) {
            if (grid.IsBlocked(x + sx, z) || grid.IsBlocked(x, z + sz) || grid.IsBlocked(x + sx, z + sz))
                return;
            table.Prefetch(x + sx, z + sz);
            if (arrive(1))
                return;
            if (atX == NONE && atZ == NONE) {
                const int run = table.Diagonal(x, z, d);
                const int reach = run > 0 ? run : -run;
                // The step where the run meets the goal's row or column, when the goal lies ahead of it: its straight
                // run toward the goal may end there.
                const int toGoalX = (goal.x - x) * sx;
                const int toGoalZ = (goal.z - z) * sz;
                const int toGoal = toGoalX > 0 && toGoalZ > 0 ? std::min(toGoalX, toGoalZ) : 0;
                const int steps = toGoal > 0 && toGoal <= reach && (run <= 0 || toGoal < run) ? toGoal : run;
                if (steps <= 0 || arrive(steps))
                    return;
                if (atX == NONE && atZ == NONE)
                    continue;
            }
            const uint32_t cell = JumpCellOf(x, z);
            if (IsTouched(cell)) {
                offer(x, z, cost, d, from);
                return;
            }
            Nodes[cell] = (cost << NODE_COST_SHIFT) | static_cast<uint32_t>(d) | NODE_CLOSED;
            Parents[cell] = from;
            Touch(cell);
            ++grown;
            if (atX != NONE)
                offer(atX, z, cost + static_cast<uint32_t>(STRAIGHT_COST * std::abs(atX - x)), alongX, cell);
            if (atZ != NONE)
                offer(x, atZ, cost + static_cast<uint32_t>(STRAIGHT_COST * std::abs(atZ - z)), alongZ, cell);
        }
    };
    for (;;) {
        if (Open.IsEmpty()) {
            if (OutsideOpened || OutsideCorridor.empty())
                return PF_NO_PATH;
            OutsideOpened = true;
            for (const uint32_t n : OutsideCorridor)
                Open.Push(
                    key(Nodes[n] >> NODE_COST_SHIFT, static_cast<int>(n / GRID), static_cast<int>(n % GRID), false));
        }
        if (OpenTrial && Expanded >= TrialEnd)
            return PF_NO_PATH;
        const uint32_t cell = Open.Pop();
        if (Nodes[cell] & NODE_CLOSED)
            continue;
        ++Expanded;
        if (cell == goalCell) {
            Reached = Goal;
            return MakeJumpPath(cell);
        }
        const int x = static_cast<int>(cell / GRID);
        const int z = static_cast<int>(cell % GRID);
        const uint32_t word = Nodes[cell];
        const uint32_t cost = word >> NODE_COST_SHIFT;
        const uint32_t arrival = word & NODE_DIRECTION;
        Nodes[cell] |= NODE_CLOSED;

        // The directions to follow, as a set of bits.
        unsigned directions = 0;
        if (arrival >= NODE_START) {
            directions = 0xFF;
        } else if ((arrival & 1) == 0) {
            directions = 1u << arrival | 1u << ((arrival + 7) & 7) | 1u << ((arrival + 1) & 7);
        } else {
            directions = 1u << arrival;
            const int bx = x - DX[arrival];
            const int bz = z - DZ[arrival];
            // A side cell free where the one before it was blocked: the way may turn there, straight or diagonally.
            for (const uint32_t turn : {2u, 6u}) {
                const uint32_t side = (arrival + turn) & 7;
                const uint32_t diagonal = (arrival + (turn == 2 ? 1 : 7)) & 7;
                if (grid.IsBlocked(bx + DX[side], bz + DZ[side]) && !grid.IsBlocked(x + DX[side], z + DZ[side]))
                    directions |= 1u << side | 1u << diagonal;
            }
        }
        for (int d = 0; d < 8; ++d) {
            if (!(directions >> d & 1u))
                continue;
            if (d & 1)
                runStraight(x, z, d, cost, cell);
            else
                runDiagonal(x, z, d, cost, cell);
        }
        if (budget != -1 && grown > budget)
            return PF_NOT_FINISHED;
    }
}

// Follows the jump points back from the goal, keeping those where the way turns, and writes them from the write
// offset on in order from the start.
ePathFindRV ZPathFinder::MakeJumpPath(uint32_t goalCell) {
    ZTerrainPoint* points = Path->Points;
    int n = 0;
    auto write = [&](uint32_t cell) {
        if (WriteOffset + n >= Path->Capacity)
            return false;
        ZTerrainPoint& p = points[WriteOffset + n++];
        p = ZTerrainPoint{};
        p.x = static_cast<int>(cell / GRID);
        p.z = static_cast<int>(cell % GRID);
        return true;
    };
    auto heading = [](uint32_t from, uint32_t to) {
        const int dx = JumpSign(static_cast<int>(to / GRID) - static_cast<int>(from / GRID));
        const int dz = JumpSign(static_cast<int>(to % GRID) - static_cast<int>(from % GRID));
        return (dx + 1) * 3 + dz + 1;
    };
    const uint32_t startCell = JumpCellOf(Start.x, Start.z);
    uint32_t cell = goalCell;
    if (!write(cell))
        return PF_PATH_FULL;
    while (cell != startCell) {
        const uint32_t parent = Parents[cell];
        if (parent != startCell && heading(Parents[parent], parent) == heading(parent, cell)) {
            cell = parent;
            continue;
        }
        if (!write(parent))
            return PF_PATH_FULL;
        cell = parent;
    }
    std::reverse(points + WriteOffset, points + WriteOffset + n);
    if (n == 1)
        n = 0;
    Path->Count = WriteOffset + n;
    return PF_FOUND;
}

/*
 * Runs a bounded A* from the start over the square of cells within REACH of it, to pick where a
 * way toward the goal leaves that square. Find pops cells by cost plus an octile estimate, raised
 * to the landmark estimate when the landmarks are complete and share the stride. It stops at the
 * goal or at the first popped edge cell beyond which the map goes on; failing both, it aims at the
 * reached cell nearest the goal. WayTo walks the stored arrival directions back from an aim, so it
 * reads the last Find's results.
 */
#include "Zelkor/units/paths/ZPathLegAim.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZPathFinderLandmarks.h"

bool ZPathLegAim::Find(const ZBitArray& obstacles, int stride, int width, int height,
                       const ZPathFinderLandmarks* landmarks, ZPoint start, ZPoint goal, ZPoint& aim) {
    Enclosed = false;
    if (start.x < 0 || start.z < 0 || start.x >= width || start.z >= height || width > stride || height > stride)
        return false;
    const int x0 = std::max(0, start.x - REACH);
    const int z0 = std::max(0, start.z - REACH);
    const int x1 = std::min(width - 1, start.x + REACH);
    const int z1 = std::min(height - 1, start.z + REACH);
    const int side = z1 - z0 + 1;
    const size_t cells = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(side);
    X0 = x0;
    Z0 = z0;
    X1 = x1;
    Z1 = z1;
    Start = start;
    Cost.assign(cells, UNVISITED);
    Closed.assign(cells, 0);
    Parent.assign(cells, NO_PARENT);
    Open.clear();

    const bool goalOnMap = goal.x >= 0 && goal.z >= 0 && goal.x < width && goal.z < height;
    const bool guided = landmarks && goalOnMap && landmarks->IsComplete() && landmarks->GetStride() == stride;
    ZPathFinderLandmarks::Goal goalCosts;
    if (guided)
        goalCosts = landmarks->GoalAt(goal.x * stride + goal.z);
    // For dx = 5, dz = 2 this is 5 * STRAIGHT_COST + 2 * (DIAGONAL_COST - STRAIGHT_COST): three
    // straight steps and two diagonal ones.
    auto octile = [&](int x, int z) {
        const int dx = std::abs(x - goal.x);
        const int dz = std::abs(z - goal.z);
        return ZPathFinder::STRAIGHT_COST * std::max(dx, dz) +
               (ZPathFinder::DIAGONAL_COST - ZPathFinder::STRAIGHT_COST) * std::min(dx, dz);
    };
    auto estimate = [&](int x, int z) {
        const int h = octile(x, z);
        return guided ? std::max(h, landmarks->Estimate(x * stride + z, goalCosts)) : h;
    };
    auto passable = [&](int x, int z) {
        return x >= x0 && z >= z0 && x <= x1 && z <= z1 && !obstacles.IsEnabled(x * stride + z);
    };
    auto local = [&](int x, int z) { return (x - x0) * side + (z - z0); };
    auto push = [&](int x, int z, uint32_t cost, uint8_t parent) {
        Cost[static_cast<size_t>(local(x, z))] = cost;
        Parent[static_cast<size_t>(local(x, z))] = parent;
        // The key holds f in its high 32 bits and std::greater makes the heap a min-heap, so the
        // least f is popped first.
        const uint64_t f = cost + static_cast<uint64_t>(estimate(x, z));
        // Equal estimates: the cell farther from the start first, so that the search runs on along a straight way.
        Open.emplace_back((f << 32) | (UNVISITED - cost), local(x, z));
        std::push_heap(Open.begin(), Open.end(), std::greater<>());
    };
    // The square's edges where the map goes on beyond them: a way that reaches one leaves the square there.
    auto leaves = [&](int x, int z) {
        return (x == x0 && x0 > 0) || (x == x1 && x1 < width - 1) || (z == z0 && z0 > 0) ||
               (z == z1 && z1 < height - 1);
    };

    // A blocked goal inside the square (a unit ordered onto a building) is neared, not passed: the search takes the
    // whole square and aims at the reached cell nearest it.
    const bool goalInside = goal.x >= x0 && goal.z >= z0 && goal.x <= x1 && goal.z <= z1;
    const bool nearGoal = goalInside && obstacles.IsEnabled(goal.x * stride + goal.z);
    bool left = false;
    // The start is pushed even when blocked; only the cells it steps into must be passable.
    push(start.x, start.z, 0, NO_PARENT);
    ZPoint nearest = start;
    int nearestDistance = octile(start.x, start.z);
    while (!Open.empty()) {
        std::pop_heap(Open.begin(), Open.end(), std::greater<>());
        const int cell = Open.back().second;
        Open.pop_back();
        // A cell is pushed again whenever its cost improves; only its first pop is expanded, and
        // later copies are skipped.
        if (Closed[static_cast<size_t>(cell)])
            continue;
        Closed[static_cast<size_t>(cell)] = 1;
        const int x = x0 + cell / side;
        const int z = z0 + cell % side;
        // The aim is the first such cell popped, the one with the least key in the open list at
        // that time; the result is false only when that cell is the start, as when the start is
        // the goal.
        if ((x == goal.x && z == goal.z) || (leaves(x, z) && !nearGoal)) {
            aim = ZPoint{x, z};
            return !(aim == start);
        }
        // left can turn true only when nearGoal holds, since otherwise the first leaving cell ends
        // the search above.
        left = left || leaves(x, z);
        // Ties keep the cell expanded first, as only a strictly smaller distance replaces it.
        if (const int d = octile(x, z); d < nearestDistance) {
            nearestDistance = d;
            nearest = ZPoint{x, z};
        }
        const uint32_t cost = Cost[static_cast<size_t>(cell)];
        for (int dir = 0; dir < 8; ++dir) {
            const int nx = x + ZPathFinder::DX[dir];
            const int nz = z + ZPathFinder::DZ[dir];
            if (!passable(nx, nz))
                continue;
            const bool diagonal = nx != x && nz != z;
            // No corner is cut: a diagonal step needs both cells beside it.
            if (diagonal && (!passable(nx, z) || !passable(x, nz)))
                continue;
            const uint32_t next = cost + (diagonal ? ZPathFinder::DIAGONAL_COST : ZPathFinder::STRAIGHT_COST);
            const size_t index = static_cast<size_t>(local(nx, nz));
            if (Closed[index] || next >= Cost[index])
                continue;
            push(nx, nz, next, static_cast<uint8_t>(dir));
        }
    }
    // A start on a blocked cell (a wide mover against a wall) says nothing about its area.
    Enclosed = !left && !obstacles.IsEnabled(start.x * stride + start.z);
    aim = nearest;
    return !(aim == start);
}

void ZPathLegAim::WayTo(ZPoint aim, std::vector<ZPoint>& cells) const {
    cells.clear();
    // An aim outside the last Find's square has no recorded way, so the list stays empty.
    if (aim.x < X0 || aim.z < Z0 || aim.x > X1 || aim.z > Z1)
        return;
    const int side = Z1 - Z0 + 1;
    ZPoint cell = aim;
    // At most Parent.size() + 1 cells are walked; a walk that stops there without meeting
    // NO_PARENT fails the Start check below.
    for (size_t steps = 0; steps <= Parent.size(); ++steps) {
        const size_t index = static_cast<size_t>((cell.x - X0) * side + (cell.z - Z0));
        if (Cost[index] == UNVISITED) {
            cells.clear();
            return;
        }
        cells.push_back(cell);
        const uint8_t parent = Parent[index];
        if (parent == NO_PARENT)
            break;
        // Parent is the direction of the step into the cell, so subtracting it goes back one cell.
        cell.x -= ZPathFinder::DX[parent];
        cell.z -= ZPathFinder::DZ[parent];
    }
    if (!(cells.back() == Start)) {
        cells.clear();
        return;
    }
    // The list then runs from the start to the aim, both included.
    std::reverse(cells.begin(), cells.end());
}

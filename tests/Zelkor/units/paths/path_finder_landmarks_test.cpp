// The landmarks' estimate of the rest of a way: never above the true cost (the search's steps of 10 and 14, no
// corner cutting), above the straight estimate where walls make the way long, and nothing from landmarks that do
// not reach the goal.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinderLandmarks.h"

namespace {

constexpr int GRID = ZPathFinderLandmarks::MAX_GRID;

// The cost between two cells with the search's steps; -1 when none.
int TrueCost(const ZBitArray& blocked, int ax, int az, int bx, int bz) {
    auto isBlocked = [&](int x, int z) {
        return x < 0 || z < 0 || x >= GRID || z >= GRID || blocked.IsEnabled(x * GRID + z) != 0;
    };
    std::vector<int> cost(static_cast<size_t>(GRID) * GRID, -1);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[static_cast<size_t>(ax * GRID + az)] = 0;
    open.push({0, ax * GRID + az});
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        const int x = cell / GRID;
        const int z = cell % GRID;
        if (d > cost[static_cast<size_t>(cell)])
            continue;
        if (x == bx && z == bz)
            return d;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if ((dx == 0 && dz == 0) || isBlocked(x + dx, z + dz))
                    continue;
                if (dx != 0 && dz != 0 && (isBlocked(x + dx, z) || isBlocked(x, z + dz)))
                    continue;
                const int next = (x + dx) * GRID + z + dz;
                const int through = d + (dx != 0 && dz != 0 ? 14 : 10);
                int& known = cost[static_cast<size_t>(next)];
                if (known < 0 || through < known) {
                    known = through;
                    open.push({through, next});
                }
            }
    }
    return -1;
}

int Octile(int ax, int az, int bx, int bz) {
    const int dx = std::abs(ax - bx);
    const int dz = std::abs(az - bz);
    return 10 * std::max(dx, dz) + 4 * std::min(dx, dz);
}

TEST(PathFinderLandmarks, EstimatesNeverExceedTheWayAndSeeWallsTheStraightLineDoesNot) {
    ZBitArray blocked(GRID * GRID);
    auto wall = [&](int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                blocked.Enable(x * GRID + z);
    };
    // Two long walls that turn a way across them back and forth, and a closed pocket.
    wall(150, 0, 152, 480);
    wall(300, 30, 302, 511);
    wall(400, 400, 400, 420);
    wall(420, 400, 420, 420);
    wall(400, 400, 420, 400);
    wall(400, 420, 420, 420);
    ZPathFinderLandmarks landmarks;
    ASSERT_TRUE(landmarks.Begin(blocked, GRID, GRID, GRID));
    while (!landmarks.IsComplete())
        landmarks.MeasureNext();

    struct Case {
        int Ax, Az, Bx, Bz;
        bool Longer; // walls make the way clearly longer than the straight estimate
    };
    const Case cases[] = {
        {20, 20, 200, 20, true},     {100, 300, 350, 300, true}, {10, 10, 500, 500, true},
        {200, 100, 250, 140, false}, {480, 30, 470, 500, false}, {5, 500, 140, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.Ax << ", " << c.Az << ") to (" << c.Bx << ", " << c.Bz << ")");
        const int cost = TrueCost(blocked, c.Ax, c.Az, c.Bx, c.Bz);
        ASSERT_GT(cost, 0);
        const int estimate = landmarks.Estimate(c.Ax * GRID + c.Az, landmarks.GoalAt(c.Bx * GRID + c.Bz));
        EXPECT_LE(estimate, cost);
        if (c.Longer) {
            EXPECT_GT(estimate, Octile(c.Ax, c.Az, c.Bx, c.Bz) * 3 / 2);
        }
    }
    // A goal that no landmark reaches (inside the pocket) gets no estimate from them.
    EXPECT_EQ(landmarks.Estimate(10 * GRID + 10, landmarks.GoalAt(410 * GRID + 410)), 0);
}

} // namespace

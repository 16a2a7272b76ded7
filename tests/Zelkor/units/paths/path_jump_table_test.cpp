#include <gtest/gtest.h>

#include <random>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "Zelkor/units/paths/ZPathJumpGrid.h"
#include "Zelkor/units/paths/ZPathJumpTable.h"

namespace {

// The diagonal run from (x, z) in direction d taken step by step with the grid's straight scans, as the table
// describes it: n > 0, it ends at its n-th cell; n <= 0, it may take -n steps and meets no such cell.
int DiagonalByScans(const ZPathJumpGrid& grid, int x, int z, int d) {
    const int sx = ZPathJumpTable::DX[d];
    const int sz = ZPathJumpTable::DZ[d];
    const ZPoint noGoal{-1000, -1000};
    for (int steps = 1;; ++steps) {
        if (grid.IsBlocked(x + sx, z) || grid.IsBlocked(x, z + sz) || grid.IsBlocked(x + sx, z + sz))
            return 1 - steps;
        x += sx;
        z += sz;
        if (grid.RunAlongX(x, z, sx, noGoal) != ZPathJumpGrid::NONE ||
            grid.RunAlongZ(x, z, sz, noGoal) != ZPathJumpGrid::NONE)
            return steps;
    }
}

// Every diagonal run the table holds matches the same run taken cell by cell, on maps of few and many obstacles and
// of sides that are no whole number of words.
TEST(PathJumpTable, DiagonalRunsMatchTheRunsTakenStepByStep) {
    struct Case {
        int Width, Height;
        double Density;
    };
    std::mt19937 rng(11);
    for (const Case c : {Case{64, 64, 0.0}, Case{100, 70, 0.1}, Case{67, 130, 0.3}}) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << c.Density);
        GridMap map = GridMap::Random(c.Width, c.Height, c.Density, rng);
        // A room with a door, so that long runs end at its wall's ends.
        for (int i = 10; i < 40; ++i) {
            map.Block(i, 30);
            map.Block(30, i);
        }
        map.Bits.Disable(20 * map.Height + 30);
        ZPathJumpGrid grid;
        ZPathJumpTable table;
        ASSERT_TRUE(grid.Build(map.Bits, map.Width, map.Height));
        ASSERT_TRUE(table.Build(grid, map.Width, map.Height));
        int mismatches = 0;
        for (int x = 0; x < map.Width; ++x)
            for (int z = 0; z < map.Height; ++z)
                for (int d = 0; d < 8 && !map.Blocked(x, z); d += 2)
                    if (table.Diagonal(x, z, d) != DiagonalByScans(grid, x, z, d) && ++mismatches <= 5)
                        ADD_FAILURE() << "(" << x << ", " << z << ") direction " << d << ": table "
                                      << table.Diagonal(x, z, d) << ", steps " << DiagonalByScans(grid, x, z, d);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PathJumpTable, SizeOutsideTheGridIsRefused) {
    GridMap map(8, 8);
    ZPathJumpGrid grid;
    ASSERT_TRUE(grid.Build(map.Bits, map.Width, map.Height));
    ZPathJumpTable table;
    ASSERT_TRUE(table.Build(grid, map.Width, map.Height));
    EXPECT_FALSE(table.Build(grid, 0, 8));
    EXPECT_FALSE(table.Build(grid, 8, ZPathJumpTable::SIDE + 1));
    EXPECT_FALSE(table.IsBuilt());
}

} // namespace

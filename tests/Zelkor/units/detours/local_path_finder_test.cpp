/*
 * Checks ZLocalPathFinder::FindSmallPath on a hand-built grid. TestGrid answers the finder's tile
 * queries from two arrays that Occupy fills. LocalSearch binds that grid, a finder and a path to
 * one mover. Each test reads the resulting cells back through PathPoints.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "Zelkor/units/detours/ZLocalPathFinder.h"
#include "Zelkor/scene/world/ZMovementGrid.h"

namespace {

// A movement grid whose tiles are set by the test; each occupant is named by a tag pointer.
class TestGrid : public ZMovementGrid {
public:
    // Both arrays hold w * h entries indexed x * H + z, so every (x, z) passed in must lie inside
    // the grid.
    TestGrid(int w, int h) : W(w), H(h), Info(w * h, 0), Who(w * h, nullptr) {}

    // Stores the index with bit 20 set and records the occupant, so IsOccupiedBy can tell whose
    // footprint a tile is.
    void Occupy(int x, int z, uint32_t index, const ZMovableEntity* who) {
        Info[x * H + z] = index | (1u << 20);
        Who[x * H + z] = who;
    }
    int GetWidth() const override { return W; }
    int GetHeight() const override { return H; }
    uint32_t GetTileInfo(int x, int z) const override { return Info[x * H + z]; }
    bool IsOccupiedBy(int x, int z, const ZMovableEntity* e) const override { return e && Who[x * H + z] == e; }
    // A tile blocks the mover only when someone else occupies it, which is why the mover's own
    // footprint in the first test stays passable.
    bool CantGoThereNoCheck(int x, int z, const ZMovableEntity* mover, int) const override {
        return IsTileOccupied(Info[x * H + z]) && !IsOccupiedBy(x, z, mover);
    }

private:
    int W, H;
    std::vector<uint32_t> Info;
    std::vector<const ZMovableEntity*> Who;
};

ZTerrainPoint Cell(int x, int z) {
    ZTerrainPoint p;
    p.x = x;
    p.z = z;
    return p;
}

const auto* Mover = reinterpret_cast<const ZMovableEntity*>(0x10);
const auto* Target = reinterpret_cast<const ZMovableEntity*>(0x20);

struct LocalSearch {
    TestGrid Grid{64, 64};
    ZLocalPathFinder Finder;
    ZPath Path{100};

    // c1 and c2 are the search window's corners, from and to are the start and goal cells. The
    // path is bound to Mover before each search.
    ePathFindRV Run(ZTerrainPoint c1, ZTerrainPoint c2, ZTerrainPoint from, ZTerrainPoint to, uint8_t clearance) {
        Path.SetEntity(const_cast<ZMovableEntity*>(Mover));
        return Finder.FindSmallPath(nullptr, 1, clearance, c1, c2, from, to, 2, 1, 4, nullptr, &Grid, &Path);
    }
};

TEST(LocalPathFinder, WidensBlockersAndAnswersInMapCells) {
    LocalSearch s;
    s.Grid.Occupy(22, 12, 5, Target);
    s.Grid.Occupy(20, 10, 9, Mover); // the mover's own footprint never blocks it
    ASSERT_EQ(s.Run(Cell(20, 10), Cell(24, 14), Cell(20, 12), Cell(24, 12), 0), PF_FOUND);
    const std::vector<ZPoint> points = PathPoints(s.Path);
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (ZPoint{20, 12}));
    EXPECT_EQ(points.back(), (ZPoint{24, 12}));
    // The blocker at (22, 12) is widened to the square (21..23, 11..13): the way runs along z = 10.
    for (const ZPoint& p : points)
        EXPECT_FALSE(p.x >= 21 && p.x <= 23 && p.z >= 11 && p.z <= 13) << p.x << "," << p.z;
}

TEST(LocalPathFinder, GoalsOwnOccupantIsNotWidened) {
    LocalSearch s;
    s.Grid.Occupy(5, 2, 5, Target);
    // The goal's own occupant is not widened, so the path runs straight along z = 2 and stops at
    // (4, 2), beside it.
    ASSERT_EQ(s.Run(Cell(0, 0), Cell(6, 4), Cell(0, 2), Cell(5, 2), 0), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path), (std::vector<ZPoint>{{0, 2}, {4, 2}}));

    LocalSearch other; // a different occupant next to the goal is widened and pushes the goal back past it
    other.Grid.Occupy(5, 2, 5, Target);
    other.Grid.Occupy(6, 2, 6, Target);
    // Widening (5, 2) covers x 4..6, so the last free cell on row 2 is (3, 2).
    ASSERT_EQ(other.Run(Cell(0, 0), Cell(7, 4), Cell(0, 2), Cell(6, 2), 0), PF_FOUND);
    EXPECT_EQ(PathPoints(other.Path).back(), (ZPoint{3, 2}));
}

TEST(LocalPathFinder, ClearanceBorderAndWindowErrors) {
    LocalSearch s;
    // Clearance 4 marks a border two cells deep: the goal at the window's edge moves inside.
    ASSERT_EQ(s.Run(Cell(0, 0), Cell(9, 9), Cell(4, 4), Cell(9, 4), 4), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path).back(), (ZPoint{7, 4}));
    EXPECT_EQ(s.Run(Cell(0, 0), Cell(9, 9), Cell(4, 4), Cell(10, 4), 0), PF_NOT_INITIALISED);
    // A window from (0, 0) to (362, 361) is refused, while (361, 361) on the next line is still
    // searched.
    EXPECT_EQ(s.Run(Cell(0, 0), Cell(362, 361), Cell(4, 4), Cell(5, 4), 0), PF_OUT_OF_MEMORY);
    EXPECT_EQ(s.Run(Cell(0, 0), Cell(361, 361), Cell(4, 4), Cell(5, 4), 0), PF_FOUND);
}

TEST(LocalPathFinder, UnreachableGoalGivesThePathToTheNearestCell) {
    LocalSearch s;
    for (int z = 0; z < 8; ++z)
        s.Grid.Occupy(4, z, 3, Target);
    // The wall at x = 4 widens to x 3..5 across the whole window, so the goal is out of reach and
    // the path ends at (2, 3), the nearest cell on the start side.
    ASSERT_EQ(s.Run(Cell(0, 0), Cell(7, 7), Cell(0, 3), Cell(7, 3), 1), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path).back(), (ZPoint{2, 3}));
}

} // namespace

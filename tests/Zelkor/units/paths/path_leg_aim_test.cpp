// Where a first leg heads: the aim lies where a shortest way leaves the square around the start, also out of a dead
// end that faces away from the goal; a start walled in gets its area's cell nearest the goal.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/units/paths/ZPathLegAim.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "tests/Zelkor/units/paths/path_world.h"

namespace {

class PathLegAimTest : public ::testing::Test {
protected:
    static constexpr int SIZE = 128;
    static constexpr int WIDTH_CLASS = 1;

    void SetUp() override {
        manager = ZPathManager::Get();
        ASSERT_NE(manager, nullptr);
        // A pocket open to the west only, whose east wall stands between its inside and the goals east of it.
        world.Wall(50, 50, 70, 50);
        world.Wall(50, 70, 70, 70);
        world.Wall(70, 50, 70, 70);
        // A closed room.
        world.Wall(10, 100, 20, 100);
        world.Wall(10, 110, 20, 110);
        world.Wall(10, 100, 10, 110);
        world.Wall(20, 100, 20, 110);
        world.Load(*manager);
    }
    void TearDown() override { ZPathManager::DeleteInstance(); }

    bool Find(ZPoint start, ZPoint goal, ZPoint& aim) {
        return aim_.Find(manager->GetClassObstacles(WIDTH_CLASS), manager->GetStride(), SIZE, SIZE,
                         manager->GetLandmarks(WIDTH_CLASS), start, goal, aim);
    }
    // The length of the last search's way to `aim`, after checking that it runs from `start` over free cells in
    // single steps that cut no corner; negative when it does not.
    double WayLength(ZPoint start, ZPoint aim) {
        std::vector<ZPoint> cells;
        aim_.WayTo(aim, cells);
        if (cells.empty() || !(cells.front() == start) || !(cells.back() == aim))
            return -1;
        double length = 0;
        for (size_t i = 1; i < cells.size(); ++i) {
            const int dx = cells[i].x - cells[i - 1].x;
            const int dz = cells[i].z - cells[i - 1].z;
            if (std::abs(dx) > 1 || std::abs(dz) > 1 || world.Blocked(cells[i].x, cells[i].z) ||
                (dx != 0 && dz != 0 &&
                 (world.Blocked(cells[i - 1].x + dx, cells[i - 1].z) ||
                  world.Blocked(cells[i - 1].x, cells[i - 1].z + dz))))
                return -1;
            length += dx != 0 && dz != 0 ? std::sqrt(2.0) : 1.0;
        }
        return length;
    }

    PathWorld world{SIZE};
    ZPathManager* manager = nullptr;
    ZPathLegAim aim_;
};

TEST_F(PathLegAimTest, TheAimLiesOnANearShortestWayOutOfTheSquare) {
    struct Case {
        const char* What;
        ZPoint Start, Goal;
    };
    const Case cases[] = {
        {"a dead end facing away from the goal", {66, 60}, {120, 60}},
        {"open ground", {30, 30}, {120, 20}},
        {"beside the pocket's closed side", {74, 60}, {20, 60}},
    };
    for (const Case& c : cases) {
        ZPoint aim;
        ASSERT_TRUE(Find(c.Start, c.Goal, aim)) << c.What;
        EXPECT_FALSE(aim_.IsEnclosed()) << c.What;
        EXPECT_TRUE(std::abs(aim.x - c.Start.x) == ZPathLegAim::REACH ||
                    std::abs(aim.z - c.Start.z) == ZPathLegAim::REACH)
            << c.What << ": the aim lies on the square's edge";
        const double way = WayLength(c.Start, aim);
        ASSERT_GT(way, 0.0) << c.What;
        const double rest = world.OptimalLength(aim.x, aim.z, c.Goal.x, c.Goal.z);
        const double optimal = world.OptimalLength(c.Start.x, c.Start.z, c.Goal.x, c.Goal.z);
        EXPECT_LT(way + rest, 1.05 * optimal) << c.What << ": aim (" << aim.x << ", " << aim.z << ")";
    }
}

TEST_F(PathLegAimTest, AGoalInsideTheSquareIsTheAimAndAWalledInStartOrABlockedGoalGetsTheCellNearestIt) {
    ZPoint aim;
    ASSERT_TRUE(Find({30, 30}, {40, 45}, aim));
    EXPECT_EQ(aim, (ZPoint{40, 45}));
    EXPECT_FALSE(aim_.IsEnclosed());
    EXPECT_GT(WayLength({30, 30}, aim), 0.0);

    ASSERT_TRUE(Find({12, 102}, {15, 125}, aim));
    EXPECT_TRUE(aim_.IsEnclosed());
    EXPECT_EQ(aim.z, 109) << "the room's row nearest the goal";
    EXPECT_GT(WayLength({12, 102}, aim), 0.0);

    // A goal on the pocket's closed wall: the aim is the free cell beside it, not a way out of the square.
    ASSERT_TRUE(Find({82, 60}, {70, 60}, aim));
    EXPECT_FALSE(aim_.IsEnclosed());
    EXPECT_EQ(aim, (ZPoint{71, 60}));
    EXPECT_GT(WayLength({82, 60}, aim), 0.0);

    EXPECT_FALSE(Find({-1, 30}, {40, 45}, aim));
    EXPECT_FALSE(Find({SIZE, 30}, {40, 45}, aim));
}

} // namespace

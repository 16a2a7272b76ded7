#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "tests/Zelkor/units/paths/path_finder_reference.h"
#include "tests/Zelkor/units/paths/segment_cells.h"
#include "Zelkor/units/paths/ZPathFinder.h"

namespace {

struct Search {
    explicit Search(int capacity = 100) : Path(capacity) {}
    ZPathFinder Finder;
    ZPath Path;

    ePathFindRV Run(const GridMap& map, ZPoint start, ZPoint goal, ePathFindingAlg alg = Astar, uint8_t smoothing = 0,
                    int budget = -1) {
        EXPECT_EQ(Finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
        ePathFindRV r = Finder.FindPathInit(start, -1, goal, -1, 0, 0, 2, smoothing, 4, &Path, alg);
        if (r != PF_FOUND)
            return r;
        do
            r = Finder.FindPathUpdate(budget);
        while (r == PF_NOT_FINISHED);
        return r;
    }
};

struct PathCase {
    const char* Name;
    std::vector<std::string> Rows;
    ZPoint Start, Goal;
    uint8_t Smoothing;
    std::vector<ZPoint> Expected;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.Name;
}

class PathFinderPaths : public testing::TestWithParam<PathCase> {};

TEST_P(PathFinderPaths, FindsTheExpectedCorners) {
    const PathCase& c = GetParam();
    const GridMap map(c.Rows);
    Search s;
    ASSERT_EQ(s.Run(map, c.Start, c.Goal, Astar, c.Smoothing), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    HandDrawn, PathFinderPaths,
    testing::Values(
        PathCase{"Straight", {".....", ".....", "....."}, {0, 0}, {2, 0}, 0, {{0, 0}, {2, 0}}},
        PathCase{"Diagonal", {"...", "...", "..."}, {0, 0}, {2, 2}, 0, {{0, 0}, {2, 2}}},
        // Both ways round the wall cost the same: the smaller x is expanded first.
        PathCase{"WallTieSmallerX",
                 {".....", ".....", ".###.", ".....", "....."},
                 {2, 0},
                 {2, 4},
                 0,
                 {{2, 0}, {1, 0}, {1, 4}, {2, 4}}},
        // Same x on both ways: the smaller z is expanded first.
        PathCase{"WallTieSmallerZ",
                 {".....", "..#..", "..#..", "..#..", "....."},
                 {0, 2},
                 {4, 2},
                 0,
                 {{0, 2}, {0, 1}, {4, 1}, {4, 2}}},
        // No corner cutting past a blocked orthogonal cell.
        PathCase{"NoCornerCutting", {".#", ".."}, {0, 0}, {1, 1}, 0, {{0, 0}, {1, 0}, {1, 1}}},
        PathCase{"Smoothed", {"......", "......", "......", "..#...", "......"}, {0, 0}, {4, 5}, 1, {{0, 0}, {4, 5}}},
        PathCase{"StartIsGoal", {"..."}, {0, 1}, {0, 1}, 0, {}},
        // A blocked goal moves toward the start along the walk...
        PathCase{"GoalMovedAlongWalk", {"...##."}, {0, 0}, {0, 4}, 0, {{0, 0}, {0, 2}}}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.Name); });

TEST(PathFinder, ResultCodes) {
    const GridMap map({"..#", "#..", "..."});
    Search s;
    ZPath tiny(1);
    EXPECT_EQ(s.Finder.FindPathInit({0, 0}, -1, {2, 2}, -1, 0, 0, 0, 0, 0, &s.Path, Astar), PF_NOT_INITIALISED);
    EXPECT_EQ(s.Finder.FindPathUpdate(-1), PF_NOT_INITIALISED);
    ASSERT_EQ(s.Finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    EXPECT_EQ(s.Finder.Init(513, 3, map.Cost.data(), &map.Bits), PF_BAD_POINT);
    struct Case {
        ZPoint Start, Goal;
        ZPath* Path;
        int Algorithm;
        ePathFindRV Expected;
    } cases[] = {
        {{-1, 0}, {2, 2}, &s.Path, Astar, PF_BAD_POINT}, {{0, 0}, {3, 0}, &s.Path, Astar, PF_BAD_POINT},
        {{0, 2}, {2, 2}, &s.Path, Astar, PF_BAD_POINT},  {{0, 0}, {2, 2}, &s.Path, 7, PF_UNKNOWN_ALGORITHM},
        {{0, 0}, {2, 2}, &tiny, Astar, PF_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Finder.FindPathInit(c.Start, -1, c.Goal, -1, 0, 0, 0, 0, 0, c.Path,
                                        static_cast<ePathFindingAlg>(c.Algorithm)),
                  c.Expected);
    // The last search needs more points than the path holds.
    EXPECT_EQ(s.Finder.FindPathUpdate(-1), PF_PATH_FULL);
}

TEST(PathFinder, BlockedGoalMovesBesideTheWalk) {
    const GridMap map({".....", ".....", ".....", "...#.", "....#"});
    Search s;
    ASSERT_EQ(s.Run(map, {0, 0}, {4, 4}), PF_FOUND);
    EXPECT_EQ(s.Finder.GetGoal(), (ZPoint{4, 3}));
    EXPECT_EQ(PathPoints(s.Path).back(), (ZPoint{4, 3}));
}

TEST(PathFinder, GoalWithNoFreeCellOnTheWayBackIsRefused) {
    const GridMap map({".####"});
    Search s;
    EXPECT_EQ(s.Run(map, {0, 0}, {0, 4}), PF_BAD_POINT);
}

TEST(PathFinder, NoPathFallsBackToTheClosestTouchedCell) {
    const GridMap map({"...", "...", "###", "..."});
    Search s;
    ASSERT_EQ(s.Run(map, {0, 0}, {3, 2}), PF_NO_PATH);
    ZPoint closest;
    s.Finder.GetClosestNode(&closest);
    EXPECT_EQ(closest, (ZPoint{1, 2}));
    ASSERT_EQ(s.Finder.GetPathToClosestNode(), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path), (std::vector<ZPoint>{{0, 0}, {1, 1}, {1, 2}}));
}

TEST(PathFinder, SlicedSearchGivesTheSamePath) {
    std::mt19937 rng(7);
    const GridMap map = GridMap::Random(64, 64, 0.25, rng);
    Search whole, sliced;
    const ZPoint start = map.RandomFreeCell(rng), goal = map.RandomFreeCell(rng);
    const ePathFindRV r = whole.Run(map, start, goal);
    ASSERT_EQ(sliced.Finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    ASSERT_EQ(sliced.Finder.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &sliced.Path, Astar), PF_FOUND);
    int slices = 0;
    ePathFindRV s;
    while ((s = sliced.Finder.FindPathUpdate(5)) == PF_NOT_FINISHED)
        ++slices;
    EXPECT_GT(slices, 1);
    EXPECT_EQ(s, r);
    EXPECT_EQ(PathPoints(sliced.Path), PathPoints(whole.Path));
}

// Every segment of an unsmoothed path is a straight or diagonal run over free cells without corner cutting.
void ExpectWalkableRuns(const GridMap& map, const std::vector<ZPoint>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        const int dx = points[i].x - points[i - 1].x, dz = points[i].z - points[i - 1].z;
        ASSERT_TRUE(dx == 0 || dz == 0 || std::abs(dx) == std::abs(dz));
        const int sx = (dx > 0) - (dx < 0), sz = (dz > 0) - (dz < 0);
        for (ZPoint c = points[i - 1]; c != points[i];) {
            ASSERT_FALSE(map.Blocked(c.x + sx, c.z + sz));
            ASSERT_FALSE(map.Blocked(c.x + sx, c.z) || map.Blocked(c.x, c.z + sz));
            c = ZPoint{c.x + sx, c.z + sz};
        }
    }
}

TEST(PathFinder, MatchesTheReferenceOnRandomScenarios) {
    std::mt19937 rng(11);
    Search s;
    int found = 0, failed = 0;
    for (int m = 0; m < 40; ++m) {
        const GridMap map = GridMap::Random(24 + m % 3 * 20, 30 + m % 4 * 10, 0.1 + 0.05 * (m % 6), rng);
        for (int k = 0; k < 60; ++k) {
            const ZPoint start = map.RandomFreeCell(rng), goal = map.RandomFreeCell(rng);
            const ReferenceResult expected = ReferenceAstar(map, start, goal, true);
            ePathFindRV r = s.Run(map, start, goal);
            ASSERT_EQ(r, expected.Result);
            if (r == PF_NO_PATH) {
                ++failed;
                ASSERT_EQ(s.Finder.GetPathToClosestNode(), PF_FOUND);
            } else {
                ++found;
            }
            ASSERT_EQ(PathPoints(s.Path), expected.Points) << "map " << m << " scenario " << k;
            ExpectWalkableRuns(map, expected.Points);
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(failed, 50);
}

TEST(PathFinder, GeneralisedAndRegionSearchesReachTheGoal) {
    std::mt19937 rng(5);
    const GridMap map = GridMap::Random(512, 512, 0.2, rng);
    for (ePathFindingAlg alg : {GAstar, RAstar}) {
        Search s(5000);
        int found = 0;
        for (int k = 0; k < 20; ++k) {
            const ZPoint start = map.RandomFreeCell(rng), goal = map.RandomFreeCell(rng);
            const ReferenceResult plain = ReferenceAstar(map, start, goal, false);
            const ePathFindRV r = s.Run(map, start, goal, alg);
            if (plain.Result != 0) {
                EXPECT_NE(r, PF_FOUND);
                continue;
            }
            ASSERT_EQ(r, PF_FOUND) << alg;
            ++found;
            const std::vector<ZPoint> points = PathPoints(s.Path);
            ASSERT_FALSE(points.empty());
            EXPECT_EQ(points.front(), start);
            EXPECT_EQ(points.back(), goal);
            ExpectWalkableRuns(map, points);
        }
        EXPECT_GT(found, 10);
    }
}

} // namespace

namespace {

TEST(PathFinder, RegionSearchFollowsChangedObstacles) {
    GridMap map(512, 512);
    Search s(1000);
    ASSERT_EQ(s.Run(map, {5, 5}, {5, 300}, RAstar), PF_FOUND);
    EXPECT_EQ(PathPoints(s.Path).back(), (ZPoint{5, 300}));
    // A wall across the map: the region graph is rebuilt and leads to the nearest region instead.
    for (int x = 0; x < 512; ++x)
        map.Block(x, 200);
    ASSERT_EQ(s.Run(map, {5, 5}, {5, 300}, RAstar), PF_FOUND);
    EXPECT_LT(PathPoints(s.Path).back().z, 200);
    EXPECT_EQ(s.Finder.GetGoal(), PathPoints(s.Path).back());
    // The generalised search falls back to one plain search, whose failure is returned.
    EXPECT_EQ(s.Run(map, {5, 5}, {5, 300}, GAstar), PF_NO_PATH);
}

// Obstacles that change while a generalised search runs in slices can wall in the cell where a later pass
// starts; the search then falls back to one plain search from the first start, whichever pass that is.
class GeneralisedPassInAPocket : public testing::TestWithParam<int> {};

TEST_P(GeneralisedPassInAPocket, FallsBackToAPlainSearchFromTheFirstStart) {
    const int pocketPass = GetParam();
    GridMap map(60, 60);
    Search s(1000);
    const ZPoint start{5, 5}, goal{55, 55};
    ASSERT_EQ(s.Finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    ASSERT_EQ(s.Finder.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &s.Path, GAstar), PF_FOUND);
    int passesDone = 0;
    int count = 0;
    ePathFindRV r;
    while ((r = s.Finder.FindPathUpdate(1)) == PF_NOT_FINISHED) {
        if (s.Path.GetCount() == count)
            continue;
        count = s.Path.GetCount();
        if (++passesDone != pocketPass - 1)
            continue;
        // The next pass has just grown its start, the last cell written: a ring two cells out walls it in.
        const ZPoint p{s.Path.GetPoint(count - 1).x, s.Path.GetPoint(count - 1).z};
        for (int dx = -2; dx <= 2; ++dx)
            for (int dz = -2; dz <= 2; ++dz)
                if (std::max(std::abs(dx), std::abs(dz)) == 2 && p.x + dx >= 0 && p.z + dz >= 0 &&
                    p.x + dx < map.Width && p.z + dz < map.Height)
                    map.Block(p.x + dx, p.z + dz);
    }
    ASSERT_EQ(passesDone, pocketPass - 1);
    ASSERT_EQ(r, PF_FOUND);
    const std::vector<ZPoint> points = PathPoints(s.Path);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), start);
    EXPECT_EQ(points.back(), goal);
    ExpectWalkableRuns(map, points);
}

INSTANTIATE_TEST_SUITE_P(LaterPasses, GeneralisedPassInAPocket, testing::Range(2, ZPathFinder::GENERALISED_PASSES + 1));

} // namespace

namespace {

ePathFindRV RunWithTurns(Search& s, const GridMap& map, ZPoint start, int startHeading, ZPoint goal, int goalHeading) {
    EXPECT_EQ(s.Finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    ePathFindRV r = s.Finder.FindPathInit(start, startHeading, goal, goalHeading, 3, 0, 2, 0, 4, &s.Path, Astar);
    while (r == PF_FOUND || r == PF_NOT_FINISHED)
        if ((r = s.Finder.FindPathUpdate(-1)) != PF_NOT_FINISHED)
            break;
    return r;
}

TEST(PathFinder, TurningArcsStayOnFreeCells) {
    GridMap map(40, 40);
    for (int z = 5; z < 35; ++z)
        map.Block(20, z);
    Search s(500);
    ASSERT_EQ(RunWithTurns(s, map, {5, 20}, 0, {35, 20}, 128), PF_FOUND);
    const std::vector<ZPoint> points = PathPoints(s.Path);
    ASSERT_GT(points.size(), 4u); // the corners are rounded by several arc points
    EXPECT_EQ(points.front(), (ZPoint{5, 20}));
    for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(points[i].x >= 0 && points[i].z >= 0 && points[i].x < 40 && points[i].z < 40);
        EXPECT_FALSE(map.Blocked(points[i].x, points[i].z)) << i;
        if (i > 0) {
            EXPECT_NE(points[i], points[i - 1]);
        }
    }
}

TEST(PathFinder, CostlyCellsBreakShortcutsOnlyWithTurningArcs) {
    GridMap map({"......", "......", "......", "..#...", "......"});
    map.Cost[1 * 6 + 2] = 16; // (1, 2): above zero after the cost shift of 4
    Search straight;
    ASSERT_EQ(straight.Run(map, {0, 0}, {4, 5}, Astar, 1), PF_FOUND);
    EXPECT_EQ(PathPoints(straight.Path), (std::vector<ZPoint>{{0, 0}, {4, 5}}));
    Search turning; // the shortcut over (1, 2) is refused; a short arc at (2, 2) turns onto the last segment
    ASSERT_EQ(RunWithTurns(turning, map, {0, 0}, 32, {4, 5}, -1), PF_FOUND);
    EXPECT_EQ(PathPoints(turning.Path), (std::vector<ZPoint>{{0, 0}, {2, 2}, {2, 3}, {4, 5}}));
}

} // namespace

namespace {

// The first segment of the path, if any, whose walk between the cells' centres meets a blocked cell: one it passes
// through, or one beside a corner point it passes (as a diagonal step between two blocked cells would).
std::string FirstSegmentMeetingABlockedCell(const GridMap& map, const std::vector<ZPoint>& points) {
    const auto blocked = [&](int x, int z) {
        return x < 0 || z < 0 || x >= map.Width || z >= map.Height || map.Blocked(x, z);
    };
    for (size_t i = 1; i < points.size(); ++i)
        if (const auto cell = FirstBlockedCellMet(points[i - 1], points[i], blocked))
            return "segment (" + std::to_string(points[i - 1].x) + ", " + std::to_string(points[i - 1].z) + ") to (" +
                   std::to_string(points[i].x) + ", " + std::to_string(points[i].z) + ") meets (" +
                   std::to_string(cell->x) + ", " + std::to_string(cell->z) + ")";
    return {};
}

// A seeded maze of corridors one cell wide: cells of odd coordinates are open and joined by a depth-first walk.
GridMap Maze(int size, uint32_t seed) {
    GridMap map(size, size);
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z)
            map.Block(x, z);
    std::mt19937 rng(seed);
    std::vector<ZPoint> stack{{1, 1}};
    map.Bits.Disable(1 * size + 1);
    while (!stack.empty()) {
        const ZPoint c = stack.back();
        std::vector<ZPoint> next;
        for (const ZPoint d : {ZPoint{2, 0}, ZPoint{-2, 0}, ZPoint{0, 2}, ZPoint{0, -2}})
            if (c.x + d.x > 0 && c.z + d.z > 0 && c.x + d.x < size - 1 && c.z + d.z < size - 1 &&
                map.Blocked(c.x + d.x, c.z + d.z))
                next.push_back(d);
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        const ZPoint d = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
        map.Bits.Disable((c.x + d.x / 2) * size + c.z + d.z / 2);
        map.Bits.Disable((c.x + d.x) * size + c.z + d.z);
        stack.push_back(ZPoint{c.x + d.x, c.z + d.z});
    }
    return map;
}

// The game's searches smooth their paths with straight shortcuts: a shortcut must not take a unit through a blocked
// cell, past the corner of one, or diagonally between two blocked cells that touch at a corner.
TEST(PathFinder, SmoothedShortcutsMeetOnlyFreeCells) {
    struct Case {
        const char* Name;
        std::vector<std::string> Rows;
        ZPoint Start, Goal;
    };
    const Case cases[] = {
        // (1, 1) and (2, 0) touch at a corner, and the shortcut from the start to the goal crosses (1, 1).
        {"shortcut through a blocked cell", {"...", ".#.", "#.."}, {0, 0}, {2, 1}},
        // (1, 2) and (2, 1) touch at the corner that the diagonal from the start to the goal passes.
        {"diagonal between two blocked cells", {"....", "..#.", ".#..", "...."}, {0, 0}, {2, 2}},
        {"around a wall", {".....", ".....", ".###.", ".....", "....."}, {2, 0}, {2, 4}},
    };
    for (const Case& c : cases) {
        const GridMap map(c.Rows);
        Search s;
        ASSERT_EQ(s.Run(map, c.Start, c.Goal, Astar, 1), PF_FOUND) << c.Name;
        const std::vector<ZPoint> points = PathPoints(s.Path);
        ASSERT_GE(points.size(), 2u) << c.Name;
        EXPECT_EQ(points.front(), c.Start) << c.Name;
        EXPECT_EQ(points.back(), c.Goal) << c.Name;
        EXPECT_EQ(FirstSegmentMeetingABlockedCell(map, points), "") << c.Name;
    }
    // Random obstacles of several densities and a maze of corridors one cell wide.
    std::mt19937 rng(23);
    std::vector<GridMap> maps;
    for (const double density : {0.1, 0.25, 0.4})
        maps.push_back(GridMap::Random(48, 48, density, rng));
    maps.push_back(Maze(49, 3));
    int failing = 0, searched = 0;
    for (size_t m = 0; m < maps.size(); ++m) {
        Search s(1000);
        for (int k = 0; k < 150; ++k) {
            const ZPoint start = maps[m].RandomFreeCell(rng), goal = maps[m].RandomFreeCell(rng);
            if (s.Run(maps[m], start, goal, Astar, 1) != PF_FOUND)
                continue;
            ++searched;
            const std::string fault = FirstSegmentMeetingABlockedCell(maps[m], PathPoints(s.Path));
            failing += !fault.empty();
            EXPECT_EQ(fault, "") << "map " << m << " from (" << start.x << ", " << start.z << ") to (" << goal.x << ", "
                                 << goal.z << ")";
        }
    }
    EXPECT_GT(searched, 300);
    std::printf("%d of %d smoothed paths meet a blocked cell\n", failing, searched);
}

} // namespace

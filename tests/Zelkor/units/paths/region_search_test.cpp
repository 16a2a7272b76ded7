#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <random>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "Zelkor/units/paths/ZPathFinder.h"

namespace {

constexpr int SIDE = 256;

// The shortest way's cost (10 a straight step, 14 a diagonal one, no corner cutting), or -1 when there is none.
int ShortestCost(const GridMap& map, ZPoint start, ZPoint goal) {
    std::vector<int> cost(static_cast<size_t>(map.Width * map.Height), -1);
    using Entry = std::pair<int, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    auto free = [&](int x, int z) { return x >= 0 && z >= 0 && x < map.Width && z < map.Height && !map.Blocked(x, z); };
    cost[static_cast<size_t>(start.x * map.Height + start.z)] = 0;
    open.push({0, start.x * map.Height + start.z});
    while (!open.empty()) {
        const auto [c, cell] = open.top();
        open.pop();
        const int x = cell / map.Height, z = cell % map.Height;
        if (c != cost[static_cast<size_t>(cell)])
            continue;
        if (x == goal.x && z == goal.z)
            return c;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if ((dx == 0 && dz == 0) || !free(x + dx, z + dz))
                    continue;
                if (dx != 0 && dz != 0 && (!free(x + dx, z) || !free(x, z + dz)))
                    continue;
                const int next = (x + dx) * map.Height + z + dz;
                const int nc = c + (dx != 0 && dz != 0 ? 14 : 10);
                int& known = cost[static_cast<size_t>(next)];
                if (known < 0 || nc < known) {
                    known = nc;
                    open.push({nc, next});
                }
            }
    }
    return -1;
}

// The cost of a path of straight and diagonal runs, in the same units; -1 when a run is neither or crosses a blocked
// cell or cuts a corner.
int WalkedCost(const GridMap& map, const std::vector<ZPoint>& points) {
    int total = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const int dx = points[i].x - points[i - 1].x, dz = points[i].z - points[i - 1].z;
        if (dx != 0 && dz != 0 && std::abs(dx) != std::abs(dz))
            return -1;
        const int sx = (dx > 0) - (dx < 0), sz = (dz > 0) - (dz < 0);
        for (ZPoint c = points[i - 1]; c != points[i]; c = ZPoint{c.x + sx, c.z + sz})
            if (map.Blocked(c.x + sx, c.z + sz) || map.Blocked(c.x + sx, c.z) || map.Blocked(c.x, c.z + sz))
                return -1;
        total += 10 * std::max(std::abs(dx), std::abs(dz)) + 4 * std::min(std::abs(dx), std::abs(dz));
    }
    return total;
}

// Walls every 40 cells both ways, each cell of wall between two crossings with a door of 3 cells at a random place.
GridMap Rooms(std::mt19937& rng) {
    GridMap map(SIDE, SIDE);
    std::uniform_int_distribution<int> door(1, 35);
    for (int wall = 40; wall < SIDE; wall += 40)
        for (int from = 0; from < SIDE; from += 40) {
            const int x = from + door(rng), z = from + door(rng);
            for (int i = from; i < std::min(SIDE, from + 40); ++i) {
                if (i < x || i >= x + 3)
                    map.Block(i, wall);
                if (i < z || i >= z + 3)
                    map.Block(wall, i);
            }
        }
    return map;
}

// A maze of corridors one cell wide: a depth-first walk over the cells of odd coordinates.
GridMap RegionMaze(std::mt19937& rng) {
    GridMap map(SIDE, SIDE);
    for (int x = 0; x < SIDE; ++x)
        for (int z = 0; z < SIDE; ++z)
            map.Block(x, z);
    const int cells = (SIDE - 1) / 2;
    std::vector<char> seen(static_cast<size_t>(cells * cells), 0);
    std::vector<ZPoint> stack{{0, 0}};
    seen[0] = 1;
    map.Bits.Disable(1 * SIDE + 1);
    while (!stack.empty()) {
        const ZPoint c = stack.back();
        std::vector<ZPoint> next;
        for (const ZPoint d : {ZPoint{1, 0}, ZPoint{-1, 0}, ZPoint{0, 1}, ZPoint{0, -1}}) {
            const ZPoint n{c.x + d.x, c.z + d.z};
            if (n.x >= 0 && n.z >= 0 && n.x < cells && n.z < cells && !seen[static_cast<size_t>(n.x * cells + n.z)])
                next.push_back(n);
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        const ZPoint n = next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(rng)];
        seen[static_cast<size_t>(n.x * cells + n.z)] = 1;
        map.Bits.Disable((2 * n.x + 1) * SIDE + 2 * n.z + 1);
        map.Bits.Disable((c.x + n.x + 1) * SIDE + c.z + n.z + 1);
        stack.push_back(n);
    }
    return map;
}

struct MapCase {
    const char* Name;
    std::function<GridMap(std::mt19937&)> Make;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.Name;
}

class RegionSearch : public testing::TestWithParam<MapCase> {};

// The region-guided search (a trial over the whole grid, else the region graph's corridor) gives raw paths (no
// smoothing) that are walkable runs, on average within a tenth of the shortest way and each within a quarter; it never
// claims a goal that cannot be reached.
TEST_P(RegionSearch, FindsWalkablePathsNearTheShortest) {
    std::mt19937 rng(20261214);
    const GridMap map = GetParam().Make(rng);
    ZPathFinder finder;
    ZPath path(20000);
    ASSERT_EQ(finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    int found = 0;
    double ratios = 0;
    for (int k = 0; k < 40; ++k) {
        const ZPoint start = map.RandomFreeCell(rng), goal = map.RandomFreeCell(rng);
        const int shortest = ShortestCost(map, start, goal);
        ePathFindRV r = finder.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &path, RAstar);
        if (r == PF_FOUND)
            r = finder.FindPathUpdate(-1);
        const std::vector<ZPoint> points = PathPoints(path);
        if (shortest < 0) {
            EXPECT_FALSE(r == PF_FOUND && !points.empty() && points.back() == goal) << "scenario " << k;
            continue;
        }
        ASSERT_EQ(r, PF_FOUND) << "scenario " << k;
        if (start == goal)
            continue;
        ++found;
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front(), start);
        EXPECT_EQ(points.back(), goal);
        const int walked = WalkedCost(map, points);
        ASSERT_GE(walked, 0) << "scenario " << k << ": a run is not walkable";
        EXPECT_LE(walked, shortest * 5 / 4) << "scenario " << k << ": " << walked << " against " << shortest;
        ratios += static_cast<double>(walked) / shortest;
    }
    ASSERT_GT(found, 25);
    EXPECT_LE(ratios / found, 1.10);
}

INSTANTIATE_TEST_SUITE_P(
    SeededMaps, RegionSearch,
    testing::Values(MapCase{"Open", [](std::mt19937&) { return GridMap(SIDE, SIDE); }},
                    MapCase{"Sparse", [](std::mt19937& rng) { return GridMap::Random(SIDE, SIDE, 0.1, rng); }},
                    MapCase{"Dense", [](std::mt19937& rng) { return GridMap::Random(SIDE, SIDE, 0.3, rng); }},
                    MapCase{"Rooms", Rooms}, MapCase{"RegionMaze", RegionMaze},
                    // Sides that are no whole number of blocks.
                    MapCase{"Narrow", [](std::mt19937& rng) { return GridMap::Random(100, 300, 0.2, rng); }}),
    [](const testing::TestParamInfo<MapCase>& info) { return std::string(info.param.Name); });

// The region graph links two blocks that touch at a corner only, but no step may cut that corner: there is no way.
TEST(RegionSearchCorner, GapAtABlockCornerIsNoWay) {
    GridMap map(64, 64);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z)
            if ((x < 32) != (z < 32))
                map.Block(x, z);
    ZPathFinder finder;
    ZPath path(1000);
    ASSERT_EQ(finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
    ePathFindRV r = finder.FindPathInit({5, 5}, -1, {40, 40}, -1, 0, 0, 0, 0, 0, &path, RAstar);
    ASSERT_EQ(r, PF_FOUND);
    EXPECT_EQ(finder.FindPathUpdate(-1), PF_NO_PATH);
}

// A search in slices of a few grown nodes ends with the same path as one search to the end: on scattered obstacles,
// where the search without the corridor finds the way, and in a maze, where it gives up within a slice and the
// corridor's search goes on from there.
TEST(RegionSearchSlices, SlicedSearchGivesTheSamePath) {
    for (const MapCase& c : {MapCase{"Dense", [](std::mt19937& rng) { return GridMap::Random(SIDE, SIDE, 0.3, rng); }},
                             MapCase{"RegionMaze", RegionMaze}}) {
        SCOPED_TRACE(c.Name);
        std::mt19937 rng(3);
        const GridMap map = c.Make(rng);
        ZPathFinder whole, sliced;
        ZPath wholePath(20000), slicedPath(20000);
        ASSERT_EQ(whole.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
        ASSERT_EQ(sliced.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
        // From near one corner to near the other.
        ZPoint start{2, 3}, goal{250, 240};
        while (map.Blocked(start.x, start.z))
            ++start.z;
        while (map.Blocked(goal.x, goal.z))
            ++goal.z;
        ASSERT_EQ(whole.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &wholePath, RAstar), PF_FOUND);
        ASSERT_EQ(whole.FindPathUpdate(-1), PF_FOUND);
        ASSERT_EQ(sliced.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &slicedPath, RAstar), PF_FOUND);
        int slices = 0;
        ePathFindRV r;
        while ((r = sliced.FindPathUpdate(5)) == PF_NOT_FINISHED)
            ++slices;
        EXPECT_GT(slices, 1);
        EXPECT_EQ(r, PF_FOUND);
        EXPECT_EQ(PathPoints(slicedPath), PathPoints(wholePath));
        EXPECT_EQ(sliced.GetReachedCell(), goal);
    }
}

// Where the octile way from the start to the goal is free, diagonal steps first or straight ones first, it is the
// path; a blocked cell on it, or beside one of its diagonal steps (no corner cutting), leaves it to the search.
TEST(RegionSearchDirect, FreeOctileWayIsThePathAndABlockedOneIsSearched) {
    struct Case {
        const char* Name;
        std::vector<ZPoint> Blocked;
        std::vector<ZPoint> Expected; // the path's points, or empty: a searched path of the shortest cost
    };
    const ZPoint start{10, 10}, goal{50, 20};
    std::vector<ZPoint> wall;
    for (int z = 0; z < 40; ++z)
        wall.push_back({30, z});
    const Case cases[] = {
        {"open", {}, {start, {20, 20}, goal}},
        {"blocked after the diagonal", {{30, 20}}, {start, {40, 10}, goal}},
        {"corner beside the diagonal", {{15, 14}}, {start, {40, 10}, goal}},
        {"both ways blocked", {{30, 20}, {49, 19}}, {}},
        {"wall", wall, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GridMap map(64, 64);
        for (const ZPoint b : c.Blocked)
            map.Block(b.x, b.z);
        ZPathFinder finder;
        ZPath path(1000);
        ASSERT_EQ(finder.Init(map.Width, map.Height, map.Cost.data(), &map.Bits), PF_FOUND);
        ASSERT_EQ(finder.FindPathInit(start, -1, goal, -1, 0, 0, 0, 0, 0, &path, RAstar), PF_FOUND);
        ASSERT_EQ(finder.FindPathUpdate(-1), PF_FOUND);
        const std::vector<ZPoint> points = PathPoints(path);
        if (!c.Expected.empty()) {
            EXPECT_EQ(points, c.Expected);
        }
        const int walked = WalkedCost(map, points);
        ASSERT_GE(walked, 0) << "a run is not walkable";
        EXPECT_LE(walked, ShortestCost(map, start, goal) * 5 / 4);
        EXPECT_EQ(points.back(), goal);
    }
}

} // namespace

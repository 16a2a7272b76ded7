/*
 * Tests the region graph that ZRoadMap builds over a 512 x 512 grid of 32-cell blocks, and its
 * corridor search. Graph bundles a grid, its road map and the last corridor. Each test blocks
 * cells, builds, searches, then checks the return code, the goal (which the search may move) and
 * the corridor records. SearchLiterally is a separate best-first search read straight from the
 * built blocks' region and link lists, and the random-map tests require the real search to pass
 * the same regions. Connected and EveryCrossingIsLinked check reachability and linking against the
 * raw grid rather than the graph.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "tests/Zelkor/units/paths/grid_map.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

using Step = std::pair<int, int>; // block, region

// Count stays -1 until the first Search, so Kinds, which reads Count records, returns nothing
// before then.
struct Graph {
    GridMap Map{512, 512};
    ZRoadMap RoadMap;
    std::vector<ZRegionWaypoint> Corridor;
    int Count = -1;

    // Build must follow any change to Map, since the road map reads Map.Bits only here; bridges,
    // when given, are passed on with the fixed 512 x 512 size.
    void Build(const ZPathBridge* bridges = nullptr) { RoadMap.Build(bridges, 512, 512, Map.Bits); }
    // Search may rewrite goal (a blocked goal moved toward the start, or an unreachable one
    // replaced by a reached point), so callers keep a copy when they need the cell they asked for.
    ZROADMAPRV Search(ZPoint start, ZPoint& goal) {
        const ZROADMAPRV r = RoadMap.Search(start, goal, Corridor);
        Count = static_cast<int>(Corridor.size());
        return r;
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (int i = 0; i < Count; ++i)
            kinds.push_back(Corridor[i].Kind);
        return kinds;
    }
    // A region is named by its block index and its region value in that block.
    Step RegionOf(int x, int z) const { return {RoadMap.BlockOf(x, z), RoadMap.GetRegionValue(x, z)}; }
};

// The literal search: a linear scan over every block and region for the best open region.
struct ReferenceSearch {
    // Result is compared directly with the road map's return code: 0 when the goal's region was
    // generated, 2 when the open set ran empty first.
    int Result = 0;
    std::vector<Step> Regions; // from the start's region to the goal's (or the nearest reached) region
};

// Each region's State is 2 while unseen, 0 while open and 1 once expanded; a step costs ten per
// block of Manhattan distance, and the estimate is ten times that distance to the goal's block.
ReferenceSearch SearchLiterally(const Graph& g, ZPoint start, ZPoint goal) {
    struct State {
        int State = 2, Cost = 10000;
        Step Prev{-1, -1};
    };
    // One state vector per block, sized to that block's region count; the 256 blocks are 16 x 16
    // blocks of 32 cells.
    std::vector<std::vector<State>> s(256);
    for (int b = 0; b < 256; ++b)
        s[static_cast<size_t>(b)].resize(g.RoadMap.GetBlock(b).Regions.size());
    auto at = [&](Step r) -> State& { return s[static_cast<size_t>(r.first)][static_cast<size_t>(r.second)]; };
    // Block indices run 16 to a row, so for example dist(17, 0) is |1 - 0| + |1 - 0| = 2.
    auto dist = [](int a, int b) { return std::abs(a / 16 - b / 16) + std::abs(a % 16 - b % 16); };
    const Step from = g.RegionOf(start.x, start.z), to = g.RegionOf(goal.x, goal.z);
    ReferenceSearch out;
    // Follows Prev back from r, prepending each region, so Regions runs from the start's region to
    // r; the start itself is added last, at the front.
    auto chain = [&](Step r) {
        for (; r != from; r = at(r).Prev)
            out.Regions.insert(out.Regions.begin(), r);
        out.Regions.insert(out.Regions.begin(), from);
    };
    at(from) = State{0, 0, {-1, -1}};
    int open = 1;
    // open counts regions in state 0, so the loop ends once every reached region has been
    // expanded.
    while (open > 0) {
        Step best{-1, -1};
        int bestF = 0;
        // The strict comparison keeps the first open region in block-then-region order on ties.
        for (int b = 0; b < 256; ++b)
            for (int r = 0; r < static_cast<int>(g.RoadMap.GetBlock(b).Regions.size()); ++r)
                if (at({b, r}).State == 0 && (best.first < 0 || at({b, r}).Cost + 10 * dist(b, to.first) < bestF)) {
                    best = {b, r};
                    bestF = at(best).Cost + 10 * dist(b, to.first);
                }
        // Only links leaving best's own region are followed; each names the region on the other
        // side by block and region value.
        for (const ZRoadMap::Link& l : g.RoadMap.GetBlock(best.first).Links) {
            if (l.Region != best.second)
                continue;
            const Step n{l.OtherBlock, l.OtherRegion};
            // The goal is accepted when first generated, not when expanded, so the chain is the
            // first one that reaches it, not necessarily the cheapest.
            if (n == to) {
                at(n).Prev = best;
                chain(to);
                return out;
            }
            const int cost = at(best).Cost + 10 * dist(best.first, n.first);
            // An unseen region opens with best as its parent; an open one only takes a cheaper
            // cost and new parent; expanded regions are never reopened.
            if (at(n).State == 2) {
                at(n) = State{0, cost, best};
                ++open;
            } else if (at(n).State == 0 && cost < at(n).Cost) {
                at(n).Cost = cost;
                at(n).Prev = best;
            }
        }
        at(best).State = 1;
        --open;
    }
    // Fallback: the reached region whose block is closest to the goal's block, the first in scan
    // order on ties.
    Step nearest{-1, -1};
    for (int b = 0; b < 256; ++b)
        for (int r = 0; r < static_cast<int>(g.RoadMap.GetBlock(b).Regions.size()); ++r)
            if (at({b, r}).State != 2 && (nearest.first < 0 || dist(b, to.first) < dist(nearest.first, to.first)))
                nearest = {b, r};
    out.Result = 2;
    chain(nearest);
    return out;
}

// With nothing blocked each block is one region: corner block 0 links to its 3 neighbours and
// inner block 17 to all 8. The corridor from (5, 5) to (40, 5) leaves block 0 by the crossing from
// (31, 0) to (32, 0), and each record starts where the one before it ended.
TEST(RoadMap, OpenMapHasOneRegionPerBlockLinkedToItsNeighbours) {
    Graph g;
    g.Build();
    EXPECT_EQ(g.RoadMap.GetBlock(0).Regions.size(), 1u);
    EXPECT_EQ(g.RoadMap.GetBlock(0).Links.size(), 3u);
    EXPECT_EQ(g.RoadMap.GetBlock(17).Links.size(), 8u);
    ZPoint goal{40, 5};
    ASSERT_EQ(g.Search({5, 5}, goal), ZRM_FOUND);
    ASSERT_EQ(g.Count, 3);
    const ZRegionWaypoint expected[] = {
        {5, 5, 31, 0, ZRW_REGION}, {31, 0, 32, 0, ZRW_CROSSING}, {32, 0, 40, 5, ZRW_REGION}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.Corridor[i].FromX, expected[i].FromX);
        EXPECT_EQ(g.Corridor[i].FromZ, expected[i].FromZ);
        EXPECT_EQ(g.Corridor[i].x, expected[i].x);
        EXPECT_EQ(g.Corridor[i].z, expected[i].z);
        EXPECT_EQ(g.Corridor[i].Kind, expected[i].Kind);
    }
}

// Before any Build the search reports ZRM_NOT_BUILT; after it, the off-map goal (512, 0) and the
// blocked start (9, 9) both give ZRM_BAD_POINT.
TEST(RoadMap, SearchResultCodes) {
    Graph g;
    ZPoint goal{1, 1};
    EXPECT_EQ(g.Search({0, 0}, goal), ZRM_NOT_BUILT);
    for (int x = 8; x <= 10; ++x)
        for (int z = 8; z <= 10; ++z)
            g.Map.Block(x, z);
    g.Build();
    goal = ZPoint{512, 0};
    EXPECT_EQ(g.Search({0, 0}, goal), ZRM_BAD_POINT);
    goal = ZPoint{0, 0};
    EXPECT_EQ(g.Search({9, 9}, goal), ZRM_BAD_POINT); // a blocked start
    // A blocked goal moves toward the start: up to 3 steps on x, then on z.
    goal = ZPoint{10, 10};
    // Goal (10, 10) steps on x past the blocked 10, 9 and 8 to the free 7; (7, 10) shares block
    // 0's single region with the start, so the corridor is empty.
    EXPECT_EQ(g.Search({0, 0}, goal), ZRM_FOUND);
    EXPECT_EQ(goal, (ZPoint{7, 10}));
    EXPECT_EQ(g.Count, 0);
}

// The loop walls the border cells 32 and 63 of block 17 on both axes, sealing its inner cells off,
// so goal (48, 48) cannot be reached.
TEST(RoadMap, UnreachableGoalLeadsToTheNearestReachedRegion) {
    Graph g;
    for (int i = 32; i < 64; ++i) {
        g.Map.Block(32, i);
        g.Map.Block(63, i);
        g.Map.Block(i, 32);
        g.Map.Block(i, 63);
    }
    g.Build();
    ZPoint goal{48, 48};
    ASSERT_EQ(g.Search({5, 5}, goal), ZRM_UNREACHABLE);
    EXPECT_EQ(goal, (ZPoint{0, 32})); // the seed of block 1, the first block next to the goal's
    // A region record in block 0, the crossing into block 1 and a region record ending at that
    // seed.
    ASSERT_EQ(g.Count, 3);
    EXPECT_EQ(g.Corridor[2].x, 0);
    EXPECT_EQ(g.Corridor[2].z, 32);
}

// Column x = 100 is walled, splitting block 3's cells so that only the bridge joins the two sides;
// the bridge's four cells are given from the far end, (101, 10), back to (99, 10).
TEST(RoadMap, BridgeCrossingGivesFourRecords) {
    Graph g;
    for (int z = 0; z < 512; ++z)
        g.Map.Block(100, z);
    ZTerrainPoint p[4];
    const int cells[4][2] = {{101, 10}, {100, 11}, {100, 10}, {99, 10}}; // listed from the far end
    for (int i = 0; i < 4; ++i) {
        p[i].x = cells[i][0];
        p[i].z = cells[i][1];
    }
    ZPathBridge bridge{{p[0], p[1], p[2], p[3]}, nullptr};
    g.Build(&bridge);
    ZPoint goal{110, 10};
    ASSERT_EQ(g.Search({90, 10}, goal), ZRM_FOUND);
    // Region, crossing from (95, 0) to (96, 0), region to (99, 10), a kind-2 record onto (100,
    // 10), a region record to (100, 11), a kind-2 record off to (101, 10), then a region record to
    // the goal.
    EXPECT_EQ(g.Kinds(), (std::vector<int>{0, 1, 0, 2, 0, 2, 0}));
    const int waypoints[7][2] = {{95, 0}, {96, 0}, {99, 10}, {100, 10}, {100, 11}, {101, 10}, {110, 10}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(g.Corridor[i].x, waypoints[i][0]) << i;
        EXPECT_EQ(g.Corridor[i].z, waypoints[i][1]) << i;
    }
}

// Whether every pair of free cells facing each other across a block border (or corner) has a link between
// their two regions in the block of the first.
::testing::AssertionResult EveryCrossingIsLinked(const Graph& g) {
    // Checks each free cell against its eight neighbours, keeping only free neighbours in another
    // block; the first unlinked pair is reported by its two cells.
    for (int x = 0; x < 512; ++x)
        for (int z = 0; z < 512; ++z) {
            if (g.Map.Blocked(x, z))
                continue;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int ox = x + dx;
                    const int oz = z + dz;
                    if (ox < 0 || oz < 0 || ox >= 512 || oz >= 512 || g.Map.Blocked(ox, oz) ||
                        g.RoadMap.BlockOf(ox, oz) == g.RoadMap.BlockOf(x, z))
                        continue;
                    const bool diagonal = dx != 0 && dz != 0;
                    // Diagonal steps link only at a block's corner, where the two cells lie in corner blocks.
                    if (diagonal && (x / 32 == ox / 32 || z / 32 == oz / 32))
                        continue;
                    // The link must leave the cell's own region and name exactly the neighbour's
                    // block and region.
                    const Step here = g.RegionOf(x, z);
                    const Step there = g.RegionOf(ox, oz);
                    bool linked = false;
                    for (const ZRoadMap::Link& l : g.RoadMap.GetBlock(here.first).Links)
                        linked = linked || (l.Region == here.second && l.OtherBlock == there.first &&
                                            l.OtherRegion == there.second);
                    if (!linked)
                        return ::testing::AssertionFailure()
                               << "(" << x << ", " << z << ") to (" << ox << ", " << oz << ")";
                }
        }
    return ::testing::AssertionSuccess();
}

// Whether a 4-connected walk links the two cells (the region graph's regions are 4-connected within a block).
bool Connected(const GridMap& map, ZPoint a, ZPoint b) {
    // Depth-first walk with an explicit stack; cells are marked when pushed, so each is pushed at
    // most once.
    std::vector<uint8_t> seen(512 * 512, 0);
    std::vector<ZPoint> stack{a};
    seen[static_cast<size_t>(a.x * 512 + a.z)] = 1;
    while (!stack.empty()) {
        const ZPoint p = stack.back();
        stack.pop_back();
        if (p == b)
            return true;
        const ZPoint next[4] = {{p.x - 1, p.z}, {p.x + 1, p.z}, {p.x, p.z - 1}, {p.x, p.z + 1}};
        for (const ZPoint& n : next)
            if (n.x >= 0 && n.z >= 0 && n.x < 512 && n.z < 512 && !map.Blocked(n.x, n.z) &&
                !seen[static_cast<size_t>(n.x * 512 + n.z)]) {
                seen[static_cast<size_t>(n.x * 512 + n.z)] = 1;
                stack.push_back(n);
            }
    }
    return false;
}

// Dense grids: rooms of 5 x 5 cells with one-cell doors, a maze whose one-cell corridor winds through every other
// row, and a crowded random map. Every block keeps all of its regions and links, and a corridor of any length joins two
// cells whenever they are connected.
TEST(RoadMap, DenseGridsKeepEveryRegionAndLinkAndFindEveryCorridor) {
    struct Case {
        const char* Name;
        GridMap Map;
    };
    std::mt19937 rng(5);
    // Rows and columns 5 mod 6 are walls with a door at 2 mod 6, leaving 5 x 5 rooms.
    GridMap rooms(512, 512);
    for (int x = 0; x < 512; ++x)
        for (int z = 0; z < 512; ++z)
            if ((x % 6 == 5 && z % 6 != 2) || (z % 6 == 5 && x % 6 != 2))
                rooms.Block(x, z);
    GridMap maze(512, 512);
    for (int x = 0; x < 512; ++x)
        for (int z = 0; z < 512; ++z) {
            // Walls on odd rows, open at one end of each row, alternating: one way through the whole map.
            const bool wallRow = x % 2 == 1;
            // Row 1 opens at z = 511, row 3 at z = 0, row 5 at z = 511 again, as x / 2 alternates
            // between even and odd.
            const bool gap = (x / 2) % 2 == 0 ? z == 511 : z == 0;
            if (wallRow && !gap)
                maze.Block(x, z);
        }
    Case cases[] = {{"rooms", rooms}, {"maze", maze}, {"random", GridMap::Random(512, 512, 0.45, rng)}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Graph g;
        g.Map = c.Map;
        g.Build();
        for (int x = 0; x < 512; ++x)
            for (int z = 0; z < 512; ++z)
                ASSERT_EQ(g.RoadMap.GetRegionValue(x, z) == ZRoadMap::BLOCKED, g.Map.Blocked(x, z));
        EXPECT_TRUE(EveryCrossingIsLinked(g));
        for (int k = 0; k < 6; ++k) {
            const ZPoint start = g.Map.RandomFreeCell(rng);
            ZPoint goal = g.Map.RandomFreeCell(rng);
            const ZPoint asked = goal;
            // The search runs before the connection check, so pairs that are not connected still
            // exercise it but assert nothing.
            const ZROADMAPRV r = g.Search(start, goal);
            if (!Connected(g.Map, start, asked))
                continue;
            ASSERT_EQ(r, ZRM_FOUND) << k;
            EXPECT_EQ(goal, asked);
            if (g.Count > 0) {
                EXPECT_EQ((ZPoint{g.Corridor.back().x, g.Corridor.back().z}), goal);
                EXPECT_EQ((ZPoint{g.Corridor.front().FromX, g.Corridor.front().FromZ}), start);
            }
        }
    }
    // The one way through the maze crosses far more than a few hundred regions.
    Graph g;
    g.Map = maze;
    g.Build();
    // Row 510 is even, so (510, 0) is free, and the way there runs the length of every open row.
    ZPoint goal{510, 0};
    ASSERT_EQ(g.Search({0, 0}, goal), ZRM_FOUND);
    EXPECT_GT(g.Count, 1000);
}

TEST(RoadMap, MatchesTheLiteralSearchOnRandomMaps) {
    // The fixed seed fixes the maps; each result code must equal the literal search's, and the
    // regions must match wherever that search passes more than one.
    std::mt19937 rng(9);
    for (double density : {0.2, 0.3, 0.35}) {
        Graph g;
        g.Map = GridMap::Random(512, 512, density, rng);
        g.Build();
        for (int k = 0; k < 40; ++k) {
            const ZPoint start = g.Map.RandomFreeCell(rng);
            ZPoint goal = g.Map.RandomFreeCell(rng);
            const ReferenceSearch expected = SearchLiterally(g, start, goal);
            std::vector<ZRegionWaypoint> corridor;
            const ZROADMAPRV r = g.RoadMap.Search(start, goal, corridor);
            const int count = static_cast<int>(corridor.size());
            ASSERT_EQ(r, expected.Result);
            // The regions the corridor passes: the start's, then the far side of every crossing.
            std::vector<Step> regions{g.RegionOf(start.x, start.z)};
            for (int i = 0; i < count; ++i)
                if (corridor[static_cast<size_t>(i)].Kind == ZRW_CROSSING)
                    regions.push_back(
                        g.RegionOf(corridor[static_cast<size_t>(i)].x, corridor[static_cast<size_t>(i)].z));
            if (expected.Regions.size() > 1) {
                ASSERT_EQ(regions, expected.Regions) << density << " " << k;
            }
            if (count > 0) {
                EXPECT_EQ((ZPoint{corridor.back().x, corridor.back().z}), goal);
            }
        }
    }
}

// With landmark estimates the search still finds a corridor whenever the two cells are connected, one whose records
// chain from the start across neighbouring cells to the goal, and still reports an unreachable goal; a later build
// drops the landmarks, and the search is the literal one again. Cases: rooms, a crowded random map, and a maze cut in
// two by a wall (landmarks that never reach the other half).
TEST(RoadMap, LandmarkSearchFindsEveryCorridorUntilARebuildDropsThem) {
    // Rooms 39 cells wide, with doors at z = 7 mod 40 in wall rows and x = 23 mod 40 in wall
    // columns.
    std::mt19937 rng(11);
    GridMap rooms(512, 512);
    for (int x = 0; x < 512; ++x)
        for (int z = 0; z < 512; ++z)
            if ((x % 40 == 39 && z % 40 != 7) || (z % 40 == 39 && x % 40 != 23))
                rooms.Block(x, z);
    GridMap splitMaze(512, 512);
    for (int x = 0; x < 512; ++x)
        for (int z = 0; z < 512; ++z) {
            // Wall rows fall on x = 3 mod 4 with one gap at alternating ends; row 255 has no gap,
            // so the maze's two halves never connect.
            const bool wallRow = x % 4 == 3 && (x == 255 || z != ((x / 4) % 2 == 0 ? 511 : 0));
            if (wallRow)
                splitMaze.Block(x, z);
        }
    struct Case {
        const char* Name;
        GridMap Map;
    };
    Case cases[] = {{"rooms", rooms}, {"random", GridMap::Random(512, 512, 0.38, rng)}, {"split maze", splitMaze}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Graph g;
        g.Map = c.Map;
        g.Build();
        g.RoadMap.MeasureLandmarks();
        ASSERT_TRUE(g.RoadMap.HasLandmarks());
        int connected = 0;
        for (int k = 0; k < 40; ++k) {
            const ZPoint start = g.Map.RandomFreeCell(rng);
            ZPoint goal = g.Map.RandomFreeCell(rng);
            const ZPoint asked = goal;
            const ZROADMAPRV r = g.Search(start, goal);
            if (!Connected(g.Map, start, asked)) {
                // With landmarks, a goal that is not connected must still be reported
                // ZRM_UNREACHABLE.
                EXPECT_EQ(r, ZRM_UNREACHABLE) << k;
                continue;
            }
            ++connected;
            ASSERT_EQ(r, ZRM_FOUND) << k;
            EXPECT_EQ(goal, asked);
            // An empty corridor is accepted only when start and goal share a region.
            if (g.Count == 0) {
                EXPECT_EQ(g.RegionOf(start.x, start.z), g.RegionOf(goal.x, goal.z)) << k;
                continue;
            }
            EXPECT_EQ((ZPoint{g.Corridor.front().FromX, g.Corridor.front().FromZ}), start);
            EXPECT_EQ((ZPoint{g.Corridor.back().x, g.Corridor.back().z}), goal);
            // Each record must start where the last ended, a crossing moves at most one cell on
            // each axis, and any other record stays in one region.
            for (int i = 0; i < g.Count; ++i) {
                const ZRegionWaypoint& w = g.Corridor[static_cast<size_t>(i)];
                if (i > 0) {
                    const ZRegionWaypoint& before = g.Corridor[static_cast<size_t>(i) - 1];
                    ASSERT_EQ((ZPoint{w.FromX, w.FromZ}), (ZPoint{before.x, before.z})) << k << " record " << i;
                }
                if (w.Kind == ZRW_CROSSING) {
                    ASSERT_LE(std::abs(w.x - w.FromX), 1) << k << " record " << i;
                    ASSERT_LE(std::abs(w.z - w.FromZ), 1) << k << " record " << i;
                } else {
                    ASSERT_EQ(g.RegionOf(w.FromX, w.FromZ), g.RegionOf(w.x, w.z)) << k << " record " << i;
                }
            }
        }
        // Requires enough connected pairs that the corridor checks above were actually exercised.
        EXPECT_GT(connected, 5);
        // Rebuilding the same grid drops the landmarks, after which results and regions must match
        // the literal search again.
        g.Build();
        EXPECT_FALSE(g.RoadMap.HasLandmarks());
        for (int k = 0; k < 10; ++k) {
            const ZPoint start = g.Map.RandomFreeCell(rng);
            ZPoint goal = g.Map.RandomFreeCell(rng);
            const ReferenceSearch expected = SearchLiterally(g, start, goal);
            ASSERT_EQ(g.Search(start, goal), expected.Result);
            std::vector<Step> regions{g.RegionOf(start.x, start.z)};
            for (int i = 0; i < g.Count; ++i)
                if (g.Corridor[static_cast<size_t>(i)].Kind == ZRW_CROSSING)
                    regions.push_back(
                        g.RegionOf(g.Corridor[static_cast<size_t>(i)].x, g.Corridor[static_cast<size_t>(i)].z));
            if (expected.Regions.size() > 1) {
                EXPECT_EQ(regions, expected.Regions) << k;
            }
        }
    }
}

} // namespace

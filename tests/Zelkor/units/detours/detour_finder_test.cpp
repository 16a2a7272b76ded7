#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/paths/ZPath.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tests/Zelkor/units/paths/segment_cells.h"

namespace {

class DetourFinderTest : public ::testing::Test {
protected:
    void TearDown() override { NoviPathManager::DeleteInstance(); }

    void Block(int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                (void)terrain.GetDynamicMap()->PutStaticObstacle(x, z);
    }
    ZPathRequest Request(ZMovableEntity* unit, int fx, int fz, int tx, int tz, int x0, int z0, int x1, int z1) {
        ZPathRequest r;
        r.Entity = unit;
        r.From.x = fx;
        r.From.z = fz;
        r.To.x = tx;
        r.To.z = tz;
        r.Corner1.x = x0;
        r.Corner1.z = z0;
        r.Corner2.x = x1;
        r.Corner2.z = z1;
        return r;
    }

    // The detour the movement code asks for a unit: from its cell toward the goal, within the square of ten cells
    // around it.
    bool FindDetour(RecordingUnit& unit, int tx, int tz, ZPath& path) {
        const ZVector3 at = unit.GetPosition();
        const int x = static_cast<int>(at.x), z = static_cast<int>(at.z);
        path.Clear();
        ZPathRequest request = Request(&unit, x, z, tx, tz, std::max(0, x - 10), std::max(0, z - 10),
                                       std::min(511, x + 10), std::min(511, z + 10));
        return NoviPathManager::FindPathSynchronous(&request, &path);
    }
    // The first straight piece of the path whose centre-to-centre line meets a cell that a mover of that clearance
    // may not stand on (in the scenery or among the units, as the search has just built the maps), or "".
    static std::string FirstPieceMeetingAnUnfreeCell(const ZPath& path, int clearance) {
        const ZDistanceMap& scenery = *NoviPathManager::GetInstance().GetMap(0);
        const ZDistanceMap& units = *NoviPathManager::GetInstance().GetMap(1);
        const auto unfree = [&](int x, int z) { return scenery.Get(x, z) < clearance || units.Get(x, z) < clearance; };
        for (int i = 1; i < path.GetCount(); ++i) {
            const ZPoint a{path.GetPoint(i - 1).x, path.GetPoint(i - 1).z};
            const ZPoint b{path.GetPoint(i).x, path.GetPoint(i).z};
            if (const auto cell = FirstBlockedCellMet(a, b, unfree)) {
                std::ostringstream out;
                out << "(" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << ") meets (" << cell->x << ", "
                    << cell->z << ")";
                return out.str();
            }
        }
        return "";
    }

    ZTerrain terrain;
};

TEST_F(DetourFinderTest, ClearanceGrowsWithTheOffsetFromTheNearestBlockedCell) {
    Block(100, 100, 100, 100);
    ZDistanceMap map(&terrain, 0);
    map.BuildAll();
    const struct {
        int dx, dz, value;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {2, 1, 10}, {3, 0, 25}, {4, 0, 49}, {6, 0, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(map.Get(100 + c.dx, 100 + c.dz), c.value) << c.dx << ", " << c.dz;
}

// Seeded scattered obstacles at the map's corner and in its middle: a rebuild of a rectangle gives every cell of it
// the smallest measure over the blocked cells within R (clipped to the map), or R x R.
TEST_F(DetourFinderTest, ARebuiltRectangleHoldsTheNearestBlockedCellsMeasure) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> offset(0, 40);
    for (int i = 0; i < 120; ++i) {
        const int x = offset(rng), z = offset(rng);
        Block(x, z, x, z);
        Block(230 + x, 230 + z, 230 + x, 230 + z);
    }
    ZDistanceMap map(&terrain, 0);
    auto measure = [](int d) { return d == 0 ? 0 : (2 * d - 1) * (2 * d - 1); };
    const struct { int x0, z0, x1, z1; } rectangles[] = {{0, 0, 20, 20}, {235, 228, 262, 250}, {3, 30, 3, 45}};
    for (const auto& r : rectangles) {
        map.Build(r.x0, r.z0, r.x1, r.z1);
        for (int x = r.x0; x <= r.x1; ++x)
            for (int z = r.z0; z <= r.z1; ++z) {
                int expected = ZDistanceMap::CLEAR;
                bool any = false;
                for (int bx = std::max(0, x - 5); bx <= x + 5; ++bx)
                    for (int bz = std::max(0, z - 5); bz <= z + 5; ++bz)
                        if (terrain.GetDynamicMap()->GetTileInfo(bx, bz) & ZTILE_FIXED_OBSTACLE) {
                            const int m = measure(std::abs(x - bx)) + measure(std::abs(z - bz));
                            expected = any ? std::min(expected, m) : m;
                            any = true;
                        }
                ASSERT_EQ(map.Get(x, z), expected) << x << ", " << z;
            }
    }
}

// A map that reaches one cell (the units' map) answers every clearance the search asks (0 to 8) as a map of full
// reach does, since only blocked cells within one cell give measures below 9; those measures are the same.
TEST_F(DetourFinderTest, AMapReachingOneCellAnswersEveryClearanceAsAFullMapDoes) {
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> offset(0, 60);
    for (int i = 0; i < 400; ++i) {
        const int x = offset(rng), z = offset(rng);
        Block(x, z, x, z);
    }
    ZDistanceMap full(&terrain, 0);
    ZDistanceMap near(&terrain, 0, 1);
    full.Build(0, 0, 70, 70);
    near.Build(0, 0, 70, 70);
    for (int x = 0; x <= 70; ++x)
        for (int z = 0; z <= 70; ++z) {
            if (full.Get(x, z) < 9) {
                ASSERT_EQ(near.Get(x, z), full.Get(x, z)) << x << ", " << z;
            }
            for (int clearance = 0; clearance <= 8; ++clearance)
                ASSERT_EQ(near.Get(x, z) < clearance, full.Get(x, z) < clearance)
                    << x << ", " << z << ": " << clearance;
        }
}

TEST_F(DetourFinderTest, ClearanceFollowsTheMoversWidthUpToSix) {
    const struct {
        float Width;
        int Clearance;
    } cases[] = {{0.5f, 0}, {1.0f, 1}, {2.9f, 2}, {8.9f, 8}, {9.0f, 6}, {14.0f, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(NoviPathFinder::ClearanceOf(c.Width), c.Clearance) << c.Width;
}

// A unit keeps a detour while its way stays clear: the way is read from the movement grid at once, with the mover's
// clearance, in the scenery and among the units standing on the grid (never the mover itself).
TEST_F(DetourFinderTest, AWayIsClearWhileNoUnitOrSceneryLiesWithinTheMoversClearance) {
    Block(120, 95, 120, 95);
    RecordingUnit soldier(ENTID_HUMAN, UnitId(1), 90.5f, 90.5f);
    RecordingUnit tank(ENTID_TANK, UnitId(2), 80.5f, 80.5f, 2.0f);
    RecordingUnit other(ENTID_HUMAN, UnitId(3), 110.5f, 101.5f);
    ZDynamicMap& grid = *terrain.GetDynamicMap();
    (void)grid.Fill(other, nullptr, nullptr, nullptr, ZDynamicMap::MakeTag(other), false);
    (void)grid.Fill(soldier, nullptr, nullptr, nullptr, ZDynamicMap::MakeTag(soldier), false);
    EXPECT_FALSE(NoviPathManager::IsWayClear(&soldier, {100.5f, 100.5f}, {115.5f, 100.5f})) << "nothing loaded yet";
    NoviPathManager::GetInstance().LoadFromZMap(&terrain);
    const struct {
        const char* Name;
        const RecordingUnit* Mover;
        ZVector2 From, To;
        bool Clear;
    } cases[] = {
        {"a soldier passes beside the other", &soldier, {100.5f, 100.5f}, {115.5f, 100.5f}, true},
        {"a tank needs a free cell on each side", &tank, {100.5f, 100.5f}, {115.5f, 100.5f}, false},
        {"a tank passes two cells off", &tank, {100.5f, 99.5f}, {115.5f, 99.5f}, true},
        {"nobody passes through the other", &soldier, {100.5f, 101.5f}, {115.5f, 101.5f}, false},
        {"a soldier never blocks his own way", &soldier, {90.5f, 95.5f}, {90.5f, 85.5f}, true},
        {"scenery blocks", &soldier, {118.5f, 95.5f}, {122.5f, 95.5f}, false},
        {"a diagonal way meets the cells it crosses", &soldier, {105.5f, 96.5f}, {115.5f, 106.5f}, false},
        // The line rises into row 102 only halfway, through the other's cell (110, 101).
        {"a shallow way meets the cell it runs through", &soldier, {108.5f, 101.5f}, {112.5f, 102.5f}, false},
        {"a way from between cells meets the cell it runs through",
         &soldier,
         {108.2f, 101.6f},
         {112.5f, 102.5f},
         false},
        {"a way from between cells passes below the other", &soldier, {108.2f, 100.1f}, {112.5f, 100.9f}, true},
        {"a way off the map's edge", &soldier, {508.5f, 100.5f}, {513.5f, 100.5f}, false},
        {"a way to nowhere", &soldier, {100.5f, 100.5f}, {std::nanf(""), 100.5f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoviPathManager::IsWayClear(c.Mover, c.From, c.To), c.Clear) << c.Name;
}

TEST_F(DetourFinderTest, ADetourStartsAtTheUnitAndGoesAroundTheWall) {
    Block(110, 95, 111, 108);
    NoviPathManager::GetInstance().LoadFromZMap(&terrain);
    RecordingUnit unit(ENTID_CAR, UnitId(1), 105.7f, 101.3f);
    ZPath path(ZPath::GROW_STEP);
    path.Clear();
    ZPathRequest request = Request(&unit, 104, 101, 116, 101, 95, 90, 125, 112);
    ASSERT_TRUE(NoviPathManager::FindPathSynchronous(&request, &path));
    ASSERT_GE(path.GetCount(), 3);
    EXPECT_EQ(path.GetPoint(0).x, 105) << "the unit's own cell, not the request's start";
    EXPECT_EQ(path.GetPoint(0).z, 101);
    EXPECT_EQ(path.GetPoint(path.GetCount() - 1).x, 116);
    EXPECT_EQ(path.GetPoint(path.GetCount() - 1).z, 101);
    const ZDistanceMap& scenery = *NoviPathManager::GetInstance().GetMap(0);
    const ZDistanceMap& units = *NoviPathManager::GetInstance().GetMap(1);
    for (int i = 1; i < path.GetCount(); ++i) {
        const ZFTileIndex a{static_cast<int16_t>(path.GetPoint(i - 1).x), static_cast<int16_t>(path.GetPoint(i - 1).z)};
        const ZFTileIndex b{static_cast<int16_t>(path.GetPoint(i).x), static_cast<int16_t>(path.GetPoint(i).z)};
        EXPECT_TRUE(NoviPathFinder::Visible(a, b, scenery, units, 1)) << i;
    }
}

TEST_F(DetourFinderTest, AnUnreachableGoalGivesThePathToTheNearestReachedCell) {
    Block(110, 90, 111, 120);
    NoviPathManager::GetInstance().LoadFromZMap(&terrain);
    RecordingUnit unit(ENTID_HUMAN, UnitId(1), 105.5f, 101.5f);
    ZPath path(ZPath::GROW_STEP);
    path.Clear();
    ZPathRequest request = Request(&unit, 105, 101, 116, 101, 95, 92, 125, 112);
    ASSERT_TRUE(NoviPathManager::FindPathSynchronous(&request, &path));
    ASSERT_GE(path.GetCount(), 2);
    EXPECT_EQ(path.GetPoint(path.GetCount() - 1).x, 109);
    EXPECT_EQ(path.GetPoint(path.GetCount() - 1).z, 101);
}

// A goal cell that the mover may not enter: the detour ends at the open cell nearest the goal that it can reach,
// whether that cell lies right beside the blocked goal or, when a wall cuts the goal's open surroundings off, on the
// near side of the wall.
TEST_F(DetourFinderTest, AGoalItMayNotEnterGivesThePathToTheNearestReachableOpenCell) {
    const struct {
        const char* Name;
        int Blocks[2][4];
        int EndX, EndZ;
    } cases[] = {
        {"goal inside a block", {{108, 100, 110, 102}, {0, 0, -1, -1}}, 107, 101},
        {"goal in a block behind a wall", {{110, 90, 111, 120}, {112, 100, 113, 102}}, 109, 101},
    };
    for (const auto& c : cases) {
        terrain.GetDynamicMap()->Clear();
        for (const auto& block : c.Blocks)
            Block(block[0], block[1], block[2], block[3]);
        NoviPathManager::GetInstance().LoadFromZMap(&terrain);
        RecordingUnit unit(ENTID_HUMAN, UnitId(1), 100.5f, 101.5f);
        const int goalX = c.Blocks[1][2] < 0 ? 109 : 112;
        ZPath path(ZPath::GROW_STEP);
        path.Clear();
        ZPathRequest request = Request(&unit, 100, 101, goalX, 101, 92, 92, 122, 112);
        ASSERT_TRUE(NoviPathManager::FindPathSynchronous(&request, &path)) << c.Name;
        ASSERT_GE(path.GetCount(), 2) << c.Name;
        EXPECT_EQ(path.GetPoint(path.GetCount() - 1).x, c.EndX) << c.Name;
        EXPECT_EQ(path.GetPoint(path.GetCount() - 1).z, c.EndZ) << c.Name;
        const ZDistanceMap& scenery = *NoviPathManager::GetInstance().GetMap(0);
        const ZDistanceMap& units = *NoviPathManager::GetInstance().GetMap(1);
        for (int i = 1; i < path.GetCount(); ++i) {
            const ZFTileIndex a{static_cast<int16_t>(path.GetPoint(i - 1).x),
                                static_cast<int16_t>(path.GetPoint(i - 1).z)};
            const ZFTileIndex b{static_cast<int16_t>(path.GetPoint(i).x), static_cast<int16_t>(path.GetPoint(i).z)};
            EXPECT_TRUE(NoviPathFinder::Visible(a, b, scenery, units, 1)) << c.Name << " " << i;
        }
    }
}

// Units drive the straight pieces of a detour from cell centre to cell centre: every cell such a line meets (both
// cells beside a corner point it passes) is one the mover may stand on, while the detour still takes the straight
// way where it is free.
TEST_F(DetourFinderTest, EveryPieceOfADetourMeetsOnlyCellsTheMoverMayStandOn) {
    const struct {
        const char* Name;
        std::vector<std::vector<int>> Blocks;
        int GoalX, GoalZ;
        int Points; // 0: any number
    } cases[] = {
        // The line from (100, 100) to (104, 101) runs through (102, 100) before it climbs into row 101.
        {"a blocked cell beside the line's crossing", {{102, 100}}, 104, 101, 0},
        // The line from (100, 100) to (103, 101) passes the corner point that (102, 100) and (101, 101) share.
        {"two blocked cells touching at the line's corner point", {{102, 100}, {101, 101}}, 103, 101, 0},
        {"nothing in the way: one straight piece", {{102, 103}}, 104, 101, 2},
    };
    for (const auto& c : cases) {
        terrain.GetDynamicMap()->Clear();
        for (const auto& block : c.Blocks)
            Block(block[0], block[1], block[0], block[1]);
        NoviPathManager::GetInstance().LoadFromZMap(&terrain);
        RecordingUnit unit(ENTID_HUMAN, UnitId(1), 100.5f, 100.5f);
        ZPath path(ZPath::GROW_STEP);
        ASSERT_TRUE(FindDetour(unit, c.GoalX, c.GoalZ, path)) << c.Name;
        EXPECT_EQ(FirstPieceMeetingAnUnfreeCell(path, 1), "") << c.Name;
        if (c.Points) {
            EXPECT_EQ(path.GetCount(), c.Points) << c.Name;
        }
        EXPECT_EQ(path.GetPoint(path.GetCount() - 1).x, c.GoalX) << c.Name;
        EXPECT_EQ(path.GetPoint(path.GetCount() - 1).z, c.GoalZ) << c.Name;
    }
    // A soldier standing where the line to the goal runs past: the detour goes around him too.
    terrain.GetDynamicMap()->Clear();
    RecordingUnit standing(ENTID_HUMAN, UnitId(2), 102.5f, 100.5f);
    (void)terrain.GetDynamicMap()->Fill(standing, nullptr, nullptr, nullptr, ZDynamicMap::MakeTag(standing), false);
    NoviPathManager::GetInstance().LoadFromZMap(&terrain);
    RecordingUnit unit(ENTID_HUMAN, UnitId(1), 100.5f, 100.5f);
    ZPath path(ZPath::GROW_STEP);
    ASSERT_TRUE(FindDetour(unit, 104, 101, path));
    EXPECT_EQ(FirstPieceMeetingAnUnfreeCell(path, 1), "") << "around a standing soldier";

    // Seeded scattered scenery and standing soldiers, movers one to three cells wide.
    std::mt19937 rng(41);
    int failing = 0, searched = 0;
    for (const double density : {0.08, 0.2, 0.3}) {
        terrain.GetDynamicMap()->Clear();
        std::bernoulli_distribution blocked(density);
        for (int x = 60; x < 140; ++x)
            for (int z = 60; z < 140; ++z)
                if (blocked(rng))
                    Block(x, z, x, z);
        std::uniform_int_distribution<int> cell(60, 139);
        std::vector<std::unique_ptr<RecordingUnit>> soldiers;
        for (int i = 0; i < 40; ++i) {
            const int x = cell(rng), z = cell(rng);
            if (terrain.GetDynamicMap()->GetTileInfo(x, z) & (ZTILE_FIXED_OBSTACLE | ZTILE_OCCUPANT))
                continue;
            soldiers.push_back(std::make_unique<RecordingUnit>(ENTID_HUMAN, UnitId(100 + i), x + 0.5f, z + 0.5f));
            (void)terrain.GetDynamicMap()->Fill(*soldiers.back(), nullptr, nullptr, nullptr,
                                                ZDynamicMap::MakeTag(*soldiers.back()), false);
        }
        NoviPathManager::GetInstance().LoadFromZMap(&terrain);
        const ZDistanceMap& scenery = *NoviPathManager::GetInstance().GetMap(0);
        std::uniform_int_distribution<int> offset(-10, 10);
        for (int k = 0; k < 240; ++k) {
            const float width = static_cast<float>(1 + k % 3);
            const int clearance = NoviPathFinder::ClearanceOf(width);
            const int x = cell(rng), z = cell(rng);
            if (scenery.Get(x, z) < clearance || (terrain.GetDynamicMap()->GetTileInfo(x, z) & ZTILE_OCCUPANT))
                continue;
            RecordingUnit mover(ENTID_CAR, UnitId(1), x + 0.5f, z + 0.5f, width);
            ZPath path(ZPath::GROW_STEP);
            const int goalX = x + offset(rng), goalZ = z + offset(rng);
            ASSERT_TRUE(FindDetour(mover, goalX, goalZ, path));
            ++searched;
            const std::string fault = FirstPieceMeetingAnUnfreeCell(path, clearance);
            failing += !fault.empty();
            EXPECT_EQ(fault, "") << "density " << density << ", clearance " << clearance << " from (" << x << ", " << z
                                 << ") to (" << goalX << ", " << goalZ << ")";
        }
    }
    EXPECT_GT(searched, 300);
    std::printf("%d of %d detours have a piece meeting a cell the mover may not stand on\n", failing, searched);
}

// The line tests answer exactly: a line is clear when every cell it meets holds the clearance, so that a free straight
// way stays a shortcut, and only then; the search's test between two cells and the test of a unit's way between two
// cell centres alike. Seeded scattered scenery, lines of every direction up to ten cells long.
TEST_F(DetourFinderTest, TheLineTestPassesALineExactlyWhenEveryCellItMeetsHoldsTheClearance) {
    std::mt19937 rng(29);
    std::bernoulli_distribution blocked(0.06);
    for (int x = 20; x < 80; ++x)
        for (int z = 20; z < 80; ++z)
            if (blocked(rng))
                Block(x, z, x, z);
    NoviPathManager::GetInstance().LoadFromZMap(&terrain);
    const ZDistanceMap& scenery = *NoviPathManager::GetInstance().GetMap(0);
    const ZDistanceMap& units = *NoviPathManager::GetInstance().GetMap(1);
    const RecordingUnit movers[] = {{ENTID_HUMAN, UnitId(1), 300.5f, 300.5f, 1.0f},
                                    {ENTID_CAR, UnitId(2), 300.5f, 310.5f, 2.0f},
                                    {ENTID_TANK, UnitId(3), 300.5f, 320.5f, 3.0f}};
    std::uniform_int_distribution<int> cell(30, 69), offset(-10, 10);
    int clear = 0, cut = 0;
    for (int k = 0; k < 3000; ++k) {
        const RecordingUnit& mover = movers[k % 3];
        const int clearance = NoviPathFinder::ClearanceOf(mover.GetWidth());
        const ZPoint a{cell(rng), cell(rng)};
        const ZPoint b{a.x + offset(rng), a.z + offset(rng)};
        const auto unfree = [&](int x, int z) { return scenery.Get(x, z) < clearance; };
        const bool expected = a == b || !FirstBlockedCellMet(a, b, unfree);
        const bool visible = NoviPathFinder::Visible(ZFTileIndex{static_cast<int16_t>(a.x), static_cast<int16_t>(a.z)},
                                                     ZFTileIndex{static_cast<int16_t>(b.x), static_cast<int16_t>(b.z)},
                                                     scenery, units, clearance);
        ASSERT_EQ(visible, expected) << "(" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << "), clearance "
                                     << clearance;
        const bool wayClear = !FirstBlockedCellMet(a, b, unfree);
        ASSERT_EQ(NoviPathManager::IsWayClear(&mover, {a.x + 0.5f, a.z + 0.5f}, {b.x + 0.5f, b.z + 0.5f}), wayClear)
            << "way (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << "), clearance " << clearance;
        (expected ? clear : cut) += 1;
    }
    EXPECT_GT(clear, 300);
    EXPECT_GT(cut, 300);
}

// The worker thread serves a posted search with the path that the game thread's own search finds, and takes no
// posts once stopped.
TEST_F(DetourFinderTest, TheWorkerHandsItsUnitThePathTheSynchronousSearchFinds) {
    Block(110, 95, 111, 108);
    NoviPathManager& manager = NoviPathManager::GetInstance();
    manager.LoadFromZMap(&terrain);
    RecordingUnit unit(ENTID_CAR, UnitId(1), 105.7f, 101.3f);
    const ZPathRequest request = Request(&unit, 104, 101, 116, 101, 95, 90, 125, 112);
    EXPECT_FALSE(manager.FindPath(std::make_unique<ZPathRequest>(request))) << "no worker runs yet";
    ASSERT_TRUE(manager.StartPFThread());
    ASSERT_TRUE(manager.FindPath(std::make_unique<ZPathRequest>(request)));
    ASSERT_TRUE(unit.WaitForPaths(1));
    manager.StopPFThread();
    EXPECT_FALSE(manager.FindPath(std::make_unique<ZPathRequest>(request))) << "the worker has stopped";

    ZPath expected(ZPath::GROW_STEP);
    expected.Clear();
    ZPathRequest same = request;
    ASSERT_TRUE(NoviPathManager::FindPathSynchronous(&same, &expected));
    const std::vector<ZTerrainPoint> found = unit.Received().at(0);
    ASSERT_EQ(found.size(), static_cast<size_t>(expected.GetCount()));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].x, expected.GetPoint(static_cast<int>(i)).x) << i;
        EXPECT_EQ(found[i].z, expected.GetPoint(static_cast<int>(i)).z) << i;
    }
}

// Searches dropped by a cancel, by withdrawing their unit or by a level change never reach their unit once the
// drop has returned; the worker goes on serving what is posted after.
TEST_F(DetourFinderTest, DroppedWorkerSearchesNeverReachTheirUnit) {
    Block(440, 440, 460, 440);
    Block(440, 460, 460, 460);
    Block(440, 441, 440, 459);
    Block(460, 441, 460, 459);
    NoviPathManager& manager = NoviPathManager::GetInstance();
    manager.LoadFromZMap(&terrain);
    ASSERT_TRUE(manager.StartPFThread());
    enum Drop { Cancel, Withdraw, LevelChange };
    const struct {
        const char* Name;
        Drop How;
    } drops[] = {{"cancel", Cancel}, {"withdraw", Withdraw}, {"level change", LevelChange}};
    uint32_t index = 1;
    for (const auto& d : drops) {
        RecordingUnit dropped(ENTID_HUMAN, UnitId(index++), 100.5f, 100.5f);
        RecordingUnit served(ENTID_HUMAN, UnitId(index++), 200.5f, 200.5f);
        // A long search first (over the whole map toward a walled-in goal), so that the later ones wait in the queue.
        RecordingUnit slow(ENTID_HUMAN, UnitId(index++), 300.5f, 300.5f);
        ASSERT_TRUE(
            manager.FindPath(std::make_unique<ZPathRequest>(Request(&slow, 300, 300, 450, 450, 0, 0, 511, 511))));
        std::vector<const ZPathRequest*> posted;
        for (int i = 0; i < 8; ++i) {
            auto request = std::make_unique<ZPathRequest>(Request(&dropped, 100, 100, 108, 104 + i, 90, 90, 110, 110));
            posted.push_back(request.get());
            ASSERT_TRUE(manager.FindPath(std::move(request)));
        }
        switch (d.How) {
        case Cancel:
            for (const ZPathRequest* request : posted)
                EXPECT_TRUE(manager.CancelFindPath(request));
            break;
        case Withdraw:
            manager.Withdraw(&dropped);
            break;
        case LevelChange:
            manager.LoadFromZMap(&terrain);
            break;
        }
        const size_t before = dropped.Received().size();
        ASSERT_TRUE(
            manager.FindPath(std::make_unique<ZPathRequest>(Request(&served, 200, 200, 205, 200, 190, 190, 210, 210))));
        ASSERT_TRUE(served.WaitForPaths(1)) << d.Name;
        EXPECT_EQ(dropped.Received().size(), before) << d.Name;
    }
    manager.StopPFThread();
}

} // namespace

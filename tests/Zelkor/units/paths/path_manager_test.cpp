#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Win/Event.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/units/pathmanager/ZLevelPathThread.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/paths/ZRoadMap.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tests/Zelkor/units/paths/segment_cells.h"

namespace {

class PathManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = ZPathManager::Get();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { ZPathManager::DeleteInstance(); }

    void RunUntilDone() { RunPathPasses(*manager); }

    // Checks that the path runs from the start cell to the goal over free cells only.
    void ExpectWalkable(const std::vector<ZTerrainPoint>& path, ZTerrainPoint from, ZTerrainPoint to) {
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), from);
        EXPECT_EQ(path.back(), to);
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_TRUE(world.SegmentFree(path[i - 1], path[i]))
                << "segment " << i << " from (" << path[i - 1].x << ", " << path[i - 1].z << ") to (" << path[i].x
                << ", " << path[i].z << ")";
    }

    PathWorld world;
    ZPathManager* manager = nullptr;
};

TEST_F(PathManagerTest, FortyRequestsFitAndTheFortyFirstIsRefusedWithoutOverwritingASlot) {
    world.Load(*manager);
    std::vector<std::unique_ptr<RecordingUnit>> units;
    for (uint32_t i = 0; i < ZPathManager::SLOTS + 1; ++i)
        units.push_back(std::make_unique<RecordingUnit>(ENTID_CAR, UnitId(i + 1), 10.0f, 10.0f));
    for (int i = 0; i < ZPathManager::SLOTS; ++i)
        EXPECT_EQ(manager->FindPath(MapCell(10, 10), MapCell(20, 20 + i), units[static_cast<size_t>(i)].get()), ZPM_OK);
    EXPECT_EQ(manager->FindPath(MapCell(10, 10), MapCell(30, 30), units.back().get()), ZPM_FAILED);
    EXPECT_EQ(manager->GetSlot(0).Mover.Entity, units[0].get());
    EXPECT_EQ(manager->GetSlot(0).Goal, MapCell(20, 20));
    RunUntilDone();
    for (int i = 0; i < ZPathManager::SLOTS; ++i) {
        const auto received = units[static_cast<size_t>(i)]->Received();
        ASSERT_EQ(received.size(), 1u) << i;
        EXPECT_EQ(received[0].back(), MapCell(20, 20 + i));
    }
    EXPECT_TRUE(units.back()->Received().empty());
}

TEST_F(PathManagerTest, AGoalInReachOfTheFirstWindowIsServedByTheNextPassAtOnce) {
    world.Wall(40, 40, 42, 60);
    world.Load(*manager);
    RecordingUnit unit(ENTID_CAR, UnitId(1), 30.5f, 50.5f);
    ASSERT_TRUE(unit.FindPath({30.5f, 0.0f, 50.5f}, {60.5f, 0.0f, 52.5f}, true));
    EXPECT_TRUE(unit.IsRequestPending());
    (void)manager->Update(5000);
    const auto received = unit.Received();
    ASSERT_EQ(received.size(), 1u);
    ExpectWalkable(received[0], MapCell(30, 50), MapCell(60, 52));
    EXPECT_FALSE(unit.IsRequestPending());
}

TEST_F(PathManagerTest, LongRoutesFollowTheRegionCorridorAndAreShortenedNearTheOptimum) {
    // A wall across the map with one gap, and a second one that turns the way back.
    world.Wall(200, 0, 203, 440);
    world.Wall(330, 60, 333, 511);
    world.Load(*manager);
    struct Case {
        ZTerrainPoint From, To;
    };
    const Case cases[] = {{MapCell(20, 40), MapCell(480, 450)},
                          {MapCell(480, 30), MapCell(100, 20)},
                          {MapCell(60, 300), MapCell(260, 500)}};
    uint32_t index = 1;
    for (const Case& c : cases) {
        RecordingUnit unit(ENTID_CAR, UnitId(index++), static_cast<float>(c.From.x) + 0.5f,
                           static_cast<float>(c.From.z) + 0.5f);
        ASSERT_EQ(manager->FindPath(c.From, c.To, &unit), ZPM_OK);
        RunUntilDone();
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        ExpectWalkable(received[0], c.From, c.To);
        const double optimal = world.OptimalLength(c.From.x, c.From.z, c.To.x, c.To.z);
        EXPECT_LE(PathWorld::Length(received[0]), 1.05 * optimal);
    }
    EXPECT_EQ(manager->GetFallbackCount(), 0u);
}

TEST_F(PathManagerTest, ANarrowUnitsCorridorPassesGapsOfOneCellThatItsOwnMarginCloses) {
    // Two walls across the map, each with a gap of one cell: a human's windowed searches keep a cell from every
    // blocker and so see both gaps closed; its corridor legs still pass them without the plain search.
    world.Wall(150, 0, 150, 299);
    world.Wall(150, 301, 150, 511);
    world.Wall(350, 0, 350, 99);
    world.Wall(350, 101, 350, 511);
    world.Load(*manager);
    struct Case {
        ZTerrainPoint From, To;
    };
    const Case cases[] = {{MapCell(20, 40), MapCell(480, 450)},
                          {MapCell(500, 500), MapCell(10, 10)},
                          {MapCell(149, 300), MapCell(351, 100)}};
    uint32_t index = 1;
    for (const Case& c : cases) {
        RecordingUnit unit(ENTID_HUMAN, UnitId(index++), static_cast<float>(c.From.x) + 0.5f,
                           static_cast<float>(c.From.z) + 0.5f);
        ASSERT_EQ(manager->FindPath(c.From, c.To, &unit), ZPM_OK);
        RunUntilDone();
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        ExpectWalkable(received[0], c.From, c.To);
    }
    EXPECT_EQ(manager->GetFallbackCount(), 0u);
}

TEST_F(PathManagerTest, ASecondRequestOfTheSameUnitReplacesItsRunningSearch) {
    world.Wall(200, 0, 203, 440);
    world.Load(*manager);
    RecordingUnit unit(ENTID_CAR, UnitId(1), 20.5f, 40.5f);
    ASSERT_EQ(manager->FindPath(MapCell(20, 40), MapCell(480, 450), &unit), ZPM_OK);
    (void)manager->Update(5000);
    ASSERT_EQ(manager->GetRunningCount(), 1);
    ASSERT_EQ(manager->FindPath(MapCell(20, 40), MapCell(100, 100), &unit), ZPM_OK);
    RunUntilDone();
    const auto received = unit.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].back(), MapCell(100, 100));
}

TEST_F(PathManagerTest, AWindingWayFollowsItsWholeCorridorAndAStartTheGraphHoldsBlockedLeavesItByItsFirstLeg) {
    // A winding way through the whole map: hundreds of region crossings, all in the corridor.
    for (int x = 4; x < PathWorld::SIZE - 4; x += 4) {
        const bool gapHigh = (x / 4) % 2 == 0;
        world.Wall(x, gapHigh ? 0 : 8, x, gapHigh ? PathWorld::SIZE - 9 : PathWorld::SIZE - 1);
    }
    world.Load(*manager);
    struct Case {
        int32_t TypeCode;
        ZTerrainPoint From, To;
        uint32_t Fallbacks; // after this case
    };
    const Case cases[] = {
        {ENTID_HUMAN, MapCell(1, 1), MapCell(509, 200), 0},
        // A car beside a wall stands in the widened obstacles of its region graph: its first leg takes it out of them
        // and the corridor serves it from there, with no plain search over the whole map.
        {ENTID_CAR, MapCell(5, 500), MapCell(2, 400), 0},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        RecordingUnit unit(c.TypeCode, UnitId(index++), static_cast<float>(c.From.x) + 0.5f,
                           static_cast<float>(c.From.z) + 0.5f, c.TypeCode == ENTID_CAR ? 2.0f : 1.0f);
        ASSERT_GT(world.OptimalLength(c.From.x, c.From.z, c.To.x, c.To.z), 0.0);
        ASSERT_EQ(manager->FindPath(c.From, c.To, &unit), ZPM_OK);
        RunUntilDone();
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        ExpectWalkable(received[0], c.From, c.To);
        EXPECT_EQ(unit.FirstLegs().size(), 1u);
        EXPECT_EQ(manager->GetFallbackCount(), c.Fallbacks);
    }
}

TEST_F(PathManagerTest, AnOrderOntoACellAUnitHoldsEndsBesideItUnlessTheUnitLetsOthersThrough) {
    world.Wall(200, 250, 203, 350);
    world.Load(*manager);
    struct Case {
        const char* Name;
        ZTerrainPoint From, To;
        bool HolderSearching; // the holder is looking for a path itself: its cells block no one
    };
    const Case cases[] = {
        {"far, behind a wall", MapCell(20, 300), MapCell(400, 300), false},
        {"near", MapCell(300, 100), MapCell(340, 110), false},
        {"far, the holder searching", MapCell(20, 300), MapCell(400, 300), true},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingUnit holder(ENTID_HUMAN, UnitId(index++), static_cast<float>(c.To.x) + 0.5f,
                             static_cast<float>(c.To.z) + 0.5f);
        if (c.HolderSearching)
            holder.SetStateFlags(holder.GetStateFlags() | ZES_SEARCHING_PATH);
        world.Ground->Push(&holder);
        ASSERT_NE(world.Ground->GetTileInfo(c.To.x, c.To.z) & ZTILE_PLAYER_MASK, 0u);
        RecordingUnit soldier(ENTID_HUMAN, UnitId(index++), static_cast<float>(c.From.x) + 0.5f,
                              static_cast<float>(c.From.z) + 0.5f);
        ASSERT_EQ(manager->FindPath(c.From, c.To, &soldier), ZPM_OK);
        RunUntilDone();
        world.Ground->Forget(&holder);
        const auto received = soldier.Received();
        ASSERT_EQ(received.size(), 1u);
        const std::vector<ZTerrainPoint>& path = received[0];
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), c.From);
        const ZTerrainPoint end = path.back();
        if (c.HolderSearching) {
            EXPECT_EQ(end, c.To);
        } else {
            EXPECT_NE(end, c.To);
            EXPECT_LE(std::max(std::abs(end.x - c.To.x), std::abs(end.z - c.To.z)), 1);
        }
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_TRUE(world.SegmentFree(path[i - 1], path[i])) << "segment " << i;
    }
}

TEST_F(PathManagerTest, AUnitStampedOnTheGridIsNotBlockedByItsOwnFootprint) {
    world.Wall(200, 0, 203, 440);
    world.Load(*manager);
    struct Case {
        int32_t TypeCode;
        float Width;
        ZTerrainPoint Covered; // a cell of the footprint
    };
    uint32_t index = 1;
    for (const Case& c : {Case{ENTID_HUMAN, 1.0f, MapCell(20, 40)}, Case{ENTID_CAR, 3.0f, MapCell(21, 41)}}) {
        RecordingUnit unit(c.TypeCode, UnitId(index++), 20.5f, 40.5f, c.Width);
        world.Ground->Push(&unit);
        ASSERT_NE(world.Ground->GetTileInfo(c.Covered.x, c.Covered.z) & ZTILE_PLAYER_MASK, 0u);
        ASSERT_EQ(manager->FindPath(MapCell(20, 40), MapCell(480, 450), &unit), ZPM_OK);
        RunUntilDone();
        world.Ground->Forget(&unit);
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        ExpectWalkable(received[0], MapCell(20, 40), MapCell(480, 450));
    }
}

TEST_F(PathManagerTest, ARequestThatCannotStartIsDroppedAndTheNextOneIsTaken) {
    world.Load(*manager);
    // Without a playable rectangle (no level), the goal off the grid is taken as given.
    const ZRect savedMapRect = ZGlobal::MapRect;
    ZGlobal::MapRect = ZRect();
    RecordingUnit unit(ENTID_CAR, UnitId(1), 10.5f, 10.5f);
    ASSERT_TRUE(unit.FindPath({10.5f, 0.0f, 10.5f}, {900.0f, 0.0f, 10.0f}, true));
    RunUntilDone();
    EXPECT_FALSE(unit.IsRequestPending());
    EXPECT_TRUE(unit.Received().empty());
    ASSERT_TRUE(unit.FindPath({10.5f, 0.0f, 10.5f}, {40.5f, 0.0f, 10.5f}, true));
    RunUntilDone();
    EXPECT_EQ(unit.Received().size(), 1u);
    ZGlobal::MapRect = savedMapRect;
}

TEST_F(PathManagerTest, WithdrawnRequestsAndJobsNeverReachTheirUnit) {
    world.Wall(200, 0, 203, 440);
    world.Load(*manager);
    RecordingUnit waiting(ENTID_CAR, UnitId(1), 20.5f, 40.5f);
    RecordingUnit searching(ENTID_CAR, UnitId(2), 30.5f, 40.5f);
    RecordingUnit staying(ENTID_CAR, UnitId(3), 40.5f, 40.5f);
    ASSERT_EQ(manager->FindPath(MapCell(30, 40), MapCell(480, 450), &searching), ZPM_OK);
    (void)manager->Update(5000);
    ASSERT_EQ(manager->GetRunningCount(), 1);
    ASSERT_EQ(manager->FindPath(MapCell(20, 40), MapCell(480, 450), &waiting), ZPM_OK);
    ASSERT_EQ(manager->FindPath(MapCell(40, 40), MapCell(480, 450), &staying), ZPM_OK);
    manager->Withdraw(&waiting);
    manager->Withdraw(&searching);
    {
        // A unit deleted with its request pending takes the request with it.
        RecordingUnit deleted(ENTID_CAR, UnitId(4), 50.5f, 40.5f);
        ASSERT_EQ(manager->FindPath(MapCell(50, 40), MapCell(480, 450), &deleted), ZPM_OK);
    }
    RunUntilDone();
    EXPECT_TRUE(waiting.Received().empty());
    EXPECT_TRUE(searching.Received().empty());
    EXPECT_EQ(staying.Received().size(), 1u);
}

TEST_F(PathManagerTest, WidthPreprocessingWidensOnlyForWidthsOneAndTwo) {
    ZBitArray bits(ZPathManager::MAP * ZPathManager::MAP);
    bits.Enable(100 * ZPathManager::MAP + 100);
    EXPECT_EQ(manager->PreprocessWidth(2, 255, bits), ZPM_NOT_LOADED);
    world.Load(*manager);
    struct Case {
        uint8_t Width;
        bool NeighbourBlocked;
        bool BorderBlocked;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, true}, Case{3, false, false}}) {
        ZBitArray copy = bits;
        EXPECT_EQ(manager->PreprocessWidth(c.Width, 255, copy), ZPM_OK);
        EXPECT_TRUE(copy.IsEnabled(100 * ZPathManager::MAP + 100));
        EXPECT_EQ(copy.IsEnabled(101 * ZPathManager::MAP + 101) != 0, c.NeighbourBlocked) << int(c.Width);
        EXPECT_EQ(copy.IsEnabled(0 * ZPathManager::MAP + 300) != 0, c.BorderBlocked) << int(c.Width);
    }
}

// The level's path thread as the engine runs it: load from the captured map, then passes until stopped.
bool StartThread(ZLevelPathThread& thread, ZPathManager* manager, std::shared_ptr<ZPathMapSource> source) {
    return thread.Start(
        [manager, source](HANDLE stop) {
            (void)manager->LoadFromSource(*source);
            while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0)
                (void)manager->Update(5000);
        },
        [manager] { manager->Interrupt(); });
}

TEST_F(PathManagerTest, PathThreadServesRequestsAcrossALevelChange) {
    ZLevelPathThread thread;
    world.Wall(200, 0, 203, 440);
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    RecordingUnit first(ENTID_CAR, UnitId(1), 20.5f, 40.5f);
    ASSERT_TRUE(first.FindPath({20.5f, 0.0f, 40.5f}, {480.5f, 0.0f, 450.5f}, true));
    ASSERT_TRUE(first.WaitForPaths(1));
    EXPECT_EQ(first.Received()[0].back(), MapCell(480, 450));

    // The level ends: a request filed while it is cleared belongs to the old level and is dropped.
    thread.Stop();
    RecordingUnit stale(ENTID_CAR, UnitId(2), 20.5f, 40.5f);
    ASSERT_TRUE(stale.FindPath({20.5f, 0.0f, 40.5f}, {480.5f, 0.0f, 450.5f}, true));
    manager->ResetForLevel();

    // The next level: a wall elsewhere; a request filed before the thread has loaded the map is served.
    PathWorld next;
    next.Wall(0, 250, 400, 253);
    RecordingUnit early(ENTID_CAR, UnitId(3), 100.5f, 100.5f);
    ASSERT_TRUE(early.FindPath({100.5f, 0.0f, 100.5f}, {100.5f, 0.0f, 400.5f}, true));
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(next.Source())));
    RecordingUnit late(ENTID_CAR, UnitId(4), 300.5f, 100.5f);
    ASSERT_TRUE(late.FindPath({300.5f, 0.0f, 100.5f}, {300.5f, 0.0f, 400.5f}, true));
    ASSERT_TRUE(early.WaitForPaths(1));
    ASSERT_TRUE(late.WaitForPaths(1));
    thread.Stop();
    for (RecordingUnit* unit : {&early, &late}) {
        const auto path = unit->Received()[0];
        EXPECT_EQ(path.back().z, 400);
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_TRUE(next.SegmentFree(path[i - 1], path[i]));
    }
    EXPECT_TRUE(stale.Received().empty());
    EXPECT_EQ(first.Received().size(), 1u);
}

// A wait for the answers ends at its limit while nothing answers, and once the thread runs only when every unit has
// its whole path (not only its first leg).
TEST_F(PathManagerTest, AWaitForAnswersEndsOnlyWhenEveryFiledRequestIsAnswered) {
    world.Wall(200, 0, 203, 440);
    EXPECT_TRUE(manager->WaitForAnswers(std::chrono::milliseconds(0))) << "nothing filed";
    std::vector<std::unique_ptr<RecordingUnit>> units;
    for (uint32_t i = 0; i < 12; ++i) {
        const float z = 40.5f + 30.0f * static_cast<float>(i);
        units.push_back(std::make_unique<RecordingUnit>(ENTID_CAR, UnitId(i + 1), 20.5f, z));
        ASSERT_TRUE(units.back()->FindPath({20.5f, 0.0f, z}, {480.5f, 0.0f, 470.5f - z}, true));
    }
    EXPECT_FALSE(manager->WaitForAnswers(std::chrono::milliseconds(1))) << "no thread answers";
    ZLevelPathThread thread;
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    const bool answered = manager->WaitForAnswers(std::chrono::minutes(2));
    std::vector<size_t> received;
    for (const auto& unit : units)
        received.push_back(unit->Received().size());
    thread.Stop();
    ASSERT_TRUE(answered);
    EXPECT_EQ(received, std::vector<size_t>(units.size(), 1u));
}

// The path thread wakes a waiter as it answers: the wait ends within a second of the last answer, however long the
// searches took (a waiter left to its limit would end two minutes after it).
TEST_F(PathManagerTest, AWaitForAnswersEndsWithinASecondOfTheLastAnswer) {
    world.Wall(200, 0, 203, 440);
    std::vector<std::unique_ptr<RecordingUnit>> units;
    for (uint32_t i = 0; i < 3; ++i) {
        const float z = 40.5f + 100.0f * static_cast<float>(i);
        units.push_back(std::make_unique<RecordingUnit>(ENTID_CAR, UnitId(i + 1), 20.5f, z));
        ASSERT_TRUE(units.back()->FindPath({20.5f, 0.0f, z}, {480.5f, 0.0f, 470.5f - z}, true));
    }
    // The thread loads the map before it answers, far longer than the wait takes to begin.
    ZLevelPathThread thread;
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    const bool answered = manager->WaitForAnswers(std::chrono::minutes(2));
    const auto ended = std::chrono::steady_clock::now();
    thread.Stop();
    ASSERT_TRUE(answered);
    auto last = std::chrono::steady_clock::time_point{};
    for (const auto& unit : units) {
        ASSERT_EQ(unit->Received().size(), 1u);
        last = std::max(last, unit->ArrivalTime());
    }
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(ended - last).count();
    EXPECT_LT(late, 1000) << "the wait ended " << late << " ms after the last answer";
}

// Waits, within a generous limit, until the path thread waits at the hold or has answered one of the units (a first
// leg is an answer too); true when it holds and has answered none of them.
bool HoldsWithoutAnswering(const ZPathManager& manager, const std::vector<std::unique_ptr<RecordingUnit>>& units) {
    const auto answered = [&] {
        return std::any_of(units.begin(), units.end(),
                           [](const auto& unit) { return !unit->Received().empty() || !unit->FirstLegs().empty(); });
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!manager.IsHolding() && !answered() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    return manager.IsHolding() && !answered();
}

// Long routes across a wall with one gap, each from its own start.
class HeldRouteUnits {
public:
    bool File(uint32_t i) {
        const float z = 40.5f + 100.0f * static_cast<float>(i);
        Units.push_back(std::make_unique<RecordingUnit>(ENTID_CAR, UnitId(i + 1), 20.5f, z));
        return Units.back()->FindPath({20.5f, 0.0f, z}, {480.5f, 0.0f, 470.5f - z}, true);
    }
    std::vector<std::unique_ptr<RecordingUnit>> Units;
};

// Held requests are taken only when the game thread lets them, all of them together, and the hold stays for the next
// ones; a held thread still stops. The thread is seen waiting at the hold with the requests filed, not a while.
TEST_F(PathManagerTest, HeldRequestsAreAnsweredOnlyWhenLetAndTheHoldStays) {
    world.Wall(200, 0, 203, 440);
    manager->HoldRequests(true);
    ZLevelPathThread thread;
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    HeldRouteUnits held;
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(held.File(i));
    EXPECT_TRUE(HoldsWithoutAnswering(*manager, held.Units)) << "held requests were answered";
    EXPECT_TRUE(manager->AnswerHeldRequests(std::chrono::minutes(2)));
    for (const auto& unit : held.Units)
        EXPECT_EQ(unit->Received().size(), 1u);
    HeldRouteUnits next;
    ASSERT_TRUE(next.File(3));
    EXPECT_TRUE(HoldsWithoutAnswering(*manager, next.Units)) << "the hold ended with the answers";
    EXPECT_TRUE(manager->AnswerHeldRequests(std::chrono::minutes(2)));
    EXPECT_EQ(next.Units.back()->Received().size(), 1u);
    HeldRouteUnits last;
    ASSERT_TRUE(last.File(4));
    EXPECT_TRUE(HoldsWithoutAnswering(*manager, last.Units));
    thread.Stop();
    EXPECT_TRUE(last.Units.back()->Received().empty());
}

// A hold lifted while the path thread waits at it wakes the thread, which answers what was held.
TEST_F(PathManagerTest, LiftingTheHoldWakesThePathThreadWaitingAtIt) {
    world.Wall(200, 0, 203, 440);
    manager->HoldRequests(true);
    ZLevelPathThread thread;
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    HeldRouteUnits held;
    ASSERT_TRUE(held.File(0));
    ASSERT_TRUE(HoldsWithoutAnswering(*manager, held.Units));
    manager->HoldRequests(false);
    const bool answered = manager->WaitForAnswers(std::chrono::minutes(2));
    thread.Stop();
    EXPECT_TRUE(answered) << "the thread slept on at the lifted hold";
    EXPECT_EQ(held.Units.back()->Received().size(), 1u);
}

// Left idle after loading, the thread measures every landmark and says the level is prepared; a level change
// makes it unprepared until the next level's are measured.
TEST_F(PathManagerTest, AnIdleThreadPreparesTheLevelAndALevelChangeUndoesIt) {
    ZLevelPathThread thread;
    world.Wall(200, 0, 203, 440);
    EXPECT_FALSE(manager->IsPrepared());
    ASSERT_TRUE(StartThread(thread, manager, std::make_shared<ZPathMapSource>(world.Source())));
    while (!manager->IsPrepared())
        std::this_thread::yield();
    EXPECT_TRUE(manager->IsLoaded());
    thread.Stop();
    manager->ResetForLevel();
    EXPECT_FALSE(manager->IsPrepared());
}

TEST_F(PathManagerTest, AUnitWalksAStraightFirstLegAtOnceAndItsWholePathBeginsWithIt) {
    // A wall across most of the map and a room whose door faces away from the goal.
    world.Wall(200, 0, 203, 440);
    world.Wall(60, 60, 60, 120);
    world.Wall(60, 60, 120, 60);
    world.Wall(60, 120, 120, 120);
    world.Wall(120, 60, 120, 84);
    world.Wall(120, 96, 120, 120);
    // A corridor one cell wide, which a soldier walks as its region graph sees it.
    world.Wall(240, 99, 260, 99);
    world.Wall(240, 101, 260, 101);
    world.Load(*manager);
    struct Case {
        int32_t Kind;
        float Width;
        ZTerrainPoint From, To;
    };
    const Case cases[] = {{ENTID_HUMAN, 1.0f, MapCell(20, 40), MapCell(480, 450)},
                          {ENTID_CAR, 1.0f, MapCell(90, 90), MapCell(470, 30)},
                          {ENTID_TANK, 2.0f, MapCell(300, 300), MapCell(30, 20)},
                          {ENTID_HUMAN, 1.0f, MapCell(250, 100), MapCell(480, 450)}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        RecordingUnit unit(c.Kind, UnitId(id++), c.From.x + 0.5f, c.From.z + 0.5f, c.Width);
        ASSERT_TRUE(
            unit.FindPath({c.From.x + 0.5f, 0.0f, c.From.z + 0.5f}, {c.To.x + 0.5f, 0.0f, c.To.z + 0.5f}, true));
        (void)manager->Update(5000);
        const auto legs = unit.FirstLegs();
        ASSERT_EQ(legs.size(), 1u) << c.Kind;
        ASSERT_EQ(legs[0].size(), 2u);
        EXPECT_EQ(legs[0][0], c.From);
        EXPECT_NE(legs[0][1], c.From);
        EXPECT_TRUE(world.SegmentFree(legs[0][0], legs[0][1]));
        // The request stays open until the whole path follows.
        EXPECT_TRUE(unit.IsRequestPending());
        RunUntilDone();
        const auto received = unit.Received();
        ASSERT_EQ(received.size(), 1u);
        ASSERT_GE(received[0].size(), 2u);
        EXPECT_EQ(received[0][1], legs[0][1]) << "the whole path leaves along the first leg";
        ExpectWalkable(received[0], c.From, c.To);
        const double optimal = world.OptimalLength(c.From.x, c.From.z, c.To.x, c.To.z);
        EXPECT_LT(PathWorld::Length(received[0]), 1.05 * optimal) << c.Kind;
        EXPECT_FALSE(unit.IsRequestPending());
    }
}

// Groups ordered across a maze, too far for one windowed search: after one pass every unit walks a first leg over
// free cells, also from a dead end that faces away from its way, and every whole path begins with the unit's leg and
// runs over free cells to its goal.
TEST_F(PathManagerTest, EveryUnitOfAGroupInAMazeWalksAFirstLegAfterOnePass) {
    constexpr int size = 256;
    PathWorld maze(size);
    BuildMaze(maze, size, 11);
    maze.Load(*manager);
    std::mt19937 rng(5);
    // Odd cells of the left and right eighths: at least 160 cells apart along x.
    std::uniform_int_distribution<int> left(0, size / 16 - 1), right(size / 2 - size / 16, size / 2 - 2),
        any(0, size / 2 - 2);
    uint32_t id = 1;
    for (int group = 0; group < 4; ++group) {
        std::vector<std::unique_ptr<RecordingUnit>> units;
        std::vector<ZTerrainPoint> starts, goals;
        for (int i = 0; i < ZPathManager::SLOTS; ++i) {
            starts.push_back(MapCell(2 * left(rng) + 1, 2 * any(rng) + 1));
            goals.push_back(MapCell(2 * right(rng) + 1, 2 * any(rng) + 1));
            units.push_back(std::make_unique<RecordingUnit>(ENTID_HUMAN, UnitId(id++), starts.back().x + 0.5f,
                                                            starts.back().z + 0.5f));
            ASSERT_EQ(manager->FindPath(starts.back(), goals.back(), units.back().get()), ZPM_OK);
        }
        (void)manager->Update(5000);
        for (size_t i = 0; i < units.size(); ++i) {
            const auto legs = units[i]->FirstLegs();
            ASSERT_EQ(legs.size(), 1u) << "group " << group << " unit " << i << " from (" << starts[i].x << ", "
                                       << starts[i].z << ")";
            ASSERT_EQ(legs[0].size(), 2u);
            EXPECT_EQ(legs[0][0], starts[i]);
            EXPECT_TRUE(maze.SegmentFree(legs[0][0], legs[0][1]));
        }
        RunUntilDone();
        for (size_t i = 0; i < units.size(); ++i) {
            const auto received = units[i]->Received();
            ASSERT_EQ(received.size(), 1u) << i;
            const auto& path = received[0];
            ASSERT_GE(path.size(), 2u) << i;
            EXPECT_EQ(path.front(), starts[i]) << i;
            EXPECT_EQ(path.back(), goals[i]) << i;
            EXPECT_EQ(path[1], units[i]->FirstLegs()[0][1]) << i << ": the whole path leaves along the first leg";
            for (size_t k = 1; k < path.size(); ++k)
                EXPECT_TRUE(maze.SegmentFree(path[k - 1], path[k])) << i << " segment " << k;
        }
    }
}

// A unit walled into a room gets its answer in the pass that takes its request, with no search over the map: the way
// to the room's cell nearest its goal.
TEST_F(PathManagerTest, AUnitWalledInIsAnsweredInTheSamePassWithoutASearch) {
    world.Wall(10, 10, 30, 10);
    world.Wall(10, 20, 30, 20);
    world.Wall(10, 10, 10, 20);
    world.Wall(30, 10, 30, 20);
    world.Load(*manager);
    RecordingUnit unit(ENTID_HUMAN, UnitId(1), 12.5f, 12.5f);
    const uint64_t expanded = manager->GetExpandedNodes();
    ASSERT_EQ(manager->FindPath(MapCell(12, 12), MapCell(300, 300), &unit), ZPM_OK);
    (void)manager->Update(5000);
    const auto received = unit.Received();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_GE(received[0].size(), 2u);
    EXPECT_EQ(received[0].front(), MapCell(12, 12));
    EXPECT_EQ(received[0].back(), MapCell(29, 19)) << "the room's corner nearest the goal";
    for (size_t k = 1; k < received[0].size(); ++k)
        EXPECT_TRUE(world.SegmentFree(received[0][k - 1], received[0][k]));
    EXPECT_EQ(manager->GetExpandedNodes(), expanded);
    EXPECT_FALSE(unit.IsRequestPending());
    EXPECT_EQ(manager->GetRunningCount(), 0);
}

TEST_F(PathManagerTest, TheOldestRequestIsServedFirstWhateverSlotItHolds) {
    world.Wall(200, 0, 203, 440);
    world.Load(*manager);
    RecordingUnit withdrawn(ENTID_CAR, UnitId(1), 20.5f, 40.5f);
    RecordingUnit older(ENTID_CAR, UnitId(2), 30.5f, 60.5f);
    RecordingUnit newer(ENTID_CAR, UnitId(3), 40.5f, 80.5f);
    ASSERT_EQ(manager->FindPath(MapCell(20, 40), MapCell(480, 450), &withdrawn), ZPM_OK);
    ASSERT_EQ(manager->FindPath(MapCell(30, 60), MapCell(470, 440), &older), ZPM_OK);
    manager->Withdraw(&withdrawn);
    // The newer request takes the first slot, freed by the withdrawal.
    ASSERT_EQ(manager->FindPath(MapCell(40, 80), MapCell(460, 430), &newer), ZPM_OK);
    ASSERT_EQ(manager->GetSlot(0).Mover.Entity, &newer);
    RunUntilDone();
    ASSERT_EQ(older.Received().size(), 1u);
    ASSERT_EQ(newer.Received().size(), 1u);
    EXPECT_LT(older.GetStamp(), newer.GetStamp());
    EXPECT_TRUE(withdrawn.Received().empty());
}

// The walls of a level of `size` cells a side: a frame two cells thick (so that no way runs along the map's edge,
// which a level's grid ends and the largest map blocks alike) and seeded walls with gaps inside it.
void BuildWalls(PathWorld& world, int size) {
    world.Wall(0, 0, size - 1, 1);
    world.Wall(0, size - 2, size - 1, size - 1);
    world.Wall(0, 0, 1, size - 1);
    world.Wall(size - 2, 0, size - 1, size - 1);
    std::mt19937 rng(static_cast<uint32_t>(size));
    std::uniform_int_distribution<int> at(8, size - 9);
    for (int i = 0; i < size / 16; ++i) {
        const int x = at(rng);
        const int z = at(rng);
        if (i % 2 == 0)
            world.Wall(x, std::max(2, z - 20), x + 1, std::min(size - 3, z + 20));
        else
            world.Wall(std::max(2, x - 20), z, std::min(size - 3, x + 20), z + 1);
    }
}

// The paths of seeded requests of narrow, wide and foot units across a level of `size` cells, served one at a time.
std::vector<std::vector<ZTerrainPoint>> SeededPaths(ZPathManager& manager, const PathWorld& world, int size) {
    std::vector<std::vector<ZTerrainPoint>> paths;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> at(4, size - 5);
    const int32_t kinds[] = {ENTID_HUMAN, ENTID_CAR, ENTID_TANK};
    for (uint32_t i = 0; i < 24; ++i) {
        int sx = at(rng), sz = at(rng), gx = at(rng), gz = at(rng);
        while (world.Blocked(sx, sz))
            sx = at(rng), sz = at(rng);
        while (world.Blocked(gx, gz))
            gx = at(rng), gz = at(rng);
        RecordingUnit unit(kinds[i % 3], UnitId(i + 1), sx + 0.5f, sz + 0.5f, i % 3 == 2 ? 2.0f : 1.0f);
        EXPECT_EQ(manager.FindPath(MapCell(sx, sz), MapCell(gx, gz), &unit), ZPM_OK);
        RunPathPasses(manager);
        const auto received = unit.Received();
        EXPECT_EQ(received.size(), 1u) << "request " << i;
        paths.push_back(received.empty() ? std::vector<ZTerrainPoint>{} : received[0]);
    }
    return paths;
}

TEST_F(PathManagerTest, ALevelSmallerThanTheLargestGivesTheSamePathsAsTheSameMapInsideTheLargest) {
    for (const int size : {128, 384}) {
        PathWorld small(size);
        BuildWalls(small, size);
        small.Load(*manager);
        // Every array covers the level's own square, not the largest one.
        EXPECT_EQ(manager->GetStride(), size);
        EXPECT_EQ(manager->GetClassObstacles(1).GetBitCount(), size * size);
        EXPECT_EQ(manager->GetRoadMap(1)->GetSide(), size);
        const auto smallPaths = SeededPaths(*manager, small, size);
        manager->ResetForLevel();

        PathWorld embedded;
        BuildWalls(embedded, size);
        embedded.Wall(size, 0, PathWorld::SIZE - 1, PathWorld::SIZE - 1);
        embedded.Wall(0, size, size - 1, PathWorld::SIZE - 1);
        embedded.Load(*manager);
        EXPECT_EQ(manager->GetStride(), PathWorld::SIZE);
        const auto embeddedPaths = SeededPaths(*manager, embedded, size);
        manager->ResetForLevel();

        ASSERT_EQ(smallPaths.size(), embeddedPaths.size());
        for (size_t i = 0; i < smallPaths.size(); ++i) {
            EXPECT_GE(smallPaths[i].size(), 2u) << size << " request " << i;
            EXPECT_EQ(smallPaths[i], embeddedPaths[i]) << size << " request " << i;
        }
    }
}

TEST_F(PathManagerTest, ALevelOfAnOddSizeGetsTheSquareOfItsLongerSideRoundedUpToTheTerrainsStep) {
    struct Case {
        int Width, Height, Stride;
    };
    for (const Case& c :
         {Case{128, 128, 128}, Case{100, 200, 256}, Case{257, 3, 384}, Case{512, 512, 512}, Case{900, 40, 512}}) {
        ZDynamicMap ground(std::min(c.Width, 512), std::min(c.Height, 512));
        ZDynamicMap air(std::min(c.Width, 512), std::min(c.Height, 512));
        ZPathMapSource source;
        ASSERT_TRUE(source.Capture(c.Width, c.Height, nullptr, &ground, &air));
        EXPECT_EQ(source.Stride, c.Stride) << c.Width << " x " << c.Height;
        ASSERT_EQ(manager->LoadFromSource(source), ZPM_OK);
        EXPECT_EQ(manager->GetStride(), c.Stride);
        // A cell of the square beyond the map blocks the ground units.
        if (source.Width < c.Stride) {
            EXPECT_TRUE(manager->GetClassObstacles(1).IsEnabled(source.Width * c.Stride));
        }
        manager->ResetForLevel();
    }
}

} // namespace

namespace {

// The first segment of the path whose walk between the cells' centres meets a blocked cell, or "".
std::string FirstSegmentMeetingAWall(const PathWorld& world, const std::vector<ZTerrainPoint>& path) {
    const auto blocked = [&](int x, int z) { return world.Blocked(x, z); };
    for (size_t k = 1; k < path.size(); ++k)
        if (const auto cell =
                FirstBlockedCellMet(ZPoint{path[k - 1].x, path[k - 1].z}, ZPoint{path[k].x, path[k].z}, blocked))
            return "segment " + std::to_string(k) + " from (" + std::to_string(path[k - 1].x) + ", " +
                   std::to_string(path[k - 1].z) + ") to (" + std::to_string(path[k].x) + ", " +
                   std::to_string(path[k].z) + ") meets (" + std::to_string(cell->x) + ", " + std::to_string(cell->z) +
                   ")";
    return {};
}

// The ways a windowed search smooths reach units whole (a goal within reach of one window) and as the first leg of a
// farther goal: neither may take a unit through a wall cell, past its corner or between two wall cells that touch at a
// corner, in a maze of corridors one cell wide nor among scattered wall cells.
TEST_F(PathManagerTest, WholePathsAndFirstLegsStepOnlyOnFreeCells) {
    constexpr int size = 256;
    struct Case {
        const char* Name;
        bool Maze;
        int32_t Kind;
        int MinDirect;
    };
    // A soldier's windowed search keeps a margin from walls that closes a maze's corridors: there it walks first legs.
    const Case cases[] = {{"maze", true, ENTID_HUMAN, 0},
                          {"scattered walls, soldiers", false, ENTID_HUMAN, 8},
                          {"scattered walls, cars", false, ENTID_CAR, 8}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        PathWorld walls(size);
        std::mt19937 rng(29);
        if (c.Maze) {
            BuildMaze(walls, size, 5);
        } else {
            std::bernoulli_distribution wall(0.08);
            for (int x = 0; x < size; ++x)
                for (int z = 0; z < size; ++z)
                    if (wall(rng))
                        walls.Wall(x, z, x, z);
        }
        walls.Load(*manager);
        std::uniform_int_distribution<int> anywhere(2, size - 3), near(-12, 12);
        int legs = 0, direct = 0;
        for (int k = 0; k < 60; ++k) {
            const ZTerrainPoint from = MapCell(anywhere(rng), anywhere(rng));
            // Every other goal lies within reach of one window.
            const ZTerrainPoint to = k % 2 ? MapCell(std::clamp(from.x + near(rng), 2, size - 3),
                                                     std::clamp(from.z + near(rng), 2, size - 3))
                                           : MapCell(anywhere(rng), anywhere(rng));
            if (walls.Blocked(from.x, from.z) || walls.Blocked(to.x, to.z) || from == to)
                continue;
            RecordingUnit unit(c.Kind, UnitId(id++), from.x + 0.5f, from.z + 0.5f);
            ASSERT_EQ(manager->FindPath(from, to, &unit), ZPM_OK);
            RunUntilDone();
            // No first leg: the answer was one windowed search's way.
            direct += unit.Received().size() == 1 && unit.FirstLegs().empty();
            for (const auto& leg : unit.FirstLegs()) {
                ++legs;
                EXPECT_EQ(FirstSegmentMeetingAWall(walls, leg), "") << c.Name << " first leg of request " << k;
            }
            for (const auto& path : unit.Received())
                EXPECT_EQ(FirstSegmentMeetingAWall(walls, path), "") << c.Name << " path of request " << k;
        }
        EXPECT_GT(legs, 5) << c.Name;
        EXPECT_GE(direct, c.MinDirect) << c.Name;
        manager->ResetForLevel();
    }
}

} // namespace

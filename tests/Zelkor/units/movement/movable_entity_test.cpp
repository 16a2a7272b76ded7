#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/units/pathmanager/ZLevelPathThread.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tests/support/ProfileTree.h"

namespace {

constexpr float Frame = 0.05f;
constexpr float TurnRate = 10.0f;

// A level on the scene's terrain: walls, both path finders loaded, units that move on message 12.
class MovementTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        terrain = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(terrain, nullptr);
        manager = ZPathManager::Get();
    }
    void TearDown() override {
        units.clear();
        ZPathManager::DeleteInstance();
        NoviPathManager::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    void Wall(int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                (void)terrain->GetDynamicMap()->PutStaticObstacle(x, z);
    }
    bool Blocked(const ZVector3& p) const {
        return (terrain->GetDynamicMap()->GetTileInfo(static_cast<int>(p.x), static_cast<int>(p.z)) &
                ZTILE_FIXED_OBSTACLE) != 0;
    }
    void LoadLevel() {
        ASSERT_EQ(manager->LoadFromZMap(terrain), ZPM_OK);
        NoviPathManager::GetInstance().LoadFromZMap(terrain);
    }
    // A unit of side 2 placed in the scene, turning TurnRate radians a second.
    RecordingUnit* Unit(int32_t type, uint32_t index, float x, float z, ZVector3 facing = {1.0f, 0.0f, 0.0f}) {
        auto* unit = new RecordingUnit(type, EntityID(LocalSide, index), x, z);
        unit->SetTurnRate(TurnRate);
        unit->AddRef();
        AddUnit(unit, LocalSide, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        units.emplace_back(unit, [](RecordingUnit* u) { u->Release(); });
        return unit;
    }
    static void Order(ZMovableEntity* unit, float x, float z) {
        const _ZEUnitCommandData order{0, x, 0.0f, z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, unit->GetObjID(), ZFSMP_ORDER}, unit, unit,
                                                       0.0f, ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
    }
    void RunPasses() { RunPathPasses(*manager); }
    // One frame: messages, the path manager's passes, every unit's update.
    void Frame1() {
        ZMessageServer::GetInstance().Update(Frame);
        RunPasses();
        for (auto& unit : units)
            unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
    }
    static float Distance2D(const ZVector3& a, const ZVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    ZTerrain* terrain = nullptr;
    ZPathManager* manager = nullptr;
    std::vector<std::unique_ptr<RecordingUnit, void (*)(RecordingUnit*)>> units;
};

TEST_F(MovementTest, AUnitReachesItsGoalAroundObstacles) {
    Wall(150, 60, 153, 200);
    Wall(100, 200, 153, 203);
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 120.5f, 120.5f);
    Order(unit, 190.5f, 130.5f);
    bool arrived = false;
    for (int frame = 0; frame < 4000 && !arrived; ++frame) {
        Frame1();
        ASSERT_FALSE(Blocked(unit->GetPosition())) << "frame " << frame;
        arrived = Distance2D(unit->GetPosition(), {190.5f, 0.0f, 130.5f}) < 1.5f &&
                  !unit->GetStateMachine()->IsStateActive(ZFSM_MOVE);
    }
    EXPECT_TRUE(arrived) << unit->GetPosition().x << ", " << unit->GetPosition().z;
    EXPECT_FALSE(unit->IsSearching());
    EXPECT_FALSE(unit->IsMoving());
}

TEST_F(MovementTest, APatrolWalksItsCyclicRouteRoundAndRound) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    const int corners[3][2] = {{100, 100}, {120, 100}, {110, 115}};
    ZPath route(3);
    route.Clear();
    for (const auto& corner : corners)
        route.AddPoint(static_cast<uint32_t>(corner[0]), static_cast<uint32_t>(corner[1]));
    unit->AddPatrolRoute(0.0f, true, route);
    int visits[3] = {0, 0, 0};
    int at = 0;
    for (int frame = 0; frame < 6000 && visits[0] < 3; ++frame) {
        Frame1();
        for (int i = 0; i < 3; ++i)
            if (i != at && Distance2D(unit->GetPosition(), {corners[i][0] + 0.5f, 0.0f, corners[i][1] + 0.5f}) < 1.0f) {
                at = i;
                ++visits[i];
            }
    }
    EXPECT_EQ(visits[0], 3) << "back at the first corner twice after leaving it";
    EXPECT_GE(visits[1], 2);
    EXPECT_GE(visits[2], 2);
}

TEST_F(MovementTest, AOneWayPatrolEndsAtItsLastPoint) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    ZPath route(2);
    route.Clear();
    route.AddPoint(100, 100);
    route.AddPoint(115, 100);
    unit->AddPatrolRoute(0.0f, false, route);
    float startTime = 0.0f;
    bool cyclic = true;
    for (int frame = 0; frame < 1000 && unit->GetPatrolRoute(startTime, cyclic); ++frame)
        Frame1();
    EXPECT_EQ(unit->GetPatrolRoute(startTime, cyclic), nullptr) << "the route is done with";
    EXPECT_LT(Distance2D(unit->GetPosition(), {115.5f, 0.0f, 100.5f}), 1.0f);
}

TEST_F(MovementTest, TwoUnitsCrossingEachOthersWayDoNotOverlap) {
    LoadLevel();
    RecordingUnit* a = Unit(ENTID_HUMAN, 1, 100.5f, 130.5f);
    RecordingUnit* b = Unit(ENTID_HUMAN, 2, 130.5f, 100.5f, {0.0f, 0.0f, 1.0f});
    Order(a, 160.5f, 130.5f);
    Order(b, 130.5f, 160.5f);
    float closest = 1e9f;
    int arrived = 0;
    for (int frame = 0; frame < 4000 && arrived < 2; ++frame) {
        Frame1();
        closest = std::min(closest, Distance2D(a->GetPosition(), b->GetPosition()));
        arrived = (Distance2D(a->GetPosition(), {160.5f, 0.0f, 130.5f}) < 1.5f) +
                  (Distance2D(b->GetPosition(), {130.5f, 0.0f, 160.5f}) < 1.5f);
    }
    EXPECT_EQ(arrived, 2);
    EXPECT_GE(closest, 1.0f) << "their footprints (1 x 1) never overlap";
}

TEST_F(MovementTest, AUnitBlockedOnItsWayTakesADetour) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    Order(unit, 140.5f, 100.5f);
    Frame1();
    ASSERT_EQ(unit->Received().size(), 1u) << "the path is found before the blocker arrives";
    RecordingUnit* blocker = Unit(ENTID_HUMAN, 2, 115.5f, 100.5f);
    // The detour keeps the unit's centre out of the blocker's cell (a clearance of one cell for a unit one wide).
    bool enteredBlockersCell = false;
    bool detoured = false;
    bool arrived = false;
    for (int frame = 0; frame < 4000 && !arrived; ++frame) {
        Frame1();
        const ZVector3 at = unit->GetPosition();
        enteredBlockersCell |= static_cast<int>(at.x) == 115 && static_cast<int>(at.z) == 100;
        detoured |= unit->GetControler().HasHandled(&blocker->GetControler());
        arrived = Distance2D(at, {140.5f, 0.0f, 100.5f}) < 1.5f;
    }
    EXPECT_TRUE(arrived) << unit->GetPosition().x << ", " << unit->GetPosition().z;
    EXPECT_FALSE(enteredBlockersCell);
    EXPECT_TRUE(detoured) << "it went around the blocker by a detour";
}

// A unit held up by the same units standing in its way (a row across its way wider than its detour's square, so that
// no detour gets around them) keeps the detour it took for a while instead of searching its square again every
// frame: frames of 0.05 s and a detour that stands 0.1 s give at most one search every other frame it is blocked by
// the same units.
TEST_F(MovementTest, AUnitBlockedByTheSameUnitsSearchesItsDetourAtMostEveryOtherFrame) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    Order(unit, 140.5f, 100.5f);
    Frame1();
    std::vector<const ZMovableEntityControlor*> row;
    for (int z = 86; z <= 114; ++z)
        row.push_back(
            &Unit(ENTID_HUMAN, static_cast<uint32_t>(z), 115.5f, static_cast<float>(z) + 0.5f)->GetControler());
    ZProfileManager::Reset();
    // Frames on which the row blocked the unit, and those on which it was blocked by other units of the row than on
    // the frame before (a new blocker may be searched around at once).
    int blockedFrames = 0;
    int newBlockers = 0;
    std::vector<const ZMovableEntityControlor*> last;
    for (int frame = 0; frame < 200; ++frame) {
        Frame1();
        std::vector<const ZMovableEntityControlor*> blockers;
        for (const auto& collision : unit->GetControler().GetCollisions())
            if (collision.Kind == ZMovableEntityControlor::COLLISION_BLOCK &&
                std::find(row.begin(), row.end(), collision.Other) != row.end())
                blockers.push_back(collision.Other);
        std::sort(blockers.begin(), blockers.end());
        blockedFrames += blockers.empty() ? 0 : 1;
        newBlockers += !blockers.empty() && blockers != last ? 1 : 0;
        last = blockers;
    }
    const ZProfileNode* searches = ProfileNodeAt({u"Move", u"FindLocalPath"});
    ASSERT_NE(searches, nullptr) << "the unit searched a detour";
    ASSERT_GT(blockedFrames, 20) << "the row held the unit up";
    EXPECT_LE(searches->GetTotalCalls(), (blockedFrames + 1) / 2 + newBlockers)
        << blockedFrames << " frames blocked, " << newBlockers << " by new blockers";
    EXPECT_LT(static_cast<int>(unit->GetPosition().x), 115) << "it never passed through the row";
}

// A unit that went around another and ended its move right in that one's way blocks it again: the other, sent on
// through it, goes around it rather than wait for it to pass (it never will). The walker comes from the south and
// stops facing the stander a cell short of it; the stander is then sent south.
TEST_F(MovementTest, AUnitThatWentAroundAnotherAndStoppedInItsWayIsGoneAround) {
    LoadLevel();
    RecordingUnit* walker = Unit(ENTID_HUMAN, 2, 115.5f, 85.5f, {0.0f, 0.0f, 1.0f});
    Order(walker, 115.5f, 99.5f);
    Frame1();
    ASSERT_EQ(walker->Received().size(), 1u) << "the path is found before the stander is there";
    RecordingUnit* stander = Unit(ENTID_HUMAN, 1, 115.5f, 100.5f, {0.0f, 0.0f, 1.0f});
    bool wentAround = false;
    for (int frame = 0; frame < 1000 && (!wentAround || walker->IsMoving() || walker->IsSearching()); ++frame) {
        Frame1();
        wentAround |= walker->GetControler().HasHandled(&stander->GetControler());
    }
    ASSERT_TRUE(wentAround) << "the walker went around the stander";
    ASSERT_FALSE(walker->IsMoving());
    ASSERT_LT(Distance2D(walker->GetPosition(), {115.5f, 0.0f, 99.5f}), 1.5f)
        << walker->GetPosition().x << ", " << walker->GetPosition().z;
    ASSERT_TRUE(walker->GetControler().HasHandled(&stander->GetControler())) << "it still stands around the stander";
    Order(stander, 115.5f, 80.5f);
    bool arrived = false;
    for (int frame = 0; frame < 1000 && !arrived; ++frame) {
        Frame1();
        arrived = Distance2D(stander->GetPosition(), {115.5f, 0.0f, 80.5f}) < 1.5f;
    }
    EXPECT_TRUE(arrived) << stander->GetPosition().x << ", " << stander->GetPosition().z << " moving "
                         << stander->IsMoving() << " halted " << stander->IsHalted();
}

// Soldiers sent to the slots of a formation 1.8 apart (the spacing of infantry alone) each reach their own slot,
// although their neighbours stand in the cells around it once they have arrived, and their moves end there.
TEST_F(MovementTest, SoldiersReachTheirFormationSlotsBesideTheirNeighbours) {
    LoadLevel();
    constexpr float Spacing = 1.8f;
    std::vector<ZVector3> slots;
    uint32_t index = 1;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const ZVector3 slot{148.0f + Spacing * static_cast<float>(column), 0.0f,
                                148.0f + Spacing * static_cast<float>(row)};
            slots.push_back(slot);
            Order(Unit(ENTID_HUMAN, index++, slot.x - 30.0f, slot.z - 12.0f), slot.x, slot.z);
        }
    bool settled = false;
    for (int frame = 0; frame < 3000 && !settled; ++frame) {
        Frame1();
        settled = frame > 10;
        for (const auto& unit : units)
            settled &= !unit->GetStateMachine()->IsStateActive(ZFSM_MOVE) && !unit->IsSearching();
    }
    EXPECT_TRUE(settled);
    // Each stands in its slot's cell (units drive to the centres of cells).
    for (size_t i = 0; i < slots.size(); ++i) {
        const ZVector3 at = units[i]->GetPosition();
        EXPECT_EQ(static_cast<int>(at.x), static_cast<int>(slots[i].x))
            << "soldier " << i << " at " << at.x << ", " << at.z;
        EXPECT_EQ(static_cast<int>(at.z), static_cast<int>(slots[i].z))
            << "soldier " << i << " at " << at.x << ", " << at.z;
    }
}

// A soldier sent to the cell another soldier stands in stops short of it instead of pushing in, and its move ends.
TEST_F(MovementTest, ASoldierWhoseGoalAnotherHoldsStopsShortOfIt) {
    LoadLevel();
    RecordingUnit* walker = Unit(ENTID_HUMAN, 2, 110.5f, 100.5f);
    Order(walker, 140.5f, 100.5f);
    Frame1();
    ASSERT_EQ(walker->Received().size(), 1u) << "the path is found before the goal is taken";
    const RecordingUnit* holder = Unit(ENTID_HUMAN, 1, 140.5f, 100.5f);
    bool ended = false;
    for (int frame = 0; frame < 2000 && !ended; ++frame) {
        Frame1();
        ended = frame > 10 && !walker->GetStateMachine()->IsStateActive(ZFSM_MOVE) && !walker->IsSearching();
    }
    EXPECT_TRUE(ended);
    const ZVector3 at = walker->GetPosition();
    EXPECT_FALSE(static_cast<int>(at.x) == 140 && static_cast<int>(at.z) == 100) << at.x << ", " << at.z;
    EXPECT_LT(Distance2D(at, holder->GetPosition()), 3.0f) << at.x << ", " << at.z;
}

// A plain movable entity has no turn rate of its own (0): it faces its way at once instead of never turning, so
// that it also sets off when its way lies to its side or behind it.
TEST_F(MovementTest, AUnitWithoutATurnRateFacesItsWayAtOnceAndArrives) {
    LoadLevel();
    const ZVector3 facings[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}};
    for (uint32_t i = 0; i < 3; ++i) {
        const float z = 100.5f + 10.0f * static_cast<float>(i);
        RecordingUnit* unit = Unit(ENTID_HUMAN, i + 1, 100.5f, z, facings[i]);
        unit->SetTurnRate(0.0f);
        Order(unit, 120.5f, z);
    }
    for (int frame = 0; frame < 200; ++frame)
        Frame1();
    for (uint32_t i = 0; i < 3; ++i) {
        const RecordingUnit& unit = *units[i];
        const float z = 100.5f + 10.0f * static_cast<float>(i);
        EXPECT_LT(Distance2D(unit.GetPosition(), {120.5f, 0.0f, z}), 1.5f) << "facing " << i;
        EXPECT_EQ(unit.GetStateMachine()->IsStateActive(ZFSM_MOVE), nullptr) << "facing " << i;
        EXPECT_NEAR(unit.GetOrientation().x, 1.0f, 1e-3f) << "facing " << i;
    }
}

// Turning to a facing straight behind the unit: at its turn rate a step at a time, without a rate at once.
TEST_F(MovementTest, AFacingStraightBehindIsTurnedTo) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_CAR, 1, 100.5f, 100.5f, {1.0f, 0.0f, 0.0f});
    const ZVector3 behind{-1.0f, 0.0f, 0.0f};
    const struct {
        float Rate;
        int MostSteps;
    } cases[] = {{TurnRate, 8}, {0.0f, 1}};
    for (const auto& c : cases) {
        unit->SetOrientation({1.0f, 0.0f, 0.0f});
        unit->SetTurnRate(c.Rate);
        const float step = 0.05f;
        int steps = 0;
        while (unit->GetOrientation().Dot(behind) < 0.998f && steps < 100) {
            unit->CorrectOrientation(step, behind);
            ++steps;
        }
        EXPECT_LE(steps, c.MostSteps) << "rate " << c.Rate;
    }
}

// A unit's moving effect starts by itself with the move and emits under the unit while it walks; in rain no dust
// rises and it stays still.
TEST_F(MovementTest, TheMovingEffectPlaysWhileTheUnitWalksUnlessItRains) {
    LoadLevel();
    constexpr uint32_t Sun = 0x1, Rain = 0x2;
    const struct {
        uint32_t Weather;
        bool Plays;
    } cases[] = {{Sun, true}, {Sun | Rain, false}};
    uint32_t index = 1;
    for (const auto& c : cases) {
        ASSERT_EQ(Zelkor::GetInstance().SetWeather(c.Weather), 0);
        const float z = 90.5f + 10.0f * static_cast<float>(index);
        RecordingUnit* unit = Unit(ENTID_TANK, index++, 100.5f, z);
        auto* dust = new ZParticleSystem;
        auto* puffs = new ZParticleEmiter;
        ASSERT_TRUE(dust->AddEmiter(puffs));
        puffs->Release();
        ZObject* held = dust;
        unit->SetProperty(u"MovingEffect", &held, true);
        dust->Release();
        Order(unit, 130.5f, z);
        bool played = false;
        int32_t mostParticles = 0;
        for (int frame = 0; frame < 20; ++frame) {
            Frame1();
            played |= dust->GetState() == ZPS_PLAYING;
            mostParticles = std::max(mostParticles, puffs->GetLiveCount());
        }
        ASSERT_TRUE(unit->IsMoving()) << "weather " << c.Weather;
        EXPECT_EQ(played, c.Plays) << "weather " << c.Weather;
        EXPECT_EQ(mostParticles > 0, c.Plays) << "weather " << c.Weather;
    }
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

// Frames run through the scene's update: its steps are timed in scopes of their own, the units' movement and detours
// inside its players' scope (a player updates its units).
TEST_F(MovementTest, AFramesStepMovementDetourAndCullingScopesSitUnderTheSceneUpdate) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    Order(unit, 140.5f, 100.5f);
    Frame1();
    RecordingUnit* blocker = Unit(ENTID_HUMAN, 2, 115.5f, 100.5f);
    ZProfileManager::Reset();
    for (int frame = 0; frame < 4000 && !unit->GetControler().HasHandled(&blocker->GetControler()); ++frame) {
        ZMessageServer::GetInstance().Update(Frame);
        RunPasses();
        (void)ZSceneManager::GetInstance().Update(Frame, false);
    }
    ASSERT_TRUE(unit->GetControler().HasHandled(&blocker->GetControler())) << "the unit took a detour";
    const std::initializer_list<std::u16string> paths[] = {
        {u"SceneManager::Update", u"Players", u"Move"},
        {u"SceneManager::Update", u"Players", u"Move", u"FindLocalPath"},
        {u"SceneManager::Update", u"Decal,Sun"},
        {u"SceneManager::Update", u"Triggers"},
        {u"SceneManager::Update", u"CullGeometry"},
    };
    for (const auto& path : paths) {
        const ZProfileNode* node = ProfileNodeAt(path);
        ASSERT_NE(node, nullptr) << std::string(path.end()[-1].begin(), path.end()[-1].end());
        EXPECT_GT(node->GetTotalCalls(), 0);
    }
    // The order's first frame ran outside the scene's update; since the reset nothing moved there.
    const ZProfileNode* outside = ProfileNodeAt({u"Move"});
    EXPECT_TRUE(!outside || outside->GetTotalCalls() == 0);
}

TEST_F(MovementTest, AFoundPathStartsTheMoveStateOnlyOnTheGameThreadsNextUpdate) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_CAR, 1, 100.5f, 100.5f);
    unit->SetSearchingPath();
    ASSERT_TRUE(unit->FindPath(unit->GetPosition(), {130.5f, 0.0f, 100.5f}, true));
    (void)manager->Update(5000);
    ASSERT_EQ(unit->Received().size(), 1u);
    EXPECT_FALSE(unit->IsRequestPending()) << "a new request may be filed at once";
    EXPECT_TRUE(unit->IsSearching()) << "the path thread leaves the entity's flags alone";
    EXPECT_EQ(unit->GetPath(), nullptr) << "and its path";
    EXPECT_TRUE(unit->GetControler().GetRoute().empty()) << "and its controller, which other units read";
    EXPECT_EQ(unit->GetStateMachine()->IsStateActive(ZFSM_MOVE), nullptr);
    unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
    EXPECT_FALSE(unit->IsSearching());
    ASSERT_NE(unit->GetPath(), nullptr);
    EXPECT_EQ(unit->GetPath()->GetPoint(unit->GetPath()->GetCount() - 1).x, 130);
    EXPECT_NE(unit->GetStateMachine()->IsStateActive(ZFSM_MOVE), nullptr);
}

// Two paths handed over before the unit's update: the newer one is attached, once.
TEST_F(MovementTest, TheNewestHandedOverPathIsTheOneAttached) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    ZPath older(2), newer(2);
    older.Clear();
    newer.Clear();
    for (ZPath* path : {&older, &newer})
        path->AddPoint(100, 100);
    older.AddPoint(120, 100);
    newer.AddPoint(100, 120);
    unit->HandOverPath(&older);
    unit->HandOverPath(&newer);
    unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
    ASSERT_NE(unit->GetPath(), nullptr);
    ASSERT_EQ(unit->GetPath()->GetCount(), 2);
    EXPECT_EQ(unit->GetPath()->GetPoint(1).z, 120);
    // Nothing is attached again: a path the unit changes on the game thread stays as it is.
    unit->ReleasePath();
    unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
    EXPECT_EQ(unit->GetPath(), nullptr);
}

// The game's loop with the level's path thread beside it: two crowds of soldiers and cars ordered through each
// other in waves, so that found paths arrive while the others move and predict collisions with them. Under
// ThreadSanitizer nothing the path thread does may race the game thread; every unit comes back.
TEST_F(MovementTest, CrowdsOrderedThroughEachOtherWhileThePathThreadAnswers) {
    LoadLevel();
    ZLevelPathThread thread;
    ASSERT_TRUE(thread.Start(
        [this](HANDLE stop) {
            while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0)
                (void)manager->Update(5000);
        },
        [this] { manager->Interrupt(); }));
    struct Member {
        RecordingUnit* Unit;
        ZVector3 Home;
        ZVector3 Away;
    };
    std::vector<Member> members;
    uint32_t index = 1;
    for (int row = 0; row < 6; ++row)
        for (int side = 0; side < 2; ++side)
            for (int column = 0; column < 3; ++column) {
                const float x = side == 0 ? 120.5f + 3.0f * column : 180.5f - 3.0f * column;
                const float z = 100.5f + 3.0f * row;
                const int32_t type = column == 0 ? ENTID_CAR : ENTID_HUMAN;
                RecordingUnit* unit = Unit(type, index++, x, z, {side == 0 ? 1.0f : -1.0f, 0.0f, 0.0f});
                members.push_back({unit, {x, 0.0f, z}, {300.5f - x, 0.0f, z + 1.0f}});
            }
    auto orderAll = [&](bool away) {
        for (const Member& m : members)
            Order(m.Unit, away ? m.Away.x : m.Home.x, away ? m.Away.z : m.Home.z);
    };
    auto arrivedAll = [&](bool away) {
        for (const Member& m : members)
            if (Distance2D(m.Unit->GetPosition(), away ? m.Away : m.Home) > 2.5f ||
                m.Unit->GetStateMachine()->IsStateActive(ZFSM_MOVE) || m.Unit->IsRequestPending())
                return false;
        return true;
    };
    auto all = [&](auto&& test) {
        return std::all_of(members.begin(), members.end(), [&](const Member& m) { return test(*m.Unit); });
    };
    // Out through each other, and back while they are still on their way out. Each frame waits until the path thread
    // has answered every request owed, so the walk is the same however fast that thread runs; the units still take
    // their answers over while it goes on working beside the game thread.
    const auto answered = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!all([](const RecordingUnit& u) { return !u.IsRequestPending(); }))
            if (std::chrono::steady_clock::now() > limit)
                return false;
            else
                std::this_thread::yield();
        return true;
    };
    orderAll(true);
    bool returned = false;
    bool back = false;
    for (int frame = 0; frame < 3000 && !back; ++frame) {
        ASSERT_TRUE(answered()) << "the path thread answered every request of frame " << frame;
        ZMessageServer::GetInstance().Update(Frame);
        for (const Member& m : members)
            m.Unit->Update(Frame, static_cast<ZMatrix4*>(nullptr));
        if (!returned && frame >= 60 && all([](const RecordingUnit& u) { return !u.Received().empty(); })) {
            orderAll(false);
            returned = true;
        }
        back = returned && all([](const RecordingUnit& u) { return u.Received().size() >= 2; }) && arrivedAll(false);
    }
    thread.Stop();
    // A car may still be shuffling into its place between its neighbours; every unit is back among them.
    for (const Member& m : members) {
        EXPECT_GE(m.Unit->Received().size(), 2u) << "every unit had its way out and its way back found";
        EXPECT_LT(Distance2D(m.Unit->GetPosition(), m.Home), 4.0f) << m.Home.x << ", " << m.Home.z;
    }
}

TEST_F(MovementTest, OrdersRefusedByTheGoalRules) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_CAR, 1, 100.5f, 100.5f);
    struct Case {
        ZVector3 Goal;
        bool Queued;
    };
    ASSERT_TRUE(unit->FindPath({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, true));
    RunPasses();
    const Case cases[] = {{{105.0f, 0.0f, 0.0f}, false}, {{115.0f, 0.0f, 0.0f}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(unit->FindPath({0.0f, 0.0f, 0.0f}, c.Goal, true), c.Queued) << c.Goal.x;
        RunPasses();
    }
}

// A unit that steps aside at random near the map's corner stays within the playable rectangle, where the player can
// still see it and send units after it; without a playable rectangle the terrain bounds it.
TEST_F(MovementTest, RandomPointsStayWithinThePlayableRectangle) {
    const ZRect saved = ZGlobal::MapRect;
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 10.5f, 12.5f);
    struct Case {
        ZRect Playable;
        float MinX, MinZ, MaxX, MaxZ;
    };
    const float side = static_cast<float>(terrain->GetWidth());
    const Case cases[] = {{ZRect(8, 8, 120, 120), 8.0f, 8.0f, 120.0f, 120.0f},
                          {ZRect(0, 0, 0, 0), 0.0f, 0.0f, side, side}};
    for (const Case& c : cases) {
        ZGlobal::MapRect = c.Playable;
        bool nearEdge = false;
        for (int i = 0; i < 200; ++i) {
            const ZVector3 p = unit->GetRandomPoint(40);
            EXPECT_GE(p.x, c.MinX);
            EXPECT_GE(p.z, c.MinZ);
            EXPECT_LE(p.x, c.MaxX);
            EXPECT_LE(p.z, c.MaxZ);
            nearEdge = nearEdge || p.x < c.MinX + 2.0f || p.z < c.MinZ + 2.0f;
        }
        EXPECT_TRUE(nearEdge) << "the points spread to the rectangle's edge";
    }
    ZGlobal::MapRect = saved;
}

TEST_F(MovementTest, AnOrderThatFoundEverySlotTakenCanBeFiledAgain) {
    LoadLevel();
    for (int i = 0; i < ZPathManager::SLOTS; ++i) {
        RecordingUnit* filler = Unit(ENTID_HUMAN, 10 + static_cast<uint32_t>(i), 100.5f, 90.5f);
        ASSERT_TRUE(filler->FindPath(filler->GetPosition(), {140.5f, 0.0f, 100.5f}, true)) << i;
    }
    RecordingUnit* late = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    const ZVector3 goal{130.5f, 0.0f, 100.5f};
    EXPECT_FALSE(late->FindPath(late->GetPosition(), goal, true)) << "every slot is pending";
    EXPECT_FALSE(late->IsRequestPending());
    RunPasses();
    EXPECT_TRUE(late->FindPath(late->GetPosition(), goal, true)) << "the refused goal was not remembered";
    RunPasses();
    EXPECT_EQ(late->Received().size(), 1u);
}

TEST_F(MovementTest, AQueuedMoveWaitsUntilTheUnitHasFollowedAndLeftItsPath) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    unit->AddNewCommand(
        ZActiveEntity::ZCommand{ZActiveEntity::ZCommand::Move, 110.5f, 0.0f, 100.5f, 0, ZActiveEntity::ZCommand::New});
    std::vector<uint32_t> progress;
    for (int frame = 0; frame < 2000 && !unit->IsCommandEmpty(); ++frame) {
        Frame1();
        if (!unit->IsCommandEmpty() &&
            (progress.empty() || progress.back() != unit->GetCommandQueue().front().CommandProgress))
            progress.push_back(unit->GetCommandQueue().front().CommandProgress);
    }
    EXPECT_TRUE(unit->IsCommandEmpty());
    EXPECT_EQ(progress, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(unit->Received().size(), 1u) << "one move order, one path";
    EXPECT_LT(Distance2D(unit->GetPosition(), {110.5f, 0.0f, 100.5f}), 1.5f);
}

TEST_F(MovementTest, TheSavedMovementStateReloads) {
    LoadLevel();
    RecordingUnit* unit = Unit(ENTID_HUMAN, 1, 100.5f, 100.5f);
    Order(unit, 110.5f, 104.5f);
    for (int frame = 0; frame < 5; ++frame)
        Frame1();
    const ZMovableEntityControlor& moving = unit->GetControler();
    ASSERT_EQ(moving.GetMode(), ZMovableEntityControlor::MODE_FOLLOWING);
    const std::vector<uint8_t> machine =
        WriteRecord([&](void* file) { return unit->GetStateMachine()->SaveStates(file); });
    bool ok = false;
    const std::vector<uint8_t> record = WriteRecord([&](void* file) { return unit->SaveStates(file); }, &ok);
    ASSERT_TRUE(ok);
    const size_t routePoints = moving.GetRoute().size();
    EXPECT_EQ(record.size(), machine.size() + 34 + 8 * routePoints);

    RecordingUnit* copy = Unit(ENTID_HUMAN, 2, 50.5f, 50.5f);
    RecordStream stream(record);
    ASSERT_TRUE(copy->LoadStates(stream.Stream));
    const ZMovableEntityControlor& restored = copy->GetControler();
    EXPECT_FLOAT_EQ(restored.GetHeadingAngle(), moving.GetHeadingAngle());
    EXPECT_FLOAT_EQ(restored.GetSpeed(), moving.GetSpeed());
    EXPECT_EQ(restored.GetRouteIndex(), moving.GetRouteIndex());
    EXPECT_EQ(restored.GetMode(), moving.GetMode());
    EXPECT_EQ(restored.GetRoute().size(), routePoints);
    RecordStream shortStream(std::vector<uint8_t>(record.begin(), record.end() - 3));
    EXPECT_FALSE(copy->LoadStates(shortStream.Stream));
}

} // namespace

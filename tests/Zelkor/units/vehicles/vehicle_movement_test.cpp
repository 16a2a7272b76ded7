/*
 * Runs whole vehicle movements on a 512 × 512 level through the message server and both path
 * finders. The tests cover run-overs, backing up, giving way, crossing courses, helicopter flight
 * and falls, and where wrecks come to rest. Each test places units with Place, which records them
 * in units, and then sends move orders or ZEM_DESTROYED messages through the message server. It
 * then advances the world with Step in 0.05-second frames until a goal is met or a frame limit
 * runs out. Step keeps a fixed order within each frame: messages, then path passes, then every
 * recorded unit's Update. SetUp lays a ridge of static obstacles before loading both path finders,
 * tests that add obstacles reload them, and TearDown deletes both path-finder singletons so that
 * each test starts fresh.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/paths/path_world.h"

namespace {

// Seconds per Step; 20 frames make one second of play.
constexpr float kVehicleFrame = 0.05f;

// A flat level with both path finders loaded; units updated frame by frame.
class VehicleMovementTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        terrain = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(terrain, nullptr);
        manager = ZPathManager::Get();
        // A ridge across the helicopter's way that ground units could not cross.
        for (int x = 120; x <= 122; ++x)
            for (int z = 0; z < 512; ++z)
                (void)terrain->GetDynamicMap()->PutStaticObstacle(x, z);
        // The playable rectangle starts as the whole map; the crash test narrows it and TearDown
        // resets it.
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        ASSERT_EQ(manager->LoadFromZMap(terrain), ZPM_OK);
        NoviPathManager::GetInstance().LoadFromZMap(terrain);
    }
    void TearDown() override {
        // units is cleared first because the squad test calls TearDown and SetUp between cases and
        // then places new units.
        units.clear();
        ZGlobal::MapRect = ZRect();
        ZPathManager::DeleteInstance();
        NoviPathManager::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    // Records the unit for Step, placed at y 0 facing the given way.
    template <class T> T* Place(T* unit, uint32_t side, uint32_t index, float x, float z, ZVector3 facing) {
        AddUnit(unit, side, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        units.push_back(unit);
        return unit;
    }
    static void Order(ZMovableEntity* unit, float x, float z) {
        // The order's point is (x, 0, z); it is posted to the unit from itself with ZFSMP_ORDER.
        const _ZEUnitCommandData order{0, x, 0.0f, z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, unit->GetObjID(), ZFSMP_ORDER}, unit, unit,
                                                       0.0f, ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
    }
    void Step() {
        ZMessageServer::GetInstance().Update(kVehicleFrame);
        RunPathPasses(*manager);
        for (ZMovableEntity* unit : units)
            unit->Update(kVehicleFrame, static_cast<ZMatrix4*>(nullptr));
    }

    ZTerrain* terrain = nullptr;
    ZPathManager* manager = nullptr;
    std::vector<ZMovableEntity*> units;
};

TEST_F(VehicleMovementTest, ATankRunsOverAnEnemyInfantrymanInItsWay) {
    ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 1, 100.5f, 300.5f, {1.0f, 0.0f, 0.0f});
    tank->SetFootprint(2.0f, 3.0f);
    Order(tank, 100.5f, 325.5f);
    // Waits up to 100 frames (5 s) for the tank to start moving, so its path is planned before the
    // soldier stands in it.
    for (int frame = 0; frame < 100 && !tank->IsMoving(); ++frame)
        Step();
    ASSERT_TRUE(tank->IsMoving()) << "the path is found before the soldier steps into it";
    // The enemy soldier stands on the tank's line, between its start at z 300.5 and its goal at z
    // 325.5.
    auto* soldier = Place(new ZMovableEntity(ENTID_HUMAN), EnemySide, 2, 100.5f, 312.5f, {1.0f, 0.0f, 0.0f});
    soldier->SetStrength(1);
    bool passed = false;
    for (int frame = 0; frame < 2000 && !passed; ++frame) {
        Step();
        // Passing z 316 puts the tank beyond the soldier at 312.5; up to 2000 frames (100 s) are
        // allowed.
        passed = tank->GetPosition().z > 316.0f;
    }
    ASSERT_TRUE(passed) << tank->GetPosition().x << ", " << tank->GetPosition().z;
    // Staying within 1 of x 100.5 shows the tank drove through the soldier's spot, not round it.
    EXPECT_LT(std::fabs(tank->GetPosition().x - 100.5f), 1.0f) << "it kept its line";
    EXPECT_TRUE(soldier->IsDead());
    EXPECT_NE(soldier->GetStateMachine()->IsStateActive(ZFSM_DYING), nullptr);
}

TEST_F(VehicleMovementTest, VehiclesBackUpToAPointCloseBehindAndTurnForOneFarBehind) {
    // A car backs up whenever its way starts behind it; for a goal far behind and off to a side it first backs up
    // to a side point, from where it turns toward the goal (a three-point turn).
    struct Case {
        const char* Name;
        bool Car;
        float Behind;
        float Aside;
        bool BacksUp;
        bool Turns;
    } cases[] = {
        {"a car, 6 behind", true, 6.0f, 0.0f, true, false},
        {"a car, 30 behind and 6 aside", true, 30.0f, 6.0f, true, true},
        {"a tank, 8 behind", false, 8.0f, 0.0f, true, false},
        {"a tank, 12 behind", false, 12.0f, 0.0f, false, true},
    };
    // Each case starts 40 further along z, so the vehicles of earlier cases, which stay on the
    // map, are well clear.
    uint32_t index = 1;
    float z = 150.5f;
    for (const Case& c : cases) {
        ZVehicleEntity* vehicle = c.Car ? static_cast<ZVehicleEntity*>(new ZCarEntity) : new ZTankEntity;
        Place(vehicle, LocalSide, index++, 100.5f, z, {1.0f, 0.0f, 0.0f});
        Order(vehicle, 100.5f - c.Behind, z + c.Aside);
        bool backedUp = false;
        bool turned = false;
        bool arrived = false;
        float farthestSideways = 0.0f;
        for (int frame = 0; frame < 3000 && !arrived; ++frame) {
            Step();
            // These flags accumulate over the run. Reversing on any frame counts as backing up,
            // and a heading with x below −0.5, more than 120° from the starting +x, counts as
            // turning.
            backedUp |= vehicle->IsReversing();
            turned |= vehicle->GetOrientation().x < -0.5f;
            // Sideways travel toward −z, which is away from the goal that lies aside toward +z.
            farthestSideways = std::max(farthestSideways, z - vehicle->GetPosition().z);
            // Arrival needs both nearness (within 1) and a stop, so a vehicle merely passing
            // through the goal does not end the loop.
            arrived = std::hypot(vehicle->GetPosition().x - (100.5f - c.Behind),
                                 vehicle->GetPosition().z - (z + c.Aside)) < 1.0f &&
                      !vehicle->IsMoving();
        }
        EXPECT_TRUE(arrived) << c.Name << ": " << vehicle->GetPosition().x << ", " << vehicle->GetPosition().z;
        EXPECT_EQ(backedUp, c.BacksUp) << c.Name;
        EXPECT_EQ(turned, c.Turns) << c.Name;
        EXPECT_FALSE(vehicle->IsReversing()) << c.Name << ": stopped";
        // The side point the 30-behind car backs up to must lie more than 2 toward −z.
        if (c.Car && c.Turns) {
            EXPECT_GT(farthestSideways, 2.0f) << c.Name << ": it backed up to a side point away from the goal's side";
        }
        z += 40.0f;
    }
}

TEST_F(VehicleMovementTest, ATankAsksItsOwnSoldierInACorridorToMakeWay) {
    // A corridor eight cells wide running along z.
    for (int z = 280; z <= 340; ++z) {
        (void)terrain->GetDynamicMap()->PutStaticObstacle(96, z);
        (void)terrain->GetDynamicMap()->PutStaticObstacle(105, z);
    }
    // The walls at x 96 and x 105 leave cells 97 to 104 free, and the path finders are reloaded so
    // they include the walls.
    ASSERT_EQ(manager->LoadFromZMap(terrain), ZPM_OK);
    NoviPathManager::GetInstance().LoadFromZMap(terrain);
    ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 1, 100.5f, 295.5f, {0.0f, 0.0f, 1.0f});
    tank->SetFootprint(2.0f, 3.0f);
    // A soldier of the tank's own side stands 15 ahead on the tank's line inside the corridor.
    auto* soldier = Place(new ZMovableEntity(ENTID_HUMAN), LocalSide, 2, 100.5f, 310.5f, {0.0f, 0.0f, 1.0f});
    Order(tank, 100.5f, 330.5f);
    float aside = 0.0f;
    bool passed = false;
    for (int frame = 0; frame < 2000 && !passed; ++frame) {
        Step();
        // The largest sideways distance the soldier reaches from the tank's line during the run.
        aside = std::max(aside, std::fabs(soldier->GetPosition().x - 100.5f));
        passed = tank->GetPosition().z > 316.0f;
    }
    ASSERT_TRUE(passed) << tank->GetPosition().x << ", " << tank->GetPosition().z;
    EXPECT_GT(aside, 2.0f) << "the soldier stepped out of the tank's way";
    EXPECT_FALSE(soldier->IsDead()) << "a tank never runs over its own soldiers";
}

// A tank of the player's side stands among its squad as a level's ranks place them: soldiers 3 apart beside and
// before it, in a row along its side or in its rank, and the squad's other vehicles in the rank beyond its front.
// Ordered out past them, over their rows and round them, it reaches its goal well within a minute of play: its
// soldiers step out of its way and stay there while it turns on the spot and drives, each that stands in its way
// asked, where it turned there for good or waited on one soldier after another as each walked back into its way.
TEST_F(VehicleMovementTest, ATankOrderedOutOfItsSquadReachesItsGoal) {
    // Offsets are (x, z) from the tank; the tank faces +x, so positive x lies toward its front.
    struct Squad {
        const char* Name;
        std::vector<std::pair<float, float>> Vehicles, Soldiers; // from the tank
        std::vector<std::pair<float, float>> Goals;              // from the tank
    };
    const Squad squads[] = {
        {"soldiers in the tank's rank and a row behind it",
         {},
         {{5, 0}, {8, 0}, {11, 0}, {0, 4}, {3, 4}},
         {{0, 20}, {20, 10}, {15, 15}}},
        {"rows of soldiers beside it, vehicles beyond its front",
         {{8, 0}, {16, 0}, {24, 0}},
         {{0, 4}, {3, 4}, {6, 4}, {9, 4}, {0, 7}, {3, 7}},
         {{0, 20}, {20, 10}, {15, 20}}},
    };
    constexpr float TankX = 160.5f, TankZ = 330.5f;
    // 1200 frames × 0.05 s = 60 s, the minute the test allows.
    constexpr int MostFrames = 1200;
    for (const Squad& squad : squads)
        for (const auto& [goalX, goalZ] : squad.Goals) {
            SCOPED_TRACE(std::string(squad.Name) + ", to " + std::to_string(int(goalX)) + " " +
                         std::to_string(int(goalZ)));
            // Each goal starts in a fresh world: TearDown clears units and both path finders, and
            // SetUp rebuilds the ridge and reloads them.
            TearDown();
            SetUp();
            ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 1, TankX, TankZ, {1.0f, 0.0f, 0.0f});
            // The tank is 3 by 5.4 and the cars are 2.5 by 6; the soldiers keep their default
            // footprint.
            tank->SetFootprint(3.0f, 5.4f);
            uint32_t index = 2;
            for (const auto& [x, z] : squad.Vehicles)
                Place(new ZCarEntity, LocalSide, index++, TankX + x, TankZ + z, {1.0f, 0.0f, 0.0f})
                    ->SetFootprint(2.5f, 6.0f);
            for (const auto& [x, z] : squad.Soldiers)
                Place(new ZHumanEntity, LocalSide, index++, TankX + x, TankZ + z, {1.0f, 0.0f, 0.0f});
            // Every unit is placed again at its own pose once its footprint and strict mode are
            // set, as the crash test places its tank again after SetFootprint.
            for (ZMovableEntity* unit : units) {
                unit->SetMovingMode(ZMM_STRICT);
                unit->InitialSetPO(unit->GetPosition(), unit->GetOrientation());
            }
            Order(tank, TankX + goalX, TankZ + goalZ);
            int frame = 0;
            // The loop stops once the tank is within 3 of its goal.
            for (; frame < MostFrames &&
                   std::hypot(tank->GetPosition().x - TankX - goalX, tank->GetPosition().z - TankZ - goalZ) > 3.0f;
                 ++frame)
                Step();
            EXPECT_LT(frame, MostFrames) << "the tank stands at " << tank->GetPosition().x << ", "
                                         << tank->GetPosition().z;
            // No unit of its own side may die, cars included.
            for (ZMovableEntity* unit : units)
                EXPECT_FALSE(unit->IsDead()) << "a tank never runs over its own soldiers";
        }
}

TEST_F(VehicleMovementTest, OfTwoTanksWhoseCoursesCrossOneGivesWayAndNeitherHitsTheOther) {
    // Both tanks start 15 from the crossing at (200.5, 200.5), one heading +z and the other +x, so
    // their courses meet there.
    ZTankEntity* north = Place(new ZTankEntity, LocalSide, 1, 200.5f, 185.5f, {0.0f, 0.0f, 1.0f});
    ZTankEntity* east = Place(new ZTankEntity, LocalSide, 2, 185.5f, 200.5f, {1.0f, 0.0f, 0.0f});
    north->SetFootprint(2.0f, 3.0f);
    east->SetFootprint(2.0f, 3.0f);
    Order(north, 200.5f, 225.5f);
    Order(east, 225.5f, 200.5f);
    bool northHalted = false;
    bool eastHalted = false;
    float closest = 1e9f;
    bool arrived = false;
    for (int frame = 0; frame < 3000 && !arrived; ++frame) {
        Step();
        // IsHalted on any frame marks that tank as having given way.
        northHalted |= north->IsHalted();
        eastHalted |= east->IsHalted();
        // Distance is sampled only while both tanks move, so where they stand at their goals does
        // not count.
        if (north->IsMoving() && east->IsMoving())
            closest = std::min(closest, std::hypot(north->GetPosition().x - east->GetPosition().x,
                                                   north->GetPosition().z - east->GetPosition().z));
        // Each tank must pass 224 on the way to its 225.5 goal and stop.
        arrived = north->GetPosition().z > 224.0f && east->GetPosition().x > 224.0f && !north->IsMoving() &&
                  !east->IsMoving();
    }
    EXPECT_TRUE(arrived) << north->GetPosition().x << ", " << north->GetPosition().z << " / " << east->GetPosition().x
                         << ", " << east->GetPosition().z;
    EXPECT_TRUE(northHalted || eastHalted) << "one of them gave way";
    EXPECT_GT(closest, 1.5f) << "they never drove into each other";
}

TEST_F(VehicleMovementTest, AHelicopterFliesItsRouteAndFallsWhenDestroyed) {
    ZAirEntity* helicopter = Place(new ZAirEntity, LocalSide, 1, 100.5f, 100.5f, {1.0f, 0.0f, 0.0f});
    // The route from x 100.5 to 140.5 crosses the ridge at x 120 to 122.
    Order(helicopter, 140.5f, 104.5f);
    float lowest = 1e9f;
    bool arrived = false;
    for (int frame = 0; frame < 2000 && !arrived; ++frame) {
        Step();
        const ZVector3 at = helicopter->GetPosition();
        // The height after the first frame is left out because Place starts the helicopter at y 0.
        if (frame > 0)
            lowest = std::min(lowest, at.y);
        arrived = std::hypot(at.x - 140.5f, at.z - 104.5f) < 1.5f;
    }
    ASSERT_TRUE(arrived) << helicopter->GetPosition().x << ", " << helicopter->GetPosition().z;
    EXPECT_GE(lowest, ZAirEntity::Clearance) << "over the ridge and everywhere at least ten above the ground";

    const ZVector3 hit = helicopter->GetPosition();
    const _ZEUnitCommandData data{0, hit.x, hit.y, hit.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 0, 0}, helicopter, helicopter, 0.0f,
                                                   ZMP_HIGH, reinterpret_cast<const uint8_t*>(&data), sizeof data);
    float last = helicopter->GetPosition().y;
    int falling = 0;
    // Waits up to 200 frames for the dying state to begin.
    for (int frame = 0; frame < 200 && helicopter->GetStateMachine()->IsStateActive(ZFSM_DYING) == nullptr; ++frame)
        Step();
    ASSERT_TRUE(helicopter->IsDead());
    // For at most 200 frames of dying, counts frames in which the height dropped and checks the
    // helicopter stays within 0.5 of the hit point over the ground.
    for (int frame = 0; frame < 200 && helicopter->GetStateMachine()->IsStateActive(ZFSM_DYING); ++frame) {
        Step();
        const float y = helicopter->GetPosition().y;
        falling += y < last ? 1 : 0;
        last = y;
        EXPECT_LT(std::hypot(helicopter->GetPosition().x - hit.x, helicopter->GetPosition().z - hit.z), 0.5f)
            << "it falls where it was hit";
    }
    EXPECT_EQ(helicopter->GetStateMachine()->IsStateActive(ZFSM_DYING), nullptr) << "it has landed";
    // At least 10 frames of lost height show a fall spread over time rather than one drop.
    EXPECT_GE(falling, 10);
    EXPECT_LE(last, 1.0f) << "on the ground";
    EXPECT_EQ(helicopter->GetCurrentState(), 0);
}

// A helicopter shot down over a building, over a tank or beyond the playable rectangle's edge comes down beside them
// on free ground inside the rectangle, and its wreck then stands on the ground's movement grid, where no unit walks
// into it; over open ground it comes down where it was hit. Whatever way its spin has turned it when it reaches the
// ground (on its tail, its side, its back or its nose), the wreck lies level on the ground with the heading it fell
// with, one standing on its tail or nose tipped over onto its belly.
TEST_F(VehicleMovementTest, AShotDownHelicopterComesDownOnFreeGroundInsideThePlayableRectangle) {
    // This leaves a 16-cell border outside the playable rectangle on every side.
    ZGlobal::MapRect = ZRect(16, 16, 496, 496);
    ZDynamicMap& ground = *terrain->GetDynamicMap();
    // A 10 × 10 block of static obstacles, the building, around (200.5, 200.5).
    for (int32_t z = 196; z <= 205; ++z)
        for (int32_t x = 196; x <= 205; ++x)
            ASSERT_TRUE(ground.PutStaticObstacle(x, z));
    // Index 50 keeps the tank apart from the helicopters' indexes 1 to 4.
    ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 50, 300.5f, 300.5f, {1.0f, 0.0f, 0.0f});
    tank->SetFootprint(3.0f, 5.0f);
    tank->InitialSetPO(tank->GetPosition(), tank->GetOrientation());
    // Lists every grid tile whose owner is the entity, scanning the whole map.
    const auto owned = [&ground](const ZEntity* entity) {
        std::vector<std::pair<int32_t, int32_t>> tiles;
        for (int32_t z = 0; z < ground.GetHeight(); ++z)
            for (int32_t x = 0; x < ground.GetWidth(); ++x)
                if (ZDynamicMap::IsOwner(ground.GetTileInfo(x, z), entity->GetObjID()))
                    tiles.emplace_back(x, z);
        return tiles;
    };
    // The tank's tile count is compared again at the end to show that no wreck took its ground.
    const size_t tankTiles = owned(tank).size();
    ASSERT_GT(tankTiles, 0u);
    constexpr float kQuarterTurn = 1.5707964f;
    // Stays marks the one case expected to land exactly at its hit point; Heading (−0.6, 0, 0.8)
    // is a unit vector on a diagonal.
    const struct {
        const char* Name;
        float X, Z;
        bool Stays;
        ZVector3 Heading; // level, the way it flies
        ZVector3 Tumble;  // the turn of its spin when it reaches the ground
    } cases[] = {
        {"over open ground, on its tail", 100.5f, 400.5f, true, {1.0f, 0.0f, 0.0f}, {-kQuarterTurn, 0.0f, 0.0f}},
        {"over a building, on its side", 200.5f, 200.5f, false, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, kQuarterTurn}},
        {"over a tank, on its back", 300.5f, 300.5f, false, {-0.6f, 0.0f, 0.8f}, {0.0f, 0.0f, 2.0f * kQuarterTurn}},
        {"beyond the rectangle's edge, on its nose",
         6.5f,
         250.5f,
         false,
         {0.0f, 0.0f, -1.0f},
         {kQuarterTurn, 0.0f, 0.0f}},
    };
    uint32_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* helicopter = Place(new ZAirEntity, LocalSide, index++, c.X, c.Z, {1.0f, 0.0f, 0.0f});
        helicopter->SetFootprint(4.0f, 8.0f);
        // Placed again at height 15 after the footprint is set, since Place put it at y 0.
        helicopter->InitialSetPO(ZVector3(c.X, 15.0f, c.Z), ZVector3(1.0f, 0.0f, 0.0f));
        const _ZEUnitCommandData data{0, c.X, 15.0f, c.Z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 0, 0}, helicopter, helicopter, 0.0f,
                                                       ZMP_HIGH, reinterpret_cast<const uint8_t*>(&data), sizeof data);
        // The dying state must be active after this Step, or the loop below does not run at all.
        Step();
        // The step in which the wreck reaches the ground begins with the ground above its fall height.
        bool tumbled = false;
        for (int frame = 0; frame < 200 && helicopter->GetStateMachine()->IsStateActive(ZFSM_DYING); ++frame) {
            // The tumble is applied once, on the frame whose ground lies above the fall height,
            // and sets the pose the helicopter reaches the ground with.
            if (!tumbled && terrain->GetHeight(int32_t(c.X), int32_t(c.Z)) > helicopter->GetFallHeight()) {
                tumbled = true;
                helicopter->SetOrientation(c.Heading);
                helicopter->Rotate(c.Tumble);
            }
            Step();
        }
        ASSERT_TRUE(tumbled);
        ASSERT_TRUE(helicopter->IsDead());
        ASSERT_EQ(helicopter->GetStateMachine()->IsStateActive(ZFSM_DYING), nullptr) << "it has come down";
        const ZVector3 at = helicopter->GetPosition();
        // Over open ground the wreck keeps the exact hit point; in every other case it must end
        // somewhere else.
        EXPECT_EQ(at.x == c.X && at.z == c.Z, c.Stays) << at.x << ", " << at.z;
        EXPECT_LE(at.y, 1.0f) << "on the ground";
        const ZMatrix4& pose = helicopter->GetTransformationM();
        // m[5] near 1 means the pose's second axis, printed with m[4] and m[6], points straight
        // up.
        EXPECT_NEAR(pose.m[5], 1.0f, 1e-4f)
            << "the wreck lies level, its top up: " << pose.m[4] << ", " << pose.m[5] << ", " << pose.m[6];
        const ZVector3 heading = helicopter->GetOrientation();
        // A dot product above 0.9999 allows about 0.8° between the wreck's heading and the one it
        // flew with.
        EXPECT_GT(heading.Dot(c.Heading), 0.9999f)
            << "the heading it flew with: " << heading.x << ", " << heading.y << ", " << heading.z;
        const std::vector<std::pair<int32_t, int32_t>> tiles = owned(helicopter);
        // At least 32 tiles, the area of the 4 × 8 footprint.
        EXPECT_GE(tiles.size(), 4u * 8u) << "the wreck stands on the ground's grid";
        for (const auto& [x, z] : tiles)
            EXPECT_TRUE(16 < x && x < 496 && 16 < z && z < 496) << x << ", " << z;
        // Both counts start at −1, so a call that left them unset would fail the checks below.
        int32_t obstacles = -1, others = -1;
        static_cast<void>(ground.IsObstacle(helicopter, &obstacles, &others));
        EXPECT_EQ(obstacles, 0) << "no building under it";
        EXPECT_EQ(others, 0) << "no unit under it";
        // One more second (20 frames) shows the wreck does not move.
        for (int frame = 0; frame < 20; ++frame)
            Step();
        EXPECT_EQ(helicopter->GetPosition().x, at.x) << "the wreck stays where it came down";
        EXPECT_EQ(helicopter->GetPosition().y, at.y);
    }
    EXPECT_EQ(owned(tank).size(), tankTiles);
}

TEST_F(VehicleMovementTest, ATankDestroyedWhereItStandsStaysThere) {
    ZTankEntity* tank = Place(new ZTankEntity, LocalSide, 1, 200.5f, 200.5f, {1.0f, 0.0f, 0.0f});
    // The hit point is the tank's own position; after one second (20 frames) it must still stand
    // there.
    const _ZEUnitCommandData data{0, 200.5f, 0.0f, 200.5f, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 0, 0}, tank, tank, 0.0f, ZMP_HIGH,
                                                   reinterpret_cast<const uint8_t*>(&data), sizeof data);
    for (int frame = 0; frame < 20; ++frame)
        Step();
    ASSERT_TRUE(tank->IsDead());
    EXPECT_FLOAT_EQ(tank->GetPosition().x, 200.5f);
    EXPECT_FLOAT_EQ(tank->GetPosition().z, 200.5f);
}

} // namespace

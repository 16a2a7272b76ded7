/*
 * Checks single decisions of the vehicle kinds rather than whole runs. It covers which class the
 * factory builds for each type ID and the default stats of tanks and cars, when CorrectPosition
 * starts a tank or car backing up, and how many of a bunker's weapons AttackEnemy arms. It also
 * checks that a destroyed helicopter kills those aboard and how one Move corrects an aircraft's
 * height. Movement cases give the vehicle a one-point path with PathPoint and make a single
 * 0.05-second call, so no path finder runs.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZBunkerEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

namespace {

class VehicleKindsTest : public EntitySceneTest {
protected:
    // A path of one point: the vehicle's current path point.
    static void PathPoint(ZMovableEntity* unit, int x, int z) {
        ZPath path(4);
        path.Clear();
        path.AddPoint(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
        unit->AttachPath(&path);
    }
};

TEST_F(VehicleKindsTest, TheFactoryMakesEachKindAsItsOwnClass) {
    struct Case {
        int32_t Type;
        bool (*IsKind)(ZEntity*);
    } cases[] = {
        {ENTID_CAR, [](ZEntity* e) { return dynamic_cast<ZCarEntity*>(e) != nullptr; }},
        {ENTID_TANK, [](ZEntity* e) { return dynamic_cast<ZTankEntity*>(e) != nullptr; }},
        {ENTID_AIR, [](ZEntity* e) { return dynamic_cast<ZAirEntity*>(e) != nullptr; }},
        {ENTID_BUNKER, [](ZEntity* e) { return dynamic_cast<ZBunkerEntity*>(e) != nullptr; }},
        {ENTID_WHEEL, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_STEERING_WHEEL, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_CATERPILLAR, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_CHASIS, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_DOME, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_VERTICAL_PROPELLER, [](ZEntity* e) { return e->IsControlEntity(); }},
        {ENTID_HORIZONTAL_PROPELLER, [](ZEntity* e) { return e->IsControlEntity(); }},
    };
    for (const Case& c : cases) {
        ZEntity* entity = ZEntityManager::CreateByType(c.Type);
        ASSERT_NE(entity, nullptr);
        // Each type ID must produce its own class, or a control entity for the parts, and must
        // report that same ID back.
        EXPECT_TRUE(c.IsKind(entity)) << c.Type;
        EXPECT_EQ(entity->GetEntityID(), c.Type);
        entity->Release();
    }
    // A freshly constructed tank has top speed 2, strength 10 and a maximum rotation angle of
    // float π/2.
    auto* tank = new ZTankEntity;
    EXPECT_EQ(tank->GetMaxSpeed(), 2.0f);
    EXPECT_EQ(tank->GetStrength(), 10);
    EXPECT_FLOAT_EQ(tank->GetMaxRotAngle(), 1.5707964f);
    tank->Release();
    auto* car = new ZCarEntity;
    EXPECT_EQ(car->GetStrength(), 5);
    car->Release();
}

// Facing +x from (100, 100), a point 8 behind starts reversing and a point 12 behind does not, so
// the threshold lies between those distances.
TEST_F(VehicleKindsTest, ATankBacksUpToAPointCloseBehindItAndTurnsForOneFarBehind) {
    struct Case {
        float Behind;
        bool Reverses;
    } cases[] = {{8.0f, true}, {12.0f, false}};
    uint32_t index = 1;
    for (const Case& c : cases) {
        auto* tank = AddUnit(new ZTankEntity, LocalSide, index++);
        tank->InitialSetPO(ZVector3(100.0f, 0.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
        PathPoint(tank, static_cast<int>(100.0f - c.Behind), 100);
        ZVector3 position = tank->GetPosition();
        ZVector3 direction(1.0f, 0.0f, 0.0f);
        ZVector3 target(100.0f - c.Behind, 0.0f, 100.0f);
        // position and direction are in-out arguments and are read back below.
        tank->CorrectPosition(0.05f, position, direction, target, -1.0f);
        EXPECT_EQ(tank->IsReversing(), c.Reverses) << c.Behind;
        if (c.Reverses) {
            // On the frame that reversing starts, the tank does not move, but its direction
            // already points backward along −x.
            EXPECT_EQ(position.x, 100.0f) << "it stands while it starts backing up";
            EXPECT_FLOAT_EQ(direction.x, -1.0f);
            ZVector3 ahead(130.0f, 0.0f, 100.0f);
            tank->CorrectPosition(0.05f, position, direction, ahead, 1.0f);
            EXPECT_FALSE(tank->IsReversing()) << "the way ahead again";
        }
    }
}

// From (100, 100) facing +x, a point 10 straight behind and one 5 behind and 3 aside both start
// reversing; a point 1 behind and 10 aside does not, and neither does one 10 ahead.
TEST_F(VehicleKindsTest, ACarBacksUpWhenItsWayLiesBehindIt) {
    struct Case {
        ZVector3 Target;
        bool Reverses;
    } cases[] = {
        {{90.0f, 0.0f, 100.0f}, true},
        {{95.0f, 0.0f, 103.0f}, true},
        {{99.0f, 0.0f, 110.0f}, false},
        {{110.0f, 0.0f, 100.0f}, false},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        auto* car = AddUnit(new ZCarEntity, LocalSide, index++);
        car->InitialSetPO(ZVector3(100.0f, 0.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
        PathPoint(car, static_cast<int>(c.Target.x), static_cast<int>(c.Target.z));
        ZVector3 position = car->GetPosition();
        ZVector3 direction(1.0f, 0.0f, 0.0f);
        ZVector3 target = c.Target;
        car->CorrectPosition(0.05f, position, direction, target, 0.0f);
        EXPECT_EQ(car->IsReversing(), c.Reverses) << c.Target.x << ", " << c.Target.z;
    }
}

// Each bunker holds three weapons. With capacity 4, each occupant arms one weapon in order, and an
// empty bunker arms none, so AttackEnemy returns false. With capacity 0, all three weapons are
// armed.
TEST_F(VehicleKindsTest, ABunkerFiresOneWeaponPerOccupant) {
    struct Case {
        const char* Name;
        const char16_t* Capacity;
        int Occupants;
        int Armed;
    } cases[] = {
        {"four places, one soldier", u"4", 1, 1},
        {"four places, empty", u"4", 0, 0},
        {"no places", u"0", 0, 3},
    };
    uint32_t index = 1;
    // One enemy tank 50 units east is the target for every bunker.
    auto* enemy = AddUnit(new ZTankEntity, EnemySide, index++);
    enemy->InitialSetPO(ZVector3(150.0f, 0.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
    for (const Case& c : cases) {
        auto* bunker = AddUnit(new ZBunkerEntity, LocalSide, index++);
        ASSERT_TRUE(bunker->SetProperty(u"Capacity", c.Capacity, true));
        std::vector<TestWeapon*> guns;
        for (int i = 0; i < 3; ++i) {
            guns.push_back(new TestWeapon);
            bunker->AddWeapon(guns.back());
            guns.back()->Release();
        }
        for (int i = 0; i < c.Occupants; ++i)
            bunker->ShipMe(AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, index++));
        bool noWeapons = true;
        EXPECT_EQ(bunker->AttackEnemy(enemy, noWeapons, true), c.Armed > 0) << c.Name;
        int armed = 0;
        for (size_t i = 0; i < guns.size(); ++i) {
            armed += guns[i]->HasTarget ? 1 : 0;
            if (guns[i]->HasTarget) {
                // Any weapon that is armed must be among the first c.Armed weapons added.
                EXPECT_LT(i, static_cast<size_t>(c.Armed)) << c.Name << ": the first weapons";
            }
        }
        EXPECT_EQ(armed, c.Armed) << c.Name;
    }
}

TEST_F(VehicleKindsTest, ThoseAboardADestroyedHelicopterGoDownWithIt) {
    auto* helicopter = AddUnit(new ZAirEntity, LocalSide, 1);
    ASSERT_TRUE(helicopter->SetProperty(u"Capacity", u"4", true));
    helicopter->InitialSetPO(ZVector3(100.0f, 20.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
    auto* soldier = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 2);
    helicopter->ShipMe(soldier);
    // ZEM_DESTROYED carries the hit point as its payload, here the helicopter's own position.
    const _ZEUnitCommandData hit{0, 100.0f, 20.0f, 100.0f, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 0, 0}, helicopter, helicopter, 0.0f,
                                                   ZMP_HIGH, reinterpret_cast<const uint8_t*>(&hit), sizeof hit);
    // Two zero-length message rounds, with no unit updates, must be enough for both the helicopter
    // and its passenger to die.
    ZMessageServer::GetInstance().Update(0.0f);
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_TRUE(helicopter->IsDead());
    EXPECT_TRUE(soldier->IsDead());
}

TEST_F(VehicleKindsTest, AircraftKeepAboveTheTerrainAndSinkTowardTheirCruiseHeight) {
    // A 512 × 512 height map that is flat at 0, with ground 25 high wherever x ≥ 300.
    std::vector<float> heights(512 * 512, 0.0f);
    for (int z = 0; z < 512; ++z)
        for (int x = 300; x < 512; ++x)
            heights[static_cast<size_t>(z) * 512 + static_cast<size_t>(x)] = 25.0f;
    ASSERT_EQ(ZSceneManager::GetInstance().GetMap()->LoadFromData(heights.data(), 512, 512), 0);
    // The ground is 0 at X 100.5 and 25 at X 400.5. The expected heights show a clearance of ten
    // (4 rises to 10, and 30 over ground at 25 rises to 35) and a sink of 0.03 per 0.05 s, or 0.6
    // per second, above cruise height, with no change in between. So the helicopter's cruise
    // height lies between 20 and 50, and the aeroplane's between 40 and 60.
    struct Case {
        const char* Name;
        bool Plane;
        float X;
        float Height;
        float After;
    } cases[] = {
        {"a helicopter too low", false, 100.5f, 4.0f, 10.0f},
        {"a helicopter above its cruise height", false, 100.5f, 50.0f, 49.97f},
        {"a helicopter between", false, 100.5f, 20.0f, 20.0f},
        {"a helicopter over high ground", false, 400.5f, 50.0f, 49.97f},
        {"a helicopter low over high ground", false, 400.5f, 30.0f, 35.0f},
        {"an aeroplane between", true, 100.5f, 40.0f, 40.0f},
        {"an aeroplane above its cruise height", true, 100.5f, 60.0f, 59.97f},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        auto* aircraft = AddUnit(new ZAirEntity, LocalSide, index++);
        ASSERT_TRUE(aircraft->SetProperty(u"AirPlane", c.Plane ? u"true" : u"false", true));
        aircraft->InitialSetPO(ZVector3(c.X, c.Height, 100.5f), ZVector3(1.0f, 0.0f, 0.0f));
        // The path point is the aircraft's own cell, and the single Move is checked only for its
        // height.
        PathPoint(aircraft, static_cast<int>(c.X), 100);
        aircraft->Move(0.05f);
        EXPECT_NEAR(aircraft->GetPosition().y, c.After, 1e-4f) << c.Name;
    }
}

} // namespace

/*
 * Tests tank and vehicle behaviour in a scene fixture. It covers settling on sloped ground,
 * abandonment after heavy damage and capture by a repair truck, engine smoke, which repair orders
 * a truck accepts or picks itself, guns limited by crew, asking a friend to make way, running over
 * infantry, and keeping the abandoned state through a save. Units are built with the fixture
 * helper Tank and driven either by commands sent through Post, which flushes the message server at
 * once, or by direct Update calls. Where a test's action only queues a message, the test calls the
 * server's Update(0) itself before checking the result.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

namespace {

// Time step passed to each truck Update during a repair; the repair loop allows at most 100 of
// them.
constexpr float Step = 0.1f;

// Fixture helpers that build tanks, send unit commands and read the repair state.
class VehicleTest : public EntitySceneTest {
protected:
    // A tank of that side placed at (x, z), with a body box 2 wide and 4 long.
    ZTankEntity* Tank(uint32_t side, uint32_t index, float x, float z, ZVector3 facing = {1.0f, 0.0f, 0.0f}) {
        auto* tank = AddUnit(new ZTankEntity, side, index);
        // The two corners span x from -1 to 1, y from 0 to 1.5 and z from -2 to 2, so the box is
        // also 1.5 high.
        tank->GetBoundingVolume()->AddPoint(ZVector3(-1.0f, 0.0f, -2.0f));
        tank->GetBoundingVolume()->AddPoint(ZVector3(1.0f, 1.5f, 2.0f));
        // The start is at ground height 0; the slope test moves the tank onto the surface
        // afterwards with SetPO.
        tank->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        return tank;
    }
    // Sends a command whose _ZEUnitCommandData payload names the entity 'about' by object ID and
    // position, then flushes the server so the handler has run before Post returns.
    static void Post(ZEntity* to, uint32_t code, uint32_t arg1, uint32_t arg2, const ZEntity* about) {
        // With no entity, the payload carries ID 0 and the origin.
        const ZVector3 at = about ? about->GetPosition() : ZVector3(0.0f, 0.0f, 0.0f);
        const _ZEUnitCommandData data{about ? about->GetObjID() : 0u, at.x, at.y, at.z, {}};
        // The unit sends the message to itself with no delay and high priority; the payload is the
        // raw bytes of data.
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, arg1, arg2}, to, to, 0.0f, ZMP_HIGH,
                                                       reinterpret_cast<const uint8_t*>(&data), sizeof data);
        // Update(0) delivers the queued message now, so callers can check its effect right after
        // Post.
        ZMessageServer::GetInstance().Update(0.0f);
    }
    // Whether the heal or repair state runs or waits for its turn.
    static bool RepairOrdered(ZEntity* unit) {
        ZFStateMachine& machine = *unit->GetStateMachine();
        // A heal order may queue behind another state, so the waiting list is searched before the
        // active state.
        for (const ZFSMState& waiting : machine.GetWaitingStates())
            if (waiting.GetStateID() == ZFSM_HEAL)
                return true;
        return machine.IsStateActive(ZFSM_HEAL) != nullptr;
    }
    // The game server's part of a hit: the health falls, then the damage report names the attacker.
    static void Hit(ZEntity* victim, float health, const ZEntity* attacker) {
        // Health is set before the report, so the handler reacts to the new value.
        victim->SetHealth(health);
        // The attacker is the payload's subject; arg1 and arg2 stay 0.
        Post(victim, ZEM_HIT_BY_BULLET, 0, 0, attacker);
    }
};

TEST_F(VehicleTest, ATankSettlesOnTheSlopeUnderIt) {
    // The ground rises by half a unit per unit along x.
    std::vector<float> heights(512 * 512);
    // The grid is row-major with index z * 512 + x, so the height at x = 200.5 is 100.25.
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x)
            heights[static_cast<size_t>(z) * 512 + static_cast<size_t>(x)] = 0.5f * static_cast<float>(x);
    // The test stops unless LoadFromData returns 0.
    ASSERT_EQ(ZSceneManager::GetInstance().GetMap()->LoadFromData(heights.data(), 512, 512), 0);
    // The surface y = 0.5x has normal (-0.5, 1, 0); dividing by its length sqrt(1.25) ≈ 1.118
    // gives about (-0.447, 0.894, 0).
    const ZVector3 normal = ZVector3(-0.5f, 1.0f, 0.0f).Normalized();
    // ForwardRise is the expected y of the forward axis. Up the slope, forward runs along (1, 0.5,
    // 0) / sqrt(1.25), so its y is 0.447; down the slope it is -0.447, and across the slope it is
    // 0.
    struct Case {
        const char* Name;
        ZVector3 Facing;
        float ForwardRise;
    } cases[] = {
        {"facing uphill: pitched up", {1.0f, 0.0f, 0.0f}, 0.5f / std::sqrt(1.25f)},
        {"facing downhill: pitched down", {-1.0f, 0.0f, 0.0f}, -0.5f / std::sqrt(1.25f)},
        {"facing across: rolled, not pitched", {0.0f, 0.0f, 1.0f}, 0.0f},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        // Each case adds a new tank with the next index; the earlier tanks stay in the scene.
        ZTankEntity* tank = Tank(LocalSide, index++, 200.5f, 100.5f, c.Facing);
        // The tank sits exactly on the surface, at height 0.5 * 200.5 = 100.25.
        const ZVector3 place(200.5f, 0.5f * 200.5f, 100.5f);
        tank->SetPO(place, c.Facing);
        // The tilt after only one SetPO is kept for the last check, which shows that it eases
        // toward the ground rather than snapping to it.
        const float firstRise = tank->GetOrientation().y;
        // Eighty more calls let the eased tilt settle on the ground normal.
        for (int i = 0; i < 80; ++i)
            tank->SetPO(place, c.Facing);
        // The side, up and forward axes are read from m[0..2], m[4..6] and m[8..10].
        const ZMatrix4& m = tank->GetTransformationM();
        const ZVector3 side(m.m[0], m.m[1], m.m[2]);
        const ZVector3 up(m.m[4], m.m[5], m.m[6]);
        const ZVector3 forward(m.m[8], m.m[9], m.m[10]);
        // The up axis must match the ground normal, and the forward and side axes must be
        // perpendicular to it.
        EXPECT_NEAR(up.Dot(normal), 1.0f, 1e-4f) << c.Name;
        EXPECT_NEAR(forward.y, c.ForwardRise, 1e-3f) << c.Name;
        EXPECT_NEAR(forward.Dot(up), 0.0f, 1e-4f) << c.Name;
        EXPECT_NEAR(side.Dot(up), 0.0f, 1e-4f) << c.Name;
        // The horizontal part of forward must point along the requested facing. Facing uphill,
        // forward is (0.894, 0.447, 0), so its score is 0.894, above 0.85.
        EXPECT_GT(forward.x * c.Facing.x + forward.z * c.Facing.z, 0.85f) << c.Name;
        // The height is compared exactly: the slope changes only the axes, never the position.
        EXPECT_EQ(tank->GetPosition().y, place.y) << c.Name << ": only the axes follow the ground";
        // The 1e-6 margin lets the across case, whose expected rise is 0, pass when its first rise
        // is also 0.
        EXPECT_LT(std::fabs(firstRise), std::fabs(c.ForwardRise) * 0.2f + 1e-6f)
            << c.Name << ": the kept heights ease toward the ground";
    }
}

TEST_F(VehicleTest, ABadlyDamagedTankIsAbandonedAndTheOtherSideTakesItByRepairingIt) {
    ZTankEntity* enemy = Tank(EnemySide, 1, 100.0f, 100.0f);
    auto* gun = new TestWeapon;
    enemy->AddWeapon(gun);
    // The test gives up its own reference after AddWeapon but still reads gun later through the
    // tank.
    gun->Release();
    ZTankEntity* attacker = Tank(LocalSide, 2, 130.0f, 100.0f);

    // A health of 15 leaves the tank crewed and 8 abandons it, so the threshold lies above 8 and
    // at most 15.
    Hit(enemy, 15.0f, attacker);
    EXPECT_FALSE(enemy->IsAbandoned()) << "damaged, not yet abandoned";
    Hit(enemy, 8.0f, attacker);
    ASSERT_TRUE(enemy->IsAbandoned());
    EXPECT_TRUE(enemy->IsDisabled());
    // Abandoning holds fire and drops the gun's target, but the object ID still encodes EnemySide.
    EXPECT_EQ(enemy->GetFireMode(), ZFM_HOLD_FIRE);
    EXPECT_FALSE(gun->HasTarget);
    EXPECT_EQ(SideOfObjID(enemy->GetObjID()), EnemySide);

    ZTankEntity* truck = Tank(LocalSide, 3, 104.0f, 100.0f);
    // This property value makes the truck a repair unit, as IsRepairUnit confirms.
    ASSERT_TRUE(truck->SetProperty(u"SpecialTruckType", u"-2147483648", true));
    // The heal speed must let the repair finish inside the capped loop below, since the health
    // check after the loop expects 100.
    ASSERT_TRUE(truck->SetProperty(u"HealSpeed", u"50", true));
    ASSERT_TRUE(truck->IsRepairUnit());
    // Capture replaces the object ID; the old ID is kept so the test can show it changed.
    const uint32_t before = enemy->GetObjID();
    // arg1 carries the truck's own ID and arg2 ZFSMP_ORDER; the payload names the abandoned tank.
    Post(truck, ZEM_HEAL, truck->GetObjID(), ZFSMP_ORDER, enemy);
    ASSERT_TRUE(RepairOrdered(truck));
    // The loop runs until the heal state is neither active nor waiting, and stops after 100 steps
    // in any case.
    for (int i = 0; i < 100 && RepairOrdered(truck); ++i)
        truck->Update(Step, nullptr);
    // A full repair restores 100 health, moves the tank to the truck's side, lifts every
    // disability and sets the fire mode back to fire at will.
    EXPECT_FLOAT_EQ(enemy->GetHealth(), 100.0f);
    EXPECT_NE(enemy->GetObjID(), before);
    EXPECT_EQ(SideOfObjID(enemy->GetObjID()), LocalSide);
    EXPECT_FALSE(enemy->IsAbandoned());
    EXPECT_FALSE(enemy->IsDisabled());
    EXPECT_FALSE(enemy->IsMoveDisabled());
    EXPECT_EQ(enemy->GetFireMode(), ZFM_FIRE_AT_WILL);
}

TEST_F(VehicleTest, TheEngineSmokesBelowTwentyHealthUntilRepaired) {
    ZTankEntity* tank = Tank(LocalSide, 1, 100.0f, 100.0f);
    ZTankEntity* attacker = Tank(EnemySide, 2, 130.0f, 100.0f);
    auto* smoke = new ZParticleSystem;
    auto* puffs = new ZParticleEmiter;
    // The emitter is added to the system before the test releases its own reference; puffs is
    // still read at the end.
    ASSERT_TRUE(smoke->AddEmiter(puffs));
    puffs->Release();
    ZObject* held = smoke;
    // SetProperty receives the object through the address of a ZObject pointer.
    tank->SetProperty(u"EngineSmoke", &held, true);
    smoke->Release();
    ASSERT_EQ(tank->GetEngineSmoke(), smoke);
    // At 50 health the smoke stays off and at 15 it plays, so the switch-on point lies between
    // those two values.
    Hit(tank, 50.0f, attacker);
    EXPECT_NE(smoke->GetState(), ZPS_PLAYING);
    Hit(tank, 15.0f, attacker);
    EXPECT_EQ(smoke->GetState(), ZPS_PLAYING);
    // At 15 health this local tank is still crewed.
    EXPECT_FALSE(tank->IsAbandoned());
    // Setting the health directly is enough to stop the smoke, and the check reads the emitter's
    // state, not the system's.
    tank->SetHealth(100.0f);
    EXPECT_NE(puffs->GetState(), ZPS_PLAYING) << "repaired, it stops smoking";
}

TEST_F(VehicleTest, RepairOrdersThatAreRefused) {
    ZTankEntity* truck = Tank(LocalSide, 1, 100.0f, 100.0f);
    ASSERT_TRUE(truck->SetProperty(u"SpecialTruckType", u"-2147483648", true));
    struct Case {
        const char* Name;
        int32_t Type;
        uint32_t Side;
        bool Accepted;
    } cases[] = {
        {"a damaged tank of its side", ENTID_TANK, LocalSide, true},
        {"an aircraft", ENTID_AIR, LocalSide, false},
        {"a soldier", ENTID_HUMAN, LocalSide, false},
        {"a working tank of the other side", ENTID_TANK, EnemySide, false},
    };
    uint32_t index = 2;
    for (const Case& c : cases) {
        // Each patient is a plain movable entity of the case's type, 3 units ahead of the truck at
        // half health.
        auto* patient = AddUnit(new ZMovableEntity(c.Type), c.Side, index++);
        patient->InitialSetPO(ZVector3(103.0f, 0.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
        patient->SetHealth(50.0f);
        // Stop followed by Update(0) clears the previous case's order, so each case starts with no
        // heal state.
        truck->Stop();
        truck->Update(0.0f, nullptr);
        Post(truck, ZEM_HEAL, truck->GetObjID(), ZFSMP_ORDER, patient);
        // Only the damaged tank of the truck's own side is accepted. The enemy tank at 50 health
        // is not abandoned, so it is refused.
        EXPECT_EQ(RepairOrdered(truck), c.Accepted) << c.Name;
        EXPECT_EQ(truck->GetHealTarget() == patient->GetObjID(), c.Accepted) << c.Name;
        patient->SetDead(true);
    }
    // The truck orders a repair of itself, and its heal target must not become its own ID.
    Post(truck, ZEM_HEAL, truck->GetObjID(), ZFSMP_ORDER, truck);
    EXPECT_NE(truck->GetHealTarget(), truck->GetObjID()) << "never itself";
}

TEST_F(VehicleTest, ACrewedVehicleFightsOnlyWithItsCrew) {
    // Aboard counts the crew and ArmedWeapons the guns expected to take the target. The armed guns
    // are the crew minus one, limited to the two guns: 1 → 0, 2 → 1, 3 → 2, 4 → 2.
    struct Case {
        uint32_t Aboard;
        int ArmedWeapons;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}};
    uint32_t index = 1;
    // One enemy serves as the target in every case, and index keeps counting so that every tank
    // and crew member gets its own index.
    ZTankEntity* target = Tank(EnemySide, index++, 150.0f, 150.0f);
    for (const Case& c : cases) {
        ZTankEntity* tank = Tank(LocalSide, index++, 100.0f, 150.0f);
        // A capacity of 4 lets the largest crew board.
        ASSERT_TRUE(tank->SetProperty(u"Capacity", u"4", true));
        std::vector<TestWeapon*> guns;
        for (int i = 0; i < 2; ++i) {
            guns.push_back(new TestWeapon);
            tank->AddWeapon(guns.back());
            guns.back()->Release();
        }
        std::vector<ZMovableEntity*> crew;
        for (uint32_t i = 0; i < c.Aboard; ++i) {
            crew.push_back(AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, index++));
            tank->ShipMe(crew.back());
        }
        bool noWeapons = false;
        // AttackEnemy is expected to succeed only when at least one gun is armed.
        EXPECT_EQ(tank->AttackEnemy(target, noWeapons, true), c.ArmedWeapons > 0) << c.Aboard << " aboard";
        int armed = 0;
        for (TestWeapon* gun : guns)
            armed += gun->HasTarget ? 1 : 0;
        EXPECT_EQ(armed, c.ArmedWeapons) << c.Aboard << " aboard";
        for (ZMovableEntity* member : crew)
            tank->UnShipMe(member);
    }
}

TEST_F(VehicleTest, ARepairUnitPicksTheWeakestDamagedVehicleItMayRepair) {
    ZTankEntity* truck = Tank(LocalSide, 1, 100.0f, 100.0f);
    ASSERT_TRUE(truck->SetProperty(u"SpecialTruckType", u"-2147483648", true));
    // With a viewing range of 50, the tank at x = 200, which is 100 away, is out of sight, while
    // the rest, 10 to 30 away, are in sight.
    ASSERT_TRUE(truck->SetProperty(u"ViewingRange", u"50", true));
    struct Candidate {
        int32_t Type;
        uint32_t Side;
        float X;
        float Health;
    } candidates[] = {
        {ENTID_AIR, LocalSide, 110.0f, 5.0f},    // an aircraft is never repaired
        {ENTID_HUMAN, LocalSide, 110.0f, 5.0f},  // nor a soldier
        {ENTID_TANK, LocalSide, 200.0f, 5.0f},   // out of sight
        {ENTID_TANK, EnemySide, 110.0f, 30.0f},  // the other side's, not yet beaten
        {ENTID_TANK, LocalSide, 120.0f, 40.0f},  // a candidate
        {ENTID_CAR, EnemySide, 130.0f, 9.0f},    // the weakest candidate: a beaten car of the other side
        {ENTID_TANK, NeutralSide, 115.0f, 1.0f}, // the neutral side is not searched
    };
    uint32_t index = 2;
    uint32_t expected = 0;
    for (const Candidate& c : candidates) {
        auto* unit = AddUnit(new ZMovableEntity(c.Type), c.Side, index++);
        unit->InitialSetPO(ZVector3(c.X, 0.0f, 100.0f), ZVector3(1.0f, 0.0f, 0.0f));
        unit->SetHealth(c.Health);
        // Beaten vehicles of the other side lie abandoned.
        if (c.Side == EnemySide && c.Health < ZVehicleEntity::AbandonHealth)
            unit->Disable(true);
        // The car at 9 health is the expected pick: the local tank has 40, and the only units with
        // less health are excluded from the search.
        if (c.Type == ENTID_CAR)
            expected = unit->GetObjID();
    }
    // FindToHelp(0) must report a find, and the test flushes the server before it reads the heal
    // target.
    EXPECT_TRUE(truck->FindToHelp(0.0f));
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_EQ(truck->GetHealTarget(), expected);
    truck->SetMovingMode(ZMM_STRICT);
    EXPECT_FALSE(truck->FindToHelp(0.0f)) << "not in strict moving mode";
}

// A unit that keeps the move orders it receives.
class OrderedUnit : public ZMovableEntity {
public:
    OrderedUnit() : ZMovableEntity(ENTID_HUMAN) {}
    // Records the point and sender of each move order whose payload is large enough to hold the
    // command data; every message is reported as handled.
    bool HandleMessage(ZMessagePacket* packet) override {
        if (packet && packet->Code == ZEM_MOVE && packet->PayloadSize >= sizeof(_ZEUnitCommandData)) {
            const auto* order = reinterpret_cast<const _ZEUnitCommandData*>(packet->Payload);
            Orders.emplace_back(order->X, order->Y, order->Z);
            // Arg1 is kept as the sender; the test compares it with the tank's ID.
            From = packet->Arg1;
        }
        return true;
    }
    std::vector<ZVector3> Orders;
    uint32_t From = 0;
};

TEST_F(VehicleTest, ABlockedVehicleAsksASmallerFriendToMakeWay) {
    struct Case {
        const char* Name;
        ZVector3 At;
        uint32_t Side;
        ZVector3 Expected;
        bool Asked;
    } cases[] = {
        {"straight ahead: aside by twice the width", {103.0f, 0.0f, 100.0f}, LocalSide, {103.0f, 0.0f, 104.0f}, true},
        {"off to the side: away along the line to it",
         {102.0f, 0.0f, 102.0f},
         LocalSide,
         {102.0f + 4.0f / std::sqrt(2.0f), 0.0f, 102.0f + 4.0f / std::sqrt(2.0f)},
         true},
        {"of the other side", {103.0f, 0.0f, 100.0f}, EnemySide, {}, false},
    };
    uint32_t index = 1;
    for (const Case& c : cases) {
        ZTankEntity* tank = Tank(LocalSide, index++, 100.0f, 100.0f);
        // Width 2, so the distance of 4 in the expected orders is twice the width.
        tank->SetFootprint(2.0f, 4.0f);
        auto* friendly = AddUnit(new OrderedUnit, c.Side, index++);
        friendly->InitialSetPO(c.At, ZVector3(1.0f, 0.0f, 0.0f));
        // The friend is reported as blocking the tank, which stands at its own position heading
        // along +x.
        tank->Obstacle(tank->GetPosition(), ZVector3(1.0f, 0.0f, 0.0f), friendly);
        ZMessageServer::GetInstance().Update(0.0f);
        // A friend that is asked gets exactly one move order and halts; a unit of the other side
        // gets neither.
        ASSERT_EQ(friendly->Orders.size(), c.Asked ? 1u : 0u) << c.Name;
        EXPECT_EQ(friendly->IsHalted(), c.Asked) << c.Name;
        if (c.Asked) {
            EXPECT_NEAR(friendly->Orders[0].x, c.Expected.x, 1e-4f) << c.Name;
            EXPECT_NEAR(friendly->Orders[0].z, c.Expected.z, 1e-4f) << c.Name;
            EXPECT_EQ(friendly->From, tank->GetObjID()) << c.Name;
        }
        // A second report of the same blocker must not send a new order.
        tank->Obstacle(tank->GetPosition(), ZVector3(1.0f, 0.0f, 0.0f), friendly);
        ZMessageServer::GetInstance().Update(0.0f);
        EXPECT_EQ(friendly->Orders.size(), c.Asked ? 1u : 0u) << c.Name << ": asked once";
        // In every case, even a refused one, the two reports leave the avoidance step at 2.
        EXPECT_EQ(tank->GetAvoidanceStep(), 2) << c.Name;
        friendly->SetDead(true);
        tank->SetDead(true);
    }
}

TEST_F(VehicleTest, AVehicleRunsOverTheInfantryItsFootprintMeetsButNotItsOwn) {
    ZTankEntity* tank = Tank(LocalSide, 1, 100.0f, 100.0f);
    auto* enemy = AddUnit(new ZMovableEntity(ENTID_HUMAN), EnemySide, 2);
    auto* friendly = AddUnit(new ZMovableEntity(ENTID_HUMAN), LocalSide, 3);
    auto* crate = AddUnit(new ZGeneralEntity(ENTID_GENERAL), NeutralSide, 4);
    auto* strong = AddUnit(new ZMovableEntity(ENTID_HUMAN), EnemySide, 5);
    // The crate has strength 5, the weak enemy 1, and the strong enemy the tank's own strength.
    crate->SetStrength(5);
    enemy->SetStrength(1);
    strong->SetStrength(tank->GetStrength());
    // Obstacles is a static array on ZMovableEntity; each call's third argument matches how many
    // of its entries are filled.
    ZMovableEntity::Obstacles[0] = strong;
    // Equal strength cannot be run over, so the tank is blocked and the soldier lives.
    EXPECT_FALSE(tank->IgnoreObstacle(0, 0, 1)) << "an enemy as strong as the tank blocks it";
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_FALSE(strong->IsDead());
    ZMovableEntity::Obstacles[0] = enemy;
    ZMovableEntity::Obstacles[1] = crate;
    // With the weak enemy and the crate in the way, the tank passes, and the enemy dies once the
    // queued message is delivered.
    EXPECT_TRUE(tank->IgnoreObstacle(0, 0, 2));
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_TRUE(enemy->IsDead());
    ZMovableEntity::Obstacles[0] = friendly;
    EXPECT_FALSE(tank->IgnoreObstacle(0, 0, 1)) << "its own infantry blocks it";
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_FALSE(friendly->IsDead());
    // The static slots are cleared, so the entities do not stay in them after the test.
    ZMovableEntity::Obstacles[0] = ZMovableEntity::Obstacles[1] = nullptr;
}

TEST_F(VehicleTest, AnAbandonedVehicleStaysAbandonedThroughASavegame) {
    ZTankEntity* tank = Tank(EnemySide, 1, 100.0f, 100.0f);
    ZTankEntity* attacker = Tank(LocalSide, 2, 130.0f, 100.0f);
    // A health of 5 abandons the enemy tank at once.
    Hit(tank, 5.0f, attacker);
    ASSERT_TRUE(tank->IsAbandoned());
    // The SetPO calls give the tank orientation state beyond its first placement before it is
    // saved.
    for (int i = 0; i < 5; ++i)
        tank->SetPO(tank->GetPosition(), ZVector3(1.0f, 0.0f, 0.0f));
    bool ok = false;
    // The record is the bytes that SaveStates writes through WriteRecord, and ok must come back
    // true.
    const std::vector<uint8_t> record = WriteRecord([&](void* file) { return tank->SaveStates(file); }, &ok);
    ASSERT_TRUE(ok);
    // A fresh tank of the same side loads the record and must come back abandoned, disabled and
    // holding fire.
    ZTankEntity* copy = Tank(EnemySide, 3, 100.0f, 100.0f);
    RecordStream stream(record);
    ASSERT_TRUE(copy->LoadStates(stream.Stream));
    EXPECT_TRUE(copy->IsAbandoned());
    EXPECT_TRUE(copy->IsDisabled());
    EXPECT_EQ(copy->GetFireMode(), ZFM_HOLD_FIRE);
    // Records cut short by 1 or by 13 bytes must be refused.
    for (size_t cut : {size_t(1), size_t(13)}) {
        RecordStream shortStream(std::vector<uint8_t>(record.begin(), record.end() - static_cast<long>(cut)));
        EXPECT_FALSE(copy->LoadStates(shortStream.Stream)) << cut;
    }
}

} // namespace

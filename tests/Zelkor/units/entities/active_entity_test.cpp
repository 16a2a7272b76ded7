/*
 * Exercises ZActiveEntity inside the EntitySceneTest scene. Make places a Unit on a side, and
 * Order builds a local command packet with a _ZEUnitCommandData payload and hands it straight to
 * HandleMessage. Frame runs the message server before the scene, so messages queued by one unit
 * reach others within the same frame. Unit records every message code it receives and can be armed
 * with a TestWeapon, whose recorded target shows what an order did. Cases that change
 * ZGlobal::MapRect restore it afterwards.
 */
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An active entity that keeps the messages it gets and can be given a target to heal.
class Unit : public ZActiveEntity {
public:
    // Registers the heal state so Heal can switch to it. The viewing range of 50 decides who hears
    // help calls and which enemies FindEnemy sees.
    explicit Unit(int32_t typeCode = ENTID_BUNKER) : ZActiveEntity(typeCode) {
        GetStateMachine()->AddStateDescription(ZFSM_HEAL, ZFSM_MOVE, ZFSMP_DEFAULT);
        SetProperty(u"ViewingRange", u"50", true);
    }
    bool HandleMessage(ZMessagePacket* packet) override {
        // The code is kept before the base class runs, so Codes lists refused messages too.
        if (packet)
            Codes.push_back(packet->Code);
        return ZActiveEntity::HandleMessage(packet);
    }
    void Heal(ZEntity* target) {
        SetHealTarget(target->GetObjID());
        GetStateMachine()->SetState(ZFSM_HEAL, ZFSMP_ORDER);
    }
    // The returned pointer is used after Release, so the weapon is expected to live on as the
    // unit's child for as long as the unit does.
    TestWeapon* Arm() {
        auto* weapon = new TestWeapon;
        AddChildren(weapon);
        AddWeapon(weapon);
        weapon->Release();
        return weapon;
    }
    std::vector<uint32_t> Codes;
};

// A deploy animation that keeps what it was told.
class RecordingAnimation : public ZMesh {
public:
    bool IsAnimMesh() const override { return true; }
    // Each call becomes a string, so a test can compare the exact order of starts, hides and
    // shows.
    void StartAnimation(bool reverse) override { Calls.push_back(reverse ? "backward" : "forward"); }
    void HideMesh(const char* name, D3DXFRAME*) override { Calls.push_back(std::string("hide ") + name); }
    void ShowMesh(const char* name) override { Calls.push_back(std::string("show ") + name); }
    std::vector<std::string> Calls;
};

class ActiveEntityTest : public EntitySceneTest {
protected:
    Unit* Make(uint32_t side, uint32_t index, float x, float z, int32_t typeCode = ENTID_BUNKER) {
        auto* unit = AddUnit(new Unit(typeCode), side, index);
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }
    // The payload points at a local, so it is valid only while HandleMessage runs. arg2 carries
    // the state priority in the attack tests, and at gives the point for ground attacks and hit
    // positions.
    static bool Order(ZActiveEntity* unit, uint32_t code, uint32_t arg1, uint32_t arg2, uint32_t target,
                      ZVector3 at = {}) {
        _ZEUnitCommandData data{target, at.x, at.y, at.z, {}};
        ZMessagePacket packet{};
        packet.Code = code;
        packet.Arg1 = arg1;
        packet.Arg2 = arg2;
        packet.Local = 1;
        packet.Payload = reinterpret_cast<uint8_t*>(&data);
        packet.PayloadSize = sizeof data;
        return unit->HandleMessage(&packet);
    }
    // One frame: messages first, then the scene.
    static void Frame(float dt) {
        ZMessageServer::GetInstance().Update(dt);
        ZSceneManager::GetInstance().Update(dt, false);
    }
    // A state that is not active yields 99, which matches none of the priorities the tests compare
    // against.
    static _ZFSMPRIORITY PriorityOf(ZActiveEntity* unit, uint32_t id) {
        ZFSMState* state = unit->GetStateMachine()->IsStateActive(id);
        return state ? state->GetPriority() : static_cast<_ZFSMPRIORITY>(99);
    }
};

} // namespace

TEST_F(ActiveEntityTest, CommandsOfferUnloadingOnlyWithPassengers) {
    Unit* truck = Make(LocalSide, 1, 10, 10, ENTID_CAR);
    // 4099 is 0x1003. With no passengers GetCommands reports only 0x3, and shipping one rider
    // brings 0x1000 back.
    ASSERT_TRUE(truck->SetProperty(u"AvailableCommands", u"4099", true));
    ASSERT_TRUE(truck->SetProperty(u"Capacity", u"2", true));
    EXPECT_EQ(truck->GetCommands(), 0x3u);
    Unit* rider = Make(LocalSide, 2, 10, 10, ENTID_HUMAN);
    truck->ShipMe(rider);
    EXPECT_EQ(truck->GetCommands(), 0x1003u);
    EXPECT_TRUE(truck->SupportCommand(0x1001));
    EXPECT_FALSE(truck->SupportCommand(0x1004));
    // Unloading sets the one rider down, leaving the count at zero.
    truck->ProcessCommand(ZUC_UNLOAD);
    EXPECT_EQ(truck->GetPassengersCount(), 0);
}

TEST_F(ActiveEntityTest, AttackOrdersKeepAHigherPriorityAndTargetTheWeapons) {
    Unit* gunner = Make(LocalSide, 1, 10, 10);
    TestWeapon* weapon = gunner->Arm();
    Unit* enemy = Make(EnemySide, 2, 20, 10);
    // The payload's point is all zero, so the weapon's X of 20 can only come from the enemy's
    // position at x 20.
    ASSERT_TRUE(Order(gunner, ZEM_ATTACK, 0, ZFSMP_ORDER, enemy->GetObjID()));
    EXPECT_EQ(PriorityOf(gunner, ZFSM_ATTACK), ZFSMP_ORDER);
    EXPECT_TRUE(weapon->HasTarget);
    EXPECT_TRUE(weapon->Forced);
    EXPECT_EQ(weapon->Target.Target, enemy->GetObjID());
    EXPECT_FLOAT_EQ(weapon->Target.X, 20.0f) << "the target's position replaces the payload's";

    ASSERT_TRUE(Order(gunner, ZEM_ATTACK, 0, ZFSMP_INITIATIVE, enemy->GetObjID()));
    EXPECT_EQ(PriorityOf(gunner, ZFSM_ATTACK), ZFSMP_ORDER) << "an active attack keeps its priority";

    // Holding fire clears the weapon's target and marks the running attack state to end rather
    // than removing it at once.
    gunner->SetFireMode(ZFM_HOLD_FIRE);
    EXPECT_FALSE(weapon->HasTarget);
    EXPECT_EQ(gunner->GetStateMachine()->IsStateActive(ZFSM_ATTACK)->ActiveEvent(), ZFSME_END);
    EXPECT_FALSE(Order(gunner, ZEM_MOVE, 0, ZFSMP_ORDER, 0)) << "moves belong to movable entities";
    ZMessagePacket bare{};
    bare.Code = ZEM_ATTACK;
    bare.Arg2 = ZFSMP_ORDER;
    EXPECT_FALSE(gunner->HandleMessage(&bare)) << "an attack order without its payload";
}

TEST_F(ActiveEntityTest, GroundAttacksNeedTheirCrew) {
    struct Case {
        int32_t TypeCode;
        const char16_t* Capacity;
        int Passengers;
        bool Accepted;
    } cases[] = {
        {ENTID_BUNKER, u"2", 1, true},
        {ENTID_CAR, u"3", 1, false},
        {ENTID_CAR, u"3", 2, true},
        {ENTID_BUNKER, u"0", 0, true},
    };
    // The index grows with every unit made, so no two units across the cases share an ID.
    uint32_t index = 10;
    for (const Case& c : cases) {
        Unit* carrier = Make(LocalSide, index++, 30, 30, c.TypeCode);
        ASSERT_TRUE(carrier->SetProperty(u"Capacity", c.Capacity, true));
        TestWeapon* weapon = carrier->Arm();
        for (int i = 0; i < c.Passengers; ++i)
            carrier->ShipMe(Make(LocalSide, index++, 30, 30, ENTID_HUMAN));
        // A car with capacity 3 is refused with one passenger and accepted with two. Both bunkers
        // accept: one with one of two places filled, one with no capacity at all.
        EXPECT_EQ(Order(carrier, ZEM_ATTACK, 0, ZFSMP_ORDER, 0, {40, 0, 40}), c.Accepted) << c.TypeCode;
        EXPECT_EQ(weapon->HasTarget, c.Accepted);
        EXPECT_EQ(carrier->GetStateMachine()->IsStateActive(ZFSM_ATTACK) != nullptr, c.Accepted);
    }
}

TEST_F(ActiveEntityTest, OrdersAreRefusedWhileDisabledUndeployedOrDead) {
    Unit* gun = Make(LocalSide, 1, 10, 10);
    gun->Arm();
    // While disabled the unit refuses an attack order.
    gun->Disable(true);
    EXPECT_FALSE(Order(gun, ZEM_ATTACK, 0, ZFSMP_ORDER, 0, {5, 0, 5}));
    gun->Disable(false);
    ASSERT_TRUE(gun->SetProperty(u"Deployable", u"T", true));
    ASSERT_TRUE(gun->SetProperty(u"DeployTime", u"1", true));
    // Once deployable, an undeployed unit refuses attacks until it has deployed.
    EXPECT_FALSE(Order(gun, ZEM_ATTACK, 0, ZFSMP_ORDER, 0, {5, 0, 5}));

    gun->ProcessCommand(ZUC_DEPLOY);
    EXPECT_EQ(gun->GetDeploymentStatus(), ZDS_DEPLOYING);
    // Twelve frames of 0.1 s give 1.2 s, past the DeployTime of 1, so deployment finishes. The
    // same holds for undeploying below.
    for (int i = 0; i < 12; ++i)
        Frame(0.1f);
    EXPECT_EQ(gun->GetDeploymentStatus(), ZDS_DEPLOYED);
    EXPECT_TRUE(Order(gun, ZEM_ATTACK, 0, ZFSMP_ORDER, 0, {5, 0, 5}));
    gun->ProcessCommand(ZUC_UNDEPLOY);
    EXPECT_EQ(gun->GetDeploymentStatus(), ZDS_UNDEPLOYING);
    for (int i = 0; i < 12; ++i)
        Frame(0.1f);
    EXPECT_EQ(gun->GetDeploymentStatus(), ZDS_UNDEPLOYED);

    // The payload point (1, 2, 3) becomes the last hit point, which is why its z reads 3.
    ASSERT_TRUE(Order(gun, ZEM_DESTROYED, 1, 0, EntityID(EnemySide, 9), {1, 2, 3}));
    EXPECT_TRUE(gun->IsDead());
    EXPECT_FLOAT_EQ(gun->GetHealth(), 0.0f);
    EXPECT_EQ(gun->GetCurrentState(), ZECS_DESTROYED);
    EXPECT_FLOAT_EQ(gun->GetLastHitPoint().z, 3.0f);
    // One update is needed before the dying state takes over the state machine.
    gun->Update(0.0f, nullptr);
    EXPECT_EQ(PriorityOf(gun, ZFSM_DYING), ZFSMP_DYING) << "dying displaces every other state";
    EXPECT_EQ(gun->GetStateMachine()->GetActiveStates().size(), 1u);
    EXPECT_FALSE(Order(gun, ZEM_STOP, 0, 0, 0)) << "the dead take no orders";
}

TEST_F(ActiveEntityTest, UnderFireUnitsCallForHelpOncePerFiveSeconds) {
    Unit* victim = Make(LocalSide, 1, 100, 100);
    victim->Arm();
    Unit* friendUnit = Make(LocalSide, 2, 110, 100);
    TestWeapon* friendWeapon = friendUnit->Arm();
    Unit* far = Make(LocalSide, 3, 200, 200);
    Unit* attacker = Make(EnemySide, 4, 130, 100);

    // The victim stands at (100, 100). The friend, 10 units away, is inside the viewing range of
    // 50; the far unit, about 141 away, is not.
    ASSERT_TRUE(Order(victim, ZEM_HIT_BY_BULLET, 0, 0, attacker->GetObjID()));
    EXPECT_TRUE(victim->IsUnderFire());
    EXPECT_EQ(PriorityOf(victim, ZFSM_ATTACK), ZFSMP_INITIATIVE) << "it fights back";
    // The help call is queued and reaches the friend only when the message server runs.
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_EQ(friendUnit->Codes, std::vector<uint32_t>{ZEM_HELP_ATTACKED});
    EXPECT_TRUE(far->Codes.empty()) << "beyond the viewing range";
    EXPECT_EQ(friendWeapon->Target.Target, attacker->GetObjID()) << "the friend joins the fight";

    ASSERT_TRUE(Order(victim, ZEM_HIT_BY_BULLET, 0, 0, attacker->GetObjID()));
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_EQ(friendUnit->Codes.size(), 1u) << "no second call while under fire";

    // Advancing the victim by 5.01 s carries it past the five-second gap, so the next hit calls
    // again.
    victim->Update(5.01f, nullptr);
    ASSERT_TRUE(Order(victim, ZEM_HIT_BY_BULLET, 0, 0, attacker->GetObjID()));
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_EQ(friendUnit->Codes.size(), 2u) << "past five seconds it calls again";
}

// A unit hit by an attacker beyond the playable rectangle (a strike's battery behind the lines) takes it for no enemy:
// it calls nobody to help against it and neither fires at it nor goes after it, a unit that moves as well as a
// bunker. Hit from inside the rectangle, each calls its friend, who joins the fight, and fights back.
TEST_F(ActiveEntityTest, AUnitHitFromBeyondThePlayableRectangleCallsNobodyAndLeavesTheAttackerBe) {
    const struct {
        const char* Name;
        bool Moves;
        int32_t Right; // the playable rectangle's east edge; the attacker stands at x 130
    } cases[] = {
        {"a bunker hit from inside", false, 512},
        {"a bunker hit from beyond the east edge", false, 120},
        {"a car hit from inside", true, 512},
        {"a car hit from beyond the east edge", true, 120},
    };
    // MapRect is global, so it is saved here and restored after the loop for later tests.
    const ZRect savedMapRect = ZGlobal::MapRect;
    uint32_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ZGlobal::MapRect = ZRect(0, 0, c.Right, 512);
        // The attacker always stands at x 130, so a right edge of 512 puts it inside the rectangle
        // and 120 puts it beyond.
        const bool inside = c.Right > 130;
        // index grows by three per case, so each case's units sit 60 apart in z. That is beyond
        // the viewing range of 50, so no case hears another's calls.
        const float z = 100.0f + 20.0f * float(index);
        ZActiveEntity* victim = nullptr;
        if (c.Moves) {
            victim = AddUnit(new ZMovableEntity(ENTID_CAR), LocalSide, index++);
            victim->InitialSetPO(ZVector3(100.0f, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
            ASSERT_TRUE(victim->SetProperty(u"ViewingRange", u"50", true));
        } else {
            victim = Make(LocalSide, index++, 100, z);
        }
        auto* victimWeapon = new TestWeapon;
        victim->AddChildren(victimWeapon);
        victim->AddWeapon(victimWeapon);
        victimWeapon->Release();
        Unit* friendUnit = Make(LocalSide, index++, 110, z);
        TestWeapon* friendWeapon = friendUnit->Arm();
        Unit* attacker = Make(EnemySide, index++, 130, z);

        ASSERT_TRUE(Order(victim, ZEM_HIT_BY_BULLET, 0, 0, attacker->GetObjID()));
        ZMessageServer::GetInstance().Update(0.0f);
        EXPECT_EQ(victim->IsUnderFire(), inside);
        EXPECT_EQ(victimWeapon->HasTarget, inside) << "fights back";
        EXPECT_EQ(victim->GetStateMachine()->IsStateActive(ZFSM_ATTACK) != nullptr, inside);
        const bool called = std::find(friendUnit->Codes.begin(), friendUnit->Codes.end(),
                                      uint32_t(ZEM_HELP_ATTACKED)) != friendUnit->Codes.end();
        EXPECT_EQ(called, inside) << "calls for help";
        EXPECT_EQ(friendWeapon->HasTarget, inside) << "the friend joins the fight";
        // Each unit of the case is stopped and marked dead so it takes no part in the next case.
        for (ZActiveEntity* unit :
             {victim, static_cast<ZActiveEntity*>(friendUnit), static_cast<ZActiveEntity*>(attacker)}) {
            unit->HoldFire();
            unit->SetDead(true);
        }
    }
    ZGlobal::MapRect = savedMapRect;
}

// A blast near a wreck clears it away only once it has lain its fade time, a hundred seconds of play, as a corpse lies.
TEST_F(ActiveEntityTest, WrecksGoOnlyAfterTheirFadeTime) {
    Unit* tank = Make(EnemySide, 1, 50, 50);
    // The next update starts the dying state that the wreck removal later acts on.
    ASSERT_TRUE(Order(tank, ZEM_DESTROYED, 1, 0, 0));
    tank->Update(0.0f, nullptr);
    // 200 updates of 0.5 s make up the hundred seconds of fade time.
    for (int i = 0; i < 200; ++i)
        tank->Update(0.5f, nullptr);
    ASSERT_FALSE(tank->HasToFade());
    // At exactly a hundred seconds the removal is still too early, and the dying state keeps
    // running.
    ASSERT_TRUE(Order(tank, ZEM_REMOVE_WRECK, 0, 0, 0));
    EXPECT_EQ(tank->GetStateMachine()->IsStateActive(ZFSM_DYING)->ActiveEvent(), ZFSME_RUNNING);
    tank->Update(0.5f, nullptr);
    // Half a second later the removal ends the dying state. The update after it drops the state
    // and resets the current state to 0.
    ASSERT_TRUE(Order(tank, ZEM_REMOVE_WRECK, 0, 0, 0));
    EXPECT_EQ(tank->GetStateMachine()->IsStateActive(ZFSM_DYING)->ActiveEvent(), ZFSME_END);
    tank->Update(0.01f, nullptr);
    EXPECT_EQ(tank->GetStateMachine()->IsStateActive(ZFSM_DYING), nullptr);
    EXPECT_EQ(tank->GetCurrentState(), 0);
}

TEST_F(ActiveEntityTest, RepairingAnEnemyCarCapturesIt) {
    Unit* mechanic = Make(LocalSide, 1, 60, 60, ENTID_HUMAN);
    ASSERT_TRUE(mechanic->SetProperty(u"HealSpeed", u"10", true));
    Unit* wreck = Make(EnemySide, 2, 62, 60, ENTID_CAR);
    wreck->SetHealth(85.0f);
    mechanic->Heal(wreck);
    // The loop stops as soon as the heal state ends, or after 80 frames of 0.1 s, 8 s in all.
    for (int i = 0; i < 80 && mechanic->GetStateMachine()->IsStateActive(ZFSM_HEAL); ++i)
        Frame(0.1f);
    EXPECT_FLOAT_EQ(wreck->GetHealth(), 100.0f);
    // Full health hands the car to the healer's side, and the old side is kept as the previous
    // one.
    EXPECT_EQ(SideOfObjID(wreck->GetObjID()), LocalSide);
    EXPECT_EQ(wreck->GetPreviousSide(), EnemySide);
    EXPECT_FALSE(mechanic->GoingClose());
    EXPECT_FALSE(wreck->GetShowInfo());
}

TEST_F(ActiveEntityTest, EnemySearchTakesVisibleEnemiesInRangeUnderFireAtWill) {
    struct Case {
        const char* Name;
        uint32_t FireMode;
        uint32_t EnemySideNumber;
        float EnemyX;
        bool Found;
        // The right edge of the map's playable rectangle.
        int32_t Right = 512;
    } cases[] = {
        {"in range", ZFM_FIRE_AT_WILL, EnemySide, 140, true},
        {"out of range", ZFM_FIRE_AT_WILL, EnemySide, 160, false},
        {"return fire only", ZFM_RETURN_FIRE, EnemySide, 140, false},
        {"a neutral player's unit", ZFM_FIRE_AT_WILL, NeutralSide, 140, false},
        {"beyond the playable rectangle", ZFM_FIRE_AT_WILL, EnemySide, 140, false, 130},
    };
    const ZRect savedMapRect = ZGlobal::MapRect;
    uint32_t index = 1;
    for (const Case& c : cases) {
        ZGlobal::MapRect = ZRect(0, 0, c.Right, 512);
        // At x 100 with a viewing range of 50, an enemy at x 140 is 40 away and in range, while
        // one at x 160 is 60 away and out of it. A right edge of 130 leaves the enemy at 140
        // outside the playable rectangle.
        Unit* scout = Make(LocalSide, index++, 100, 300);
        TestWeapon* weapon = scout->Arm();
        scout->SetFireMode(c.FireMode);
        Unit* enemy = Make(c.EnemySideNumber, index++, c.EnemyX, 300);
        scout->FindEnemy(0.0f);
        EXPECT_EQ(weapon->HasTarget, c.Found) << c.Name;
        EXPECT_EQ(scout->GetStateMachine()->IsStateActive(ZFSM_ATTACK) != nullptr, c.Found) << c.Name;
        // Both units are killed so later cases' searches do not pick them up.
        enemy->SetHealth(0.0f);
        enemy->SetDead(true);
        scout->SetDead(true);
    }
    ZGlobal::MapRect = savedMapRect;
}

TEST_F(ActiveEntityTest, QueuedAttacksRunInTurn) {
    Unit* gunner = Make(LocalSide, 1, 10, 10);
    TestWeapon* weapon = gunner->Arm();
    Unit* first = Make(EnemySide, 2, 20, 10);
    ZActiveEntity::ZCommand attack;
    attack.CommandKind = ZActiveEntity::ZCommand::AttackEntity;
    attack.Target = first->GetObjID();
    ZActiveEntity::ZCommand ground;
    ground.CommandKind = ZActiveEntity::ZCommand::AttackPoint;
    ground.X = 7.0f;
    ground.Z = 9.0f;
    // A default ZCommand is a move, as the final check shows.
    ZActiveEntity::ZCommand move;
    gunner->AddNewCommand(attack);
    gunner->AddNewCommand(ground);
    gunner->AddNewCommand(move);

    // Two frames pass before the first queued attack becomes an order.
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_EQ(weapon->Target.Target, first->GetObjID()) << "the queued attack became an order";
    // Killing the first target lets the queue go on to the ground attack, whose weapon target
    // carries no entity ID.
    first->SetHealth(0.0f);
    first->SetDead(true);
    for (int i = 0; i < 4; ++i)
        Frame(0.01f);
    EXPECT_EQ(weapon->Target.Target, 0u) << "then the attack on the ground";
    EXPECT_FLOAT_EQ(weapon->Target.Z, 9.0f);
    // Holding fire ends the ground attack. The move then stays queued because this unit is not a
    // movable entity.
    gunner->HoldFire();
    for (int i = 0; i < 4; ++i)
        Frame(0.01f);
    ASSERT_EQ(gunner->GetCommandQueue().size(), 1u) << "a move waits for the movable entity";
    EXPECT_EQ(gunner->GetCommandQueue().front().CommandKind, ZActiveEntity::ZCommand::Move);
}

TEST_F(ActiveEntityTest, AnAntiAircraftTruckPlaysItsDeployAnimationAndStowsItsLoadWhileDeployed) {
    Unit* truck = Make(LocalSide, 1, 10, 10, ENTID_CAR);
    // The animation sits one level below the truck, under body, yet the truck's deployment still
    // drives it.
    auto* body = new ZNode;
    auto* animation = new RecordingAnimation;
    body->AddChildren(animation);
    animation->Release();
    truck->AddChildren(body);
    body->Release();
    ASSERT_TRUE(truck->SetProperty(u"Deployable", u"T", true));
    ASSERT_TRUE(truck->SetProperty(u"DeployTime", u"1", true));
    ASSERT_TRUE(truck->SetProperty(u"SpecialTruckType", u"3", true));
    // Deploying plays the animation forward and then hides the two layers. Undeploying shows them
    // again before playing it backward.
    truck->ProcessCommand(ZUC_DEPLOY);
    for (int i = 0; i < 12; ++i)
        Frame(0.1f);
    ASSERT_EQ(truck->GetDeploymentStatus(), ZDS_DEPLOYED);
    EXPECT_EQ(animation->Calls, (std::vector<std::string>{"forward", "hide Mesh_Truck_AA_bez_tockova_Layer2",
                                                          "hide Mesh_Truck_AA_bez_tockova_Layer3"}));
    animation->Calls.clear();
    truck->ProcessCommand(ZUC_UNDEPLOY);
    for (int i = 0; i < 12; ++i)
        Frame(0.1f);
    ASSERT_EQ(truck->GetDeploymentStatus(), ZDS_UNDEPLOYED);
    EXPECT_EQ(animation->Calls, (std::vector<std::string>{"show Mesh_Truck_AA_bez_tockova_Layer2",
                                                          "show Mesh_Truck_AA_bez_tockova_Layer3", "backward"}))
        << "a truck without a dome folds at once, then undeploys";
}

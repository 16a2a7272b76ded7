// Infantry: stances and their animations, getting into and out of a vehicle, aiming and firing, bombs, healing,
// clearing mines and dying, run frame by frame on the scene's flat terrain.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "Zelkor/units/weapons/ZRocketLauncher.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float HumanStep = 0.05f;

// An animated mesh that knows a list of animation names and remembers the last one it was asked to play.
class FakeAnimMesh : public ZMesh {
public:
    explicit FakeAnimMesh(std::vector<std::u16string> names) : Names(std::move(names)) {}
    bool IsAnimMesh() const override { return true; }
    int32_t GetAnimIndex(const char16_t* name) override {
        const auto found = std::find(Names.begin(), Names.end(), std::u16string(name));
        return found == Names.end() ? -1 : static_cast<int32_t>(found - Names.begin());
    }
    int32_t TransAnimate(int32_t index, float) override {
        Played = index;
        return 0;
    }
    std::u16string PlayedName() const { return Played >= 0 ? Names[static_cast<size_t>(Played)] : u"none"; }

    std::vector<std::u16string> Names;
    int32_t Played = -1;
};

// A launcher of bombs that counts what it is asked to do.
class TestLauncher : public TestWeapon {
public:
    TestLauncher(const char16_t* name, int32_t rounds) : TestWeapon(10.0f) {
        SetName(name);
        GetMaxAmmunition() = rounds;
        GetAmmunition() = rounds;
    }
    bool Launch(ZMatrix4*, bool) override {
        ++Launches;
        return true;
    }
    void Detonate() override { ++Detonations; }
    int Launches = 0;
    int Detonations = 0;
};

class HumanTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(7);
        ZelkorGameUpdate(-1.0f);
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
        ASSERT_NE(ZSceneManager::GetInstance().GetMap(), nullptr);
    }
    void TearDown() override {
        ZLandMineManager::DeleteInstance();
        ZGameServer::DeleteInstance();
        EntitySceneTest::TearDown();
    }
    static ZHumanEntity* Soldier(uint32_t side, uint32_t index, float x, float z, ZVector3 facing = {0, 0, 1}) {
        auto* soldier = AddUnit(new ZHumanEntity, side, index);
        soldier->InitialSetPO(ZVector3(x, 0.0f, z), facing);
        return soldier;
    }
    static ZActiveEntity* Vehicle(uint32_t side, uint32_t index, float x, float z, const char16_t* capacity) {
        auto* vehicle = AddUnit(new ZActiveEntity(ENTID_CAR), side, index);
        EXPECT_TRUE(vehicle->SetProperty(u"Capacity", capacity, true));
        vehicle->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return vehicle;
    }
    static TestWeapon* Arm(ZHumanEntity* soldier, TestWeapon* weapon) {
        soldier->AddChildren(weapon);
        soldier->AddWeapon(weapon);
        weapon->Release();
        return weapon;
    }
    static void Post(ZObject* to, uint32_t code, uint32_t arg1, uint32_t arg2, uint32_t target, ZVector3 at = {}) {
        const _ZEUnitCommandData data{target, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, arg1, arg2}, to, to, 0.0f, ZMP_HIGH,
                                                       reinterpret_cast<const uint8_t*>(&data), sizeof data);
    }
    static void Frames(int count, float step = HumanStep) {
        for (int i = 0; i < count; ++i) {
            ZMessageServer::GetInstance().Update(step);
            ZSceneManager::GetInstance().Update(step, false);
        }
    }
    static ZDynamicMap& Grid() { return *ZSceneManager::GetInstance().GetMap()->GetDynamicMap(); }
    static bool OnGrid(const ZEntity* entity, int32_t x, int32_t z) {
        return ZDynamicMap::IsOwner(Grid().GetTileInfo(x, z), entity->GetObjID());
    }
    static bool Active(ZEntity* entity, uint32_t state) {
        return entity->GetStateMachine()->IsStateActive(state) != nullptr;
    }
};

TEST_F(HumanTest, AnInfantrymanBoardsAVehicleAndLeavesItOntoTheFirstFreeCellAroundIt) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(soldier->SetProperty(u"AvailableCommands", u"48", true));
    ZActiveEntity* car = Vehicle(LocalSide, 2, 105.5f, 100.5f, u"2");
    ASSERT_TRUE(OnGrid(soldier, 100, 100));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Select(soldier, false);
    ASSERT_EQ(scene.SelectedObjectCount(), 1);

    Post(soldier, ZEM_ENTER, 0, ZFSMP_ORDER, car->GetObjID());
    Frames(2);
    ASSERT_TRUE(soldier->InVehicle());
    ASSERT_EQ(scene.SelectedObjectCount(), 1);
    EXPECT_EQ(scene.GetSelectedObject(0), car) << "the vehicle is selected in the soldier's place";
    EXPECT_FALSE(soldier->IsFlagSet(ZEF_SELECTED));
    EXPECT_EQ(soldier->GetCarrier(), car);
    EXPECT_EQ(car->GetPassengersCount(), 1);
    EXPECT_EQ(car->GetFreePlaces(), 1u);
    EXPECT_EQ(soldier->GetHome(), car->GetObjID());
    EXPECT_EQ(soldier->GetPosition().x, 105.5f);
    EXPECT_FALSE(OnGrid(soldier, 100, 100)) << "off the grid while aboard";
    EXPECT_EQ(soldier->GetCommands(), static_cast<uint32_t>(ZUC_LEAVE));

    Frames(20);
    EXPECT_TRUE(soldier->InVehicle()) << "it stays aboard";

    EXPECT_TRUE(soldier->ProcessCommand(ZUC_LEAVE));
    EXPECT_FALSE(soldier->HasEntered());
    EXPECT_EQ(soldier->GetCarrier(), nullptr);
    EXPECT_EQ(car->GetPassengersCount(), 0);
    EXPECT_EQ(car->GetFreePlaces(), 2u);
    EXPECT_EQ(soldier->GetCommands(), static_cast<uint32_t>(ZUC_ENTER));
    // The car's box is its point: the ring starts at the corner (104, 99).
    EXPECT_EQ(soldier->GetPosition().x, 104.5f);
    EXPECT_EQ(soldier->GetPosition().z, 99.5f);
    EXPECT_TRUE(OnGrid(soldier, 104, 99));
    EXPECT_EQ(soldier->GetHome(), 0u);
    Frames(20);
    EXPECT_FALSE(soldier->HasEntered()) << "it stays out and does not walk back in";

    EXPECT_TRUE(soldier->ProcessCommand(ZUC_LEAVE));
    EXPECT_EQ(soldier->GetPosition().x, 104.5f) << "leaving while outside does nothing";
}

// Soldiers unloaded where the cells around their carrier are walled in, taken by a soldier or beyond the playable
// rectangle's edge step out ring after ring onto free cells inside the rectangle, each onto a cell of its own.
TEST_F(HumanTest, SoldiersLeavingACarrierStandOnDistinctFreeCellsInsideThePlayableRectangle) {
    const ZRect saved = ZGlobal::MapRect;
    ZGlobal::MapRect = ZRect(29, 8, 504, 504);
    ZActiveEntity* carrier = Vehicle(LocalSide, 1, 30.5f, 100.5f, u"6");
    // The first ring around the carrier's cell is walled in on its right and below; the cells on its left lie on the
    // rectangle's edge, and a soldier stands above it.
    for (int32_t z = 99; z <= 101; ++z)
        ASSERT_TRUE(Grid().PutStaticObstacle(31, z));
    ASSERT_TRUE(Grid().PutStaticObstacle(30, 101));
    ZHumanEntity* bystander = Soldier(LocalSide, 2, 30.5f, 99.5f);
    std::vector<ZHumanEntity*> riders;
    for (uint32_t i = 0; i < 6; ++i) {
        riders.push_back(Soldier(LocalSide, 10 + i, 40.5f + float(i), 120.5f));
        ASSERT_TRUE(riders.back()->InstantEnterObject(carrier));
    }
    ASSERT_EQ(carrier->GetPassengersCount(), 6);
    ASSERT_TRUE(carrier->EjectPassengers(true));
    std::set<std::pair<int32_t, int32_t>> cells{{30, 100}, {30, 99}};
    for (ZHumanEntity* rider : riders) {
        EXPECT_FALSE(rider->HasEntered());
        const ZVector3 at = rider->GetPosition();
        const int32_t x = int32_t(at.x), z = int32_t(at.z);
        SCOPED_TRACE(testing::Message() << x << ", " << z);
        EXPECT_TRUE(cells.insert({x, z}).second) << "a cell of its own";
        EXPECT_TRUE(29 < x && x < 504 && 8 < z && z < 504) << "inside the playable rectangle";
        EXPECT_TRUE(OnGrid(rider, x, z));
        EXPECT_FALSE(Grid().GetTileInfo(x, z) & ZTILE_FIXED_OBSTACLE);
        EXPECT_LE(std::max(std::abs(x - 30), std::abs(z - 100)), 2) << "next to the carrier";
    }
    EXPECT_TRUE(OnGrid(bystander, 30, 99));
    ZGlobal::MapRect = saved;
}

// A carrier walled in for the twelve rings that a soldier leaving it searches keeps its soldiers aboard, whether
// they are ordered out or the carrier lets all out: none is set down on a wall, from which it could never walk.
// With the twelfth ring open, the soldier steps out onto it.
TEST_F(HumanTest, SoldiersOfACarrierWalledInForTwelveRingsStayAboard) {
    const ZRect saved = ZGlobal::MapRect;
    ZGlobal::MapRect = ZRect(0, 0, 512, 512);
    const auto wallAround = [](int32_t cx, int32_t cz, int32_t rings) {
        for (int32_t z = cz - rings; z <= cz + rings; ++z)
            for (int32_t x = cx - rings; x <= cx + rings; ++x)
                if (x != cx || z != cz) {
                    ASSERT_TRUE(Grid().PutStaticObstacle(x, z));
                }
    };
    wallAround(100, 100, 12);
    ZActiveEntity* walled = Vehicle(LocalSide, 1, 100.5f, 100.5f, u"3");
    std::vector<ZHumanEntity*> riders;
    for (uint32_t i = 0; i < 2; ++i) {
        riders.push_back(Soldier(LocalSide, 10 + i, 150.5f + float(i), 150.5f));
        ASSERT_TRUE(riders.back()->InstantEnterObject(walled));
    }
    EXPECT_FALSE(riders[0]->ProcessCommand(ZUC_LEAVE)) << "the leave is refused";
    ASSERT_TRUE(walled->EjectPassengers(true));
    for (ZHumanEntity* rider : riders) {
        EXPECT_TRUE(rider->HasEntered());
        EXPECT_EQ(rider->GetCarrier(), walled);
        EXPECT_EQ(rider->GetPosition().x, 100.5f) << "not set down on a wall";
    }
    EXPECT_EQ(walled->GetPassengersCount(), 2);

    wallAround(300, 300, 11);
    ZActiveEntity* open = Vehicle(LocalSide, 2, 300.5f, 300.5f, u"3");
    ZHumanEntity* rider = Soldier(LocalSide, 20, 150.5f, 160.5f);
    ASSERT_TRUE(rider->InstantEnterObject(open));
    EXPECT_TRUE(rider->ProcessCommand(ZUC_LEAVE));
    EXPECT_FALSE(rider->HasEntered());
    const ZVector3 at = rider->GetPosition();
    EXPECT_EQ(std::max(std::abs(int32_t(at.x) - 300), std::abs(int32_t(at.z) - 300)), 12) << "on the twelfth ring";
    EXPECT_FALSE(Grid().GetTileInfo(int32_t(at.x), int32_t(at.z)) & ZTILE_FIXED_OBSTACLE);
    ZGlobal::MapRect = saved;
}

TEST_F(HumanTest, EnterOrdersThatCannotBeCarriedOutChangeNothing) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ZActiveEntity* full = Vehicle(LocalSide, 2, 103.5f, 100.5f, u"0");
    ZActiveEntity* enemy = Vehicle(EnemySide, 3, 100.5f, 103.5f, u"2");
    auto* crate = AddUnit(new ZActiveEntity(ENTID_ENTITY), LocalSide, 4);
    ASSERT_TRUE(crate->SetProperty(u"Capacity", u"2", true));
    for (ZEntity* target : std::vector<ZEntity*>{full, crate}) {
        Post(soldier, ZEM_ENTER, 0, ZFSMP_ORDER, target->GetObjID());
        Frames(1);
        EXPECT_FALSE(soldier->HasEntered());
        EXPECT_EQ(soldier->GetHome(), 0u);
    }
    Post(soldier, ZEM_ENTER, 0, ZFSMP_ORDER, enemy->GetObjID());
    Frames(1);
    EXPECT_FALSE(soldier->HasEntered()) << "another side's vehicle is not entered";
    EXPECT_EQ(soldier->GetHome(), 0u);
    EXPECT_EQ(enemy->GetPassengersCount(), 0);
}

TEST_F(HumanTest, ANeutralVehicleIsTakenOverAndAFarOneIsWalkedTo) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ZActiveEntity* neutral = Vehicle(NeutralSide, 2, 102.5f, 100.5f, u"1");
    EXPECT_TRUE(soldier->EnterObject(neutral, false));
    EXPECT_TRUE(soldier->InVehicle());
    EXPECT_EQ(SideOfObjID(neutral->GetObjID()), LocalSide);
    EXPECT_EQ(soldier->GetHome(), neutral->GetObjID());

    ZHumanEntity* walker = Soldier(LocalSide, 3, 100.5f, 150.5f);
    ZActiveEntity* far = Vehicle(LocalSide, 4, 100.5f, 180.5f, u"1");
    EXPECT_FALSE(walker->EnterObject(far, false));
    EXPECT_FALSE(walker->HasEntered());
    EXPECT_TRUE(walker->GoingClose()) << "it is on its way";
    EXPECT_TRUE(walker->InstantEnterObject(far));
    EXPECT_TRUE(walker->InVehicle());
    EXPECT_FALSE(walker->InstantEnterObject(far)) << "already inside";
}

TEST_F(HumanTest, AnAircraftIsEnteredOnlyFromMuchCloserThanAGroundVehicle) {
    // Length 1: a ground vehicle within 11 units, an aircraft within sqrt(11).
    const struct {
        int32_t Type;
        float Distance;
        bool Enters;
    } cases[] = {
        {ENTID_CAR, 10.5f, true}, {ENTID_CAR, 11.5f, false}, {ENTID_AIR, 3.0f, true}, {ENTID_AIR, 4.0f, false}};
    uint32_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type * 100 + static_cast<int>(c.Distance));
        const float z = 100.5f + 30.0f * static_cast<float>(index);
        ZHumanEntity* soldier = Soldier(LocalSide, index, 100.5f, z);
        auto* vehicle = AddUnit(new ZActiveEntity(c.Type), LocalSide, index + 1);
        index += 2;
        ASSERT_TRUE(vehicle->SetProperty(u"Capacity", u"1", true));
        const ZVector3 at = soldier->GetPosition();
        vehicle->InitialSetPO(at + ZVector3(c.Distance, 0.0f, 0.0f), ZVector3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(soldier->EnterObject(vehicle, false), c.Enters);
        EXPECT_EQ(soldier->HasEntered(), c.Enters);
    }
}

TEST_F(HumanTest, LeavingAVehicleWhoseRingIsTakenPutsTheHumanOnTheNextRingOut) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ZActiveEntity* car = Vehicle(LocalSide, 2, 105.5f, 100.5f, u"2");
    for (int32_t x = 104; x <= 106; ++x)
        for (int32_t z = 99; z <= 101; ++z)
            if (x != 105 || z != 100) {
                ASSERT_TRUE(Grid().PutStaticObstacle(x, z));
            }
    ASSERT_TRUE(soldier->InstantEnterObject(car));
    EXPECT_TRUE(soldier->ProcessCommand(ZUC_LEAVE));
    EXPECT_EQ(soldier->GetPosition().x, 103.5f);
    EXPECT_EQ(soldier->GetPosition().z, 98.5f);
    EXPECT_TRUE(OnGrid(soldier, 103, 98));
    EXPECT_FALSE(soldier->HasEntered());
}

TEST_F(HumanTest, StancesAndWeaponKindsChooseTheirAnimations) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    auto* body = new FakeAnimMesh({u"Idle01_Rifleman_Stand", u"Idle01_Rifleman_Crouch", u"Idle01_Rifleman_Lay",
                                   u"Move_Rifleman_Stand", u"Move_Lay", u"Move_Rocket_Crouch", u"Shoot_Rocket_Lay",
                                   u"Operate", u"Death01_Explosion_Stand"});
    soldier->AddChildren(body);
    body->Release();
    soldier->PropertyChanged(soldier->GetProperty(u"Meshes"));
    ZHumanAnimSet& set = soldier->GetAnimSet();
    ASSERT_EQ(set.GetPart(0), body);

    struct Case {
        uint32_t Command;
        int32_t Action;
        int32_t Kind;
        int32_t Stance;
        const char16_t* Played;
    };
    const Case cases[] = {
        {ZUC_CROUCH, ZHA_IDLE1, ZHU_RIFLEMAN, ZHS_CROUCH, u"Idle01_Rifleman_Crouch"},
        {ZUC_LIE_DOWN, ZHA_IDLE1, ZHU_RIFLEMAN, ZHS_LIE, u"Idle01_Rifleman_Lay"},
        {ZUC_LIE_DOWN, ZHA_MOVE, ZHU_RIFLEMAN, ZHS_LIE, u"Move_Lay"},
        {ZUC_STAND_UP, ZHA_MOVE, ZHU_RIFLEMAN, ZHS_STAND, u"Move_Rifleman_Stand"},
        {ZUC_CROUCH, ZHA_MOVE, ZHU_ROCKET, ZHS_CROUCH, u"Move_Rocket_Crouch"},
        {ZUC_LIE_DOWN, ZHA_SHOOT, ZHU_ROCKET, ZHS_LIE, u"Shoot_Rocket_Lay"},
        {ZUC_STAND_UP, ZHA_IDLE1, ZHU_RIFLEMAN, ZHS_STAND, u"Idle01_Rifleman_Stand"},
    };
    for (const Case& c : cases) {
        set.SetAction(c.Action);
        set.UnitType() = c.Kind;
        EXPECT_TRUE(soldier->ProcessCommand(c.Command));
        EXPECT_EQ(set.GetStance(), c.Stance);
        EXPECT_EQ(body->PlayedName(), std::u16string(c.Played));
        EXPECT_TRUE(body->GetTransformationM() == ZMatrix4()) << "no offset outside a death";
    }
    set.SetAction(ZHA_SHOOT);
    set.UnitType() = ZHU_GUNNER;
    set.Apply();
    EXPECT_EQ(body->Played, -1) << "a missing animation selects nothing";
    set.PlayOperate();
    EXPECT_EQ(body->PlayedName(), u"Operate");
    set.UnitType() = ZHU_RIFLEMAN;
    set.PlayRandomDeath(true);
    EXPECT_EQ(set.GetAction(), ZHA_DEATH_EXPLOSION1) << "only the first explosion death is there";
    EXPECT_EQ(body->PlayedName(), u"Death01_Explosion_Stand");
    EXPECT_FLOAT_EQ(body->GetTransformationM().m[13], -1.2469f) << "the death offset lowers the body";
}

TEST_F(HumanTest, TheRandomIdleUsesTheSecondIdleOnlyWhenAThirdExists) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ZHumanAnimSet& set = soldier->GetAnimSet();
    auto* twoIdles = new FakeAnimMesh({u"Idle01_Rifleman_Stand", u"Idle02_Rifleman_Stand"});
    ASSERT_TRUE(set.AddMesh(twoIdles));
    EXPECT_FALSE(set.AddMesh(twoIdles)) << "a mesh joins once";
    std::set<int32_t> drawn;
    for (int i = 0; i < 50; ++i) {
        set.PlayRandomIdle();
        drawn.insert(set.GetAction());
    }
    EXPECT_EQ(drawn, std::set<int32_t>{ZHA_IDLE1});
    twoIdles->Release();

    ZHumanEntity* other = Soldier(LocalSide, 2, 110.5f, 100.5f);
    auto* threeIdles = new FakeAnimMesh({u"Idle01_Rifleman_Stand", u"Idle02_Rifleman_Stand", u"Idle03_Rifleman_Stand"});
    ASSERT_TRUE(other->GetAnimSet().AddMesh(threeIdles));
    drawn.clear();
    for (int i = 0; i < 50; ++i) {
        other->GetAnimSet().PlayRandomIdle();
        drawn.insert(other->GetAnimSet().GetAction());
    }
    EXPECT_EQ(drawn, (std::set<int32_t>{ZHA_IDLE1, ZHA_IDLE2}));
    threeIdles->Release();
}

TEST_F(HumanTest, ASecondWeaponWaitsDisabledUntilTheSwitch) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    TestWeapon* rifle = Arm(soldier, new TestWeapon);
    auto* launcherMesh = new FakeAnimMesh({u"Idle01_Rocket_Stand"});
    auto* launcher = new TestWeapon;
    launcher->AddChildren(launcherMesh);
    launcherMesh->Release();
    Arm(soldier, launcher);
    EXPECT_TRUE(rifle->IsEnabled());
    EXPECT_FALSE(launcher->IsEnabled());
    EXPECT_EQ(soldier->GetAnimSet().GetPart(0), launcherMesh) << "the weapon's mesh joins the set";

    EXPECT_TRUE(soldier->ProcessCommand(ZUC_SWITCH_WEAPON));
    EXPECT_EQ(soldier->GetWeapon(0), launcher);
    EXPECT_TRUE(launcher->IsEnabled());
    EXPECT_FALSE(rifle->IsEnabled());
    EXPECT_EQ(soldier->GetAnimSet().GetUnitType(), ZHU_ROCKET);
    EXPECT_TRUE(soldier->ProcessCommand(ZUC_SWITCH_WEAPON));
    EXPECT_EQ(soldier->GetWeapon(0), rifle);
    EXPECT_EQ(soldier->GetAnimSet().GetUnitType(), ZHU_RIFLEMAN);
}

TEST_F(HumanTest, ARiflemanTurnsTowardItsEnemyAndFiresOnceFacingIt) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(soldier->SetProperty(u"ViewingRange", u"50", true));
    TestWeapon* rifle = Arm(soldier, new TestWeapon(60.0f));
    auto* enemy = AddUnit(new ZActiveEntity(ENTID_BUNKER), EnemySide, 1);
    enemy->InitialSetPO(ZVector3(100.5f, 0.0f, 130.5f), ZVector3(0.0f, 0.0f, 1.0f));
    enemy->FlagEnable(ZEF_VISIBLE);
    bool locked = false;
    for (int frame = 0; frame < 200 && !locked; ++frame) {
        Frames(1);
        locked = rifle->Locked;
        if (locked) {
            EXPECT_GT(frame * HumanStep, 0.3f) << "a quarter turn takes a third of a second";
        }
    }
    ASSERT_TRUE(locked);
    EXPECT_TRUE(Active(soldier, ZFSM_ATTACK));
    EXPECT_EQ(rifle->Target.Target, enemy->GetObjID());
    EXPECT_EQ(soldier->GetAnimSet().GetAction(), ZHA_SHOOT);
    const ZVector3 facing = soldier->GetOrientation().Normalized();
    EXPECT_GT(facing.z, 0.9999f);
}

TEST_F(HumanTest, ARiflemanWithAGunTurnsToAStationaryEnemyAndKillsItInFourShots) {
    ZHumanEntity* rifleman = Soldier(LocalSide, 1, 100.5f, 100.5f, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(rifleman->SetProperty(u"ViewingRange", u"60", true));
    auto* gun = dynamic_cast<ZGunEntity*>(ZEntityManager::CreateByType(ENTID_GUN));
    ASSERT_NE(gun, nullptr);
    gun->SetObjID(rifleman->GetObjID() + (1u << 24));
    for (auto [name, value] : {std::pair{u"Range", u"5 60 0"},
                               {u"Damage", u"30"},
                               {u"Radius", u"2"},
                               {u"Accuracy", u"1"},
                               {u"FireRate", u"1"},
                               {u"Ammunition", u"10"},
                               {u"AmmoRecycleTime", u"5"}})
        ASSERT_TRUE(gun->SetProperty(name, value, true));
    rifleman->AddChildren(gun);
    gun->Release();
    ASSERT_EQ(rifleman->GetWeapon(0), gun) << "the gun joins its carrier's weapons";
    auto* enemy = AddUnit(new ZActiveEntity(ENTID_BUNKER), EnemySide, 1);
    enemy->InitialSetPO(ZVector3(100.5f, 0.0f, 140.5f), ZVector3(0.0f, 0.0f, 1.0f));
    enemy->GetHitPoints() = 100;
    enemy->FlagEnable(ZEF_VISIBLE);
    for (int frame = 0; frame < 600 && !enemy->IsDead(); ++frame)
        Frames(1);
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(gun->GetAmmunition(), 6) << "30 of 100 health a shot";
    EXPECT_GT(rifleman->GetOrientation().Normalized().z, 0.9999f);
}

TEST_F(HumanTest, ATimeBombIsThrownAfterThreeSecondsAndTheOrderEndsAfterSix) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    auto* bombs = static_cast<TestLauncher*>(Arm(soldier, new TestLauncher(u"TimeBombs", 2)));
    EXPECT_EQ(soldier->GetBombLauncher(), bombs);
    EXPECT_EQ(soldier->GetWeaponsCount(), 0) << "bombs are not a hand weapon";
    Post(soldier, ZEM_BOMB, 0, ZFSMP_ORDER, 0, ZVector3(100.5f, 0.0f, 105.5f));
    Frames(2);
    ASSERT_TRUE(Active(soldier, ZFSM_BOMB));
    EXPECT_EQ(soldier->GetAnimSet().GetAction(), ZHA_BOMB);
    Frames(55);
    EXPECT_EQ(bombs->Launches, 0) << "still turning toward the target";
    Frames(10);
    EXPECT_EQ(bombs->Launches, 1);
    EXPECT_FALSE(bombs->HasTarget);
    Frames(62);
    EXPECT_FALSE(Active(soldier, ZFSM_BOMB));
    EXPECT_EQ(soldier->GetBombTimer(), 0.0f);
    EXPECT_EQ(bombs->Launches, 1);

    bombs->GetAmmunition() = 0;
    Post(soldier, ZEM_BOMB, 0, ZFSMP_ORDER, 0, ZVector3(100.5f, 0.0f, 105.5f));
    Frames(2);
    EXPECT_FALSE(Active(soldier, ZFSM_BOMB)) << "no bomb left";
}

TEST_F(HumanTest, AThrownRadioBombComesToRestAtItsAimPointWhenOrderedAtOnce) {
    // The launcher has made no rockets yet when the order comes: the fire position must still reach them.
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(soldier->SetProperty(u"AvailableCommands", u"512", true));
    auto* radio = new ZRocketLauncher;
    radio->SetName(u"RadioBomb");
    for (const auto& [name, value] : {std::pair{u"Range", u"0 10 0"},
                                      {u"Ammunition", u"1"},
                                      {u"MaxSpeed", u"6"},
                                      {u"Acceleration", u"6"},
                                      {u"TimeBomb", u"true"},
                                      {u"MaxLifeTime", u"60"}})
        ASSERT_TRUE(radio->SetProperty(name, value, true));
    soldier->AddChildren(radio);
    soldier->AddWeapon(radio);
    radio->Release();
    const ZVector3 aim(106.5f, 0.0f, 100.5f);
    Post(soldier, ZEM_BOMB, 1, ZFSMP_ORDER, 0, aim);
    Frames(200);
    ASSERT_TRUE(soldier->IsRadioBombPlaced());
    ZRocketEntity* bomb = radio->GetRocket(0);
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->IsRocketLaunched());
    EXPECT_NEAR(bomb->GetArcStartHeight(), soldier->GetFireOrigin().y, 1e-4f) << "thrown from the fire origin";
    EXPECT_NEAR(bomb->GetPosition().y, 0.0f, 1e-4f) << "resting on the ground";
    EXPECT_LT(bomb->GetPosition().Distance(aim), 2.0f);
    EXPECT_GT(bomb->GetPosition().Distance(soldier->GetPosition()), 4.0f) << "clear of the thrower";
}

TEST_F(HumanTest, ARadioBombWaitsOnTheGroundUntilItIsDetonated) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(soldier->SetProperty(u"AvailableCommands", u"768", true));
    auto* radio = static_cast<TestLauncher*>(Arm(soldier, new TestLauncher(u"RadioBomb", 1)));
    radio->AddRef();
    EXPECT_EQ(soldier->GetRadioBombLauncher(), radio);
    EXPECT_EQ(soldier->GetCommands() & ZUC_DETONATE, static_cast<uint32_t>(ZUC_DETONATE));
    EXPECT_TRUE(soldier->ProcessCommand(ZUC_DETONATE));
    EXPECT_EQ(radio->Detonations, 0) << "nothing is placed yet";

    Post(soldier, ZEM_BOMB, 1, ZFSMP_ORDER, 0, ZVector3(103.5f, 0.0f, 100.5f));
    Frames(130);
    EXPECT_FALSE(Active(soldier, ZFSM_BOMB));
    EXPECT_EQ(radio->Launches, 1);
    EXPECT_TRUE(soldier->IsRadioBombPlaced());
    EXPECT_TRUE(soldier->IsRocketLaunched());

    EXPECT_TRUE(soldier->ProcessCommand(ZUC_DETONATE));
    EXPECT_EQ(radio->Detonations, 1);
    EXPECT_FALSE(soldier->IsRadioBombPlaced());
    EXPECT_EQ(soldier->GetRadioBombLauncher(), nullptr);
    EXPECT_EQ(soldier->GetCommands() & ZUC_DETONATE, 0u);
    radio->Release();
}

TEST_F(HumanTest, AMedicHealsAWoundedComradeItFindsByItself) {
    ZHumanEntity* medic = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(medic->SetProperty(u"AvailableCommands", u"64", true));
    ASSERT_TRUE(medic->SetProperty(u"HealSpeed", u"10", true));
    ASSERT_TRUE(medic->SetProperty(u"ViewingRange", u"30", true));
    ZHumanEntity* patient = Soldier(LocalSide, 2, 104.5f, 100.5f);
    patient->SetHealth(40.0f);
    ZHumanEntity* worse = Soldier(LocalSide, 3, 150.5f, 100.5f);
    worse->SetHealth(10.0f);
    Frames(60);
    EXPECT_EQ(medic->GetHealTarget(), patient->GetObjID()) << "the one out of sight is not chosen";
    EXPECT_TRUE(Active(medic, ZFSM_HEAL));
    Frames(300);
    EXPECT_EQ(patient->GetHealth(), 100.0f);
    EXPECT_FALSE(Active(medic, ZFSM_HEAL));
    EXPECT_EQ(worse->GetHealth(), 10.0f);
}

TEST_F(HumanTest, AWoundedMedicTreatsItselfFirstAndRefusesVehicles) {
    ZHumanEntity* medic = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(medic->SetProperty(u"AvailableCommands", u"64", true));
    ASSERT_TRUE(medic->SetProperty(u"HealSpeed", u"10", true));
    ASSERT_TRUE(medic->SetProperty(u"ViewingRange", u"30", true));
    medic->SetHealth(70.0f);
    ZHumanEntity* patient = Soldier(LocalSide, 2, 104.5f, 100.5f);
    patient->SetHealth(20.0f);
    Frames(60);
    EXPECT_EQ(medic->GetHealTarget(), medic->GetObjID());

    ZHumanEntity* other = Soldier(LocalSide, 3, 120.5f, 100.5f);
    ASSERT_TRUE(other->SetProperty(u"AvailableCommands", u"64", true));
    ZActiveEntity* car = Vehicle(LocalSide, 4, 124.5f, 100.5f, u"2");
    car->SetHealth(30.0f);
    Post(other, ZEM_HEAL, 0, ZFSMP_ORDER, car->GetObjID(), car->GetPosition());
    Frames(2);
    EXPECT_FALSE(Active(other, ZFSM_HEAL));
    EXPECT_EQ(other->GetHealTarget(), 0u);
}

TEST_F(HumanTest, AMineClearerFindsANearbyMineAndClearsIt) {
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    mines.AddMine(ZLMT_ANTIPERSONNEL, 51.5f, 50.5f);
    mines.AddMine(ZLMT_ANTIPERSONNEL, 90.5f, 50.5f);
    ASSERT_EQ(mines.GetMineCount(), 2);
    ZLandMine* near = mines.GetMineIndexed(0);
    ZLandMine* far = mines.GetMineIndexed(1);
    ZHumanEntity* sapper = Soldier(LocalSide, 1, 50.5f, 50.5f);
    ASSERT_TRUE(sapper->SetProperty(u"AvailableCommands", u"2048", true));
    ASSERT_TRUE(sapper->SetProperty(u"ViewingRange", u"30", true));
    bool working = false;
    for (int frame = 0; frame < 200 && !working; ++frame) {
        Frames(1);
        working = Active(sapper, ZFSM_DEMINE);
    }
    ASSERT_TRUE(working);
    EXPECT_EQ(sapper->GetDemineTarget(), near);
    EXPECT_TRUE(near->IsVisible()) << "the mine found is marked";
    EXPECT_FALSE(far->IsVisible());
    Frames(90);
    EXPECT_FALSE(near->IsRemoved()) << "clearing takes five seconds";
    Frames(40);
    EXPECT_TRUE(near->IsRemoved());
    EXPECT_FALSE(Active(sapper, ZFSM_DEMINE));
    EXPECT_EQ(sapper->GetDemineTarget(), nullptr);
    EXPECT_FALSE(far->IsRemoved());
    EXPECT_FALSE(sapper->IsDead());
}

TEST_F(HumanTest, ADemineOrderWithoutAMineNearItsPointIsRefused) {
    ZLandMineManager::GetInstance().AddMine(ZLMT_ANTIPERSONNEL, 60.5f, 50.5f);
    ZHumanEntity* sapper = Soldier(LocalSide, 1, 50.5f, 50.5f);
    Post(sapper, ZEM_DEMINE, 0, ZFSMP_ORDER, 0, ZVector3(64.5f, 0.0f, 50.5f));
    Frames(1);
    EXPECT_FALSE(Active(sapper, ZFSM_DEMINE));
    Post(sapper, ZEM_DEMINE, 0, ZFSMP_ORDER, 0, ZVector3(60.0f, 0.0f, 51.0f));
    Frames(1);
    EXPECT_TRUE(Active(sapper, ZFSM_DEMINE));
}

// The mine an engineer is sent to lift does not go off under him, even where a slow frame carried him onto it; any
// other mine does, under him as under anyone.
TEST_F(HumanTest, TheMineAnEngineerLiftsDoesNotGoOffUnderHim) {
    ZLandMineManager& mines = ZLandMineManager::GetInstance();
    mines.AddMine(ZLMT_ANTIPERSONNEL, 60.5f, 50.5f);
    mines.AddMine(ZLMT_ANTIPERSONNEL, 80.5f, 50.5f);
    ZLandMine* lifted = mines.GetMineIndexed(0);
    ZLandMine* other = mines.GetMineIndexed(1);
    ZHumanEntity* sapper = Soldier(LocalSide, 1, 60.5f, 50.5f);
    ZHumanEntity* passer = Soldier(LocalSide, 2, 80.5f, 50.5f);
    for (ZHumanEntity* engineer : {sapper, passer})
        ASSERT_TRUE(engineer->SetProperty(u"AvailableCommands", u"2048", true));
    Post(sapper, ZEM_DEMINE, 0, ZFSMP_ORDER, 0, ZVector3(60.5f, 0.0f, 50.5f));
    Frames(1);
    ASSERT_EQ(sapper->GetDemineTarget(), lifted);
    ASSERT_EQ(lifted->TestPosition(), sapper);
    ASSERT_EQ(other->TestPosition(), passer);
    ASSERT_EQ(mines.Update(HumanStep), 0);
    EXPECT_FALSE(lifted->IsRemoved());
    EXPECT_TRUE(other->IsRemoved()) << "a mine nobody works on goes off";
    for (int frame = 0; frame < 200 && !lifted->IsRemoved(); ++frame) {
        Frames(1);
        ASSERT_EQ(mines.Update(HumanStep), 0);
    }
    EXPECT_TRUE(lifted->IsRemoved());
    EXPECT_EQ(sapper->GetDemineTarget(), nullptr);
    EXPECT_FALSE(sapper->IsDead());
}

struct DeathCase {
    uint32_t Report;
    bool Thrown;
    int32_t FirstAction;
};

class HumanDeathTest : public HumanTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(HumanDeathTest, TheBodyFallsByItsKindOfDeathAndItsCorpseFadesLater) {
    const DeathCase c = GetParam();
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 200.5f, 200.5f);
    ZActiveEntity* shooter = Vehicle(EnemySide, 2, 150.5f, 200.5f, u"0");
    const ZVector3 hit(198.5f, 0.0f, 200.5f);
    soldier->SetHealth(0.0f);
    // The game server reports the hit and the kill together.
    Post(soldier, c.Report, 0, 0, shooter->GetObjID(), hit);
    const _ZEUnitCommandData data{shooter->GetObjID(), hit.x, hit.y, hit.z, {}};
    ZSceneManager::GetInstance().KillEntity(soldier, shooter, data, true);
    Frames(2);
    ASSERT_TRUE(Active(soldier, ZFSM_DYING));
    EXPECT_TRUE(soldier->IsDead());
    EXPECT_GE(soldier->GetAnimSet().GetAction(), c.FirstAction);
    EXPECT_LE(soldier->GetAnimSet().GetAction(), c.FirstAction + 1);
    EXPECT_FALSE(OnGrid(soldier, 200, 200)) << "a corpse stands in no one's way";
    Frames(20);
    const ZVector3 at = soldier->GetPosition();
    EXPECT_EQ(at.y, 0.0f) << "it lies on the ground";
    if (c.Thrown) {
        EXPECT_GE(at.x, 200.5f + 3.0f * 0.8f - 1e-3f) << "thrown away from the blast";
        EXPECT_LE(at.x, 200.5f + 5.0f * 0.8f + 1e-3f);
    } else {
        EXPECT_EQ(at.x, 200.5f);
    }
    EXPECT_NEAR(at.z, 200.5f, 1e-4f);
    EXPECT_FALSE(soldier->HasToFade());
    Frames(100, 1.0f);
    EXPECT_TRUE(soldier->HasToFade());
}

INSTANTIATE_TEST_SUITE_P(Deaths, HumanDeathTest,
                         ::testing::Values(DeathCase{ZEM_HIT_BY_EXPLOSION, true, ZHA_DEATH_EXPLOSION1},
                                           DeathCase{ZEM_HIT_BY_BULLET, false, ZHA_DEATH_BULLET1}),
                         [](const ::testing::TestParamInfo<DeathCase>& info) {
                             return info.param.Thrown ? "Explosion" : "Bullet";
                         });

// A soldier killed by the damage rules, idle or busy with an order, lies for his fade time of play, a hundred seconds,
// counted once a frame; then his corpse fades.
TEST_F(HumanTest, AKilledSoldiersCorpseLiesForItsFadeTimeOfPlay) {
    const struct {
        const char* Doing;
        uint32_t Order;
    } cases[] = {{"idle", 0}, {"walking", ZEM_MOVE}, {"attacking", ZEM_ATTACK}, {"throwing a bomb", ZEM_BOMB}};
    uint32_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Doing);
        const float z = 100.5f + 20.0f * float(index);
        ZHumanEntity* soldier = Soldier(LocalSide, index, 100.5f, z);
        ZActiveEntity* shooter = Vehicle(EnemySide, index, 130.5f, z, u"0");
        index += 1;
        Arm(soldier, new TestWeapon);
        Arm(soldier, new TestLauncher(u"TimeBombs", 2));
        if (c.Order == ZEM_MOVE)
            Post(soldier, ZEM_MOVE, 0, ZFSMP_ORDER, 0, ZVector3(100.5f, 0.0f, z + 15.0f));
        else if (c.Order == ZEM_ATTACK)
            Post(soldier, ZEM_ATTACK, 0, ZFSMP_ORDER, shooter->GetObjID(), shooter->GetPosition());
        else if (c.Order == ZEM_BOMB)
            Post(soldier, ZEM_BOMB, 0, ZFSMP_ORDER, 0, ZVector3(100.5f, 0.0f, z + 5.0f));
        Frames(10);
        auto* gun = new RuleWeapon(ENTID_GUN, 1000.0f, 1.0f);
        gun->SetObjID(0x7000u | 23u);
        shooter->AddChildren(gun);
        gun->Release();
        const ZVector3 at = soldier->GetPosition();
        const _ZEUnitCommandData impact{0, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, gun->GetObjID(), 1}, shooter, 0.0f,
                                                        ZMP_LOW, reinterpret_cast<const uint8_t*>(&impact),
                                                        sizeof impact);
        ZMessageServer::GetInstance().Update(0.0f);
        ASSERT_TRUE(soldier->IsDead());
        constexpr float Step = 0.1f;
        int frames = 0;
        for (; frames < 2000 && !soldier->HasToFade(); ++frames)
            Frames(1, Step);
        EXPECT_GE(frames * Step, 100.0f - 1e-3f) << "lay for " << frames * Step << " seconds of play";
        EXPECT_LE(frames * Step, 101.0f) << "faded soon after its time";
    }
}

// A part of a unit that counts the frames it is drawn in.
class DrawnPart : public ZNode {
public:
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        ++Draws;
        return 0;
    }
    int Draws = 0;
};

// The fog of war hides an enemy only while he lives: a soldier's corpse and a vehicle's wreck that fell in the
// player's sight are still drawn once the player's units have gone and nobody sees them, while a living enemy beside
// them is not.
TEST_F(HumanTest, TheFogHidesALivingEnemyButNotTheCorpsesAndWrecksOfTheFallen) {
    // The fog draws sight inside the playable rectangle; both are put back when the case ends.
    struct PlayableRect {
        ZRect Saved = ZGlobal::MapRect;
        PlayableRect() { ZGlobal::MapRect = ZRect(0, 0, 512, 512); }
        ~PlayableRect() {
            ZGlobal::MapRect = Saved;
            ZFogOfWar::ResetClipRect();
        }
    } playable;
    ZHumanEntity* scout = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ASSERT_TRUE(scout->SetProperty(u"ViewingRange", u"30", true));
    ZHumanEntity* living = Soldier(EnemySide, 2, 110.5f, 96.5f);
    ZHumanEntity* fallen = Soldier(EnemySide, 3, 110.5f, 100.5f);
    ZActiveEntity* wreck = Vehicle(EnemySide, 4, 112.5f, 106.5f, u"0");
    const struct {
        const char* Name;
        ZActiveEntity* Unit;
        bool Dies;
    } cases[] = {{"living soldier", living, false}, {"fallen soldier", fallen, true}, {"wreck", wreck, true}};
    std::vector<DrawnPart*> parts;
    for (const auto& c : cases) {
        auto* part = new DrawnPart;
        ASSERT_TRUE(c.Unit->AddChildren(part));
        part->Release();
        parts.push_back(part);
    }
    ZFogOfWar& fog = *ZSceneManager::GetInstance().GetMap()->GetFOW();
    const auto cycle = [&fog] {
        for (uint32_t step = 0; step < 4; ++step)
            fog.UpdateFOW(nullptr, step);
    };
    cycle();
    for (const auto& c : cases) {
        ASSERT_TRUE(c.Unit->IsFlagSet(ZEF_VISIBLE)) << c.Name << " is seen by the scout";
        if (!c.Dies)
            continue;
        c.Unit->SetHealth(0.0f);
        const ZVector3 at = c.Unit->GetPosition();
        ZSceneManager::GetInstance().KillEntity(c.Unit, scout, _ZEUnitCommandData{0, at.x, at.y, at.z, {}}, true);
    }
    Frames(20);
    scout->InitialSetPO(ZVector3(400.5f, 0.0f, 400.5f), ZVector3(0.0f, 0.0f, 1.0f));
    // A minute of play, longer than players saw the fallen lie before they vanished.
    Frames(600, 0.1f);
    cycle();
    cycle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(cases[i].Unit->IsDead(), cases[i].Dies);
        EXPECT_FALSE(cases[i].Unit->IsFlagSet(ZEF_VISIBLE)) << "nobody sees it";
        EXPECT_FALSE(cases[i].Unit->HasToFade());
        (void)cases[i].Unit->Render(nullptr, nullptr);
        EXPECT_EQ(parts[i]->Draws, cases[i].Dies ? 1 : 0);
    }
}

TEST_F(HumanTest, AHumanShotAtLiesDownAndStandsUpAgainAfterThreeSeconds) {
    ZHumanEntity* soldier = Soldier(LocalSide, 1, 100.5f, 100.5f);
    ZActiveEntity* shooter = Vehicle(EnemySide, 2, 150.5f, 100.5f, u"0");
    Post(soldier, ZEM_HIT_BY_BULLET, 0, 0, shooter->GetObjID(), soldier->GetPosition());
    Frames(2);
    EXPECT_EQ(soldier->GetAnimSet().GetStance(), ZHS_LIE);
    EXPECT_TRUE(soldier->IsUnderFire());
    Frames(40);
    EXPECT_EQ(soldier->GetAnimSet().GetStance(), ZHS_LIE);
    Frames(40);
    EXPECT_EQ(soldier->GetAnimSet().GetStance(), ZHS_STAND);
    EXPECT_FALSE(soldier->IsReactionPending());
}

TEST_F(HumanTest, TheFactoryMakesHumansOfTheirOwnClass) {
    ZEntity* made = ZEntityManager::CreateByType(ENTID_HUMAN);
    ASSERT_NE(made, nullptr);
    auto* soldier = dynamic_cast<ZHumanEntity*>(made);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetEntityID(), ENTID_HUMAN);
    EXPECT_EQ(soldier->GetMaxRotAngle(), 4.712389f);
    EXPECT_EQ(soldier->GetFireOrigin().y, 1.6f);
    ASSERT_TRUE(soldier->SetProperty(u"UnitType", u"1", true));
    EXPECT_EQ(soldier->GetAnimSet().GetUnitType(), ZHU_GUNNER);
    ASSERT_TRUE(soldier->SetProperty(u"FireOrigin", u"0 2 0.5", true));
    EXPECT_EQ(soldier->GetFireOrigin().z, 0.5f);
    made->Release();
}

} // namespace

// Rocket launchers on active units: a ballistic rocket following its closed-form arc to the target (rising at
// least along the line to a target above it, and over a crest between), a guided
// rocket whose target leaves the scene, time bombs that rest until their time is up or they are detonated, rockets
// that pass over friends and low enemies but not through an enemy in the way, and the rockets in flight of a unit the
// fog hides.
#include "Zelkor/units/weapons/ZRocketLauncher.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kRocketStep = 0.02f;

class RocketLauncherTest : public WeaponSceneTest {
protected:
    // A bunker (or a unit of the type) of the local side at (100, 0, 100) facing +z with a launcher two units up,
    // its fire flag set.
    ZRocketLauncher* Arm(WeaponProperties properties, int32_t shooterType = ENTID_BUNKER) {
        Shooter = Unit(LocalSide, 1, shooterType, 100.0f, 100.0f);
        ZRocketLauncher* launcher = Mount<ZRocketLauncher>(Shooter, ENTID_ROCKET, properties);
        launcher->SetPosition(ZVector3(0.0f, 2.0f, 0.0f));
        launcher->SetTargetLocked(true);
        return launcher;
    }
    // A launcher of one unguided rocket that reaches 20 a second at once, launched along the orientation.
    ZRocketLauncher* ArmBallistic(const char16_t* orientation, int32_t shooterType = ENTID_BUNKER) {
        return Arm({{u"Range", u"5 100 0"},
                    {u"Damage", u"500"},
                    {u"Radius", u"3"},
                    {u"FireRate", u"0.01"},
                    {u"Ammunition", u"1"},
                    {u"AmmoRecycleTime", u"0"},
                    {u"MaxSpeed", u"20"},
                    {u"Acceleration", u"100"},
                    {u"MaxLifeTime", u"0"},
                    {u"Orientation", orientation}},
                   shooterType);
    }
    // Sets the shooter on the target and runs that many steps: the launcher's first rocket, in flight (or null).
    ZRocketEntity* LaunchAt(ZRocketLauncher* launcher, ZActiveEntity* target, int32_t steps) {
        bool noWeapons = true;
        EXPECT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
        launcher->SetTargetLocked(true);
        WeaponSceneTest::Run({Shooter}, steps, kRocketStep);
        ZRocketEntity* rocket = launcher->GetRocket(0);
        return rocket && rocket->IsRocketLaunched() ? rocket : nullptr;
    }
    // A ground point for the launcher, as an attack order on the ground gives it.
    static void AimAtPoint(ZRocketLauncher* launcher, const ZVector3& point) {
        const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
        ASSERT_TRUE(launcher->SetTarget(&order, true));
        launcher->SetTargetLocked(true);
    }
    ZActiveEntity* Shooter = nullptr;
};

TEST_F(RocketLauncherTest, ABallisticRocketFollowsItsArcAndLandsOnTheTarget) {
    ZRocketLauncher* launcher = ArmBallistic(u"0 0.5 0.8660254");
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 140.0f);
    ZActiveEntity* beyond = Unit(EnemySide, 3, ENTID_CAR, 100.0f, 147.0f);
    bool noWeapons = true;
    ASSERT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
    launcher->SetTargetLocked(true);
    WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    ASSERT_EQ(launcher->GetRocketCount(), 1);
    ZRocketEntity* rocket = launcher->GetRocket(0);
    ASSERT_TRUE(rocket->IsRocketLaunched());

    // Launched two units up at 30 degrees toward a point 40 units ahead on the ground: y(t) = a t t + b t + 2
    // with s = 0.5, c = cos 30 degrees, h = -2 and D = 40.
    const float s = 0.5f, c = std::sqrt(0.75f), h = -2.0f, d = 40.0f;
    const float a = (s * d - h * c) / (c * d * (c - d));
    const float b = (h * c * c - s * d * d) / (c * d * (c - d));
    EXPECT_NEAR(rocket->GetArcA(), a, 1e-5f);
    EXPECT_NEAR(rocket->GetArcB(), b, 1e-4f);
    EXPECT_NEAR(a * d * d + b * d + 2.0f, 0.0f, 1e-3f) << "the arc ends on the target";
    float highest = 0.0f;
    int32_t steps = 0;
    while (rocket->IsRocketLaunched() && steps < 500) {
        const ZVector3 at = rocket->GetPosition();
        const float t = std::hypot(at.x - 100.0f, at.z - 100.0f);
        EXPECT_NEAR(at.y, a * t * t + b * t + 2.0f, 0.05f) << "at " << t;
        EXPECT_NEAR(at.x, 100.0f, 1e-3f);
        highest = std::max(highest, at.y);
        WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
        ++steps;
    }
    EXPECT_FALSE(rocket->IsRocketLaunched());
    // 40 units of arc at 20 a second: about two seconds of flight.
    EXPECT_NEAR(steps * kRocketStep, 2.2f, 0.3f);
    EXPECT_GT(highest, 6.0f) << "the arc rises above the launch height";
    EXPECT_TRUE(target->IsDead()) << "the explosion lands within the blast radius of the target";
    EXPECT_FLOAT_EQ(beyond->GetHealth(), 100.0f);
    EXPECT_FALSE(launcher->HasTargetFlag()) << "no reloading: the last rocket drops the target";
    EXPECT_NEAR(rocket->GetPosition().y, 0.0f, 1e-5f) << "back at its place on the launcher";
}

// A rocket launched level at a target above the launcher rises along the straight line to it: a ridge between
// that the line clears (by 0.7) and a level launch's arc would dip into does not stop it.
TEST_F(RocketLauncherTest, ARocketFiredUpAtATargetClearsARidgeTheLineToItClears) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_NE(terrain, nullptr);
    for (int32_t x = 95; x <= 105; ++x)
        for (int32_t z = 114; z <= 116; ++z)
            ASSERT_EQ(terrain->ModifyTerrain(x, z, 3.3f), 0);
    ZRocketLauncher* launcher = ArmBallistic(u"0 0 1");
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 130.0f);
    target->SetPO(ZVector3(100.0f, 6.0f, 130.0f), ZVector3(0.0f, 0.0f, 1.0f));
    ZRocketEntity* rocket = LaunchAt(launcher, target, 1);
    ASSERT_NE(rocket, nullptr);
    for (int32_t steps = 0; rocket->IsRocketLaunched() && steps < 500; ++steps)
        WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    EXPECT_TRUE(target->IsDead()) << "the rocket reaches the target over the ridge";
}

// A rocket fired at a target above the launcher on the far side of a crest that rises over the straight line to it
// (by 1.0), as the ground before a bunker on a ridge does: the rocket is lofted over the crest and strikes the target,
// where along the line it flew into the crest and its blast fell short.
TEST_F(RocketLauncherTest, ARocketFiredUpAtATargetBeyondACrestOverTheLineToItIsLoftedOverIt) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_NE(terrain, nullptr);
    for (int32_t x = 95; x <= 105; ++x)
        for (int32_t z = 114; z <= 116; ++z)
            ASSERT_EQ(terrain->ModifyTerrain(x, z, 5.0f), 0);
    ZRocketLauncher* launcher = ArmBallistic(u"0 0 1");
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 130.0f);
    target->SetPO(ZVector3(100.0f, 6.0f, 130.0f), ZVector3(0.0f, 0.0f, 1.0f));
    ZRocketEntity* rocket = LaunchAt(launcher, target, 1);
    ASSERT_NE(rocket, nullptr);
    float highest = 0.0f;
    for (int32_t steps = 0; rocket->IsRocketLaunched() && steps < 500; ++steps) {
        const ZVector3 at = rocket->GetPosition();
        if (at.z >= 114.0f && at.z <= 116.0f)
            highest = std::max(highest, at.y);
        WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    }
    EXPECT_GT(highest, 5.0f) << "over the crest";
    EXPECT_TRUE(target->IsDead()) << "the rocket reaches the target beyond the crest";
}

// A part that counts its draws.
class DrawProbe : public ZNode {
public:
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        ++Draws;
        return 0;
    }
    int Draws = 0;
};

// A unit the fog hides draws nothing of itself but its rockets in flight.
TEST_F(RocketLauncherTest, AUnitTheFogHidesShowsOnlyItsRocketsInFlight) {
    ZRocketLauncher* launcher = ArmBallistic(u"0 0.5 0.8660254");
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 140.0f);
    bool noWeapons = true;
    ASSERT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
    launcher->SetTargetLocked(true);
    WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    ASSERT_EQ(launcher->GetRocketCount(), 1);
    ZRocketEntity* rocket = launcher->GetRocket(0);
    ASSERT_TRUE(rocket->IsRocketLaunched());
    auto* onRocket = new DrawProbe;
    auto* onUnit = new DrawProbe;
    ASSERT_TRUE(rocket->AddChildren(onRocket));
    ASSERT_TRUE(Shooter->AddChildren(onUnit));
    onRocket->Release();
    onUnit->Release();

    Shooter->FlagDisable(ZEF_VISIBLE);
    (void)Shooter->Render(nullptr, nullptr);
    EXPECT_EQ(onRocket->Draws, 1) << "the rocket in flight";
    EXPECT_EQ(onUnit->Draws, 0) << "nothing of the unit itself";
}

TEST_F(RocketLauncherTest, AGuidedRocketWhoseTargetLeavesTheSceneFliesOnToItsLastPoint) {
    ZRocketLauncher* launcher = Arm({{u"Range", u"5 100 0"},
                                     {u"Damage", u"500"},
                                     {u"Radius", u"5"},
                                     {u"FireRate", u"0.01"},
                                     {u"Ammunition", u"1"},
                                     {u"AmmoRecycleTime", u"10"},
                                     {u"MaxSpeed", u"15"},
                                     {u"Acceleration", u"5"},
                                     {u"Guided", u"true"},
                                     {u"Correction", u"2"},
                                     {u"MaxLifeTime", u"8"}});
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 120.0f, 125.0f);
    ZActiveEntity* witness = Unit(EnemySide, 3, ENTID_CAR, 121.0f, 126.0f);
    ZRocketEntity* rocket = LaunchAt(launcher, target, 10);
    ASSERT_NE(rocket, nullptr);
    ZSceneManager::GetInstance().RemoveEntity(target);
    launcher->SetTargetLocked(false);
    WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    ASSERT_TRUE(rocket->IsRocketLaunched());
    EXPECT_EQ(rocket->GetFlightTarget().Target, 0u) << "the lost target is let go";
    ZVector3 last = rocket->GetPosition();
    for (int32_t i = 0; i < 300 && rocket->IsRocketLaunched(); ++i) {
        last = rocket->GetPosition();
        WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    }
    EXPECT_FALSE(rocket->IsRocketLaunched());
    EXPECT_LT(last.Distance(ZVector3(120.0f, 0.0f, 125.0f)), 2.5f);
    EXPECT_TRUE(witness->IsDead()) << "the rocket reached the target's last place";
}

struct BombCase {
    const char* Name;
    bool Detonate;
    int32_t StepsBefore;
    int32_t StepsAfter;
};

TEST_F(RocketLauncherTest, ATimeBombRestsUntilItsTimeIsUpOrItIsDetonated) {
    const BombCase cases[] = {
        // Life 3 s: still whole after 2.9 s, gone off after 3.1 s.
        {"its time runs out", false, 145, 10},
        {"detonated once at rest", true, 70, 0},
    };
    for (const BombCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZRocketLauncher* launcher = Arm({{u"Range", u"0 30 0"},
                                         {u"Damage", u"500"},
                                         {u"Radius", u"5"},
                                         {u"FireRate", u"0.01"},
                                         {u"Ammunition", u"1"},
                                         {u"AmmoRecycleTime", u"0"},
                                         {u"MaxSpeed", u"10"},
                                         {u"Acceleration", u"10"},
                                         {u"TimeBomb", u"true"},
                                         {u"MaxLifeTime", u"3"}});
        ZActiveEntity* near = Unit(EnemySide, 2, ENTID_CAR, 104.0f, 112.0f);
        ZActiveEntity* far = Unit(EnemySide, 3, ENTID_CAR, 100.0f, 125.0f);
        AimAtPoint(launcher, ZVector3(100.0f, 0.0f, 112.0f));
        WeaponSceneTest::Run({Shooter}, c.StepsBefore, kRocketStep);
        ZRocketEntity* bomb = launcher->GetRocket(0);
        ASSERT_NE(bomb, nullptr);
        ASSERT_TRUE(bomb->IsRocketLaunched());
        EXPECT_TRUE(bomb->IsStopping());
        EXPECT_NEAR(bomb->GetPosition().y, 0.0f, 1e-4f) << "resting on the ground";
        EXPECT_LT(bomb->GetPosition().Distance(ZVector3(100.0f, 0.0f, 112.0f)), 2.0f);
        EXPECT_FLOAT_EQ(near->GetHealth(), 100.0f);
        if (c.Detonate)
            launcher->Detonate();
        WeaponSceneTest::Run({Shooter}, std::max(c.StepsAfter, 1), kRocketStep);
        EXPECT_FALSE(bomb->IsRocketLaunched());
        EXPECT_TRUE(near->IsDead()) << "within the blast radius";
        EXPECT_FLOAT_EQ(far->GetHealth(), 100.0f) << "beyond it";
        Restart();
    }
}

struct ContactCase {
    const char* Name;
    uint32_t BlockerSide;
    float BlockerTop;
    bool BlockerHit;
};

TEST_F(RocketLauncherTest, ARocketPassesOverFriendsAndLowEnemiesButNotThroughAnEnemyInTheWay) {
    // The rocket flies about two units up toward a unit 60 units ahead; a unit stands in its way at 30. The launcher
    // is a mortar, which fires over what hides its target.
    const ContactCase cases[] = {
        {"a friendly vehicle", LocalSide, 5.0f, false},
        {"an enemy vehicle below the rocket", EnemySide, 1.0f, false},
        {"an enemy vehicle taller than the rocket's height", EnemySide, 5.0f, true},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZRocketLauncher* launcher = Arm({{u"Range", u"5 100 0"},
                                         {u"Damage", u"500"},
                                         {u"Radius", u"3"},
                                         {u"FireRate", u"0.01"},
                                         {u"Ammunition", u"1"},
                                         {u"AmmoRecycleTime", u"0"},
                                         {u"MaxSpeed", u"30"},
                                         {u"Acceleration", u"30"},
                                         {u"MaxLifeTime", u"0"},
                                         {u"Mortar", u"true"}});
        ZActiveEntity* blocker = Unit(c.BlockerSide, 3, ENTID_CAR, 100.0f, 130.0f);
        const ZBoundAABB box(ZVector3(-1.0f, 0.0f, -1.0f), ZVector3(1.0f, c.BlockerTop, 1.0f));
        blocker->CopyBoundVolume(&box);
        ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 160.0f);
        bool noWeapons = true;
        ASSERT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
        launcher->SetTargetLocked(true);
        WeaponSceneTest::Run({Shooter}, 200, kRocketStep);
        ASSERT_EQ(launcher->GetRocketCount(), 1);
        EXPECT_FALSE(launcher->GetRocket(0)->IsRocketLaunched());
        EXPECT_EQ(blocker->IsDead(), c.BlockerHit);
        EXPECT_EQ(target->IsDead(), !c.BlockerHit);
        Restart();
    }
}

TEST_F(RocketLauncherTest, ASoldierFiresHisRocketOverHisSquadStandingInTheLine) {
    ZRocketLauncher* launcher = ArmBallistic(u"0 0.5 0.8660254", ENTID_HUMAN);
    // The squad stands between him and the target, where the line of sight runs at head height.
    ZActiveEntity* squad[] = {Unit(LocalSide, 4, ENTID_HUMAN, 100.0f, 131.0f),
                              Unit(LocalSide, 5, ENTID_HUMAN, 100.0f, 134.0f)};
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f, 140.0f);
    bool noWeapons = true;
    ASSERT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
    launcher->SetTargetLocked(true);
    WeaponSceneTest::Run({Shooter}, 200, kRocketStep);
    ASSERT_EQ(launcher->GetRocketCount(), 1);
    EXPECT_TRUE(target->IsDead()) << "the rocket flew over the squad to the target";
    for (ZActiveEntity* soldier : squad)
        EXPECT_FALSE(soldier->IsDead());
}

TEST_F(RocketLauncherTest, ARocketWithoutSpeedStaysWhereItWasLaunchedUntilItsLifeEnds) {
    ZRocketLauncher* launcher = Arm({{u"Range", u"5 100 0"},
                                     {u"Damage", u"1"},
                                     {u"FireRate", u"0.01"},
                                     {u"Ammunition", u"1"},
                                     {u"AmmoRecycleTime", u"0"},
                                     {u"MaxSpeed", u"0"},
                                     {u"MaxLifeTime", u"1"}});
    AimAtPoint(launcher, ZVector3(100.0f, 0.0f, 130.0f));
    WeaponSceneTest::Run({Shooter}, 1, kRocketStep);
    ZRocketEntity* rocket = launcher->GetRocket(0);
    ASSERT_NE(rocket, nullptr);
    ASSERT_TRUE(rocket->IsRocketLaunched());
    const ZVector3 launched = rocket->GetPosition();
    EXPECT_NEAR(launched.y, 2.0f, 1e-5f);
    WeaponSceneTest::Run({Shooter}, 45, kRocketStep);
    EXPECT_TRUE(rocket->IsRocketLaunched());
    EXPECT_EQ(rocket->GetPosition(), launched);
    WeaponSceneTest::Run({Shooter}, 10, kRocketStep);
    EXPECT_FALSE(rocket->IsRocketLaunched()) << "its second of life is over";
}

TEST_F(RocketLauncherTest, RocketOriginsAreThreeNumbersEachAndGoWithAClone) {
    ZRocketLauncher* launcher = Arm({{u"Ammunition", u"3"}});
    std::u16string stored;
    EXPECT_TRUE(launcher->InsertObject(u"RocketOrigins", u"1 2.5 -3", &stored, true));
    EXPECT_EQ(stored, u"1 2.5 -3");
    EXPECT_TRUE(launcher->InsertObject(u"RocketOrigins", u" -1  0 4 ", nullptr, true));
    for (const char16_t* bad : {u"1 2", u"1 2 3 4", u"a b c", u"", u"1 2 \u00e93"})
        EXPECT_FALSE(launcher->InsertObject(u"RocketOrigins", bad, nullptr, true)) << "refused";
    ASSERT_EQ(launcher->GetRocketOrigins().size(), 2u);

    ZRocketLauncher copy;
    static_cast<ZObject&>(copy) = static_cast<const ZObject&>(*launcher);
    ASSERT_EQ(copy.GetRocketOrigins().size(), 2u);
    copy.SetupRockets();
    ASSERT_EQ(copy.GetRocketCount(), 3);
    EXPECT_EQ(copy.GetRocket(0)->GetPosition(), ZVector3(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(copy.GetRocket(1)->GetPosition(), ZVector3(-1.0f, 0.0f, 4.0f));
    EXPECT_EQ(copy.GetRocket(2)->GetPosition(), ZVector3(0.0f, 0.0f, 0.0f)) << "no third origin: at the launcher";
    ZVector3 at;
    EXPECT_TRUE(copy.GetRocketPosition(1, at));
    EXPECT_FALSE(copy.GetRocketPosition(3, at));
}

} // namespace

// Guns on active units: shots at a stationary target until it dies, ranges, ammunition without reloading, the
// fire rate's counted shots, the barrel's recoil and the tracers.
#include "Zelkor/units/weapons/ZGunEntity.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a bunker with a mounted gun and orders the attack, so each test only has to step the
// scene.
class GunEntityTest : public WeaponSceneTest {
protected:
    // A bunker of the local side at (100, 0, 100) with a gun ordered at the unit; the fire flag is set, as the
    // owner's aiming would.
    ZGunEntity* Attack(ZActiveEntity* target, WeaponProperties properties) {
        // The shooter is kept in a field so that tests can pass it to Run.
        Shooter = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
        ZGunEntity* gun = Mount<ZGunEntity>(Shooter, ENTID_GUN, properties);
        bool noWeapons = true;
        // noWeapons starts true, and the attack order must succeed.
        EXPECT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
        gun->SetTargetLocked(true);
        return gun;
    }
    // Set by Attack, or directly in the tracer test, and stepped by Run.
    ZActiveEntity* Shooter = nullptr;
};

// Distance runs along +x from the shooter. Shots is the ammunition used, Health is the target's
// remaining health, and KeepsTarget says whether the gun still holds a target after 200 steps.
struct KillCase {
    const char* Name;
    float Distance;
    uint32_t Armour;
    const char16_t* Damage;
    const char16_t* Ammunition;
    const char16_t* Recycle;
    int32_t Shots;
    float Health;
    bool KeepsTarget;
};

TEST_F(GunEntityTest, AGunKillsAStationaryTargetInTheExpectedNumberOfShots) {
    // Range "5 60 0" is met only strictly inside its limits: at exactly 5 or exactly 60 the gun
    // fires nothing and keeps the target. The kill counts follow from 100 health: 100 / 30 rounds
    // up to 4 shots, and 60 - 10 = 50 takes 2.
    const KillCase cases[] = {
        // 30 of 100 health a shot: dead at the fourth, then the gun drops the target and stops.
        {"four shots of 30", 40.0f, 0, u"30", u"10", u"5", 4, 0.0f, false},
        // 60 against armour 10 takes 50 a shot.
        {"two shots through armour", 40.0f, 10, u"60", u"10", u"5", 2, 0.0f, false},
        // No reloading: two rounds, then empty and without a target.
        {"two rounds that never reload", 40.0f, 0, u"30", u"2", u"0", 2, 40.0f, false},
        {"at the maximum range", 60.0f, 0, u"30", u"10", u"5", 0, 100.0f, true},
        {"at the minimum range", 5.0f, 0, u"30", u"10", u"5", 0, 100.0f, true},
        {"beyond the maximum range", 70.0f, 0, u"30", u"10", u"5", 0, 100.0f, true},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The target stands Distance along +x from the shooter, at the same z.
        ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 100.0f + c.Distance, 100.0f, c.Armour);
        ZGunEntity* gun = Attack(target, {{u"Range", u"5 60 0"},
                                          {u"Damage", c.Damage},
                                          {u"Radius", u"2"},
                                          {u"Accuracy", u"1"},
                                          {u"FireRate", u"1"},
                                          {u"Ammunition", c.Ammunition},
                                          {u"AmmoRecycleTime", c.Recycle}});
        // The full load is read right after mounting, and the shots are counted as the drop from
        // it.
        const int32_t full = gun->GetMaxAmmunition();
        EXPECT_EQ(gun->GetAmmunition(), full) << "mounting fills the gun";
        // At the fixture's 0.05 s a step, 200 steps are 10 s, enough for the four-shot kill at one
        // shot a second.
        WeaponSceneTest::Run({Shooter, target}, 200);
        EXPECT_EQ(full - gun->GetAmmunition(), c.Shots);
        EXPECT_NEAR(target->GetHealth(), c.Health, 1e-3f);
        EXPECT_EQ(target->IsDead(), c.Health == 0.0f);
        EXPECT_EQ(gun->HasTargetFlag(), c.KeepsTarget);
        // The gun counts as in range exactly in the cases that fired.
        EXPECT_EQ(gun->IsInRange(), c.Shots > 0);
        // Restart clears the scene, so the next case builds new units.
        Restart();
    }
}

// Green and Blue are the expected tracer colour bytes; red is expected to be 0xFF.
struct TracerCase {
    const char* Name;
    uint32_t ShooterSide;
    int32_t ShooterType;
    int32_t TypeCode;
    int32_t TargetType;
    int32_t Tracers;
    uint8_t Green, Blue;
};

TEST_F(GunEntityTest, AShotKicksTheBarrelBackAndDrawsATracerFromTheMuzzle) {
    const TracerCase cases[] = {
        {"a gun of the local side", LocalSide, ENTID_BUNKER, ENTID_GUN, ENTID_CAR, 1, 0xE0, 0x30},
        {"a gun of the enemy", EnemySide, ENTID_BUNKER, ENTID_GUN, ENTID_CAR, 1, 0x60, 0x20},
        {"a cannon draws none", LocalSide, ENTID_BUNKER, ENTID_CANNON, ENTID_CAR, 0, 0, 0},
        {"a soldier's gun at an aircraft draws none", LocalSide, ENTID_HUMAN, ENTID_GUN, ENTID_AIR, 0, 0, 0},
        {"a bunker's gun at an aircraft", LocalSide, ENTID_BUNKER, ENTID_GUN, ENTID_AIR, 1, 0xE0, 0x30},
    };
    for (const TracerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Shooter = Unit(c.ShooterSide, 1, c.ShooterType, 100.0f, 100.0f);
        // The target stands 40 ahead along +z, on the neutral side.
        ZActiveEntity* target = Unit(NeutralSide, 2, c.TargetType, 100.0f, 140.0f);
        auto* gun = Mount<ZGunEntity>(Shooter, c.TypeCode,
                                      {{u"Range", u"0 60 0"},
                                       {u"CanAttackAir", u"true"},
                                       {u"Accuracy", u"1"},
                                       {u"FireRate", u"0.52"},
                                       {u"Ammunition", u"5"},
                                       {u"AmmoRecycleTime", u"5"},
                                       {u"Recoil", u"2"}});
        // The gun sits 2 up and 1 forward on the shooter, and the recoil is measured from z = 1.
        gun->SetPosition(ZVector3(0.0f, 2.0f, 1.0f));
        bool noWeapons = true;
        ASSERT_TRUE(Shooter->AttackEnemy(target, noWeapons, true));
        gun->SetTargetLocked(true);
        // The fire timer passes 0.52 in the eleventh step of 0.05: the shot goes in the twelfth update.
        WeaponSceneTest::Run({Shooter}, 11);
        EXPECT_EQ(gun->GetAmmunition(), 5);
        WeaponSceneTest::Run({Shooter}, 1);
        ASSERT_EQ(gun->GetAmmunition(), 4);
        EXPECT_TRUE(gun->IsRecoiling());
        // A recoil of 2 scaled by 0.25 pulls the barrel back 0.5, from z 1 to 0.5.
        EXPECT_NEAR(gun->GetPosition().z, 1.0f - 2.0f * 0.25f, 1e-4f) << "fully kicked back at 0.05 s";
        EXPECT_FLOAT_EQ(gun->GetPosition().y, 2.0f);
        ZTracerManager& tracers = ZSceneManager::GetInstance().GetTracerManager();
        // The cases without a tracer are the cannon and the soldier's gun at an aircraft.
        ASSERT_EQ(tracers.GetUsedSlots(), c.Tracers);
        if (c.Tracers) {
            const ZTracer* tracer = tracers.GetTracer(0);
            ASSERT_NE(tracer, nullptr);
            EXPECT_EQ(tracer->Colour[0], 0xFF);
            EXPECT_EQ(tracer->Colour[1], c.Green);
            EXPECT_EQ(tracer->Colour[2], c.Blue);
            // The tracer starts at the shooter's x of 100, near the gun's height of 2, and points
            // along +z toward the target.
            EXPECT_NEAR(tracer->Start.x, 100.0f, 1e-3f);
            EXPECT_NEAR(tracer->Start.y, 2.0f, 0.1f);
            EXPECT_NEAR(tracer->Direction.z, 1.0f, 0.01f);
            EXPECT_GT(gun->GetTracerCoolDown(), 0.0f);
        }
        // Nine more steps, 0.45 s, bring the barrel back to rest.
        WeaponSceneTest::Run({Shooter}, 9);
        EXPECT_FALSE(gun->IsRecoiling());
        EXPECT_FLOAT_EQ(gun->GetPosition().z, 1.0f) << "back at rest";
        Restart();
    }
}

// BlockerDestroyed marks the blocker dead before the shooting. Shots is the ammunition used and
// BlockerHealth the blocker's health afterwards.
struct BlockerCase {
    const char* Name;
    uint32_t BlockerSide;
    bool BlockerDestroyed;
    int32_t Shots;
    float BlockerHealth;
};

TEST_F(GunEntityTest, AUnitInTheLineOfFireTakesTheShotsUnlessItIsAnOwnUnitOrNeutral) {
    // The target stands 40 units ahead, the blocker halfway; two shots go in 60 steps of 0.05 s. The blocker is a
    // bunker: a shot from anything but a soldier passes over soldiers, cars, tanks and cannons, not over a bunker.
    const BlockerCase cases[] = {
        {"an own unit", LocalSide, false, 0, 100.0f},
        {"a destroyed own unit", LocalSide, true, 2, 100.0f},
        {"an enemy", EnemySide, false, 2, 40.0f},
        {"a neutral unit", NeutralSide, false, 0, 100.0f},
    };
    for (const BlockerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The blocker stands at x 120, halfway to the target at x 140.
        ZActiveEntity* blocker = Unit(c.BlockerSide, 3, ENTID_BUNKER, 120.0f, 100.0f);
        blocker->SetDead(c.BlockerDestroyed);
        ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 140.0f, 100.0f);
        ZGunEntity* gun = Attack(target, {{u"Range", u"5 60 0"},
                                          {u"Damage", u"30"},
                                          {u"Radius", u"2"},
                                          {u"Accuracy", u"1"},
                                          {u"FireRate", u"1"},
                                          {u"Ammunition", u"10"},
                                          {u"AmmoRecycleTime", u"5"}});
        WeaponSceneTest::Run({Shooter, target}, 60);
        EXPECT_EQ(gun->GetMaxAmmunition() - gun->GetAmmunition(), c.Shots);
        // The target is never visible past the blocker.
        EXPECT_FALSE(gun->IsTargetVisible());
        // The enemy bunker takes both 30-point shots: 100 - 60 = 40. In the destroyed case the two
        // shots land on neither unit.
        EXPECT_NEAR(blocker->GetHealth(), c.BlockerHealth, 1e-3f);
        EXPECT_NEAR(target->GetHealth(), 100.0f, 1e-3f) << "the blocker covers the target";
        Restart();
    }
}

} // namespace

// What every weapon does: which targets it can attack, how it takes and keeps them, and how it leads and scatters
// its shots.
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Adds nothing to WeaponSceneTest. Each test builds its units with Unit and Mount, advances them
// with Run, and calls Restart between table cases so that every case starts from an empty scene.
class WeaponEntityTest : public WeaponSceneTest {};

// Point is the aim before leading. Distance is passed to CalcTargetPos, where 0 lets the weapon
// measure from its owner. An empty Velocity is passed as a null pointer. Led and DistanceUsed are
// the point and the return value the case expects.
struct LeadCase {
    const char* Name;
    int32_t TypeCode;
    ZVector3 Point;
    float Distance;
    std::optional<ZVector3> Velocity;
    ZVector3 Led;
    float DistanceUsed;
};

// Worked numbers. From (100, 0, 100) to (130, 0, 140) is 50 units, so a flight lasts 0.5 s and
// velocity (10, 5, -4) moves the point by (5, 0, -2): the vertical speed is ignored. A target at
// 400 a second moves it 200 with no cap. A given distance of 200 replaces the measured one. A
// distance of 0 leaves the point as it is.
TEST_F(WeaponEntityTest, LeadingMovesThePointByTheFlightAndNeverDividesByZero) {
    // The owner stands at (100, 0, 100); guns fly 100 units a second.
    const LeadCase cases[] = {
        {"a stationary target", ENTID_GUN, {130, 0, 140}, 0.0f, std::nullopt, {130, 0, 140}, 50.0f},
        {"a crossing target", ENTID_GUN, {130, 0, 140}, 0.0f, ZVector3(10, 5, -4), {135, 0, 138}, 50.0f},
        {"a target faster than the bullet", ENTID_GUN, {130, 0, 140}, 0.0f, ZVector3(400, 0, 0), {330, 0, 140}, 50.0f},
        {"a given distance", ENTID_CANNON, {130, 0, 140}, 200.0f, ZVector3(10, 0, 0), {150, 0, 140}, 200.0f},
        {"a target at the owner", ENTID_GUN, {100, 0, 100}, 0.0f, ZVector3(10, 0, 10), {100, 0, 100}, 0.0f},
        {"straight above the owner", ENTID_GUN, {100, 30, 100}, 0.0f, std::nullopt, {100, 30, 100}, 30.0f},
        // No projectile speed (a weapon that is neither gun nor launcher): no leading at all.
        {"no projectile speed", ENTID_DOME, {130, 0, 140}, 0.0f, ZVector3(10, 0, 0), {130, 0, 140}, 50.0f},
    };
    for (const LeadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
        // A bare weapon of the case's type code, so that the dome case gets a weapon with no
        // projectile speed. Accuracy 1 keeps scatter from moving the point, so the expected points
        // hold to 1e-3.
        auto* weapon = new ZWeaponEntity(c.TypeCode);
        weapon->SetProperty(u"Accuracy", u"1", true);
        owner->AddChildren(weapon);
        weapon->Release();
        ZVector3 point = c.Point;
        // The optional velocity becomes a pointer to its value, or null when the case has none.
        const float used = weapon->CalcTargetPos(point, c.Distance, c.Velocity ? &*c.Velocity : nullptr);
        EXPECT_FLOAT_EQ(used, c.DistanceUsed);
        EXPECT_NEAR(point.x, c.Led.x, 1e-3f);
        EXPECT_NEAR(point.y, c.Led.y, 1e-3f);
        EXPECT_NEAR(point.z, c.Led.z, 1e-3f);
        Restart();
    }
}

// The gun fires along +x from (100, 100) at (140, 100), so x holds the spread along the line of
// fire and z the spread across it.
TEST_F(WeaponEntityTest, ScatterStaysWithinThreeTimesItsWidthAlongTheLineAndOnceAcross) {
    ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    ZGunEntity* gun = Mount<ZGunEntity>(owner, ENTID_GUN, {{u"Accuracy", u"0.5"}});
    // r = (1 - 0.5) x 10 x 40 x 0.01 = 2 along the x axis of fire.
    float widestAlong = 0.0f, widestAcross = 0.0f;
    // Enough shots that the widest offsets come close to their limits. The lower bounds below then
    // show that scatter really spreads the shots.
    for (int shot = 0; shot < 400; ++shot) {
        ZVector3 point(140.0f, 0.0f, 100.0f);
        // The returned distance stays 40 on every shot, whatever the scatter.
        ASSERT_FLOAT_EQ(gun->CalcTargetPos(point, 0.0f, nullptr), 40.0f);
        widestAlong = std::max(widestAlong, std::fabs(point.x - 140.0f));
        widestAcross = std::max(widestAcross, std::fabs(point.z - 100.0f));
        EXPECT_EQ(point.y, 0.0f);
    }
    // Along the line the spread stays within 3r = 6 and passes 4. Across it stays within r = 2 and
    // passes 1.5. The height never changes.
    EXPECT_LE(widestAlong, 6.0f);
    EXPECT_GT(widestAlong, 4.0f);
    EXPECT_LE(widestAcross, 2.0f);
    EXPECT_GT(widestAcross, 1.5f);
}

struct AttackCase {
    const char* Name;
    int32_t TargetType;
    uint32_t Armour;
    const char16_t* Air;
    const char16_t* Ground;
    bool Can;
};

// The gun's damage is 10. A ground target passes when its armour is at most 10, so 10 passes and
// 11 fails. An aircraft needs CanAttackAir, and then its armour is not checked: 500 still passes.
TEST_F(WeaponEntityTest, CanAttackAircraftOnlyWithAirAndGroundUpToItsDamage) {
    const AttackCase cases[] = {
        {"ground target with armour below damage", ENTID_CAR, 9, u"false", u"true", true},
        {"armour equal to damage", ENTID_TANK, 10, u"false", u"true", true},
        {"armour above damage", ENTID_TANK, 11, u"false", u"true", false},
        {"no ground attack", ENTID_HUMAN, 0, u"true", u"false", false},
        {"aircraft without air attack", ENTID_AIR, 0, u"false", u"true", false},
        {"aircraft with air attack, whatever its armour", ENTID_AIR, 500, u"true", u"false", true},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
        ZActiveEntity* target = Unit(EnemySide, 2, c.TargetType, 120.0f, 100.0f, c.Armour);
        auto* gun = Mount<ZGunEntity>(owner, ENTID_GUN,
                                      {{u"Damage", u"10"}, {u"CanAttackAir", c.Air}, {u"CanAttackGround", c.Ground}});
        EXPECT_EQ(gun->CanAttack(target), c.Can);
        // A null target is refused in every case.
        EXPECT_FALSE(gun->CanAttack(nullptr));
        Restart();
    }
}

TEST_F(WeaponEntityTest, AnOrderedTargetLocksOutRetargetingUntilCleared) {
    ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    ZActiveEntity* first = Unit(EnemySide, 2, ENTID_CAR, 120.0f, 100.0f);
    ZActiveEntity* second = Unit(EnemySide, 3, ENTID_CAR, 100.0f, 120.0f);
    ZGunEntity* gun = Mount<ZGunEntity>(owner, ENTID_GUN, {});
    const _ZEUnitCommandData atFirst{first->GetObjID(), 120.0f, 0.0f, 100.0f, {}};
    const _ZEUnitCommandData atSecond{second->GetObjID(), 100.0f, 0.0f, 120.0f, {}};
    // The second argument marks the call as an order. A false second argument stands for the
    // automatic enemy search.
    ASSERT_TRUE(gun->SetTarget(&atFirst, true));
    EXPECT_TRUE(gun->IsTargetOrdered());
    // While the target is ordered, the search is refused and the old target stays.
    EXPECT_FALSE(gun->SetTarget(&atSecond, false)) << "the enemy search cannot take an ordered gun";
    EXPECT_EQ(gun->GetTargetRecord().Target, first->GetObjID());
    EXPECT_TRUE(gun->SetTarget(&atSecond, true)) << "another order can";
    EXPECT_EQ(gun->GetTargetRecord().Target, second->GetObjID());
    // A null target returns false, but it still clears both the target flag and the ordered mark.
    EXPECT_FALSE(gun->SetTarget(nullptr, false));
    EXPECT_FALSE(gun->HasTargetFlag());
    EXPECT_FALSE(gun->IsTargetOrdered());
    // Once the order is cleared, the search can take a target again.
    EXPECT_TRUE(gun->SetTarget(&atFirst, false));
    const ZVector3* aim = gun->GetTargetPos();
    ASSERT_NE(aim, nullptr);
    EXPECT_FLOAT_EQ(aim->y, 1.0f) << "aimed one unit above the target's position";
}

struct PreferenceCase {
    const char* Name;
    bool Firing;
    const char16_t* CurrentDamage;
    float CurrentHealth;
    const char16_t* NextDamage;
    float NextHealth;
    bool Switches;
};

// Each enemy gets a gun of its own, so its danger is that gun's damage. The owner's gun does no
// damage, so the healths set here do not change.
TEST_F(WeaponEntityTest, WhileFiringAtATargetInSightTheGunTakesOnlyAMoreDangerousOrAsDangerousWeakerOne) {
    // Danger is the damage of a unit's most damaging weapon.
    const PreferenceCase cases[] = {
        {"a more dangerous one", true, u"20", 100.0f, u"21", 100.0f, true},
        {"a less dangerous one", true, u"20", 100.0f, u"19", 10.0f, false},
        {"as dangerous and weaker", true, u"20", 100.0f, u"20", 99.0f, true},
        {"as dangerous and as strong", true, u"20", 100.0f, u"20", 100.0f, true},
        {"as dangerous and stronger", true, u"20", 99.0f, u"20", 100.0f, false},
        {"a less dangerous one before the first shot", false, u"20", 100.0f, u"19", 100.0f, true},
    };
    for (const PreferenceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
        ZActiveEntity* current = Unit(EnemySide, 2, ENTID_CAR, 130.0f, 100.0f);
        ZActiveEntity* next = Unit(EnemySide, 3, ENTID_CAR, 100.0f, 130.0f);
        Mount<ZGunEntity>(current, ENTID_GUN, {{u"Damage", c.CurrentDamage}});
        Mount<ZGunEntity>(next, ENTID_GUN, {{u"Damage", c.NextDamage}});
        current->SetHealth(c.CurrentHealth);
        next->SetHealth(c.NextHealth);
        // Harmless shots, so that the healths stay as set.
        ZGunEntity* gun = Mount<ZGunEntity>(owner, ENTID_GUN,
                                            {{u"Range", u"0 60 0"},
                                             {u"Damage", u"0"},
                                             {u"Accuracy", u"1"},
                                             {u"FireRate", u"0.1"},
                                             {u"Ammunition", u"50"},
                                             {u"AmmoRecycleTime", u"5"}});
        const _ZEUnitCommandData atCurrent{current->GetObjID(), 130.0f, 0.0f, 100.0f, {}};
        const _ZEUnitCommandData atNext{next->GetObjID(), 100.0f, 0.0f, 130.0f, {}};
        ASSERT_TRUE(gun->SetTarget(&atCurrent, false));
        // The preference rule applies only while the gun is firing at a target that is in range
        // and in sight. Five steps spend some ammunition and establish all three conditions. The
        // non-firing case skips this, so any new target is taken.
        if (c.Firing) {
            gun->SetTargetLocked(true);
            WeaponSceneTest::Run({owner}, 5);
            ASSERT_LT(gun->GetAmmunition(), 50);
            ASSERT_TRUE(gun->IsInRange());
            ASSERT_TRUE(gun->IsTargetVisible());
        }
        // A more dangerous target switches. Equal danger switches when the new target's health is
        // at most the current one's: 99 against 100 switches, and so does 100 against 100. A
        // higher health, or a less dangerous target while firing, keeps the current target.
        EXPECT_EQ(gun->SetTarget(&atNext, false), c.Switches);
        EXPECT_EQ(gun->GetTargetRecord().Target, (c.Switches ? next : current)->GetObjID());
        Restart();
    }
}

TEST_F(WeaponEntityTest, ATargetThatLeavesTheSceneIsDroppedAndItsPointKept) {
    ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, 130.0f, 100.0f);
    ZGunEntity* gun = Mount<ZGunEntity>(owner, ENTID_GUN, {{u"Range", u"0 60 0"}});
    bool noWeapons = true;
    ASSERT_TRUE(owner->AttackEnemy(target, noWeapons, true));
    ASSERT_TRUE(gun->IsTargetEntity());
    // Removing the target is enough for IsTargetDead to report true. One step later the gun has
    // dropped the target flag and has no aim point left.
    ZSceneManager::GetInstance().RemoveEntity(target);
    EXPECT_TRUE(gun->IsTargetDead()) << "a target that is no longer found counts as dead";
    WeaponSceneTest::Run({owner}, 1);
    EXPECT_FALSE(gun->HasTargetFlag());
    EXPECT_EQ(gun->GetTargetPos(), nullptr);
}

} // namespace

struct ElevationCase {
    const char* Name;
    int32_t TypeCode;
    const char16_t* Mortar;
    ZVector3 Target;
    float Elevation;
};

// Worked numbers. The gun at a target 20 units up aims at height 21: (21 - 10) / 40 × 0.5 =
// 0.1375. The launcher at 50 units gets (50 - 10) / 40 × 0.5 = 0.5. The mortar case evaluates to
// about 0.4988, close to the greatest elevation.
TEST_F(WeaponEntityTest, TheBarrelRisesTowardItsWantedElevationAndThenCountsAsAimed) {
    // Range 10 to 50, greatest elevation 0.5. A gun weighs only the height of the aim point (one unit above the
    // target) over it; a launcher the whole distance; a mortar is highest at the minimum range.
    const ElevationCase cases[] = {
        {"a gun at a level target", ENTID_GUN, u"false", {100, 0, 130}, 0.0f},
        {"a gun at a target 20 units up", ENTID_GUN, u"false", {100, 20, 130}, (21.0f - 10.0f) / 40.0f * 0.5f},
        {"a launcher at the maximum range", ENTID_ROCKET, u"false", {100, 0, 150}, 0.5f},
        {"a mortar at the minimum range",
         ENTID_ROCKET,
         u"true",
         {100, 0, 110},
         (1.0f - (std::sqrt(102.0f) - 10.0f) / 40.0f) * 0.5f},
    };
    for (const ElevationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ZActiveEntity* owner = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
        ZActiveEntity* target = Unit(EnemySide, 2, ENTID_CAR, c.Target.x, c.Target.z);
        target->SetPosition(c.Target);
        auto* weapon = Mount<ZWeaponEntity>(
            owner, c.TypeCode,
            {{u"Range", u"10 50 0"}, {u"RotationAngle", u"0.5"}, {u"RotationSpeed", u"0.5"}, {u"Mortar", c.Mortar}});
        bool noWeapons = true;
        ASSERT_TRUE(owner->AttackEnemy(target, noWeapons, true));
        WeaponSceneTest::Run({owner}, 1);
        // One step leaves unaimed any barrel that must rise by 0.05 or more. Only the level gun
        // counts as aimed at once.
        EXPECT_EQ(weapon->IsAimed(), c.Elevation < 0.05f);
        // Sixty more steps let every barrel reach its wanted elevation within the tolerance.
        WeaponSceneTest::Run({owner}, 60);
        EXPECT_NEAR(weapon->GetElevation(), c.Elevation, 0.05f);
        EXPECT_TRUE(weapon->IsAimed());
        const ZVector3 forward = weapon->GetOrientation();
        // The barrel's forward vector is tilted up by exactly the elevation, so its y is the sine
        // of the elevation.
        EXPECT_NEAR(std::asin(forward.y), weapon->GetElevation(), 1e-3f) << "the barrel turned up by the elevation";
        // An ordered null target clears the aim, and the barrel then returns to level.
        weapon->SetTarget(nullptr, true);
        WeaponSceneTest::Run({owner}, 60);
        EXPECT_LT(std::fabs(weapon->GetElevation()), 0.05f) << "back down without a target";
        Restart();
    }
}

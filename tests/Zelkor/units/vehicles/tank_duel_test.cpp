// A tank's turret against an enemy tank through the real gun and the game server's damage rules: the dome turns
// at its rate before the first shot, and the enemy, badly hit, is left abandoned instead of destroyed.
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float DuelPi = std::numbers::pi_v<float>;
constexpr float Dt = 0.05f;

class TankDuelTest : public WeaponSceneTest {
protected:
    ZTankEntity* Tank(uint32_t side, uint32_t index, float x) {
        auto* tank = AddUnit(new ZTankEntity, side, index);
        tank->InitialSetPO(ZVector3(x, 0.0f, 100.0f), ZVector3(0.0f, 0.0f, 1.0f));
        tank->GetHitPoints() = 100;
        return tank;
    }
};

TEST_F(TankDuelTest, ATankTurnsItsTurretFiresAndLeavesTheEnemyAbandoned) {
    ZTankEntity* tank = Tank(LocalSide, 1, 100.0f);
    ZTankEntity* enemy = Tank(EnemySide, 2, 140.0f);
    auto* dome = new ZControllEntity(ENTID_DOME);
    dome->SetObjID(tank->GetObjID() + (1u << 24));
    ASSERT_TRUE(dome->SetProperty(u"RotationSpeed", u"1", true));
    auto* gun = dynamic_cast<ZGunEntity*>(ZEntityManager::CreateByType(ENTID_CANNON));
    ASSERT_NE(gun, nullptr);
    gun->SetObjID(tank->GetObjID() + (2u << 24));
    for (const auto& [name, value] : WeaponProperties{{u"Range", u"5 60 0"},
                                                      {u"Damage", u"46"},
                                                      {u"Radius", u"2"},
                                                      {u"Accuracy", u"1"},
                                                      {u"FireRate", u"1"},
                                                      {u"Ammunition", u"10"},
                                                      {u"AmmoRecycleTime", u"5"},
                                                      {u"AimingTolerance", u"0.0001"}})
        ASSERT_TRUE(gun->SetProperty(name, value, true));
    dome->AddChildren(gun);
    gun->Release();
    tank->AddChildren(dome);
    dome->Release();
    ASSERT_EQ(tank->GetWeaponsCount(), 1) << "the dome's gun is the tank's weapon";

    const ZVector3 at = enemy->GetPosition();
    const _ZEUnitCommandData order{enemy->GetObjID(), at.x, at.y, at.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 0, ZFSMP_ORDER}, tank, tank, 0.0f, ZMP_HIGH,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
    const int32_t full = gun->GetAmmunition();
    const auto heading = [&] { return std::atan2(dome->GetOrientation().x, dome->GetOrientation().z); };
    int32_t steps = 0;
    while (gun->GetAmmunition() == full && steps < 400) {
        Run({tank, enemy}, 1, Dt);
        ++steps;
    }
    // A quarter turn at one radian a second comes before the first shot.
    EXPECT_GE(float(steps) * Dt, DuelPi / 2.0f);
    EXPECT_NEAR(heading(), DuelPi / 2.0f, 1e-3f) << "the first shot leaves when the turret faces the enemy";
    Run({tank, enemy}, 200, Dt);
    EXPECT_EQ(full - gun->GetAmmunition(), 2);
    EXPECT_NEAR(enemy->GetHealth(), 8.0f, 1e-3f);
    EXPECT_FALSE(enemy->IsDead());
    EXPECT_TRUE(enemy->IsAbandoned());
    EXPECT_FALSE(gun->HasTargetFlag()) << "an abandoned vehicle is no longer fired at";
    EXPECT_NEAR(heading(), 0.0f, 1e-3f) << "the idle turret has turned back to rest";
}

} // namespace

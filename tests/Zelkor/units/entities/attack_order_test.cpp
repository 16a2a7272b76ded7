// An attack order carried out to the end: a rifleman ordered to attack an enemy soldier walks into his rifle's
// range when the enemy stands beyond it, fires through the real gun and the game server's damage rules, and the
// enemy dies. The enemy is never seen by the local side (no fog flag), as a target beyond the squad's sight is not.
// Paths come from the grid path manager, run on this thread.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/paths/ZPathManager.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float Step = 1.0f / 30.0f;
constexpr float RifleRange = 25.0f;

class AttackOrderTest : public WeaponSceneTest {
protected:
    void SetUp() override {
        WeaponSceneTest::SetUp();
        ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(terrain, nullptr);
        ASSERT_EQ(ZPathManager::Get()->LoadFromZMap(terrain), ZPM_OK);
        NoviPathManager::GetInstance().LoadFromZMap(terrain);
    }
    void TearDown() override {
        ZPathManager::DeleteInstance();
        NoviPathManager::DeleteInstance();
        WeaponSceneTest::TearDown();
    }
    // A soldier with 30 of viewing range and an assault rifle of 25 metres, as the game's riflemen carry.
    ZHumanEntity* Rifleman(uint32_t side, uint32_t index, float x, float z) {
        auto* soldier = AddUnit(new ZHumanEntity, side, index);
        EXPECT_TRUE(soldier->SetProperty(u"ViewingRange", u"30", true));
        soldier->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        Mount<ZGunEntity>(soldier, ENTID_GUN,
                          {{u"Range", u"0 25 0"},
                           {u"Damage", u"500"},
                           {u"Radius", u"1"},
                           {u"Accuracy", u"0.7"},
                           {u"FireRate", u"2"},
                           {u"Ammunition", u"30"},
                           {u"AmmoRecycleTime", u"3"}});
        return soldier;
    }
    static void Attack(ZHumanEntity* soldier, ZEntity* target) {
        const ZVector3 at = target->GetPosition();
        const _ZEUnitCommandData order{target->GetObjID(), at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 0, ZFSMP_ORDER}, soldier, soldier, 0.0f,
                                                       ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
    }
    // One frame: messages, the path manager's passes, the scene.
    static void Frame() {
        ZMessageServer::GetInstance().Update(Step);
        RunPathPasses(*ZPathManager::Get());
        ZSceneManager::GetInstance().Update(Step, false);
    }
};

// The enemy stands within the rifle's range, beyond it yet within sight, and beyond sight; on open ground and with
// the soldier facing away from it.
TEST_F(AttackOrderTest, AnOrderedAttackOnAnEnemySoldierEndsInHisDeath) {
    struct Case {
        const char* Name;
        float Distance;
        float Facing;
    };
    for (const Case& c : {Case{"in range", 15.0f, 1.0f}, Case{"in range behind", 15.0f, -1.0f},
                          Case{"in sight, out of range", 28.0f, 1.0f}, Case{"beyond sight", 60.0f, 1.0f},
                          Case{"far beyond sight", 110.0f, -1.0f}}) {
        SCOPED_TRACE(c.Name);
        Restart();
        ZHumanEntity* soldier = Rifleman(LocalSide, 1, 60.5f, 60.5f);
        soldier->SetOrientation(ZVector3(0.0f, 0.0f, c.Facing));
        ZHumanEntity* enemy = AddUnit(new ZHumanEntity, EnemySide, 2);
        enemy->InitialSetPO(ZVector3(60.5f + c.Distance, 0.0f, 60.5f), ZVector3(0.0f, 0.0f, 1.0f));
        enemy->SetFireMode(ZFM_HOLD_FIRE);
        Attack(soldier, enemy);

        int frame = 0;
        float closest = c.Distance;
        for (; frame < 30 * 60 && !enemy->IsDead(); ++frame) {
            Frame();
            closest = std::min(closest, soldier->GetPosition().Distance(enemy->GetPosition()));
        }
        EXPECT_TRUE(enemy->IsDead()) << "after " << frame << " frames, the soldier came within " << closest;
        EXPECT_FALSE(soldier->IsDead());
        if (c.Distance > RifleRange)
            EXPECT_LE(closest, RifleRange) << "the soldier walked into his rifle's range";
        else
            EXPECT_NEAR(closest, c.Distance, 0.5f) << "a target in range is fired at from where the soldier stands";
    }
}

// An attack on a point beyond the rifle's range, as A and a right click on ground give it: the soldier walks toward
// the point, firing on whatever he meets, and stops a fifth of his rifle's range short of it.
TEST_F(AttackOrderTest, AnAttackOnAPointWalksTheSoldierThere) {
    for (const float distance : {40.0f, 90.0f}) {
        SCOPED_TRACE(distance);
        Restart();
        ZHumanEntity* soldier = Rifleman(LocalSide, 1, 60.5f, 60.5f);
        const ZVector3 at(60.5f + distance, 0.0f, 62.0f);
        const _ZEUnitCommandData order{0, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 1, ZFSMP_ORDER}, soldier, soldier, 0.0f,
                                                       ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
        for (int frame = 0; frame < 30 * 60; ++frame)
            Frame();
        EXPECT_LE(soldier->GetPosition().Distance(at), 0.2f * RifleRange + 1.5f);
        EXPECT_FALSE(soldier->IsMoving());
    }
}

} // namespace

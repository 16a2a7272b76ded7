// An attack order carried out to the end: a rifleman ordered to attack an enemy soldier walks into his rifle's
// range when the enemy stands beyond it, fires through the real gun and the game server's damage rules, and the
// enemy dies. The enemy is never seen by the local side (no fog flag), as a target beyond the squad's sight is not.
// Paths come from the grid path manager, run on this thread.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "tests/Zelkor/units/paths/path_world.h"
#include "tests/Zelkor/units/weapons/weapon_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr float Step = 1.0f / 30.0f;
constexpr float RifleRange = 25.0f;

class AttackOrderTest : public WeaponSceneTest {
protected:
    void SetUp() override {
        WeaponSceneTest::SetUp();
        ASSERT_TRUE(LoadScenePaths());
    }
    void TearDown() override {
        UnloadScenePaths();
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
    static void Frame() { RunSceneFrame(Step); }
};

// The enemy stands within the rifle's range, beyond it yet within sight, and beyond sight; on open ground and with
// the soldier facing away from it; the soldier in the strict mode the level gives the player's units and in the
// loose mode of the computer's.
TEST_F(AttackOrderTest, AnOrderedAttackOnAnEnemySoldierEndsInHisDeath) {
    struct Case {
        const char* Name;
        float Distance;
        float Facing;
    };
    for (const Case& c : {Case{"in range", 15.0f, 1.0f}, Case{"in range behind", 15.0f, -1.0f},
                          Case{"in sight, out of range", 28.0f, 1.0f}, Case{"beyond sight", 60.0f, 1.0f},
                          Case{"far beyond sight", 110.0f, -1.0f}})
        for (const uint32_t mode : {ZMM_STRICT, ZMM_LOOSE}) {
            SCOPED_TRACE(c.Name + std::string(mode == ZMM_STRICT ? ", strict" : ", loose"));
            Restart();
            ZHumanEntity* soldier = Rifleman(LocalSide, 1, 60.5f, 60.5f);
            soldier->SetMovingMode(mode);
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

// An ordered attack by a player's soldier (strict mode) on an enemy within the rifle's range whom a ridge hides: the
// soldier cannot fire from where he stands, walks a path toward him until he sees him, and kills him.
TEST_F(AttackOrderTest, AnEnemyInRangeBehindARidgeIsChasedUntilSeen) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    for (int32_t x = 69; x <= 70; ++x)
        for (int32_t z = 54; z <= 67; ++z)
            ASSERT_EQ(terrain->ModifyTerrain(x, z, 6.0f), 0);
    ZHumanEntity* soldier = Rifleman(LocalSide, 1, 60.5f, 60.5f);
    soldier->SetMovingMode(ZMM_STRICT);
    ZHumanEntity* enemy = AddUnit(new ZHumanEntity, EnemySide, 2);
    enemy->InitialSetPO(ZVector3(78.5f, 0.0f, 60.5f), ZVector3(0.0f, 0.0f, 1.0f));
    enemy->SetFireMode(ZFM_HOLD_FIRE);
    ASSERT_FALSE(ZSceneManager::GetInstance().Visible(soldier->GetPosition(), enemy->GetPosition(), nullptr));
    Attack(soldier, enemy);
    int frame = 0;
    float furthest = 0.0f;
    for (; frame < 30 * 60 && !enemy->IsDead(); ++frame) {
        Frame();
        furthest = std::max(furthest, soldier->GetPosition().Distance(ZVector3(60.5f, 0.0f, 60.5f)));
    }
    EXPECT_TRUE(enemy->IsDead()) << "after " << frame << " frames, the soldier walked " << furthest;
    EXPECT_GT(furthest, 1.0f) << "the soldier walked toward the hidden enemy";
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

// An attack on a point given while the soldier still walks to an ordered point: the walk he was on ends and he
// walks toward the attacked point instead, also when the path toward it is answered before his next step.
TEST_F(AttackOrderTest, AnAttackOnAPointGivenWhileTheSoldierWalksTurnsHisWalkThere) {
    ZHumanEntity* soldier = Rifleman(LocalSide, 1, 40.5f, 60.5f);
    const _ZEUnitCommandData walk{0, 60.5f, 0.0f, 60.5f, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, soldier->GetObjID(), ZFSMP_ORDER}, soldier,
                                                   soldier, 0.0f, ZMP_HIGH, reinterpret_cast<const uint8_t*>(&walk),
                                                   sizeof walk);
    for (int frame = 0; frame < 30 && !soldier->IsMoving(); ++frame)
        Frame();
    ASSERT_TRUE(soldier->IsMoving());
    const ZVector3 at(60.5f, 0.0f, 130.5f);
    const _ZEUnitCommandData order{0, at.x, at.y, at.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 1, ZFSMP_ORDER}, soldier, soldier, 0.0f,
                                                   ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order), sizeof order);
    for (int frame = 0; frame < 30 * 60; ++frame)
        Frame();
    EXPECT_LE(soldier->GetPosition().Distance(at), 0.2f * RifleRange + 1.5f)
        << "he stands at " << soldier->GetPosition().x << ", " << soldier->GetPosition().z;
}

// An attack move (A and a right click on the ground) toward a point 90 metres off, past an enemy who stands to the
// side of the way: the fog of war shows him once he is within the soldier's sight, and the soldier, in loose mode,
// turns on him and kills him, whether he is first seen within the rifle's reach or only between its reach and the
// soldier's sight.
TEST_F(AttackOrderTest, AnAttackMoveKillsTheEnemyItMeetsOnTheWay) {
    for (const float aside : {20.0f, 27.0f}) {
        SCOPED_TRACE(aside);
        Restart();
        ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ZGlobal::MapRect = ZRect(0, 0, int32_t(terrain->GetWidth()), int32_t(terrain->GetDepth()));
        ZHumanEntity* soldier = Rifleman(LocalSide, 1, 20.5f, 60.5f);
        ZHumanEntity* enemy = AddUnit(new ZHumanEntity, EnemySide, 2);
        enemy->InitialSetPO(ZVector3(65.5f, 0.0f, 60.5f + aside), ZVector3(0.0f, 0.0f, 1.0f));
        enemy->SetFireMode(ZFM_HOLD_FIRE);
        const ZVector3 at(110.5f, 0.0f, 60.5f);
        const _ZEUnitCommandData order{0, at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_ATTACK, 1, ZFSMP_ORDER}, soldier, soldier, 0.0f,
                                                       ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                       sizeof order);
        int frame = 0;
        float closest = soldier->GetPosition().Distance(enemy->GetPosition());
        for (; frame < 30 * 60 && !enemy->IsDead(); ++frame) {
            terrain->UpdateFogAndMiniMap();
            Frame();
            closest = std::min(closest, soldier->GetPosition().Distance(enemy->GetPosition()));
        }
        EXPECT_TRUE(enemy->IsDead()) << "after " << frame << " frames, the soldier came within " << closest
                                     << " and stands at " << soldier->GetPosition().x << ", "
                                     << soldier->GetPosition().z;
    }
}

// The line of sight over the movement grid: a soldier's shot is stopped by a unit standing in its way; a rocket's
// (asked for, or any shot of a unit that is no soldier) flies over soldiers and vehicles but not over a bunker.
TEST_F(AttackOrderTest, RocketsSeeOverSoldiersAndVehiclesButNotOverBunkers) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const struct {
        const char* Name;
        int32_t InTheWay;
        bool RocketSees;
    } cases[] = {{"a soldier", ENTID_HUMAN, true}, {"a car", ENTID_CAR, true}, {"a bunker", ENTID_BUNKER, false}};
    uint32_t index = 0;
    float z = 40.5f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ZHumanEntity* soldier = Rifleman(LocalSide, ++index, 60.5f, z);
        ZActiveEntity* launcher = Unit(LocalSide, ++index, ENTID_TANK, 60.5f, z + 8.0f);
        ZActiveEntity* inTheWay = Unit(LocalSide, ++index, c.InTheWay, 70.5f, z);
        ZActiveEntity* beside = Unit(LocalSide, ++index, c.InTheWay, 70.5f, z + 8.0f);
        const ZVector3 target(80.5f, 0.0f, z), second(80.5f, 0.0f, z + 8.0f);
        ZEntity* blocker = nullptr;
        EXPECT_FALSE(scene.Visible(soldier->GetPosition(), target, &blocker, false));
        EXPECT_EQ(blocker, inTheWay);
        EXPECT_EQ(scene.Visible(soldier->GetPosition(), target, nullptr, true), c.RocketSees);
        EXPECT_EQ(scene.Visible(launcher->GetPosition(), second, nullptr, false), c.RocketSees) << "a tank's shot";
        EXPECT_NE(beside, nullptr);
        z += 20.0f;
    }
}

} // namespace

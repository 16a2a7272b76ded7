// The outcomes of the campaign's missions as their scripts decide them, played out on the level's own units with the
// game server's damage rules: a mission is not won while a goal its objectives name is left undone, and it is lost
// once the player has nothing left that can meet them. Units fall by the scene's own destroyed message, so that each
// case reaches its state in a few steps.
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/Zelkor/units/entities/campaign_level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t StepsASecond = 20; // of 50 ms each

class MissionOutcomesTest : public CampaignLevelTest {
protected:
    // The unit of any side, or the building, of that script name.
    static ZEntity* Anything(const std::u16string& name) {
        if (ZEntity* unit = Named(name.c_str()))
            return unit;
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
            if (auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i)); entity && entity->GetScriptName() == name)
                return entity;
        return nullptr;
    }
    // Destroys each of them as a fatal hit does, and lets the scene take in the destruction.
    static void Destroy(const std::vector<std::u16string>& names) {
        for (const std::u16string& name : names) {
            ZEntity* unit = Anything(name);
            ASSERT_NE(unit, nullptr) << Win::Utf16ToUtf8(name);
            const ZVector3 at = unit->GetPosition();
            ZSceneManager::GetInstance().KillEntity(unit, unit, {unit->GetObjID(), at.x, at.y, at.z, {}}, true);
        }
        for (int32_t step = 0; step < StepsASecond; ++step)
            RunSceneFrame(Step);
        for (const std::u16string& name : names) {
            const ZEntity* unit = Anything(name);
            EXPECT_TRUE(!unit || unit->IsDead()) << Win::Utf16ToUtf8(name) << " destroyed";
        }
    }
    static void StandAt(const char16_t* name, float x, float z) {
        ZEntity* unit = Named(name);
        ASSERT_NE(unit, nullptr) << Win::Utf16ToUtf8(name);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.GetMap()->GetDynamicMap()->Pop(unit, unit->GetPosition());
        scene.QTreeRemove(unit);
        unit->SetPO(ZVector3(x, scene.GetMap()->GetHeight(x, z), z), unit->GetOrientation());
        scene.QTreeInsert(unit);
        scene.GetMap()->GetDynamicMap()->Push(unit);
    }
    static int32_t Status() { return ZSceneManager::GetInstance().GetMissionStatus(); }
    static int32_t ObjectiveState(const char16_t* title) {
        const ZObjectiveItem* objective = ZSceneManager::GetInstance().GetObjectivesManager().Find(title);
        return objective ? int32_t(objective->GetState()) : -1;
    }
    static void Play(int32_t steps) {
        for (int32_t step = 0; step < steps && Status() == ZSceneManager::Running; ++step)
            RunSceneFrame(Step);
    }
};

// High Pass with its cliffs, the bunker's guards and its gunner fallen and the empty bunker standing; Brevmark with the
// citadel's garrison destroyed and a soldier at the citadel's southern edge, below the square; Old Harbour with the
// militia won over and the garrison fallen, both warehouses standing or either of them. None is won in the half minute
// that follows; the goal left undone met, each is.
TEST_F(MissionOutcomesTest, AMissionIsNotWonWhileAGoalOfItsObjectivesIsLeftUndone) {
    struct Case {
        const char* Level;
        const char16_t* Objective;
        std::vector<std::u16string> Fallen;
        void (*Before)();   // what brought the mission to its last goal
        void (*LastGoal)(); // the goal left undone, then met
    };
    const Case cases[] = {
        {"Veved - High Pass - Alpha.map",
         u"Destroy the bunker",
         {u"cliff_1", u"cliff_2", u"cliff_east_1", u"cliff_east_2", u"pass_guard_1", u"pass_guard_2", u"pass_guard_3",
          u"pass_bunker_crew_1"},
         [] {},
         [] { Destroy({u"pass_bunker"}); }},
        {"Veved - Brevmark - Alpha.map",
         u"Take the citadel",
         {u"river_bunker", u"river_bunker_crew_1", u"citadel_1", u"citadel_1_crew_1", u"citadel_1_crew_2", u"citadel_2",
          u"citadel_3", u"citadel_4", u"citadel_5"},
         [] {
             StandAt(u"army_5", 128.0f, 140.0f);
             Play(3 * StepsASecond);
             EXPECT_EQ(ObjectiveState(u"Cross into the city"), int32_t(ZOS_ACOMPLISHED));
             StandAt(u"army_5", 128.0f, 187.0f);
         },
         [] { StandAt(u"army_5", 122.0f, 196.0f); }},
        {"Vardane - Old Harbour - Alpha.map",
         u"Secure the harbour",
         {u"quay_1", u"quay_2", u"quay_3", u"quay_4", u"quay_watch_1", u"quay_watch_2"},
         [] {
             StandAt(u"squad_1", 60.0f, 54.0f);
             StandAt(u"squad_2", 64.0f, 54.0f);
             Play(3 * StepsASecond);
             EXPECT_EQ(ObjectiveState(u"Win over the dock militia"), int32_t(ZOS_ACOMPLISHED));
         },
         [] {
             Destroy({u"warehouse_1", u"warehouse_2"});
         }},
        // The goal names each warehouse: one burned is not enough.
        {"Vardane - Old Harbour - Alpha.map",
         u"Secure the harbour",
         {u"quay_1", u"quay_2", u"quay_3", u"quay_4", u"quay_watch_1", u"quay_watch_2", u"warehouse_1"},
         [] {
             StandAt(u"squad_1", 60.0f, 54.0f);
             StandAt(u"squad_2", 64.0f, 54.0f);
             Play(3 * StepsASecond);
             EXPECT_EQ(ObjectiveState(u"Win over the dock militia"), int32_t(ZOS_ACOMPLISHED));
         },
         [] { Destroy({u"warehouse_2"}); }},
        {"Vardane - Old Harbour - Alpha.map",
         u"Secure the harbour",
         {u"quay_1", u"quay_2", u"quay_3", u"quay_4", u"quay_watch_1", u"quay_watch_2", u"warehouse_2"},
         [] {
             StandAt(u"squad_1", 60.0f, 54.0f);
             StandAt(u"squad_2", 64.0f, 54.0f);
             Play(3 * StepsASecond);
             EXPECT_EQ(ObjectiveState(u"Win over the dock militia"), int32_t(ZOS_ACOMPLISHED));
         },
         [] { Destroy({u"warehouse_1"}); }},
        // A camp soldier who lived through the strike and walked out of the valley still stands.
        {"Vardane - Signal Hill - Alpha.map",
         u"Clear the valley",
         {u"hill_1", u"hill_2", u"hill_3", u"hill_4", u"hill_5", u"camp_1", u"camp_2"},
         [] {
             StandAt(u"squad_1", 70.0f, 72.0f);
             StandAt(u"squad_2", 74.0f, 72.0f);
             Play(3 * StepsASecond);
             EXPECT_EQ(ObjectiveState(u"Take Signal Hill"), int32_t(ZOS_ACOMPLISHED));
             StandAt(u"camp_3", 50.0f, 10.0f);
         },
         [] { Destroy({u"camp_3"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        Destroy(c.Fallen);
        c.Before();
        Play(30 * StepsASecond);
        EXPECT_EQ(Status(), ZSceneManager::Running);
        EXPECT_NE(ObjectiveState(c.Objective), int32_t(ZOS_ACOMPLISHED));
        c.LastGoal();
        Play(10 * StepsASecond);
        EXPECT_EQ(ObjectiveState(c.Objective), int32_t(ZOS_ACOMPLISHED));
        EXPECT_EQ(Status(), ZSceneManager::Won);
    }
}

// Old Harbour with its fighters fallen, squad and militia, and only the medic and the repair truck left; Red Valley
// with its tanks and rocket launchers destroyed and only the repair truck and the crews left, while the enemy's tanks
// stand; Last Stand with only the medic, the power truck with its crew and the gate's bunker left in the village;
// Signal Hill with its riflemen fallen and only the sniper, the medic and the uplink truck left. While one unit that
// can still fight for the goals stands, the mission goes on; once it falls, the mission is lost.
TEST_F(MissionOutcomesTest, AMissionLeftWithNoUnitThatCanMeetItsGoalsIsLost) {
    const struct {
        const char* Level;
        std::vector<std::u16string> Fallen;
        std::u16string Last; // the last unit that can still fight for the goals
        std::vector<std::u16string> Left;
    } cases[] = {
        {"Vardane - Old Harbour - Alpha.map",
         {u"squad_1", u"squad_2", u"squad_jeep", u"squad_jeep_crew_1", u"squad_jeep_crew_2", u"militia_1", u"militia_2",
          u"militia_3", u"militia_jeep", u"militia_jeep_crew_1", u"militia_jeep_crew_2"},
         u"squad_3",
         {u"squad_4", u"squad_repair"}},
        {"Veved - High Pass - Alpha.map",
         {u"climbers_1", u"climbers_2"},
         u"climbers_3",
         {u"climbers_4", u"climbers_6"}},
        {"Veved - Red Valley - Alpha.map",
         {u"armour_1", u"armour_2", u"armour_3", u"armour_4"},
         u"armour_5",
         {u"armour_6"}},
        {"Vardane - Last Stand - Alpha.map",
         {u"guard_1_crew_1", u"guard_1_crew_2", u"guard_1", u"guard_2", u"guard_3", u"guard_4", u"guard_5", u"guard_8"},
         u"guard_6",
         {u"guard_7", u"guard_9", u"gate_bunker"}},
        {"Vardane - Signal Hill - Alpha.map", {u"squad_1", u"squad_2"}, u"squad_3", {u"squad_4", u"squad_5"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Level);
        Restart();
        Load(c.Level);
        Destroy(c.Fallen);
        Play(10 * StepsASecond);
        EXPECT_EQ(Status(), ZSceneManager::Running) << "one unit that can fight is left";
        Destroy({c.Last});
        Play(10 * StepsASecond);
        EXPECT_EQ(Status(), ZSceneManager::Lost);
        for (const std::u16string& name : c.Left) {
            const ZEntity* unit = Named(name.c_str());
            EXPECT_TRUE(unit && !unit->IsDead()) << Win::Utf16ToUtf8(name) << " is still there";
        }
    }
}

// Last Stand with one rifleman left of the squad: the village is not left to the enemy while he stands in it or no
// enemy does, the bunker at its gate and the trucks notwithstanding; an enemy tank in the village with him gone out of
// it, the mission is lost, not won when the four minutes end.
TEST_F(MissionOutcomesTest, LastStandIsLostOnceTheEnemyStandsInTheVillageWithNoneOfTheSquad) {
    Load("Vardane - Last Stand - Alpha.map");
    Destroy(
        {u"guard_1_crew_1", u"guard_1_crew_2", u"guard_1", u"guard_3", u"guard_4", u"guard_5", u"guard_6", u"guard_8"});
    StandAt(u"guard_2", 128.0f, 200.0f);
    Play(3 * StepsASecond);
    EXPECT_EQ(Status(), ZSceneManager::Running) << "no enemy stands in the village";
    StandAt(u"third_1", 128.0f, 130.0f);
    Play(3 * StepsASecond);
    EXPECT_EQ(Status(), ZSceneManager::Lost);
    EXPECT_NE(ObjectiveState(u"Hold Brevmark's gate"), int32_t(ZOS_ACOMPLISHED));
}

// Signal Hill's sniper starts where no enemy sees him: the enemy's sight marks a square of each unit's viewing range
// around it, and he stands outside every one. The post on the hill stands within his sight and his rifle's reach, the
// nearest of its soldiers with nothing between, so that he sees it first and can fire on it from where he starts.
TEST_F(MissionOutcomesTest, SignalHillsSniperStartsUnseenWithThePostInHisSightAndReach) {
    Load("Vardane - Signal Hill - Alpha.map");
    auto* sniper = dynamic_cast<ZActiveEntity*>(Named(u"squad_3"));
    ASSERT_NE(sniper, nullptr);
    ASSERT_GT(sniper->GetWeaponsCount(), 0);
    const ZWeaponEntity* rifle = sniper->GetWeapon(0);
    ASSERT_NE(rifle, nullptr);
    const ZVector3 at = sniper->GetPosition();
    for (const ZEntity* enemy : Player(EnemySide)->GetUnits()) {
        const ZVector3 there = enemy->GetPosition();
        EXPECT_GT(std::max(std::abs(there.x - at.x), std::abs(there.z - at.z)), enemy->GetViewingRange())
            << Win::Utf16ToUtf8(enemy->GetScriptName()) << " sees the sniper";
    }
    const float reach = std::min(sniper->GetViewingRange(), rifle->GetMaxRange());
    int32_t inSight = 0;
    for (const char16_t* name : {u"hill_1", u"hill_2", u"hill_3", u"hill_4", u"hill_5"}) {
        const ZEntity* soldier = Named(name);
        ASSERT_NE(soldier, nullptr) << Win::Utf16ToUtf8(name);
        ZEntity* blocker = nullptr;
        if (soldier->GetPosition().Distance(at) <= reach &&
            ZSceneManager::GetInstance().Visible(at, soldier->GetPosition(), &blocker) && !blocker)
            ++inSight;
    }
    EXPECT_GE(inSight, 2) << "the post's soldiers the sniper sees and reaches from his start";
}

} // namespace

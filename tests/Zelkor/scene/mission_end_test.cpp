// The end of a mission: the content level's mission-script items end it in victory once a unit of the local side
// reaches the ford and in defeat once its last unit has died, in simulated steps; the scene's mission goals; the
// campaign's first two missions won at their objectives; campaign missions not won before their goals.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/DemoMissions.h"
#include "tools/content/levels/MissionDress.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Records the mission ends the menus are asked to show.
class EndRecorder : public ZMissionMenus {
public:
    void AddReport(const std::u16string&, int32_t) override {}
    void ShowMissionEnd(const char16_t*, bool victory) override { Victories.push_back(victory); }
    std::vector<bool> Victories;
};

class MissionEndTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ZMissionMenus::Set(&Menus);
        ZGameState::Set(ZGS_PLAYING);
    }
    void TearDown() override {
        ZMissionMenus::Set(nullptr);
        ZGameState::Reset();
        LevelTest::TearDown();
    }
    // Steps of 0.1 s until the menus are asked for the mission's end; the number of steps taken.
    int32_t StepUntilEnd(int32_t most) {
        for (int32_t step = 1; step <= most; ++step) {
            ZSceneManager::GetInstance().Update(0.1f, false);
            if (!Menus.Victories.empty())
                return step;
        }
        return most + 1;
    }
    EndRecorder Menus;
};

} // namespace

TEST_F(MissionEndTest, ContentLevelIsWonWhenAUnitReachesTheFord) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    EXPECT_EQ(StepUntilEnd(30), 31) << "no unit is at the ford yet";
    ZEntity* alpha = Player(LocalSide)->GetUnits()[0];
    const float height = ZSceneManager::GetInstance().GetMap()->GetHeight(112.0f, 112.0f);
    alpha->SetPO(ZVector3(112.0f, height, 112.0f), alpha->GetOrientation());
    EXPECT_LE(StepUntilEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
    // The finished item is switched off: further steps ask for no second end.
    for (int32_t step = 0; step < 10; ++step)
        ZSceneManager::GetInstance().Update(0.1f, false);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
}

TEST_F(MissionEndTest, ContentLevelIsLostWhenItsLastUnitDies) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ASSERT_EQ(UnitCount(LocalSide), 3u);
    for (int32_t killed = 1; killed <= 3; ++killed) {
        ZEntity* living = nullptr;
        for (ZEntity* unit : Player(LocalSide)->GetUnits())
            if (!unit->IsDead()) {
                living = unit;
                break;
            }
        ASSERT_NE(living, nullptr);
        living->SetHealth(0.0f);
        living->CheckIsDead();
        EXPECT_EQ(StepUntilEnd(20) <= 20, killed == 3) << killed << " units dead";
    }
    EXPECT_EQ(Menus.Victories, std::vector<bool>{false});
}

// Goals keep the script's current entity of the moment and go to the list their flag names; a cleared scene keeps
// none, and its combiners and mission status start again.
TEST_F(MissionEndTest, GoalsAreKeptUntilTheSceneIsCleared) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZRect area(10, 20, 30, 40);
    scene.SetScriptCurrentEntity(EntityID(LocalSide, 7));
    scene.AddMissionGoal(true, ZMISSIONGOALTYPE(1), 5, &area, 2.5f);
    scene.SetScriptCurrentEntity(0);
    scene.AddMissionGoal(false, ZMISSIONGOALTYPE(3), 0, nullptr, 0.0f);
    scene.SetMissionSuccessCombiner(2);
    ASSERT_EQ(scene.GetMissionGoals().size(), 1u);
    const ZMISSIONGOAL& goal = scene.GetMissionGoals()[0];
    EXPECT_EQ(goal.Rect[2], 30);
    EXPECT_EQ(goal.Argument, 5u);
    EXPECT_FLOAT_EQ(goal.Value, 2.5f);
    EXPECT_EQ(goal.Entity, EntityID(LocalSide, 7));
    ASSERT_EQ(scene.GetFailureGoals().size(), 1u);
    EXPECT_EQ(scene.GetFailureGoals()[0].Rect[0], 0);
    EXPECT_EQ(scene.GetFailureGoals()[0].Entity, 0u);
    scene.SetMissionStatus(ZSceneManager::Lost);
    scene.Clear(true);
    EXPECT_TRUE(scene.GetMissionGoals().empty());
    EXPECT_TRUE(scene.GetFailureGoals().empty());
    EXPECT_EQ(scene.GetMissionSuccessCombiner(), 0u);
    EXPECT_EQ(scene.GetMissionStatus(), ZSceneManager::Running);
}

// The campaign's first two missions: each loads with the player's squad (the first one's tank with its crew of two
// aboard) and the enemy's units, is not won before a unit of the squad reaches its goal area and holds it a minute,
// then is won with its objective accomplished. The first mission brings two soldiers as reinforcements the first time
// the squad is across the road (west of the outpost), and the outpost's minute starts only once the guard on the road
// is destroyed. The
// second, as its briefing tells, sends two soldiers a minute after the squad reaches the far bank, from beyond it, and
// is won only when they arrive there.
struct DemoMissionCase {
    const char* Name;
    const char* File;
    size_t Squad, Enemies;
    const char16_t* Objective;
    float GoalX, GoalZ;
    bool Reinforced;
    const char16_t* Guard; // null for none
    bool RelievedAtGoal;
    int32_t HoldSteps; // steps of 0.1 s the goal is held before the mission goes on
};

void PrintTo(const DemoMissionCase& mission, std::ostream* out) {
    *out << mission.File;
}

class DemoMissionTest : public MissionEndTest, public ::testing::WithParamInterface<DemoMissionCase> {};

TEST_P(DemoMissionTest, IsWonAtItsObjective) {
    const DemoMissionCase& mission = GetParam();
    WriteDemoMissions();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath(mission.File), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ASSERT_EQ(UnitCount(LocalSide), mission.Squad);
    EXPECT_EQ(UnitCount(EnemySide), mission.Enemies);
    // Each soldier of the squad carries its own copies of its description's weapons.
    for (ZEntity* unit : Player(LocalSide)->GetUnits()) {
        const auto* armed = dynamic_cast<const ZActiveEntity*>(unit);
        ASSERT_NE(armed, nullptr);
        if (armed->GetEntityID() == ENTID_HUMAN) {
            EXPECT_GE(armed->GetWeaponsCount(), 1) << Win::Utf16ToUtf8(unit->GetName());
        }
    }
    const ZObjectiveItem* objective = scene.GetObjectivesManager().Find(mission.Objective);
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetState(), ZOS_PENDING);
    EXPECT_EQ(StepUntilEnd(20), 21) << "the squad is not at its goal yet";
    ZEntity* first = Player(LocalSide)->GetUnits()[0];
    if (mission.Reinforced) {
        first->SetPO(ZVector3(48.0f, scene.GetMap()->GetHeight(48.0f, 38.0f), 38.0f), first->GetOrientation());
        EXPECT_EQ(StepUntilEnd(20), 21);
        EXPECT_EQ(UnitCount(LocalSide), mission.Squad) << "no reinforcements before the squad is across the road";
        first->SetPO(ZVector3(32.0f, scene.GetMap()->GetHeight(32.0f, 80.0f), 80.0f), first->GetOrientation());
        EXPECT_EQ(StepUntilEnd(20), 21);
        EXPECT_EQ(UnitCount(LocalSide), mission.Squad + 2) << "the reinforcements arrive across the road";
    }
    const float height = scene.GetMap()->GetHeight(mission.GoalX, mission.GoalZ);
    first->SetPO(ZVector3(mission.GoalX, height, mission.GoalZ), first->GetOrientation());
    if (mission.Guard) {
        EXPECT_EQ(StepUntilEnd(mission.HoldSteps + 20), mission.HoldSteps + 21) << "the guard still holds the road";
        ZEntity* guard = UnitNamed(Player(EnemySide), mission.Guard);
        ASSERT_NE(guard, nullptr);
        guard->SetHealth(0.0f);
        guard->CheckIsDead();
    }
    EXPECT_EQ(StepUntilEnd(mission.HoldSteps - 10), mission.HoldSteps - 9) << "the goal is held a minute first";
    if (mission.RelievedAtGoal) {
        EXPECT_EQ(StepUntilEnd(20), 21) << "the goal is held until the reinforcements arrive";
        ASSERT_EQ(UnitCount(LocalSide), mission.Squad + 2) << "the reinforcements are sent";
        ZEntity* relief = Player(LocalSide)->GetUnits().back();
        relief->SetPO(ZVector3(mission.GoalX, height, mission.GoalZ), relief->GetOrientation());
    }
    EXPECT_LE(StepUntilEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
    EXPECT_EQ(scene.GetObjectivesManager().Find(mission.Objective)->GetState(), ZOS_ACOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Campaign, DemoMissionTest,
    ::testing::Values(DemoMissionCase{"BorderWatch", "Vardane - Border Watch - Alpha.map", 7, 4, u"Reach the outpost",
                                      52.0f, 92.0f, true, u"outpost_guard", false, 600},
                      DemoMissionCase{"RiverCrossing", "Vardane - River Crossing - Alpha.map", 3, 1, u"Cross the river",
                                      40.0f, 48.0f, false, nullptr, true, 600}),
    [](const ::testing::TestParamInfo<DemoMissionCase>& info) { return std::string(info.param.Name); });

// River Crossing whose relief is shot on its way: the far bank held for two and a half minutes still wins the
// mission, once.
TEST_F(MissionEndTest, RiverCrossingIsWonByTheHeldBankWhenItsReliefFalls) {
    WriteDemoMissions();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Vardane - River Crossing - Alpha.map"), false), 0)
        << Win::Utf16ToUtf8(Level.LastError);
    const size_t squad = UnitCount(LocalSide);
    ZEntity* first = Player(LocalSide)->GetUnits()[0];
    first->SetPO(ZVector3(40.0f, scene.GetMap()->GetHeight(40.0f, 48.0f), 48.0f), first->GetOrientation());
    EXPECT_EQ(StepUntilEnd(620), 621);
    ASSERT_EQ(UnitCount(LocalSide), squad + 2) << "the relief is sent after a minute";
    for (size_t i = 0; i < 2; ++i) {
        ZEntity* relief = Player(LocalSide)->GetUnits().back();
        relief->SetHealth(0.0f);
        relief->CheckIsDead();
    }
    EXPECT_EQ(StepUntilEnd(850), 851) << "the bank is not held long enough yet";
    EXPECT_LE(StepUntilEnd(60), 60);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
    EXPECT_EQ(scene.GetObjectivesManager().Find(u"Cross the river")->GetState(), ZOS_ACOMPLISHED);
}

namespace {

uint32_t GoalClockNow = 0;

uint32_t GoalClock() {
    return GoalClockNow;
}

// A mission of either campaign, dressed as the game's data holds it, played in steps of 0.1 s that deliver the
// units' messages and run the special options on the steps' own clock.
class CampaignGoalTest : public MissionEndTest {
protected:
    void SetUp() override {
        MissionEndTest::SetUp();
        for (const auto& [name, text] : RosterEntities())
            Folder.Write("Entities/" + name, text);
        GoalClockNow = 1000;
        ZSpecialOptions::SetClock(GoalClock);
    }
    void TearDown() override {
        ZSpecialOptions::SetClock(nullptr);
        MissionEndTest::TearDown();
    }
    void Load(Missions::Mission mission, Faction faction = Faction::Veved) {
        DressForces(mission, faction);
        Folder.Write("Levels/Mission.map", WriteMission(mission));
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Mission.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    }
    static void Step() {
        GoalClockNow += 100;
        ZMessageServer::GetInstance().Update(0.1f);
        ZSceneManager::GetInstance().Update(0.1f, false);
    }
    // Steps until the menus are asked for the mission's end; the number of steps taken, `most` + 1 without an end.
    int32_t StepToEnd(int32_t most) {
        for (int32_t step = 1; step <= most; ++step) {
            Step();
            if (!Menus.Victories.empty())
                return step;
        }
        return most + 1;
    }
    static void Kill(ZEntity* unit) {
        ASSERT_NE(unit, nullptr);
        unit->SetHealth(0.0f);
        unit->CheckIsDead();
    }
    static void KillEnemy(const char16_t* name) { Kill(UnitNamed(Player(EnemySide), name)); }
    static void KillEveryEnemy() {
        const std::vector<ZEntity*> enemies = Player(EnemySide)->GetUnits();
        for (ZEntity* unit : enemies)
            Kill(unit);
    }
    static void Place(const char16_t* name, float x, float z, float above = 0.0f) {
        ZEntity* unit = UnitNamed(Player(LocalSide), name);
        ASSERT_NE(unit, nullptr);
        unit->SetPO(ZVector3(x, ZSceneManager::GetInstance().GetMap()->GetHeight(x, z) + above, z),
                    unit->GetOrientation());
    }
    static ZOBJECTIVESTATE ObjectiveState(const char16_t* title) {
        const ZObjectiveItem* objective = ZSceneManager::GetInstance().GetObjectivesManager().Find(title);
        return objective ? objective->GetState() : ZOS_INACTIVE;
    }
};

} // namespace

// High Pass: the bunker whose gunner has left it passes to no side and still stands; with the cliffs clear and the
// guards and the gunner fallen the pass is not won until the empty bunker is destroyed.
TEST_F(CampaignGoalTest, HighPassIsNotWonWhileItsEmptyBunkerStands) {
    Load(Missions::HighPass());
    for (const char16_t* rifleman : {u"cliff_1", u"cliff_2", u"cliff_east_1", u"cliff_east_2"})
        KillEnemy(rifleman);
    EXPECT_EQ(StepToEnd(20), 21);
    EXPECT_EQ(ObjectiveState(u"Clear the cliffs"), ZOS_ACOMPLISHED);
    for (const char16_t* guard : {u"pass_guard_1", u"pass_guard_2", u"pass_guard_3"})
        KillEnemy(guard);
    auto* bunker = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(EnemySide), u"pass_bunker"));
    ASSERT_NE(bunker, nullptr);
    ASSERT_TRUE(bunker->EjectPassengers(true));
    ASSERT_EQ(UnitNamed(Player(NeutralSide), u"pass_bunker"), bunker) << "the empty bunker is on no side";
    KillEnemy(u"pass_bunker_crew_1");
    EXPECT_EQ(StepToEnd(100), 101) << "the empty bunker still stands";
    EXPECT_EQ(ObjectiveState(u"Destroy the bunker"), ZOS_PENDING);
    Kill(bunker);
    EXPECT_LE(StepToEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
    EXPECT_EQ(ObjectiveState(u"Destroy the bunker"), ZOS_ACOMPLISHED);
}

// Capital Gate: with the whole garrison destroyed, the UCAV strike called on the square flies over it on the player's
// side, and takes nothing; the square is taken once a unit of the force stands in it.
TEST_F(CampaignGoalTest, CapitalGatesSquareIsNotTakenByTheStrikesAircraft) {
    Load(Missions::CapitalGate());
    Place(u"storm_4", 64.0f, 50.0f);
    EXPECT_EQ(StepToEnd(20), 21);
    KillEveryEnemy();
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.PreloadResources();
    ASSERT_NE(options.GetSpecOptionData()[ZSpecialOptions::SPECOPT_UCAV].UsesLeft, 0) << "granted on the outer road";
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_UCAV);
    options.ActivateSpecialOption(ZVector3(64.0f, 0.0f, 94.0f));
    bool overTheSquare = false;
    for (int32_t step = 0; step < 400 && Menus.Victories.empty(); ++step) {
        Step();
        for (ZEntity* unit : Player(LocalSide)->GetUnits())
            if (unit->GetEntityID() == ENTID_AIR) {
                const ZVector3 at = unit->GetPosition();
                overTheSquare = overTheSquare || (at.x >= 50.0f && at.x <= 80.0f && at.z >= 82.0f && at.z <= 108.0f);
            }
    }
    EXPECT_TRUE(overTheSquare) << "the strike's aircraft flies over the square";
    EXPECT_TRUE(Menus.Victories.empty()) << "won by the strike's aircraft";
    Place(u"storm_4", 64.0f, 90.0f);
    EXPECT_LE(StepToEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
}

// Brevmark: over the river, with the citadel's garrison destroyed, the drone over the citadel square takes nothing;
// a soldier standing in it does.
TEST_F(CampaignGoalTest, BrevmarksCitadelIsNotTakenByTheDrone) {
    Load(Missions::Brevmark());
    Place(u"army_5", 128.0f, 140.0f);
    EXPECT_EQ(StepToEnd(20), 21);
    EXPECT_EQ(ObjectiveState(u"Cross into the city"), ZOS_ACOMPLISHED);
    KillEveryEnemy();
    Place(u"army_drone", 128.0f, 200.0f, 12.0f);
    EXPECT_EQ(StepToEnd(50), 51) << "won by the drone";
    Place(u"army_5", 128.0f, 200.0f);
    EXPECT_LE(StepToEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
}

// Iron Bridge: the bunker whose gunner has left it passes to no side and still stands; with the gunner fallen the
// bunker is not ticked off as destroyed, nor the bridgehead taken, until the empty bunker is destroyed.
TEST_F(CampaignGoalTest, IronBridgesBunkerIsNotDestroyedWhileItStandsEmpty) {
    Load(Missions::IronBridge());
    for (const char16_t* rifleman : {u"bridgehead_1", u"bridgehead_2", u"bridgehead_3"})
        KillEnemy(rifleman);
    Place(u"assault_2", 86.0f, 60.0f);
    auto* bunker = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(EnemySide), u"bridge_bunker"));
    ASSERT_NE(bunker, nullptr);
    ASSERT_TRUE(bunker->EjectPassengers(true));
    ASSERT_EQ(UnitNamed(Player(NeutralSide), u"bridge_bunker"), bunker) << "the empty bunker is on no side";
    KillEnemy(u"bridge_bunker_crew_1");
    EXPECT_EQ(StepToEnd(100), 101);
    EXPECT_EQ(ObjectiveState(u"Destroy the bunker"), ZOS_PENDING) << "the empty bunker still stands";
    EXPECT_EQ(ObjectiveState(u"Clear the bridge"), ZOS_PENDING) << "the bridgehead is taken under the empty bunker";
    Kill(bunker);
    for (int32_t step = 0; step < 30 && ObjectiveState(u"Destroy the bunker") != ZOS_ACOMPLISHED; ++step)
        Step();
    EXPECT_EQ(ObjectiveState(u"Destroy the bunker"), ZOS_ACOMPLISHED);
    EXPECT_EQ(ObjectiveState(u"Clear the bridge"), ZOS_ACOMPLISHED) << "the bridgehead is taken";
}

// Airfield: with the helicopters down and the guards fallen, the carrier and the anti-aircraft truck whose crews have
// left them pass to no side and still stand; the airfield is not won until both trucks are destroyed.
TEST_F(CampaignGoalTest, AirfieldIsNotWonWhileItsEmptyTrucksStand) {
    Load(Missions::Airfield(), Faction::Vardane);
    KillEnemy(u"gunship");
    KillEnemy(u"scout_drone");
    EXPECT_EQ(StepToEnd(20), 21);
    EXPECT_EQ(ObjectiveState(u"Bring down the helicopters"), ZOS_ACOMPLISHED);
    for (const char16_t* guard : {u"guard_1", u"guard_2", u"guard_3", u"guard_4", u"pad_guard_1", u"pad_guard_2"})
        KillEnemy(guard);
    std::vector<ZActiveEntity*> trucks;
    for (const char16_t* name : {u"carrier", u"flak"}) {
        auto* truck = dynamic_cast<ZActiveEntity*>(UnitNamed(Player(EnemySide), name));
        ASSERT_NE(truck, nullptr) << Win::Utf16ToUtf8(name);
        // A badly hit truck puts out those aboard beyond its crew at one hit and its crew at the next.
        for (int32_t hit = 0; hit < 3 && truck->GetPassengersCount() > 0; ++hit)
            ASSERT_TRUE(truck->EjectPassengers(true)) << Win::Utf16ToUtf8(name);
        trucks.push_back(truck);
    }
    ASSERT_EQ(UnitNamed(Player(NeutralSide), u"carrier"), trucks[0]) << "the empty carrier is on no side";
    ASSERT_EQ(UnitNamed(Player(NeutralSide), u"flak"), trucks[1]) << "the empty anti-aircraft truck is on no side";
    EXPECT_TRUE(Menus.Victories.empty());
    for (const char16_t* crew : {u"carrier_crew_1", u"carrier_crew_2", u"flak_crew_1", u"flak_crew_2"})
        KillEnemy(crew);
    EXPECT_EQ(StepToEnd(100), 101) << "the empty trucks still stand";
    EXPECT_EQ(ObjectiveState(u"Destroy the airfield"), ZOS_PENDING);
    Kill(trucks[0]);
    EXPECT_EQ(StepToEnd(30), 31) << "the empty anti-aircraft truck still stands";
    Kill(trucks[1]);
    EXPECT_LE(StepToEnd(30), 30);
    EXPECT_EQ(Menus.Victories, std::vector<bool>{true});
    EXPECT_EQ(ObjectiveState(u"Destroy the airfield"), ZOS_ACOMPLISHED);
}

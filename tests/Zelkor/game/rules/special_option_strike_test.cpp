// The special options fired in play on the tutorial's training ground, on a clock of the test's own: each option the
// levels grant, and each strike of the game functions, called on the old jeep destroys it within a number of simulated
// steps; the strike aircraft ends its flight over the map. The old jeep shows to recruits in the dirt square, where
// the air strike's lesson starts, and stands there untouched until the strike.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionDress.h"

namespace {

uint32_t StrikeNow = 0;

uint32_t StrikeClock() {
    return StrikeNow;
}

// Steps of 50 ms; every option has done its work within 30 s of the call, its delay and its flight included.
constexpr float Step = 0.05f;
constexpr int32_t MostSteps = 600;

class SpecialOptionStrikeTest : public DemoLevelTest {
protected:
    void SetUp() override {
        DemoLevelTest::SetUp();
        Missions::Mission tutorial = Missions::Tutorial();
        // The same ground with the old jeep crewed on the enemy's side, as the options meet their targets in the
        // campaign: the sentries fire only on an enemy.
        Missions::Mission range = tutorial;
        range.Enemies.insert(range.Enemies.end(), range.Neutrals.begin(), range.Neutrals.end());
        range.Neutrals.clear();
        for (Missions::Mission* mission : {&tutorial, &range})
            DressForces(*mission, Faction::Vardane);
        Folder.Write("Levels/Tutorial.map", WriteMission(tutorial));
        Folder.Write("Levels/Range.map", WriteMission(range));
        ZelkorGameUpdate(-1.0f);
        FillRandomTable(7);
        StrikeNow = 1000;
        ZSpecialOptions::SetClock(StrikeClock);
    }
    void TearDown() override {
        ZSpecialOptions::SetClock(nullptr);
        ZGameServer::DeleteInstance();
        DemoLevelTest::TearDown();
        // The game functions' strikes reach the central object.
        static_cast<void>(ZelkorEngineRelease());
    }
    // The old jeep, on no side in the tutorial and on the enemy's on the range.
    static ZActiveEntity* Jeep() {
        ZEntity* jeep = UnitNamed(Player(NeutralSide), u"old_jeep");
        return dynamic_cast<ZActiveEntity*>(jeep ? jeep : UnitNamed(Player(EnemySide), u"old_jeep"));
    }
    // One simulated step of 50 ms: the options' clock, the messages and the scene.
    static void StepOnce() {
        StrikeNow += uint32_t(Step * 1000.0f);
        ZMessageServer::GetInstance().Update(Step);
        ZSceneManager::GetInstance().Update(Step, false);
    }
    // Simulated steps until the unit is dead, at most `most`; the number of steps taken.
    static int32_t StepUntilDead(ZEntity& unit, int32_t most) {
        for (int32_t step = 1; step <= most; ++step) {
            StepOnce();
            if (unit.IsDead())
                return step;
        }
        return most + 1;
    }
};

} // namespace

TEST_F(SpecialOptionStrikeTest, EachOptionTheLevelsGrantDestroysTheJeepItIsCalledOn) {
    struct Case {
        const char* Name;
        int32_t Option;
        ZVector3 Offset; // where the option is called, from the jeep
        const char* Level;
    } cases[] = {
        // The aircraft and the artillery are sent against the ground under the pointer: a click on the jeep from the
        // first view's camera, which looks north, finds the ground just beyond it. A sentry is dropped within its
        // range.
        {"air strike", ZSpecialOptions::SPECOPT_UCAV, {0.0f, 0.0f, 2.0f}, "Tutorial.map"},
        {"air strike on an enemy", ZSpecialOptions::SPECOPT_UCAV, {0.0f, 0.0f, 2.0f}, "Range.map"},
        {"artillery", ZSpecialOptions::SPECOPT_ARTILLERY, {0.0f, 0.0f, 2.0f}, "Range.map"},
        {"anti-tank sentry", ZSpecialOptions::SPECOPT_SENTRY_AT, {-15.0f, 0.0f, 0.0f}, "Range.map"},
        {"mortar sentry", ZSpecialOptions::SPECOPT_SENTRY_MORTAR, {-20.0f, 0.0f, 0.0f}, "Range.map"},
        {"cannon sentry", ZSpecialOptions::SPECOPT_SENTRY_CANNON, {-15.0f, 0.0f, 0.0f}, "Range.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath(c.Level), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        ZSpecialOptions& options = ZSpecialOptions::GetInstance();
        options.PreloadResources();
        options.SetSpecialOptionCount(c.Option, 1);
        ZActiveEntity* jeep = Jeep();
        ASSERT_NE(jeep, nullptr);
        jeep->AddRef();
        ZHeldEntity held(jeep);
        options.SelectSpecOption(c.Option);
        options.ActivateSpecialOption(jeep->GetPosition() + c.Offset);
        const int32_t steps = StepUntilDead(*jeep, MostSteps);
        EXPECT_LE(steps, MostSteps) << "the jeep's health is still " << jeep->GetHealth();
        TearDown();
        SetUp();
    }
}

// The game functions' strikes are carried out by the scene's option units, which fire from the map's corner.
TEST_F(SpecialOptionStrikeTest, EachStrikeOfTheGameFunctionsDestroysTheJeep) {
    for (int32_t option : {SO_AIRSTRIKE, SO_ARTILLERY, SO_LASERBOMB, SO_LONG_RANGE_MISSILE}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Tutorial.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        ZActiveEntity* jeep = Jeep();
        ASSERT_NE(jeep, nullptr);
        jeep->AddRef();
        ZHeldEntity held(jeep);
        ZelkorGameInitiateSpecialOption(option);
        ZelkorGameStartInitiatedSpecialOption(jeep->GetPosition().x, jeep->GetPosition().z + 2.0f);
        const int32_t steps = StepUntilDead(*jeep, MostSteps);
        EXPECT_LE(steps, MostSteps) << "the jeep's health is still " << jeep->GetHealth();
        TearDown();
        SetUp();
    }
}

// Wherever in the dirt square the recruits stand, the fog of war shows them the old jeep, the last lesson's target, so
// a player can click it; and in the half minute after, with the fog brought up to date on
// every step as a drawn frame does, nobody fires on it: the jeep stands empty on no side.
TEST_F(SpecialOptionStrikeTest, TheOldJeepShowsFromTheDirtSquareAndStandsUntouchedUntilTheStrike) {
    const struct {
        const char* Name;
        float X, Z;
    } spots[] = {{"far corner", 59.0f, 65.0f}, {"middle", 65.0f, 71.0f}, {"near corner", 71.0f, 77.0f}};
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.Name);
        ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Tutorial.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
        ZTerrain* ground = ZSceneManager::GetInstance().GetMap();
        ASSERT_NE(ground, nullptr);
        std::vector<ZEntity*> recruits;
        for (ZEntity* unit : Player(LocalSide)->GetUnits())
            if (unit->GetEntityID() == ENTID_HUMAN && !unit->IsInVehicle())
                recruits.push_back(unit);
        ASSERT_GE(recruits.size(), 5u);
        for (size_t i = 0; i < recruits.size(); ++i) {
            const float x = spot.X + float(i % 2), z = spot.Z - float(i / 2);
            recruits[i]->SetPO(ZVector3(x, ground->GetHeight(x, z), z), recruits[i]->GetOrientation());
        }
        ZActiveEntity* jeep = Jeep();
        ASSERT_NE(jeep, nullptr);
        const float jeepHealth = jeep->GetHealth();
        for (int32_t step = 0; step < MostSteps; ++step) {
            ground->UpdateFogAndMiniMap();
            StepOnce();
        }
        ground->UpdateFogAndMiniMap();
        EXPECT_TRUE(jeep->IsFlagSet(ZEF_VISIBLE)) << "the old jeep under the fog of war";
        EXPECT_EQ(jeep->GetHealth(), jeepHealth);
        TearDown();
        SetUp();
    }
}

// After its strike the aircraft flies on to the level's far corner and is handed to the neutral side there, over the
// map, so that a savegame made later still holds it where a load takes it.
TEST_F(SpecialOptionStrikeTest, TheStrikeAircraftEndsOverTheMap) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Tutorial.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.PreloadResources();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_UCAV, 1);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_UCAV);
    options.ActivateSpecialOption(ZVector3(60.0f, 0.0f, 40.0f));
    const ZSpecialOptions::SpecOptionData& strike = options.GetSpecOptionData()[ZSpecialOptions::SPECOPT_UCAV];
    for (int32_t step = 0; step < 1000 && !(strike.State == ZSpecialOptions::Ready && strike.Entity != 0); ++step)
        StepOnce();
    ASSERT_EQ(strike.State, ZSpecialOptions::Ready) << "the strike ends 40 s after the call";
    // Handed over, the aircraft is the neutral side's only one, and the one aircraft the call sent: none is left on
    // the player's side.
    ZEntity* aircraft = nullptr;
    int32_t sent = 0;
    for (const uint32_t side : {NeutralSide, LocalSide})
        for (ZEntity* unit : Player(side)->GetUnits())
            if (unit->GetEntityID() == ENTID_AIR) {
                aircraft = unit;
                ++sent;
            }
    ASSERT_EQ(sent, 1);
    ASSERT_EQ(SideOfObjID(aircraft->GetObjID()), NeutralSide);
    const ZVector3 at = aircraft->GetPosition();
    EXPECT_TRUE(at.x >= 100.0f && at.x <= 128.0f && at.z >= 100.0f && at.z <= 128.0f) << at.x << ", " << at.z;
}

// The strike's aircraft flies over the player's units on its way, on the player's side, but not under the player's
// command: neither a click on it nor the choice of every own aircraft takes it into the selection, whose orders it
// would not follow.
TEST_F(SpecialOptionStrikeTest, TheStrikeAircraftIsNotTakenIntoTheSelection) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Tutorial.map"), false), 0) << Win::Utf16ToUtf8(Level.LastError);
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.PreloadResources();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_UCAV, 1);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_UCAV);
    options.ActivateSpecialOption(ZVector3(60.0f, 0.0f, 40.0f));
    ZEntity* aircraft = nullptr;
    for (int32_t step = 0; step < MostSteps && !aircraft; ++step) {
        StepOnce();
        for (ZEntity* unit : Player(LocalSide)->GetUnits())
            if (unit->GetEntityID() == ENTID_AIR)
                aircraft = unit;
    }
    ASSERT_NE(aircraft, nullptr) << "the strike is flown";
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Select(aircraft, false);
    EXPECT_FALSE(aircraft->IsFlagSet(ZEF_SELECTED)) << "a click on it";
    scene.SelectByEntID(ENTID_AIR);
    EXPECT_FALSE(aircraft->IsFlagSet(ZEF_SELECTED)) << "every own aircraft selected";
    EXPECT_EQ(scene.SelectedObjectCount(), 0);
}

// The special options on a clock of the test's own: firing, delays, the sentry's drop, the grouped cool-downs,
// the satellite-linked attack, the pulse, the robots' takeover, timers across a pause and a savegame, and the
// table's savegame record.
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Options = ZSpecialOptions;

// Milliseconds that the options read as their clock through FakeClock. SetUp starts it at 1000,
// and every helper derives it as a base plus an offset, so a firing made right after SetUp has
// elapsed time equal to the offset.
uint32_t FakeNow = 0;
int Refreshes = 0;

// Handed to Options::SetClock in SetUp, so the options' notion of now is whatever the test last
// wrote to FakeNow.
uint32_t FakeClock() {
    return FakeNow;
}

void CountRefresh(bool) {
    ++Refreshes;
}

// Each test gets a fresh options table on the fake clock over an entity scene with a 512 by 512
// map, and the global map rectangle is put back afterwards.
class SpecialOptionRulesTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        // The manager is registered with the class farm so that option unit names, such as the
        // sentry and artillery prototypes added by AddPrototype, can be looked up there.
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
        // The map of these tests is the whole grid, whatever level a test before left loaded.
        SavedMapRect = ZGlobal::MapRect;
        ZGlobal::MapRect = ZRect(0, 0, 512, 512);
        FakeNow = 1000;
        Refreshes = 0;
        // The clock and refresh hooks are installed before Init, so whatever Init records about
        // the time comes from the fake clock at 1000.
        Options::SetClock(FakeClock);
        Options::SetSelectionListRefresh(CountRefresh);
        Options::GetInstance().Init();
    }
    void TearDown() override {
        // The instance is deleted while the fake hooks are still installed, and only then are the
        // hooks cleared, so nothing the deletion runs calls a hook that is already gone.
        Options::DeleteInstance();
        Options::SetClock(nullptr);
        Options::SetSelectionListRefresh(nullptr);
        ZGlobal::MapRect = SavedMapRect;
        EntitySceneTest::TearDown();
    }
    // A unit description the options clone, held by the entity manager.
    static void AddPrototype(const char16_t* name) {
        // Only the name of the prototype differs between calls; each one is an ENTID_BUNKER active
        // entity.
        auto* prototype = new ZActiveEntity(ENTID_BUNKER);
        prototype->SetName(name);
        ASSERT_TRUE(ZEntityManager::GetInstance().ForbidenAddObject(prototype));
    }
    // Selects the option and activates it at a point, the same two steps a player's click takes.
    // The refusal test shows that the selection is cleared afterwards whether the firing succeeds
    // or not.
    static void Fire(int32_t option, const ZVector3& at) {
        Options::GetInstance().SelectSpecOption(option);
        Options::GetInstance().ActivateSpecialOption(at);
    }
    // Advances the clock to `ms` after the start and runs one update with the frame step.
    static void At(uint32_t ms, float dt = 0.1f) {
        // ms counts from SetUp's clock start of 1000. For example, At(99) sets the clock to 1099,
        // which is 99 ms after a firing made right after SetUp.
        FakeNow = 1000 + ms;
        Options::GetInstance().Update(dt);
        // The message server runs after the options update, and the tests read what units
        // received, through Codes() and Received, only after it has run.
        ZMessageServer::GetInstance().Update(0.0f);
    }
    // The table is indexed by option number, and the first test checks that entry i carries Option
    // == i.
    static const Options::SpecOptionData& Option(int32_t option) {
        return Options::GetSpecOptionData()[static_cast<size_t>(option)];
    }
    RecordingEntity* Unit(uint32_t side, uint32_t index, int32_t typeCode, float x, float z) {
        auto* unit = AddUnit(new RecordingEntity(typeCode), side, index);
        // Each unit is placed on the ground at (x, 0, z), facing +z.
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }
    // A running special truck of that kind: its state update attaches it to its special options.
    RecordingEntity* Truck(uint32_t side, uint32_t index, const char16_t* kind, float x, float z) {
        RecordingEntity* truck = Unit(side, index, ENTID_CAR, x, z);
        // The kinds used below are u"2", which the tests show attaching options 6, 7 and 8, and
        // u"4", which attaches option 9.
        EXPECT_TRUE(truck->SetProperty(u"SpecialTruckType", kind, true));
        // Without this single state update the truck would not be attached, and the options would
        // still show no entity.
        truck->Update(0.1f, nullptr);
        return truck;
    }

    // Holds the map rectangle from before the test, which TearDown restores, so a test that
    // narrows the map, as the refusal test does, does not leak into later tests.
    ZRect SavedMapRect;
};

TEST_F(SpecialOptionRulesTest, TheTableStartsWithItsUsesDelaysAndDurations) {
    // These are the expected starting values for each option in index order. The first six options
    // begin with no uses, and the last four begin at -1. The three sentries wait 100 ms, and every
    // other option waits 5000 ms. Only options 6 to 8 carry a duration.
    const struct {
        int32_t Uses;
        float Delay;
        uint32_t Duration;
    } expected[] = {{0, 100, 0},  {0, 100, 0},        {0, 100, 0},        {0, 5000, 0},       {0, 5000, 0},
                    {0, 5000, 0}, {-1, 5000, 300000}, {-1, 5000, 450000}, {-1, 5000, 600000}, {-1, 5000, 0}};
    // Every entry must also start Ready; no option begins fired or running.
    for (int32_t i = 0; i < Options::OptionCount; ++i) {
        EXPECT_EQ(Option(i).Option, i);
        EXPECT_EQ(Option(i).UsesLeft, expected[i].Uses) << i;
        EXPECT_EQ(Option(i).Delay, expected[i].Delay) << i;
        EXPECT_EQ(Option(i).Duration, expected[i].Duration) << i;
        EXPECT_EQ(Option(i).State, Options::Ready);
    }
    EXPECT_EQ(std::u16string(Option(0).UnitClassName), u"USA_DUZAV_Sentry_AT");
    // Option 4 names no unit class, unlike option 0.
    EXPECT_EQ(Option(4).UnitClassName, nullptr);
    EXPECT_FALSE(Options::GetInstance().IsSpecOptionSelected());
}

TEST_F(SpecialOptionRulesTest, PreloadingMarksTheOptionsUnitDescriptionsAsSpecialUnits) {
    AddPrototype(u"USA_DUZAV_Sentry_mortar");
    AddPrototype(u"Artillery");
    AddPrototype(u"Bystander");
    Options::GetInstance().PreloadResources();
    // GetObjectW hands back the prototype, which is released after its flags are read. A name that
    // finds nothing yields 0, so a missing prototype fails the mask checks below instead of
    // crashing.
    const auto flags = [](const char16_t* name) {
        ZObject* prototype = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, name);
        const uint32_t value = prototype ? prototype->GetFlags() : 0u;
        if (prototype)
            prototype->Release();
        return value;
    };
    EXPECT_EQ(flags(u"USA_DUZAV_Sentry_mortar") & 0x301u, 0x301u);
    EXPECT_EQ(flags(u"Artillery") & 0x301u, 0x301u);
    // The same mask is expected to be entirely clear on a prototype that no option names, so
    // PreloadResources touches only the descriptions the options name.
    EXPECT_EQ(flags(u"Bystander") & 0x301u, 0u) << "a description no option names stays as it is";
}

// Each click that uses a drop or a strike places one, a second while the first still falls too; a firing refused
// (no use left, an option not ready, ground off the map or none, no free ground for the sentry) keeps its use, places
// nothing and is said to the player. The selection is cleared either way.
TEST_F(SpecialOptionRulesTest, EachDropWithAUseLeftIsPlacedAndARefusalIsSaid) {
    struct MessageMenus : ZMissionMenus {
        void AddReport(const std::u16string&, int32_t) override {}
        void ShowMessage(const std::u16string& text) override { Messages.push_back(text); }
        void ShowMissionEnd(const char16_t*, bool) override {}
        std::vector<std::u16string> Messages;
    } menus;
    ZMissionMenus::Set(&menus);
    // The narrowed map makes x = 252 fall outside it. The map's upper x edge is 248, which the
    // first refused case below relies on.
    ZGlobal::MapRect = ZRect(8, 8, 248, 248);
    AddPrototype(u"USA_DUZAV_Sentry_AT");

    // The sentry option still has its starting 0 uses, so this first firing is refused with the
    // "used up" message and the option stays Ready.
    Fire(Options::SPECOPT_SENTRY_AT, ZVector3(100.0f, 3.0f, 100.0f));
    EXPECT_EQ(Option(0).State, Options::Ready);
    ASSERT_EQ(menus.Messages.size(), 1u);
    EXPECT_EQ(menus.Messages[0], u" The sentry gun is used up.");
    EXPECT_EQ(Options::GetInstance().GetSelectedSpecOption(), Options::SPECOPT_NONE);

    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_SENTRY_AT, 2);
    Fire(Options::SPECOPT_SENTRY_AT, ZVector3(100.0f, 3.0f, 100.0f));
    // The sentry's delay is 100 ms, so at 100 ms after firing it has been placed and its entity id
    // is recorded.
    At(100);
    const uint32_t first = Option(0).Entity;
    ASSERT_NE(first, 0u);
    // A sentry that is still falling does not block the option from being fired again.
    EXPECT_TRUE(Options::CanFire(Option(0))) << "the button stays usable while the first sentry falls";
    // This second firing spends the last of the two uses, so UsesLeft drops to 0, and the target
    // becomes the new point even though the first sentry is still in the air.
    Fire(Options::SPECOPT_SENTRY_AT, ZVector3(50.0f, 3.0f, 50.0f));
    EXPECT_EQ(Option(0).UsesLeft, 0);
    EXPECT_EQ(Option(0).Target.x, 50.0f);
    EXPECT_EQ(Options::GetInstance().GetSelectedSpecOption(), Options::SPECOPT_NONE);
    // The second firing happened at 100 ms, and its 100 ms delay is over at 200, so a second,
    // different entity appears.
    At(200, 0.5f);
    const uint32_t second = Option(0).Entity;
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // Six more half-second frames follow. At 50 units a second, that is 150 units of fall, enough
    // for both sentries to reach the ground from the drop height.
    for (uint32_t ms = 700; ms <= 3200; ms += 500)
        At(ms, 0.5f);
    for (const uint32_t id : {first, second}) {
        ZHeldEntity sentry(ZActiveEntity::ResolveEntity(id));
        ASSERT_NE(sentry.Entity, nullptr);
        EXPECT_EQ(sentry.Entity->GetPosition().y, 0.0f) << "both sentries land";
    }
    EXPECT_EQ(Option(0).State, Options::Ready);
    EXPECT_EQ(menus.Messages.size(), 1u) << "nothing refused";

    // Refused firings keep their uses and place nothing: ground off the map, no ground at all (a click on the sky),
    // a sentry's footprint with no free ground near the point (obstacles all around it), a cool-down that runs.
    AddPrototype(u"USA_DUZAV_UCAV");
    // A solid block of static obstacles from 100 to 200 on both axes leaves no free ground around
    // (150, 150) for the sentry's footprint.
    ZDynamicMap* ground = ZSceneManager::GetInstance().GetMap()->GetDynamicMap();
    // PutStaticObstacle is expected to succeed for every cell, so the block must lie within the
    // dynamic map.
    for (int32_t x = 100; x <= 200; ++x)
        for (int32_t z = 100; z <= 200; ++z)
            ASSERT_TRUE(ground->PutStaticObstacle(x, z));
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_UCAV, 1);
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_SENTRY_AT, 1);
    // Firing the cool-down sets the satellite group running, and that is what makes the satellite
    // attack case below refused as not ready.
    Fire(Options::SPECOPT_SATCOM_COOLDOWN, ZVector3(10.0f, 0.0f, 10.0f));
    const struct {
        int32_t Option;
        std::optional<ZVector3> Ground;
        const char16_t* Said;
    } refused[] = {
        {Options::SPECOPT_UCAV, ZVector3(252.0f, 0.0f, 100.0f),
         u" The air strike cannot be called there: that ground lies off the map."},
        {Options::SPECOPT_UCAV, std::nullopt, u" The air strike cannot be called there: that ground lies off the map."},
        {Options::SPECOPT_SENTRY_AT, ZVector3(150.0f, 0.0f, 150.0f),
         u" The sentry gun cannot be dropped there: no free, level ground near that point. Pick open ground."},
        {Options::SPECOPT_SATCOM_ATTACK, ZVector3(10.0f, 0.0f, 10.0f), u" The satellite attack is not ready yet."},
    };
    // The number of local units is taken once, so that any refused case placing a unit, even after
    // a delay, shows up as a change in this count.
    const size_t localUnits = Player(LocalSide)->GetUnits().size();
    for (const auto& c : refused) {
        SCOPED_TRACE(Win::Utf16ToUtf8(c.Said));
        // A whole copy of the option's record is taken before the attempt, so its uses, state and
        // entity can be compared afterwards.
        const Options::SpecOptionData before = Option(c.Option);
        menus.Messages.clear();
        Options::GetInstance().SelectSpecOption(c.Option);
        Options::GetInstance().ActivateSpecialOption(c.Ground);
        // The clock is moved far past every delay, so a firing that had been queued by mistake
        // would have produced its unit by now.
        At(10000);
        ASSERT_EQ(menus.Messages.size(), 1u);
        EXPECT_EQ(menus.Messages[0], c.Said);
        EXPECT_EQ(Option(c.Option).UsesLeft, before.UsesLeft);
        EXPECT_EQ(Option(c.Option).State, before.State);
        EXPECT_EQ(Option(c.Option).Entity, before.Entity);
        EXPECT_EQ(Player(LocalSide)->GetUnits().size(), localUnits) << "nothing is placed";
        EXPECT_EQ(Options::GetInstance().GetSelectedSpecOption(), Options::SPECOPT_NONE);
    }
    ZMissionMenus::Set(nullptr);
}

// Traces one sentry from its click to its landing, with its timing, its height on each frame and
// the option ending Ready.
TEST_F(SpecialOptionRulesTest, ADroppedSentryFallsDeploysAndTheOptionIsReadyWithoutUses) {
    AddPrototype(u"USA_DUZAV_Sentry_AT");
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_SENTRY_AT, 1);
    Fire(Options::SPECOPT_SENTRY_AT, ZVector3(100.0f, 3.0f, 100.0f));
    EXPECT_EQ(Option(0).Target.y, Options::DropHeight);
    // The firing was at clock 1000 and this update is at 1099, so 99 ms have elapsed against the
    // 100 ms delay, and the option is still Fired.
    At(99);
    EXPECT_EQ(Option(0).State, Options::Fired);
    EXPECT_EQ(Option(0).Elapsed, 99u);
    // At exactly the 100 ms delay the sentry is created and the option becomes Running.
    At(100);
    ASSERT_EQ(Option(0).State, Options::Running);
    ZHeldEntity sentry(ZActiveEntity::ResolveEntity(Option(0).Entity));
    ASSERT_NE(sentry.Entity, nullptr);
    EXPECT_EQ(SideOfObjID(sentry.Entity->GetObjID()), LocalSide);
    EXPECT_TRUE(sentry.Entity->IsFlagSet(0x301));
    EXPECT_EQ(sentry.Entity->GetPosition().y, 80.0f);
    // 50 units a second: 80 -> 55 -> 30 -> 5 -> below the ground.
    const float heights[] = {55.0f, 30.0f, 5.0f};
    for (float height : heights) {
        At(200, 0.5f);
        EXPECT_FLOAT_EQ(sentry.Entity->GetPosition().y, height);
        EXPECT_EQ(Option(0).State, Options::Running);
    }
    // The frame takes the sentry from 5 to 5 - 25 = -20, past the ground, and the option stays
    // running for this frame.
    At(300, 0.5f);
    EXPECT_FLOAT_EQ(sentry.Entity->GetPosition().y, -20.0f);
    // On the next frame the height is set to the ground at 0, the option returns to Ready, and no
    // uses remain.
    At(400, 0.5f);
    EXPECT_EQ(sentry.Entity->GetPosition().y, 0.0f);
    EXPECT_EQ(Option(0).State, Options::Ready);
    EXPECT_EQ(Option(0).UsesLeft, 0);
}

// All four options are fired at the same instant. For the sentries, a target height of 3 is
// replaced by the drop height, while the strike keeps the clicked height.
TEST_F(SpecialOptionRulesTest, EverySentryIsDroppedFromTheDropHeightAndTheStrikeIsNot) {
    const struct {
        int32_t Option;
        const char16_t* Unit;
        bool Dropped;
    } options[] = {{Options::SPECOPT_SENTRY_AT, u"USA_DUZAV_Sentry_AT", true},
                   {Options::SPECOPT_SENTRY_MORTAR, u"USA_DUZAV_Sentry_mortar", true},
                   {Options::SPECOPT_SENTRY_CANNON, u"USA_DUZAV_Sentry_cannon", true},
                   {Options::SPECOPT_UCAV, nullptr, false}};
    // The prototypes are added before firing, since the sentry clones are made from them once the
    // delay is over.
    for (const auto& option : options) {
        SCOPED_TRACE(option.Option);
        if (option.Unit)
            AddPrototype(option.Unit);
        Options::GetInstance().SetSpecialOptionCount(option.Option, 1);
        Fire(option.Option, ZVector3(100.0f, 3.0f, 100.0f));
        ASSERT_EQ(Option(option.Option).State, Options::Fired);
        EXPECT_EQ(Option(option.Option).Target.y, option.Dropped ? Options::DropHeight : 3.0f);
    }
    // At 100 ms the sentries' delay has passed, while the strike's 5000 ms delay has not, so the
    // strike is skipped below.
    At(100);
    for (const auto& option : options) {
        if (!option.Dropped)
            continue;
        SCOPED_TRACE(option.Option);
        ASSERT_EQ(Option(option.Option).State, Options::Running);
        ZHeldEntity sentry(ZActiveEntity::ResolveEntity(Option(option.Option).Entity));
        ASSERT_NE(sentry.Entity, nullptr);
        EXPECT_EQ(sentry.Entity->GetPosition().y, Options::DropHeight) << "it falls from the drop height";
    }
}

// The cool-down's firing sets options 7 and 8 running from its own start time, with the
// cool-down's 300000 ms in place of their own durations of 450000 and 600000.
TEST_F(SpecialOptionRulesTest, TheSatelliteOptionsRunAndCoolDownTogether) {
    Fire(Options::SPECOPT_SATCOM_COOLDOWN, ZVector3(10.0f, 0.0f, 10.0f));
    EXPECT_EQ(Option(6).State, Options::Fired);
    for (int32_t option : {7, 8}) {
        EXPECT_EQ(Option(option).State, Options::Running);
        EXPECT_EQ(Option(option).StartTime, Option(6).StartTime);
        EXPECT_EQ(Option(option).Duration, 300000u);
        EXPECT_TRUE(Options::GetInstance().IsSpecOptActive(option));
    }
    // Passing the 5000 ms delay does not end anything. All three options are still running at
    // exactly 300000 ms.
    At(5000);
    At(300000);
    for (int32_t option : {6, 7, 8})
        EXPECT_EQ(Option(option).State, Options::Running) << option;
    // They turn Ready only once the elapsed time exceeds 300000. The cool-down's target is then
    // reset to 0.
    At(300001);
    for (int32_t option : {6, 7, 8})
        EXPECT_EQ(Option(option).State, Options::Ready) << option;
    EXPECT_EQ(Option(6).Target.x, 0.0f);
}

// The satellite attack sends one attack order to its linked unit when the delay is over, then one
// stop order later on.
TEST_F(SpecialOptionRulesTest, TheSatelliteLinkedUnitAttacksAndIsToldToStopOnce) {
    RecordingEntity* satcom = Unit(LocalSide, 1, ENTID_BUNKER, 20.0f, 20.0f);
    Options::GetInstance().SetSpecialOptionEntity(Options::SPECOPT_SATCOM_ATTACK, satcom);
    Fire(Options::SPECOPT_SATCOM_ATTACK, ZVector3(200.0f, 0.0f, 210.0f));
    // At 4999 ms the 5000 ms delay is not yet over, so the linked unit has received nothing.
    At(4999);
    EXPECT_TRUE(satcom->Codes().empty());
    // The attack order is sent to the clicked ground rather than to a unit, so the target id is 0
    // and the clicked z of 210 is carried along.
    At(5000);
    ASSERT_EQ(satcom->Codes(), std::vector<uint32_t>{ZEM_ATTACK});
    EXPECT_EQ(satcom->Received[0].Data.Target, 0u);
    EXPECT_EQ(satcom->Received[0].Data.Z, 210.0f);
    // Two more updates, at 55001 and 56000 ms, leave the unit with exactly one stop after the
    // attack, so the stop is not sent again on later frames.
    At(55001);
    At(56000);
    EXPECT_EQ(satcom->Codes(), (std::vector<uint32_t>{ZEM_ATTACK, ZEM_STOP}));
    // The option's own 600000 ms duration has been exceeded by 1 ms at this point, and it is Ready
    // again.
    At(600001);
    EXPECT_EQ(Option(8).State, Options::Ready);
}

// The near enemy is 50 from the carrier and the far enemy is 200 away, so the pulse's reach lies
// somewhere between those distances. The friendly unit, only 20 away, is spared because of its
// side.
TEST_F(SpecialOptionRulesTest, ThePulseDisablesEnemyRobotsAroundTheAttachedUnitAndDestroysIt) {
    RecordingEntity* carrier = Unit(LocalSide, 1, ENTID_BUNKER, 100.0f, 100.0f);
    RecordingEntity* near = Unit(EnemySide, 2, ENTID_CAR, 150.0f, 100.0f);
    RecordingEntity* far = Unit(EnemySide, 3, ENTID_CAR, 300.0f, 100.0f);
    RecordingEntity* friendly = Unit(LocalSide, 4, ENTID_CAR, 120.0f, 100.0f);
    Options::GetInstance().SetSpecialOptionEntity(Options::SPECOPT_EMP, carrier);
    // The clicked point is ignored here; the pulse centres on the unit attached to the option.
    Fire(Options::SPECOPT_EMP, ZVector3(0.0f, 0.0f, 0.0f));
    // After the 5000 ms delay the near enemy and the carrier itself each receive a single
    // ZEM_DESTROYED message.
    At(5000);
    EXPECT_EQ(near->Codes(), std::vector<uint32_t>{ZEM_DESTROYED});
    EXPECT_TRUE(far->Codes().empty());
    EXPECT_TRUE(friendly->Codes().empty());
    EXPECT_EQ(carrier->Codes(), std::vector<uint32_t>{ZEM_DESTROYED});
    // The pulse's option has a duration of 0 in the table, and it is still Running after 900 s, so
    // the pulse does not end on time.
    At(900000);
    EXPECT_EQ(Option(9).State, Options::Running);
}

TEST_F(SpecialOptionRulesTest, TheTakeoverLendsNearbyEnemyRobotsForTwentySeconds) {
    // High indices keep the test's ids apart from the fresh ids that a capture hands out.
    RecordingEntity* satcom = Unit(LocalSide, 901, ENTID_BUNKER, 20.0f, 20.0f);
    // A car counts as a robot here and changes sides; the human standing 10 away stays with the
    // enemy.
    RecordingEntity* robot = Unit(EnemySide, 902, ENTID_CAR, 150.0f, 100.0f);
    RecordingEntity* soldier = Unit(EnemySide, 903, ENTID_HUMAN, 150.0f, 110.0f);
    Options::GetInstance().SetSpecialOptionEntity(Options::SPECOPT_ROBOT_TAKEOVER, satcom);
    Fire(Options::SPECOPT_ROBOT_TAKEOVER, ZVector3(150.0f, 0.0f, 100.0f));
    // The capture happens when the 5000 ms delay is over.
    At(5000);
    EXPECT_EQ(SideOfObjID(robot->GetObjID()), LocalSide);
    EXPECT_EQ(SideOfObjID(soldier->GetObjID()), EnemySide);
    // The robot is still local at 20000 ms after the firing and returns at 20001, so the lend ends
    // once more than 20000 ms have passed since the click.
    At(20000);
    EXPECT_EQ(SideOfObjID(robot->GetObjID()), LocalSide);
    At(20001);
    EXPECT_EQ(SideOfObjID(robot->GetObjID()), EnemySide);
}

TEST_F(SpecialOptionRulesTest, TheLocalSidesRunningUplinkAndPowerSourceOfferTheirOptions) {
    RecordingEntity* uplink = Truck(LocalSide, 1, u"2", 20.0f, 20.0f);
    RecordingEntity* source = Truck(LocalSide, 2, u"4", 100.0f, 100.0f);
    (void)Truck(EnemySide, 3, u"2", 300.0f, 300.0f);
    // The enemy side's uplink truck is not counted: every option below points at the local side's
    // trucks.
    for (int32_t option : {6, 7, 8}) {
        EXPECT_EQ(Option(option).Entity, uplink->GetObjID()) << option;
        EXPECT_GT(Option(option).UsesLeft, 0) << option;
    }
    EXPECT_EQ(Option(9).Entity, source->GetObjID());
    EXPECT_EQ(Option(9).UsesLeft, 1);

    // A destroyed uplink takes its options with it.
    uplink->SetDead(true);
    // After the update, the options lose both the uplink's entity and their uses.
    uplink->Update(0.1f, nullptr);
    for (int32_t option : {6, 7, 8}) {
        EXPECT_EQ(Option(option).Entity, 0u) << option;
        EXPECT_EQ(Option(option).UsesLeft, 0) << option;
    }
}

// The takeover and the linked attack behave the same with an uplink truck as their source as with
// an entity attached directly.
TEST_F(SpecialOptionRulesTest, TheUplinksTakeoverAndLinkedAttackActOnTheirTargets) {
    RecordingEntity* uplink = Truck(LocalSide, 901, u"2", 20.0f, 20.0f);
    RecordingEntity* robot = Unit(EnemySide, 902, ENTID_CAR, 150.0f, 100.0f);
    // No entity is attached to the option here; the truck's state update is the only thing that
    // linked the options to the uplink.
    Fire(Options::SPECOPT_ROBOT_TAKEOVER, ZVector3(150.0f, 0.0f, 100.0f));
    At(5000);
    EXPECT_EQ(SideOfObjID(robot->GetObjID()), LocalSide) << "the robot by the target changed sides";
    At(20001);
    EXPECT_EQ(SideOfObjID(robot->GetObjID()), EnemySide);
    // The satellite attack is fired only once option 8 is Ready, so that its firing is accepted.
    At(450001);
    ASSERT_EQ(Option(8).State, Options::Ready);
    // Messages from earlier in the test are cleared, so the first code read below comes from this
    // firing.
    uplink->Received.clear();
    Fire(Options::SPECOPT_SATCOM_ATTACK, ZVector3(200.0f, 0.0f, 210.0f));
    // Fired at 450001 ms, the attack's 5000 ms delay is over at 455001, the same 5000 ms gap as in
    // the earlier linked attack test.
    At(455001);
    ASSERT_FALSE(uplink->Codes().empty());
    EXPECT_EQ(uplink->Codes()[0], ZEM_ATTACK) << "the uplink's unit attacks the target";
    EXPECT_EQ(uplink->Received[0].Data.Z, 210.0f);
}

TEST_F(SpecialOptionRulesTest, ThePowerSourcesPulseDisablesTheRobotsAroundIt) {
    RecordingEntity* source = Truck(LocalSide, 1, u"4", 100.0f, 100.0f);
    RecordingEntity* near = Unit(EnemySide, 2, ENTID_CAR, 150.0f, 100.0f);
    RecordingEntity* far = Unit(EnemySide, 3, ENTID_CAR, 300.0f, 100.0f);
    Fire(Options::SPECOPT_EMP, ZVector3(0.0f, 0.0f, 0.0f));
    At(5000);
    EXPECT_EQ(near->Codes(), std::vector<uint32_t>{ZEM_DESTROYED});
    EXPECT_TRUE(far->Codes().empty());
    EXPECT_EQ(source->Codes(), std::vector<uint32_t>{ZEM_DESTROYED}) << "the pulse burns out its source";
}

// A running strike carries its elapsed time through a save and a load on a later clock, and does
// not recompute it from the new clock.
TEST_F(SpecialOptionRulesTest, AStrikeKeepsTimeAcrossAPauseAndASavegame) {
    AddPrototype(u"Artillery");
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_ARTILLERY, 1);
    Fire(Options::SPECOPT_ARTILLERY, ZVector3(200.0f, 0.0f, 200.0f));
    // The strike was fired with one use, and it is running after its 5000 ms delay, with a
    // neutral-side unit placed.
    At(5000);
    ASSERT_EQ(Option(5).State, Options::Running);
    ZHeldEntity artillery(ZActiveEntity::ResolveEntity(Option(5).Entity));
    ASSERT_NE(artillery.Entity, nullptr);
    EXPECT_EQ(SideOfObjID(artillery.Entity->GetObjID()), NeutralSide);
    // No frames run while the game is paused; the strike's time runs on.
    At(10000);
    bool ok = false;
    const std::vector<uint8_t> saved = WriteRecord([](void* file) { return Options::GetInstance().Save(file); }, &ok);
    ASSERT_TRUE(ok);
    // Without earlier firings, the saved table is exactly one fixed-size record per option.
    ASSERT_EQ(saved.size(), Options::OptionCount * Options::RecordSize);

    // Loaded a long while later on a fresh table: 30 s are left.
    Options::GetInstance().Init();
    // Setting the clock far ahead before loading shows that the loaded Elapsed comes from the
    // record and not from the clock.
    FakeNow = 777000;
    RecordStream stream(saved);
    ASSERT_TRUE(Options::GetInstance().Load(stream.Stream));
    EXPECT_EQ(Option(5).State, Options::Running);
    // Elapsed stays at the 10000 ms it had when saved.
    EXPECT_EQ(Option(5).Elapsed, 10000u);
    // The strike's entity id is not restored on load, while its spent use stays spent.
    EXPECT_EQ(Option(5).Entity, 0u);
    EXPECT_EQ(Option(5).UsesLeft, 0);
    // Saving again straight after the load gives the same bytes, so the fields that Save writes
    // come back unchanged from Load.
    EXPECT_EQ(WriteRecord([](void* file) { return Options::GetInstance().Save(file); }), saved);
}

// Every firing's option, state and elapsed time (the table's options, then the earlier firings still on their way)
// after each second of play from `from` to `to` milliseconds after `base`.
using Timeline = std::vector<std::vector<std::tuple<int32_t, int32_t, uint32_t>>>;

// Each step sets the clock to base + ms, runs one update and one message pass, and then records
// the table entries and any earlier firings in that order. This lets two runs on different clocks
// be compared one second at a time.
Timeline PlayOn(uint32_t base, uint32_t from, uint32_t to) {
    Timeline timeline;
    for (uint32_t ms = from; ms <= to; ms += 1000) {
        FakeNow = base + ms;
        Options::GetInstance().Update(0.1f);
        ZMessageServer::GetInstance().Update(0.0f);
        auto& second = timeline.emplace_back();
        for (const Options::SpecOptionData& option : Options::GetSpecOptionData())
            second.emplace_back(option.Option, option.State, option.Elapsed);
        for (const Options::SpecOptionData& firing : Options::GetEarlierFirings())
            second.emplace_back(firing.Option, firing.State, firing.Elapsed);
    }
    return timeline;
}

// Three strikes fired a second apart and the cool-down, saved before the first strike's delay is over and while the
// first two strikes run: after the load each strike and the cool-down end when they would have without the save.
TEST_F(SpecialOptionRulesTest, AfterASavegameLoadEachStrikeAndTheCoolDownEndWhenTheyWouldHaveWithoutTheSave) {
    AddPrototype(u"Artillery");
    // The save is taken at 2000 ms, when the first strike's 5000 ms delay is not yet over, and at
    // 10000 ms, when the first two strikes are already running.
    for (uint32_t savedAt : {2000u, 10000u}) {
        SCOPED_TRACE(savedAt);
        // Init is called at the start of each round so that the second round begins from a fresh
        // table, not from the first round's leftovers.
        Options::GetInstance().Init();
        FakeNow = 1000;
        Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_ARTILLERY, 3);
        Fire(Options::SPECOPT_ARTILLERY, ZVector3(200.0f, 0.0f, 200.0f));
        Fire(Options::SPECOPT_SATCOM_COOLDOWN, ZVector3(10.0f, 0.0f, 10.0f));
        (void)PlayOn(1000, 1000, 1000);
        // The second strike comes after one update at 1000 ms. The third comes at savedAt, after
        // the updates up to it.
        Fire(Options::SPECOPT_ARTILLERY, ZVector3(210.0f, 0.0f, 200.0f));
        (void)PlayOn(1000, 2000, savedAt);
        Fire(Options::SPECOPT_ARTILLERY, ZVector3(220.0f, 0.0f, 200.0f));
        // With three strikes fired, the table entry holds the latest, and the two before it wait
        // in the list of earlier firings.
        ASSERT_EQ(Options::GetEarlierFirings().size(), 2u);
        // The table and the earlier firings are written into the same stream, in that order, and
        // they are loaded back in the same order below.
        const std::vector<uint8_t> saved = WriteRecord([](void* file) {
            return Options::GetInstance().Save(file) && Options::GetInstance().SaveEarlierFirings(file);
        });
        // This is the reference run, played on without a save up to 320000 ms.
        const Timeline unsaved = PlayOn(1000, savedAt + 1000, 320000);
        // The last second has only the table's entries, which means the list of earlier firings is
        // empty by then.
        ASSERT_EQ(unsaved.back().size(), size_t(Options::OptionCount)) << "every strike ends";
        ASSERT_EQ(std::get<1>(unsaved.back()[Options::SPECOPT_ARTILLERY]), Options::Ready);
        ASSERT_EQ(std::get<1>(unsaved.back()[Options::SPECOPT_SATCOM_COOLDOWN]), Options::Ready);

        Options::GetInstance().Init();
        FakeNow = 777000;
        RecordStream stream(saved);
        ASSERT_TRUE(Options::GetInstance().Load(stream.Stream));
        ASSERT_TRUE(Options::GetInstance().LoadEarlierFirings(stream.Stream));
        // A base of 777000 - savedAt puts the load's clock of 777000 at the saved moment, so each
        // step lands on the same offset as in the unsaved run.
        const Timeline loaded = PlayOn(777000 - savedAt, savedAt + 1000, 320000);
        ASSERT_EQ(loaded.size(), unsaved.size());
        // Every second must match in option, state and elapsed time, not just the end.
        for (size_t second = 0; second < loaded.size(); ++second)
            ASSERT_EQ(loaded[second], unsaved[second]) << "at " << savedAt + 1000 * (second + 1) << " ms";
    }
}

// The strike's unit starts from the WPSPEC1 waypoint, not at the target. Its option runs until
// more than 40000 ms after the click, in spite of the zero duration in the table.
TEST_F(SpecialOptionRulesTest, AStrikeSetsOutFromItsWayPointAndEndsFortySecondsAfterFiring) {
    AddPrototype(u"USA_DUZAV_UCAV");
    ZSceneManager::GetInstance().GetWaypoints().push_back({u"WPSPEC1", ZVector3(30.0f, 40.0f, 60.0f)});
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_UCAV, 1);
    Fire(Options::SPECOPT_UCAV, ZVector3(200.0f, 0.0f, 200.0f));
    // After the 5000 ms delay the unit stands at the waypoint's x of 30 and z of 60, on the local
    // side.
    At(5000);
    ZHeldEntity ucav(ZActiveEntity::ResolveEntity(Option(3).Entity));
    ASSERT_NE(ucav.Entity, nullptr);
    EXPECT_EQ(SideOfObjID(ucav.Entity->GetObjID()), LocalSide);
    EXPECT_EQ(ucav.Entity->GetPosition().x, 30.0f);
    EXPECT_EQ(ucav.Entity->GetPosition().z, 60.0f);
    At(40000);
    EXPECT_EQ(Option(3).State, Options::Running);
    // When the strike ends, its unit is handed to the neutral side and disabled.
    At(40001);
    EXPECT_EQ(Option(3).State, Options::Ready);
    EXPECT_EQ(SideOfObjID(ucav.Entity->GetObjID()), NeutralSide);
    EXPECT_TRUE(ucav.Entity->IsDisabled());
}

// A table or a list of earlier firings that is cut short or damaged is refused and leaves the options as they were:
// an earlier firing must be a drop or a strike, fired or running, aimed near the map.
TEST_F(SpecialOptionRulesTest, ACutOrDamagedTableIsRefusedAndLeavesTheOptionsAsTheyWere) {
    // A save is made with 3 uses, and then the uses are changed to 7. The failed load must leave
    // the 7 in place and not a partial 3.
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_UCAV, 3);
    std::vector<uint8_t> table = WriteRecord([](void* file) { return Options::GetInstance().Save(file); });
    // Dropping a single byte is enough to make the whole table load fail.
    table.resize(table.size() - 1);
    Options::GetInstance().SetSpecialOptionCount(Options::SPECOPT_UCAV, 7);
    RecordStream cut(table);
    EXPECT_FALSE(Options::GetInstance().Load(cut.Stream));
    EXPECT_EQ(Option(3).UsesLeft, 7);

    // Two firings with uses left make the first firing move into the list of earlier firings,
    // aimed at x = 100.
    Fire(Options::SPECOPT_UCAV, ZVector3(100.0f, 0.0f, 100.0f));
    Fire(Options::SPECOPT_UCAV, ZVector3(110.0f, 0.0f, 100.0f));
    ASSERT_EQ(Options::GetEarlierFirings().size(), 1u);
    const std::vector<uint8_t> firings =
        WriteRecord([](void* file) { return Options::GetInstance().SaveEarlierFirings(file); });
    // The saved list is a 4-byte count followed by one fixed-size record, and the damaged copies
    // below overwrite 4 bytes at a chosen offset.
    ASSERT_EQ(firings.size(), 4 + Options::RecordSize);
    // Each copy overwrites one 32-bit field of the saved list with the given value and leaves the
    // original bytes untouched.
    const auto damaged = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = firings;
        std::memcpy(&bytes[at], &value, sizeof value);
        return bytes;
    };
    // The float's bits are copied into an int so they can be written through the same 32-bit
    // overwrite.
    const float farAway = 1.0e6f;
    int32_t farAwayBits = 0;
    std::memcpy(&farAwayBits, &farAway, sizeof farAwayBits);
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
    } refused[] = {
        {"cut short", std::vector<uint8_t>(firings.begin(), firings.end() - 1)},
        {"a negative count", damaged(0, -1)},
        {"a cool-down", damaged(4, Options::SPECOPT_SATCOM_COOLDOWN)},
        {"no such option", damaged(4, 57)},
        {"a ready strike", damaged(4 + 20, Options::Ready)},
        {"aimed far off the map", damaged(4 + 24, farAwayBits)},
    };
    // Each refused load must leave the one existing earlier firing with its target x of 100, so a
    // failed load neither clears the list nor replaces it.
    for (const auto& c : refused) {
        RecordStream stream(c.Bytes);
        EXPECT_FALSE(Options::GetInstance().LoadEarlierFirings(stream.Stream)) << c.What;
        ASSERT_EQ(Options::GetEarlierFirings().size(), 1u) << c.What;
        EXPECT_EQ(Options::GetEarlierFirings()[0].Target.x, 100.0f) << c.What;
    }
}

TEST_F(SpecialOptionRulesTest, TheReinforcementsComeWhenTheReinforcementOptionEnds) {
    // The test keeps its own pointer to the reinforcement after handing it to the scene, and uses
    // it later to check the arrival.
    auto* reinforcement = new RecordingEntity(ENTID_CAR);
    reinforcement->FlagEnable(0x1);
    reinforcement->SetPosition(ZVector3(256.0f, 0.0f, 200.0f));
    ZSceneManager::GetInstance().AddReinforcement(reinforcement);
    reinforcement->Release();
    // The game is updated once with -1.0 before the special option is enabled.
    ZelkorGameUpdate(-1.0f);
    // The reinforcement option is enabled with 1.0 as its second argument.
    ZelkorGameEnableSpecialOption(SO_REINFORCEMENT, 1.0f);
    // After a 1.0 update the reinforcement has not come yet; after a further 0.5 it has joined the
    // local side and left the scene's queue.
    ZelkorGameUpdate(1.0f);
    EXPECT_EQ(ZSceneManager::GetInstance().GetReinforcementCount(), 1);
    ZelkorGameUpdate(0.5f);
    EXPECT_EQ(ZSceneManager::GetInstance().GetReinforcementCount(), 0);
    ZPlayer* local = Player(LocalSide);
    ASSERT_EQ(local->GetUnits().size(), 1u);
    EXPECT_EQ(local->GetUnits()[0], reinforcement);
    // Its object id is expected to be 22 plus 512 times the local side.
    EXPECT_EQ(reinforcement->GetObjID(), 22u + 512u * LocalSide);
    EXPECT_NEAR(reinforcement->GetOrientation().z, 1.0f, 1e-5f);
    // After the message server runs, the reinforcement still has not received any message.
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_TRUE(reinforcement->Codes().empty());
}

} // namespace

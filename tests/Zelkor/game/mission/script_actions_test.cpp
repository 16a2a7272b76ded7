// Mission-script actions: formations, the camera's flight to a camera position, stops on found units, option grants,
// objectives, switching items, way points, side changes, orders, the report texts of "messages.txt", and a small
// scripted mission run headless.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/game/mission/ZMessageTable.h"
#include "Zelkor/game/mission/ZScriptCondition.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "tests/Zelkor/game/mission/mission_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"

namespace {

class ScriptActionTest : public MissionTest {
protected:
    void TearDown() override {
        ZMessageTable::Clear();
        ZSpecialOptions::DeleteInstance();
        MissionTest::TearDown();
    }
    // Builds the action through the factory from its kind and two text parameters, expects it to
    // exist and to execute, then updates the message server with zero time. The update hands on
    // the messages that the action posted, so the tests can read them from the units' Received
    // lists and Codes() straight after Run.
    static void Run(int32_t kind, const char* p1, const char* p2, bool onlyFulfilled = false) {
        std::unique_ptr<ZScriptAction> action = ZScriptAction::Create(kind, p1, p2, onlyFulfilled);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->Execute());
        ZMessageServer::GetInstance().Update(0.0f);
    }
    // The units that a condition on the group finds (the checker of time holds for every unit).
    static size_t GroupCount(const char* group) {
        // The time checker with a count of at least 0 holds for every unit, so every unit of the
        // group lands in FoundUnits. The list is cleared before the evaluation so that earlier
        // finds don't count, and after it so that no later check sees them. The condition's own
        // result is dropped.
        ZConditionParam param = Param(ZConditionParam::SEL_GROUP, ZConditionParam::CH_TIME);
        param.SetGroup(group);
        param.SetCount(0, ZConditionParam::ZCount::AT_LEAST);
        ZScriptBase::FoundUnits.clear();
        static_cast<void>(ZScriptCondition::Create(param)->Evaluate());
        const size_t found = ZScriptBase::FoundUnits.size();
        ZScriptBase::FoundUnits.clear();
        return found;
    }
    // Only the first ZEM_MOVE message counts. With no move order the test fails, and the point
    // (-1, -1, -1) comes back, which no test expects.
    static ZVector3 MovedTo(const RecordingEntity& unit) {
        for (const ReceivedMessage& message : unit.Received)
            if (message.Code == ZEM_MOVE)
                return ZVector3(message.Data.X, message.Data.Y, message.Data.Z);
        ADD_FAILURE() << "no move order";
        return ZVector3(-1.0f, -1.0f, -1.0f);
    }
};

TEST_F(ScriptActionTest, FormationsFillRowsOfTheirColumnsAroundTheWaypoint) {
    // The lookup below uses "hill", so the way point's name is matched without regard to case.
    AddWaypoint(u"Hill", 200.0f, 5.0f, 300.0f);
    // Five units of footprint 1 x 1: spacing 0.3 x (2 + 2) = 1.2, 3 columns and 2 rows, halves 1 and 0.
    std::vector<RecordingEntity*> units;
    for (uint32_t i = 0; i < 5; ++i) {
        units.push_back(Unit(LocalSide, 20 + i, ENTID_CAR, u"Car", 50.0f + 5.0f * float(i), 50.0f));
        units.back()->SetScriptGroup(2);
    }
    Run(ZScriptAction::SEA_GROUP_FORMATION, "2", "hill");
    // The units fill the formation row by row: unit i takes column i % 3 and row i / 3. For
    // example, unit 4 takes column 1, row 1, which gives x = 199 + 1.2 = 200.2 and z = 300 + 1.2 =
    // 301.2. Only x and z are checked.
    const float xs[] = {199.0f, 200.2f, 201.4f, 199.0f, 200.2f};
    const float zs[] = {300.0f, 300.0f, 300.0f, 301.2f, 301.2f};
    for (size_t i = 0; i < units.size(); ++i) {
        const ZVector3 to = MovedTo(*units[i]);
        EXPECT_NEAR(to.x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(to.z, zs[i], 1e-4f) << i;
        EXPECT_NE(units[i]->GetStateFlags() & 0x2000000u, 0u);
    }
}

// With one unit there is no offset, so the target is compared for exact equality with the way
// point.
TEST_F(ScriptActionTest, ALoneUnitMovesExactlyToTheWaypoint) {
    AddWaypoint(u"Hill", 200.0f, 5.0f, 300.0f);
    RecordingEntity* unit = Unit(LocalSide, 20, ENTID_CAR, u"Car", 50.0f, 50.0f);
    unit->SetScriptGroup(2);
    Run(ZScriptAction::SEA_GROUP_FORMATION, "2", "Hill");
    const ZVector3 to = MovedTo(*unit);
    EXPECT_EQ(to.x, 200.0f);
    EXPECT_EQ(to.z, 300.0f);
}

// A camera that records the flights asked of it.
class FlightCamera : public ZCamera {
public:
    // One call to MoveTo, kept exactly as the action passed it.
    struct Flight {
        ZVector3 Position, LookAt;
        float Wait;
        bool Back;
    };
    // Records the flight instead of making it, so the test sees the target that the action
    // computed before any ground placement.
    void MoveTo(const ZVector3& position, const ZVector3& lookAt, float wait, bool back) override {
        Flights.push_back({position, lookAt, wait, back});
    }
    std::vector<Flight> Flights;
};

class CameraActionTest : public ScriptActionTest {
protected:
    // Replaces the global engine with one whose camera is the recording camera. The camera sits at
    // (100, 40, 80) and looks at (100, 0, 100), so the offset that every flight must keep is
    // position minus look-at, which is (0, 40, -20).
    void SetUp() override {
        ScriptActionTest::SetUp();
        // The old global is saved first so that TearDown can put it back after it has detached the
        // camera.
        Saved = Global;
        Global = &Engine;
        Engine.Camera = &Camera;
        // Looks 40 up and 20 back; the ground lies at height 7.
        Camera.SetPosition(ZVector3(100.0f, 40.0f, 80.0f));
        Camera.SetLookAt(ZVector3(100.0f, 0.0f, 100.0f));
        // A flat 256 × 256 height map at height 7. LoadFromData must return 0 for the scene to
        // have a map.
        const std::vector<float> heights(256 * 256, 7.0f);
        ASSERT_EQ(ZSceneManager::GetInstance().GetMap()->LoadFromData(heights.data(), 256, 256), 0);
    }
    void TearDown() override {
        Engine.Camera = nullptr;
        Global = Saved;
        ScriptActionTest::TearDown();
    }
    ZGlobal* Saved = nullptr;
    ZGlobal Engine;
    FlightCamera Camera;
};

// A camera position of the name comes first, then a way point of the name (the named points a level file carries),
// then the last camera position; the flight keeps the camera's offset from its look-at point (the camera itself puts a
// flight onto the ground).
TEST_F(CameraActionTest, TheCameraLooksAtTheNamedPositionOrTheLastOneFromAsFarAsBefore) {
    // This runs before any camera position or way point exists. The checks below show it still
    // flies: it looks at the origin from (0, 40, -20).
    Run(ZScriptAction::SEA_CAMERA_TO_POSITION, "", "Gate");
    ZSceneManager::GetInstance().GetCameraPositions() = {{u"Gate", ZVector3(50.0f, 2.0f, 60.0f)},
                                                         {u"Hill", ZVector3(150.0f, 9.0f, 200.0f)}};
    // Way point "gate" shares its name with camera position "Gate", and the case "gate" lands on
    // (50, 2, 60), so the camera position wins. "ford" exists only as a way point, and "nowhere"
    // matches nothing, so it falls back to Hill, the last camera position.
    AddWaypoint(u"gate", 1.0f, 0.0f, 1.0f);
    AddWaypoint(u"Ford", 30.0f, 0.0f, 120.0f);
    const struct {
        const char* Name;
        ZVector3 At;
    } cases[] = {{"gate", {50.0f, 2.0f, 60.0f}},
                 {"HILL", {150.0f, 9.0f, 200.0f}},
                 {"ford", {30.0f, 0.0f, 120.0f}},
                 {"nowhere", {150.0f, 9.0f, 200.0f}}};
    for (const auto& c : cases)
        Run(ZScriptAction::SEA_CAMERA_TO_POSITION, "", c.Name);

    // Five flights: the one before any positions existed, plus one for each of the four cases.
    ASSERT_EQ(Camera.Flights.size(), 5u);
    EXPECT_EQ(Camera.Flights[0].LookAt, ZVector3(0.0f, 0.0f, 0.0f)) << "no camera position at all";
    EXPECT_EQ(Camera.Flights[0].Position, ZVector3(0.0f, 40.0f, -20.0f));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const FlightCamera::Flight& flight = Camera.Flights[i + 1];
        EXPECT_EQ(flight.LookAt, cases[i].At) << cases[i].Name;
        // For example, "gate" looks at (50, 2, 60) from (50, 42, 40).
        EXPECT_EQ(flight.Position, cases[i].At + ZVector3(0.0f, 40.0f, -20.0f)) << cases[i].Name;
        EXPECT_EQ(flight.Wait, 3.0f);
        EXPECT_TRUE(flight.Back);
    }
}

// With onlyFulfilled set, only the found units are stopped. An empty list stops nothing even
// though the unit is in group 6, and the found unit is stopped even though the group is "0".
// Without the flag, group 6 is stopped.
TEST_F(ScriptActionTest, StopsGoToTheFoundUnitsOrTheGroup) {
    RecordingEntity* unit = Unit(LocalSide, 20, ENTID_CAR, u"Car", 50.0f, 50.0f);
    unit->SetScriptGroup(6);
    ZScriptBase::FoundUnits.clear();
    Run(ZScriptAction::SEA_STOP_GROUP, "6", "", true);
    EXPECT_TRUE(unit->Codes().empty());
    ZScriptBase::FoundUnits.push_back(unit->GetObjID());
    Run(ZScriptAction::SEA_STOP_GROUP, "0", "", true);
    EXPECT_EQ(unit->Codes(), std::vector<uint32_t>{ZEM_STOP});
    ZScriptBase::FoundUnits.clear();
    Run(ZScriptAction::SEA_STOP_GROUP, "6", "", false);
    EXPECT_EQ(unit->Codes(), (std::vector<uint32_t>{ZEM_STOP, ZEM_STOP}));
}

// "airstrike" in lower case matches no option, so the count of 2 stays. The entry at index 3
// belongs to "Airstrike" and the one at index 1 to "Sentry machinegun", as the checks show.
TEST_F(ScriptActionTest, OptionsAreGrantedByTheirExactNames) {
    Run(ZScriptAction::SEA_GRANT_OPTION, "2", "Airstrike");
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[3].UsesLeft, 2);
    Run(ZScriptAction::SEA_GRANT_OPTION, "9", "airstrike");
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[3].UsesLeft, 2);
    Run(ZScriptAction::SEA_GRANT_OPTION, "4", "Sentry machinegun");
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[1].UsesLeft, 4);
}

TEST_F(ScriptActionTest, ObjectivesTakeOnlyKnownStates) {
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    ZObjectiveItem bridge;
    bridge.SetTitle(u"Bridge");
    ASSERT_TRUE(objectives.Add(bridge));
    // "Done" is no state name, so the objective keeps the pending state it was added with.
    // "Acomplished" is written as the state's own name.
    Run(ZScriptAction::SEA_OBJECTIVE_STATE, "Bridge", "Done");
    EXPECT_EQ(objectives.Find(u"Bridge")->GetState(), ZOS_PENDING);
    Run(ZScriptAction::SEA_OBJECTIVE_STATE, "Bridge", "Acomplished");
    EXPECT_EQ(objectives.Find(u"Bridge")->GetState(), ZOS_ACOMPLISHED);
    // Every state by its name, the first and the last of them too; an unknown name leaves the state.
    const struct {
        const char* Name;
        ZOBJECTIVESTATE State;
    } states[] = {{"Failed", ZOS_FAILED},     {"Inactive", ZOS_INACTIVE}, {"Pending", ZOS_PENDING},
                  {"Canceled", ZOS_CANCELED}, {"Failed", ZOS_FAILED},     {"Lost", ZOS_FAILED}};
    for (const auto& s : states) {
        Run(ZScriptAction::SEA_OBJECTIVE_STATE, "Bridge", s.Name);
        EXPECT_EQ(objectives.Find(u"Bridge")->GetState(), s.State) << s.Name;
    }
    objectives.RemoveAll();
}

// Deactivating by "alarm" clears both the active and the permanent flag, and activating by "ALARM"
// finds the item again. Because the item is no longer permanent, it fires its mission-failed
// action once in the three frames and then goes inactive.
TEST_F(ScriptActionTest, ADeactivatedPermanentItemFiresOnceWhenActivatedAgain) {
    auto& items = ZSceneManager::GetInstance().GetScriptItems();
    items.push_back(std::make_unique<ZScriptItem>());
    items[0]->SetName("Alarm");
    items[0]->SetPermanent(true);
    items[0]->AddAction(ZScriptAction::SEA_MISSION_FAILED, "", "", false);
    Run(ZScriptAction::SEA_DEACTIVATE_ITEM, "alarm", "");
    EXPECT_FALSE(items[0]->GetActive());
    EXPECT_FALSE(items[0]->IsPermanent());
    Run(ZScriptAction::SEA_ACTIVATE_ITEM, "ALARM", "");
    for (int frame = 0; frame < 3; ++frame)
        ZSceneManager::GetInstance().Update(0.1f, false);
    EXPECT_EQ(Menus.Ends, std::vector<bool>{false});
    EXPECT_FALSE(items[0]->GetActive());
}

// The final order C, A, B fits a moved point leaving its place for the end of the list, taking the
// target's position: A goes after C with x 3, then B after A with its own x 2. An unknown source
// changes nothing. A known point moved onto an unknown target leaves the list one point shorter.
TEST_F(ScriptActionTest, AWaypointMovesOntoAnotherOrItself) {
    AddWaypoint(u"A", 1.0f, 0.0f, 1.0f);
    AddWaypoint(u"B", 2.0f, 0.0f, 2.0f);
    AddWaypoint(u"C", 3.0f, 0.0f, 3.0f);
    Run(ZScriptAction::SEA_MOVE_WAYPOINT, "A", "C");
    Run(ZScriptAction::SEA_MOVE_WAYPOINT, "B", "B");
    Run(ZScriptAction::SEA_MOVE_WAYPOINT, "Nowhere", "C");
    const auto& waypoints = ZSceneManager::GetInstance().GetWaypoints();
    ASSERT_EQ(waypoints.size(), 3u);
    EXPECT_EQ(waypoints[0].Name, u"C");
    EXPECT_EQ(waypoints[1].Name, u"A");
    EXPECT_EQ(waypoints[1].Position.x, 3.0f);
    EXPECT_EQ(waypoints[2].Name, u"B");
    EXPECT_EQ(waypoints[2].Position.x, 2.0f);
    Run(ZScriptAction::SEA_MOVE_WAYPOINT, "C", "Nowhere");
    EXPECT_EQ(waypoints.size(), 2u);
}

// The truck starts selected on the enemy side. The side name, as spelled, puts it on the local
// side under computer control and takes away its selection. The three orders then arrive in the
// order they were run.
TEST_F(ScriptActionTest, UnitsChangeSideAndTakeOrders) {
    RecordingEntity* truck = Unit(EnemySide, 900, ENTID_CAR, u"Truck", 50.0f, 50.0f);
    truck->FlagEnable(ZEF_SELECTED);
    truck->SetScriptGroup(7);
    Run(ZScriptAction::SEA_UNIT_SIDE, "truck", "Alied (Computer controlled)");
    EXPECT_EQ(SideOfObjID(truck->GetObjID()), LocalSide);
    EXPECT_EQ(GroupCount("7"), 1u) << "the truck stays in its group on its new side";
    EXPECT_TRUE(truck->IsComputerCotrolled());
    EXPECT_FALSE(truck->IsFlagSet(ZEF_SELECTED));
    Run(ZScriptAction::SEA_SCRIPT_ORDER, "Truck", "");
    Run(ZScriptAction::SEA_STOP_UNIT, "Truck", "");
    AddWaypoint(u"Depot", 70.0f, 0.0f, 80.0f);
    Run(ZScriptAction::SEA_MOVE_UNIT, "Truck", "Depot");
    EXPECT_EQ(truck->Codes(), (std::vector<uint32_t>{ZEM_SCRIPT_ORDER, ZEM_STOP, ZEM_MOVE}));
    EXPECT_EQ(MovedTo(*truck).z, 80.0f);
}

TEST_F(ScriptActionTest, SoldiersBoardTheVehiclesNearThem) {
    // Capacity 1 is set on the car. The soldiers stand 5 to 7 units away, inside their viewing
    // range of 20. The number of free seats is read before boarding, so the count of entering
    // soldiers can be compared with it.
    RecordingEntity* car = Unit(LocalSide, 30, ENTID_CAR, u"Car", 100.0f, 100.0f);
    car->SetProperty(u"Capacity", u"1", false);
    std::vector<RecordingEntity*> soldiers;
    for (uint32_t i = 0; i < 3; ++i) {
        soldiers.push_back(Unit(LocalSide, 31 + i, ENTID_HUMAN, u"Soldier", 105.0f + float(i), 100.0f));
        soldiers.back()->SetProperty(u"ViewingRange", u"20", false);
        soldiers.back()->SetScriptGroup(8);
    }
    ASSERT_GT(car->GetFreePlaces(), 0u);
    const uint32_t seats = car->GetFreePlaces();
    Run(ZScriptAction::SEA_GROUP_BOARD, "8", "");
    size_t entering = 0;
    for (RecordingEntity* soldier : soldiers)
        entering += soldier->Codes() == std::vector<uint32_t>{ZEM_ENTER};
    EXPECT_EQ(entering, std::min<size_t>(seats, 3));
    // The first soldier's enter order names the car as its target.
    EXPECT_EQ(soldiers[0]->Received[0].Data.Target, car->GetObjID());
}

// The second "intro" pair is ignored because the first key wins. "odd" has no text, so it makes no
// report. The picture "x" is not a number and comes out as 0. The bytes are little-endian UTF-16
// after a byte order mark, and they go straight to Parse rather than through a file.
TEST_F(ScriptActionTest, ReportTextsComeInQuotedPairsAndTheFirstKeyWins) {
    const std::u16string file =
        u"\xFEFF\"intro\" \"Hold the bridge\"\n\"intro\" \"ignored\" \"next\" \"Move out\" \"odd\"";
    std::string bytes;
    for (char16_t unit : file) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    ZMessageTable::Parse(bytes);
    Run(ZScriptAction::SEA_REPORT, "intro", "3");
    Run(ZScriptAction::SEA_REPORT, "next", "x");
    Run(ZScriptAction::SEA_REPORT, "odd", "1");
    EXPECT_EQ(Menus.Reports, (std::vector<std::u16string>{u"Hold the bridge", u"Move out"}));
    EXPECT_EQ(Menus.Pictures, (std::vector<int32_t>{3, 0}));
}

// A scripted mission on a generated level: a scout entering the bridge area brings reinforcements and grants an
// option; a second item ends the mission in success. The items are saved half way and loaded again, and the run
// goes on alike.
class ScriptedMissionTest : public ScriptActionTest {
protected:
    // The description entity named USA_Humvee is the type that the reinforcement action names. The
    // Bridge area spans x and z from 100 to 120, and the scout starts at z 110 inside that span
    // but at x 60, outside it.
    void BuildLevel() {
        auto* description = new ZActiveEntity(ENTID_CAR);
        description->SetName(u"USA_Humvee");
        ASSERT_TRUE(ZEntityManager::GetInstance().ForbidenAddObject(description));
        AddArea(u"Bridge", 100.0f, 100.0f, 120.0f, 120.0f);
        AddWaypoint(u"Landing", 300.0f, 0.0f, 300.0f);
        // A high index keeps the scout's id apart from the ids that the class farm gives clones.
        Scout = Unit(LocalSide, 901, ENTID_HUMAN, u"Scout", 60.0f, 110.0f);
    }
    // The item is evaluated every 0.5 s. Once the scout is in Bridge, it brings group 5 of
    // USA_Humvee to Landing on the player-controlled side, grants 2 airstrikes and switches on
    // Victory.
    static std::unique_ptr<ZScriptItem> BridgeItem() {
        auto item = std::make_unique<ZScriptItem>();
        item->SetName("Bridge reached");
        item->SetEvalTime(0.5f);
        ZConditionParam reached = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_EXIST_IN);
        reached.SetUnit("Scout");
        reached.SetArea("Bridge");
        item->AddCondition(reached);
        item->AddAction(ZScriptAction::SEA_REINFORCEMENT, "5", "USA_Humvee", false);
        item->AddAction(ZScriptAction::SEA_SPAWN, "Alied (Player controlled)", "Landing", false);
        item->AddAction(ZScriptAction::SEA_GRANT_OPTION, "2", "Airstrike", false);
        item->AddAction(ZScriptAction::SEA_ACTIVATE_ITEM, "Victory", "", false);
        return item;
    }
    // The item starts inactive, so its time condition of at least 3 seconds only counts once
    // BridgeItem activates it.
    static std::unique_ptr<ZScriptItem> VictoryItem() {
        auto item = std::make_unique<ZScriptItem>();
        item->SetName("Victory");
        item->SetActive(false);
        ZConditionParam time = Param(ZConditionParam::SEL_NONE, ZConditionParam::CH_TIME);
        time.SetCount(3, ZConditionParam::ZCount::AT_LEAST);
        item->AddCondition(time);
        item->AddAction(ZScriptAction::SEA_MISSION_SUCCESS, "", "", false);
        return item;
    }
    struct Trace {
        int BridgeFrame = -1;
        int VictoryFrame = -1;
        bool operator==(const Trace&) const = default;
    };
    // Runs frames of 0.25 s, the scout walking 2 units a frame toward the bridge, and notes when things happen.
    Trace RunFrames(int from, int to, Trace trace) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        // The scout moves before each update, so after frame f it stands at x = 60 + 2 × (f + 1).
        // That is x = 100 at frame 19. The unit count is taken before the update, so a
        // reinforcement is detected in the frame that brought it. Player(LocalSide) may be null
        // before any unit exists, in which case the count is 0.
        for (int frame = from; frame < to; ++frame) {
            ZVector3 at = Scout->GetPosition();
            at.x += 2.0f;
            Scout->SetPosition(at);
            const size_t ends = Menus.Ends.size();
            const int32_t units = Player(LocalSide) ? int32_t(Player(LocalSide)->GetUnits().size()) : 0;
            scene.Update(0.25f, false);
            if (trace.BridgeFrame < 0 && int32_t(Player(LocalSide)->GetUnits().size()) > units)
                trace.BridgeFrame = frame;
            if (Menus.Ends.size() > ends)
                trace.VictoryFrame = frame;
        }
        return trace;
    }
    RecordingEntity* Scout = nullptr;
};

TEST_F(ScriptedMissionTest, AUnitEnteringAnAreaBringsReinforcementsAndTheMissionIsWon) {
    BuildLevel();
    auto& items = ZSceneManager::GetInstance().GetScriptItems();
    items.push_back(BridgeItem());
    items.push_back(VictoryItem());
    // Sixty frames of 0.25 s make 15 s, enough for both items to fire.
    const Trace trace = RunFrames(0, 60, {});
    // The scout reaches x = 100 in frame 19; the victory item, switched on there, runs later in that same frame
    // and reaches its 3 seconds 11 frames on.
    EXPECT_EQ(trace.BridgeFrame, 19);
    EXPECT_EQ(trace.VictoryFrame, 19 + 11);
    EXPECT_EQ(Menus.Ends, std::vector<bool>{true});
    // The entry at index 3 is the one granted by name as "Airstrike" in the options test.
    EXPECT_EQ(ZSpecialOptions::GetSpecOptionData()[3].UsesLeft, 2);
    ZPlayer* local = Player(LocalSide);
    // The scout comes first, so the reinforcement is unit 1. It carries group 5 and stands at x
    // 300, the position of Landing. Both items fired, are not permanent, and went inactive.
    ASSERT_EQ(local->GetUnits().size(), 2u);
    const ZEntity* humvee = local->GetUnits()[1];
    EXPECT_EQ(humvee->GetScriptingGroup(), 5);
    EXPECT_EQ(GroupCount("5"), 1u) << "a condition on its group finds the reinforcement";
    EXPECT_EQ(humvee->GetPosition().x, 300.0f);
    EXPECT_FALSE(items[0]->GetActive());
    EXPECT_FALSE(items[1]->GetActive());
}

TEST_F(ScriptedMissionTest, ItemsSavedHalfWayAndLoadedAgainGoOnAlike) {
    BuildLevel();
    auto& items = ZSceneManager::GetInstance().GetScriptItems();
    items.push_back(BridgeItem());
    items.push_back(VictoryItem());
    // After 25 frames the bridge item has fired at frame 19, and the victory item has been active
    // since then without reaching its 3 s.
    Trace trace = RunFrames(0, 25, {});
    ASSERT_EQ(trace.BridgeFrame, 19);
    std::vector<std::vector<uint8_t>> saved;
    for (const auto& item : items)
        saved.push_back(WriteRecord([&](void* file) { return item->Save(file); }));
    items.clear();
    for (const std::vector<uint8_t>& bytes : saved) {
        auto item = std::make_unique<ZScriptItem>();
        RecordStream stream(bytes);
        // Version 23 is the one these records are read as; 24 is refused in the record tests.
        ASSERT_TRUE(item->Load(stream.Stream, 23));
        items.push_back(std::move(item));
    }
    // The clock is not saved: the victory item counts its 3 seconds again from the load.
    trace = RunFrames(25, 60, trace);
    // Frame 36 comes 11 frames after the load, not after frame 19. The single end and the unit
    // count of 2 show that the loaded bridge item, already inactive, does not fire again.
    EXPECT_EQ(trace.VictoryFrame, 25 + 11);
    EXPECT_EQ(Menus.Ends, std::vector<bool>{true});
    EXPECT_EQ(Player(LocalSide)->GetUnits().size(), 2u);
}

} // namespace

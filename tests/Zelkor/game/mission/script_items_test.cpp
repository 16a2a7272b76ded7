// Mission-script items and their conditions: when items fire, the Time condition, the selectors and checkers,
// complements, counts, the accessors' out-of-range answers, the condition parameter's texts and the editor texts
// of conditions and checkers.
#include "tests/Zelkor/game/mission/mission_fixture.h"

#include <cstring>

namespace {

class ScriptItemTest : public MissionTest {};

TEST_F(ScriptItemTest, AnItemWithoutConditionsFiresOnceAndIsSwitchedOff) {
    auto& items = ZSceneManager::GetInstance().GetScriptItems();
    items.push_back(std::make_unique<ZScriptItem>());
    items.push_back(std::make_unique<ZScriptItem>());
    items[1]->SetPermanent(true);
    ZSceneManager::GetInstance().Update(0.1f, false);
    EXPECT_FALSE(items[0]->GetActive());
    EXPECT_FALSE(items[0]->IsFinished());
    EXPECT_TRUE(items[1]->GetActive());
    EXPECT_TRUE(items[1]->IsFinished());
    EXPECT_EQ(items[1]->GetClock(), 0.0f);
}

TEST_F(ScriptItemTest, ATimeConditionHoldsOnlyInItsSecondAndTheClockRestarts) {
    ZScriptItem item;
    item.SetPermanent(true);
    ZConditionParam time = Param(ZConditionParam::SEL_NONE, ZConditionParam::CH_TIME);
    time.SetCount(10, ZConditionParam::ZCount::EQUAL);
    item.AddCondition(time);
    int fired = 0;
    for (int frame = 0; frame < 60; ++frame) {
        item.Update(0.25f);
        if (item.IsFinished()) {
            ++fired;
            item.SetActive(true);
        }
    }
    // Fires at 10.0 s, the clock restarts, and the next 10 s are reached again after 15 s of frames.
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(item.GetClock(), 5.0f);
}

TEST_F(ScriptItemTest, OtherConditionsWaitForTheEvaluationTime) {
    RecordingEntity* scout = Unit(LocalSide, 1, ENTID_HUMAN, u"Scout", 50.0f, 50.0f);
    ZScriptItem item;
    item.SetEvalTime(2.0f);
    AddArea(u"Camp", 0.0f, 0.0f, 100.0f, 100.0f);
    ZConditionParam exist = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_EXIST_IN);
    exist.SetUnit("scout");
    exist.SetArea("Camp");
    ASSERT_EQ(exist.GetEntity(), scout->GetObjID());
    item.AddCondition(exist);
    item.Update(1.5f);
    EXPECT_FALSE(item.IsFinished());
    item.Update(0.5f);
    EXPECT_TRUE(item.IsFinished());
}

// A unit as a level places it: the object name is its kind's, the level's name is its script name. "Not in the area"
// holds only once the enemy unit of that name has left the area or is gone.
TEST_F(ScriptItemTest, AUnitIsFoundByTheScriptNameTheLevelGaveIt) {
    AddArea(u"Range", 0.0f, 0.0f, 100.0f, 100.0f);
    RecordingEntity* target = Unit(EnemySide, 7, ENTID_HUMAN, u"Rifleman", 50.0f, 50.0f);
    target->SetScriptName(u"target_1");
    ZConditionParam gone = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_EXIST_IN);
    gone.SetUnit("TARGET_1");
    gone.SetArea("Range");
    gone.SetIsComplement(true);
    ASSERT_EQ(gone.GetEntity(), target->GetObjID());
    ZScriptItem item;
    item.SetEvalTime(0.0f);
    item.AddCondition(gone);
    item.Update(0.1f);
    EXPECT_FALSE(item.IsFinished());
    target->InitialSetPO(ZVector3(150.0f, 0.0f, 50.0f), ZVector3(0.0f, 0.0f, 1.0f));
    item.Update(0.1f);
    EXPECT_TRUE(item.IsFinished());
}

struct AreaCase {
    const char* Name;
    int32_t Condition;
    float X;
    bool Complement;
    bool InHouse, InVehicle;
    bool Holds;
};

TEST_F(ScriptItemTest, AreaCheckersWithAndWithoutComplement) {
    AddArea(u"Bridge", 100.0f, 100.0f, 120.0f, 120.0f);
    const AreaCase cases[] = {
        {"inside", ZConditionParam::CH_EXIST_IN, 110.0f, false, false, false, true},
        {"on the edge", ZConditionParam::CH_EXIST_IN, 120.0f, false, false, false, true},
        {"outside", ZConditionParam::CH_EXIST_IN, 130.0f, false, false, false, false},
        {"outside, complemented", ZConditionParam::CH_EXIST_IN, 130.0f, true, false, false, true},
        {"in a building", ZConditionParam::CH_BUILDING_IN, 110.0f, false, true, false, true},
        {"not in a building", ZConditionParam::CH_BUILDING_IN, 110.0f, false, false, true, false},
        {"in a vehicle", ZConditionParam::CH_VEHICLE_IN, 110.0f, false, false, true, true},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingEntity* soldier = Unit(LocalSide, 1, ENTID_HUMAN, u"Scout", c.X, 110.0f);
        soldier->SetEntered(c.InVehicle, c.InHouse);
        ZScriptItem item;
        item.SetEvalTime(0.0f);
        ZConditionParam param = Param(ZConditionParam::SEL_UNIT, c.Condition);
        param.SetUnit("Scout");
        param.SetArea("BRIDGE");
        param.SetIsComplement(c.Complement);
        item.AddCondition(param);
        item.Update(0.1f);
        EXPECT_EQ(item.IsFinished(), c.Holds);
        ZSceneManager::GetInstance().RemoveEntity(soldier);
    }
}

TEST_F(ScriptItemTest, GroupAndSideCountsStopOncePastTheNumber) {
    for (uint32_t i = 0; i < 5; ++i)
        Unit(EnemySide, 10 + i, ENTID_CAR, u"Truck", 10.0f * float(i), 10.0f)->SetScriptGroup(4);
    struct CountCase {
        int32_t Selector;
        int32_t Player;
        int32_t UnitType;
        int32_t Operation;
        uint32_t Number;
        bool Holds;
        size_t Found;
    } cases[] = {
        {ZConditionParam::SEL_GROUP, PT_ENEMY, 0, ZConditionParam::ZCount::AT_MOST, 2, false, 3},
        {ZConditionParam::SEL_GROUP, PT_ENEMY, 0, ZConditionParam::ZCount::AT_LEAST, 5, true, 5},
        {ZConditionParam::SEL_UNIT_TYPE, PT_ENEMY, ZConditionParam::UT_CAR, ZConditionParam::ZCount::EQUAL, 5, true, 5},
        {ZConditionParam::SEL_UNIT_TYPE, PT_ENEMY, ZConditionParam::UT_TANK, ZConditionParam::ZCount::AT_MOST, 0, true,
         0},
        {ZConditionParam::SEL_UNIT_TYPE, 5, 0, ZConditionParam::ZCount::AT_MOST, 0, true, 0},
        {ZConditionParam::SEL_UNIT_TYPE, 5, 0, ZConditionParam::ZCount::AT_LEAST, 1, false, 0},
    };
    for (const CountCase& c : cases) {
        ZConditionParam param = Param(c.Selector, ZConditionParam::CH_TIME);
        param.SetGroup("4");
        param.SetPlayer(c.Player);
        param.SetUnitType(c.UnitType);
        param.SetCount(c.Number, c.Operation);
        std::unique_ptr<ZScriptCondition> condition = ZScriptCondition::Create(param);
        ASSERT_NE(condition, nullptr);
        ZScriptBase::FoundUnits.clear();
        EXPECT_EQ(condition->Evaluate(), c.Holds) << c.Selector << " " << c.Operation << " " << c.Number;
        EXPECT_EQ(ZScriptBase::FoundUnits.size(), c.Found) << c.Selector << " " << c.Operation << " " << c.Number;
    }
    ZScriptBase::FoundUnits.clear();
}

TEST_F(ScriptItemTest, CountsHoldOnEachSideOfTheirNumber) {
    // Five enemy trucks of group 4; numbers one below, at and one above the count, by group and by unit type.
    for (uint32_t i = 0; i < 5; ++i)
        Unit(EnemySide, 10 + i, ENTID_CAR, u"Truck", 10.0f * float(i), 10.0f)->SetScriptGroup(4);
    struct CountCase {
        int32_t Operation;
        uint32_t Number;
        bool Holds;
        size_t Found;
    } cases[] = {
        {ZConditionParam::ZCount::AT_MOST, 3, false, 4}, {ZConditionParam::ZCount::AT_MOST, 4, false, 5},
        {ZConditionParam::ZCount::AT_MOST, 5, true, 5},  {ZConditionParam::ZCount::AT_MOST, 6, true, 5},
        {ZConditionParam::ZCount::EQUAL, 4, false, 5},   {ZConditionParam::ZCount::EQUAL, 5, true, 5},
        {ZConditionParam::ZCount::EQUAL, 6, false, 5},   {ZConditionParam::ZCount::AT_LEAST, 4, true, 5},
        {ZConditionParam::ZCount::AT_LEAST, 5, true, 5}, {ZConditionParam::ZCount::AT_LEAST, 6, false, 5},
    };
    for (int32_t selector : {ZConditionParam::SEL_GROUP, ZConditionParam::SEL_UNIT_TYPE})
        for (const CountCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "selector " << selector << " operation " << c.Operation << " number " << c.Number);
            ZConditionParam param = Param(selector, ZConditionParam::CH_TIME);
            param.SetGroup("4");
            param.SetPlayer(PT_ENEMY);
            param.SetUnitType(ZConditionParam::UT_CAR);
            param.SetCount(c.Number, c.Operation);
            std::unique_ptr<ZScriptCondition> condition = ZScriptCondition::Create(param);
            ASSERT_NE(condition, nullptr);
            ZScriptBase::FoundUnits.clear();
            EXPECT_EQ(condition->Evaluate(), c.Holds);
            EXPECT_EQ(ZScriptBase::FoundUnits.size(), c.Found);
        }
    ZScriptBase::FoundUnits.clear();
}

TEST_F(ScriptItemTest, DiscoverAndSpottedEnemyCheckers) {
    RecordingEntity* scout = Unit(LocalSide, 1, ENTID_HUMAN, u"Scout", 100.0f, 100.0f);
    RecordingEntity* enemy = Unit(EnemySide, 2, ENTID_CAR, u"Raider", 125.0f, 100.0f);
    ZConditionParam discover = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_DISCOVER);
    discover.SetUnit("Scout");
    std::unique_ptr<ZScriptCondition> discovered = ZScriptCondition::Create(discover);
    scout->FlagEnable(0x100);
    EXPECT_FALSE(discovered->Evaluate()) << "the player's units are discovered by bit 0x400";
    scout->FlagEnable(0x400);
    EXPECT_TRUE(discovered->Evaluate());

    ZConditionParam spotted = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_SPOTTED_ENEMY);
    spotted.SetUnit("Scout");
    std::unique_ptr<ZScriptCondition> spots = ZScriptCondition::Create(spotted);
    EXPECT_FALSE(spots->Evaluate()) << "no sight range";
    scout->SetProperty(u"ViewingRange", u"24.9", false);
    EXPECT_FALSE(spots->Evaluate()) << "the range is truncated to 24";
    scout->SetProperty(u"ViewingRange", u"25.9", false);
    EXPECT_TRUE(spots->Evaluate());
    enemy->SetDead(true);
    EXPECT_FALSE(spots->Evaluate());
    ZScriptBase::FoundUnits.clear();
}

TEST_F(ScriptItemTest, AccessorsAnswerEmptyOutOfRangeAndParametersKeepTheirTexts) {
    ZScriptItem item;
    item.AddCondition(Param(ZConditionParam::SEL_NONE, ZConditionParam::CH_TIME));
    item.AddCondition(Param(ZConditionParam::SEL_NONE, 9));
    item.AddCondition(Param(7, ZConditionParam::CH_TIME));
    item.AddAction(ZScriptAction::SEA_MISSION_SUCCESS, "", "", false);
    item.AddAction(24, "", "", false);
    EXPECT_EQ(item.GetConditionsCount(), 2);
    EXPECT_EQ(item.GetCondition(1), 9);
    EXPECT_EQ(item.GetCondition(5), -1);
    EXPECT_EQ(item.GetConditionParam(5), nullptr);
    EXPECT_STREQ(item.GetConditionParam1(5), "");
    EXPECT_EQ(item.GetActionsCount(), 1);
    EXPECT_EQ(item.GetAction(5), -1);
    EXPECT_STREQ(item.GetActionParam1(5), "");
    EXPECT_FALSE(item.GetActionOnlyC(5));

    ZConditionParam param;
    EXPECT_STREQ(param.SetPlayer(PT_ENEMY), "Enemy");
    EXPECT_STREQ(param.SetPlayer(7), "");
    EXPECT_STREQ(param.GetCH32Player(), "Enemy");
    EXPECT_EQ(param.GetPlayer(), 7);
    EXPECT_STREQ(param.SetUnitType(ZConditionParam::UT_AIR), "Air");
    param.SetGroup("12abc");
    EXPECT_EQ(param.GetNumeric(), 12u);
    param.SetCount(3, 9);
    EXPECT_EQ(std::u16string(param.GetOperation()), u"");
    EXPECT_FALSE(param.GetCount().Holds(3));
}

// The texts that list an item's conditions: the subject by selector, the wording by checker kind.
TEST_F(ScriptItemTest, ConditionsListThemselvesAsEditorTexts) {
    AddArea(u"Bridge", 0.0f, 0.0f, 10.0f, 10.0f);
    const auto param = [](int32_t selector, int32_t condition, bool complement) {
        ZConditionParam p = Param(selector, condition);
        p.SetUnit("Tank1");
        p.SetArea("Bridge");
        p.SetGroup("4");
        p.SetUnitType(ZConditionParam::UT_HUMAN);
        p.SetPlayer(PT_ENEMY);
        p.SetCount(3, ZConditionParam::ZCount::AT_MOST);
        p.SetIsComplement(complement);
        return p;
    };
    const struct {
        int32_t Selector;
        int32_t Condition;
        bool Complement;
        std::u16string Text;
    } cases[] = {
        {ZConditionParam::SEL_UNIT, ZConditionParam::CH_DISCOVER, false, u"T: Discover unit:Tank1"},
        {ZConditionParam::SEL_UNIT, ZConditionParam::CH_DISCOVER, true, u"F: Discover unit:Tank1"},
        {ZConditionParam::SEL_GROUP, ZConditionParam::CH_SPOTTED_ENEMY, false,
         u"T: count:_at_most_3 from group:4 spotted enemy"},
        {ZConditionParam::SEL_UNIT_TYPE, ZConditionParam::CH_EXIST_IN, true,
         u"F: count:_at_most_3 from unit_type:Human_from_player_Enemy exist in area:Bridge"},
        {ZConditionParam::SEL_UNIT, ZConditionParam::CH_BUILDING_IN, false,
         u"T: unit:Tank1 exist in building in area:Bridge"},
        {ZConditionParam::SEL_UNIT, ZConditionParam::CH_VEHICLE_IN, false,
         u"T: unit:Tank1 exist in vehicle in area:Bridge"},
        {ZConditionParam::SEL_NONE, ZConditionParam::CH_TIME, false, u"Time count:_at_most_3 from expired"},
        {ZConditionParam::SEL_NONE, ZConditionParam::CH_DISCOVER, false, u"T: Discover "},
        {ZConditionParam::SEL_UNIT, 9, false, u""},
    };
    for (const auto& c : cases) {
        const auto condition = ZScriptCondition::Create(param(c.Selector, c.Condition, c.Complement));
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->ToString(), c.Text) << "selector " << c.Selector << ", checker " << c.Condition;
    }

    const ZConditionParam keywords = param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_DISCOVER, false);
    EXPECT_EQ(keywords.ToString(ZConditionParam::KW_TRUE), u"T:");
    EXPECT_EQ(keywords.ToString(ZConditionParam::KW_FALSE), u"F:");
    EXPECT_EQ(keywords.ToString(0), u"");
    EXPECT_EQ(keywords.ToString(8), u"");
}

} // namespace

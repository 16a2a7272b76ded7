// The savegame records of mission-script items: byte-identical round trips, the older layouts, and refusal of
// unknown versions and cut records.
#include "Zelkor/units/entities/ZSaveRecord.h"
#include "tests/Zelkor/game/mission/mission_fixture.h"
#include "tests/Zelkor/units/entities/record_io.h"

#include <cstring>

namespace {

// Writes the item's record and expects the write to report success before handing back the bytes.
class ScriptItemRecordTest : public MissionTest {
protected:
    static std::vector<uint8_t> Saved(const ZScriptItem& item) {
        bool ok = false;
        std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return item.Save(file); }, &ok);
        EXPECT_TRUE(ok);
        return bytes;
    }
};

// Little-endian fields of a hand-made record.
struct Bytes {
    std::vector<uint8_t> Data;
    // Low byte first: 5 becomes 05 00 00 00.
    Bytes& I32(int32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
        return *this;
    }
    // The float's bit pattern is copied unchanged and written as a 32-bit integer.
    Bytes& F32(float v) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        return I32(static_cast<int32_t>(raw));
    }
    Bytes& Text(const char* text) {
        // A fixed field of 32 bytes. At most 31 characters are copied, so the field always ends in
        // a zero byte.
        char field[32] = {};
        std::strncpy(field, text, 31);
        Data.insert(Data.end(), field, field + 32);
        return *this;
    }
    Bytes& U8(uint8_t v) {
        Data.push_back(v);
        return *this;
    }
};

TEST_F(ScriptItemRecordTest, AnItemReadsBackAndWritesTheSameBytes) {
    Unit(LocalSide, 1, ENTID_HUMAN, u"Scout", 50.0f, 50.0f);
    AddArea(u"Bridge", 40.0f, 40.0f, 60.0f, 60.0f);
    ZScriptItem item;
    item.SetName("Bridge taken");
    item.SetEvalTime(2.5f);
    item.SetPermanent(true);
    ZConditionParam exist = Param(ZConditionParam::SEL_UNIT, ZConditionParam::CH_EXIST_IN);
    exist.SetUnit("Scout");
    exist.SetArea("Bridge");
    exist.SetConditionParam1("first");
    item.AddCondition(exist);
    ZConditionParam group = Param(ZConditionParam::SEL_GROUP, ZConditionParam::CH_DISCOVER);
    group.SetGroup("3");
    group.SetCount(2, ZConditionParam::ZCount::AT_MOST);
    group.SetIsComplement(true);
    item.AddCondition(group);
    item.AddAction(ZScriptAction::SEA_GRANT_OPTION, "2", "Airstrike", false);
    item.AddAction(ZScriptAction::SEA_STOP_GROUP, "3", "", true);
    const std::vector<uint8_t> bytes = Saved(item);
    // Four 4-byte fields, a 32-byte name and a condition count come first. Then come two
    // conditions of RecordSize each and an action count. Each action takes a 4-byte kind, two
    // 32-byte texts and one only-on-fulfilled byte.
    ASSERT_EQ(bytes.size(), 4u * 4u + 32u + 4u + 2u * ZConditionParam::RecordSize + 4u + 2u * (4u + 64u + 1u));

    ZScriptItem loaded;
    RecordStream stream(bytes);
    ASSERT_TRUE(loaded.Load(stream.Stream, 23));
    EXPECT_STREQ(loaded.GetName(), "Bridge taken");
    EXPECT_TRUE(loaded.IsPermanent());
    ASSERT_EQ(loaded.GetConditionsCount(), 2);
    // The unit and area are looked up by name while loading: a nonzero entity and Bridge's max x
    // of 60. Group "3" comes back as the number 3.
    EXPECT_NE(loaded.GetConditionParam(0)->GetEntity(), 0u);
    EXPECT_EQ(loaded.GetConditionParam(0)->GetArea().Max.x, 60.0f);
    EXPECT_EQ(loaded.GetConditionParam(1)->GetNumeric(), 3u);
    EXPECT_TRUE(loaded.GetConditionParam(1)->GetIsComplement());
    EXPECT_TRUE(loaded.GetActionOnlyC(1));
    EXPECT_EQ(Saved(loaded), bytes);
    // A copy makes the same conditions and actions again.
    EXPECT_EQ(Saved(ZScriptItem(loaded)), bytes);
}

TEST_F(ScriptItemRecordTest, OlderLayoutsAreRead) {
    // Version 13: the permanent flag (from 12) but no only-on-fulfilled byte (from 14).
    Bytes v13;
    // Level 5, the 1.5 and two ones come before the name. A count of 0 conditions and 1 action
    // follow, then the action's kind and two text fields.
    v13.I32(5)
        .F32(1.5f)
        .I32(1)
        .I32(1)
        .Text("Old item")
        .I32(0)
        .I32(1)
        .I32(ZScriptAction::SEA_STOP_GROUP)
        .Text("3")
        .Text("");
    ZScriptItem item13;
    RecordStream stream13(v13.Data);
    ASSERT_TRUE(item13.Load(stream13.Stream, 13));
    EXPECT_EQ(item13.GetLevel(), 5);
    EXPECT_TRUE(item13.IsPermanent());
    ASSERT_EQ(item13.GetActionsCount(), 1);
    // The layout has no only-on-fulfilled byte, so the flag comes out false.
    EXPECT_FALSE(item13.GetActionOnlyC(0));

    // Version 6: one parameter of two texts, one action.
    Bytes v6;
    // In version 6 the action kind comes before the name, and the one parameter holds the two
    // texts c1 and c2. That parameter loads as a condition with no checker and no selector.
    v6.I32(0).I32(ZScriptAction::SEA_MISSION_SUCCESS).I32(7).F32(1.0f).I32(1).Text("Ancient").Text("c1").Text("c2");
    v6.Text("p1").Text("p2");
    ZScriptItem item6;
    RecordStream stream6(v6.Data);
    ASSERT_TRUE(item6.Load(stream6.Stream, 6));
    ASSERT_EQ(item6.GetConditionsCount(), 1);
    EXPECT_EQ(item6.GetCondition(0), ZConditionParam::CH_NONE);
    EXPECT_EQ(item6.GetConditionParam(0)->GetSelector(), ZConditionParam::SEL_NONE);
    EXPECT_STREQ(item6.GetConditionParam1(0), "c1");
    ASSERT_EQ(item6.GetActionsCount(), 1);
    EXPECT_EQ(item6.GetAction(0), ZScriptAction::SEA_MISSION_SUCCESS);
    EXPECT_STREQ(item6.GetActionParam2(0), "p2");
}

TEST_F(ScriptItemRecordTest, UnknownVersionsAndCutRecordsAreRefused) {
    ZScriptItem item;
    item.AddAction(ZScriptAction::SEA_MISSION_SUCCESS, "", "", false);
    const std::vector<uint8_t> bytes = Saved(item);
    // Version 0 and anything above 23 are refused, and the refused item is left with no actions.
    for (uint16_t version : {uint16_t(0), uint16_t(24), uint16_t(0xFFFF)}) {
        ZScriptItem loaded;
        RecordStream stream(bytes);
        EXPECT_FALSE(loaded.Load(stream.Stream, version)) << version;
        EXPECT_EQ(loaded.GetActionsCount(), 0) << version;
    }
    // The cuts fall inside the first 4-byte field, inside the name (which ends at byte 48), and on
    // the last action's only-on-fulfilled byte.
    for (size_t cut : {size_t(3), size_t(40), bytes.size() - 1}) {
        ZScriptItem loaded;
        RecordStream stream(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(loaded.Load(stream.Stream, 23)) << cut;
    }
}

} // namespace

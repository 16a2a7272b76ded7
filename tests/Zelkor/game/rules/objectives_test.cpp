// The objectives list: state names, unique titles, removal, and its savegame records.
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "tests/Zelkor/units/entities/record_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every objective gets the same description and the coordinates (120.5, 64), which the save test
// reads back.
ZObjectiveItem Objective(const char16_t* title, ZOBJECTIVESTATE state = ZOS_PENDING) {
    ZObjectiveItem item;
    item.SetTitle(title);
    item.SetDescription(u"Take the bridge before dawn");
    item.SetState(state);
    item.SetCoords(ZVector2(120.5f, 64.0f));
    return item;
}

// Titles in list order, so whole lists can be compared at once.
std::vector<std::u16string> Titles(ZObjectivesManager& list) {
    std::vector<std::u16string> titles;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        titles.emplace_back(list.GetObjective(i).GetTitle());
    return titles;
}

TEST(ObjectivesTest, StateNamesCompareExactly) {
    // Names match exactly: a change of case, another spelling, an empty string or null gives -1,
    // and each state from 0 to 4 maps back to its own name.
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"Inactive", 0},      {u"Pending", 1},  {u"Acomplished", 2}, {u"Canceled", 3}, {u"Failed", 4},
        {u"Accomplished", -1}, {u"pending", -1}, {u"", -1},           {nullptr, -1},
    };
    for (auto [name, state] : cases) {
        EXPECT_EQ(ZObjectivesManager::GetStateByName(name), state);
        if (state >= 0) {
            EXPECT_EQ(std::u16string(ZObjectivesManager::GetStateName(state)), name);
        }
    }
    EXPECT_EQ(ZObjectivesManager::GetStateName(5), nullptr);
}

TEST(ObjectivesTest, TitlesAreUniqueAndRemovalTakesTheNamedOne) {
    ZObjectivesManager list;
    // Add refuses only an exact repeat of a title and keeps the first objective with its state; a
    // title that differs only in case is accepted.
    EXPECT_TRUE(list.Add(Objective(u"Bridge")));
    EXPECT_FALSE(list.Add(Objective(u"Bridge", ZOS_FAILED)));
    EXPECT_TRUE(list.Add(Objective(u"bridge")));
    EXPECT_TRUE(list.Add(Objective(u"Depot")));
    EXPECT_EQ(list.GetObjective(0).GetState(), ZOS_PENDING);
    // Removal by title takes only the exact-case match, leaving "Bridge".
    list.Remove(u"bridge");
    EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"Bridge", u"Depot"}));
    list.Remove(u"Nothing");
    list.Remove(-3);
    EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"Depot"}));
    // An index past the end leaves the list as it is.
    list.Remove(5);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(ObjectivesTest, ChangesByTitleOrIndexReachOnlyListedObjectives) {
    ZObjectivesManager list;
    ASSERT_TRUE(list.Add(Objective(u"Bridge")));
    list.SetObjectiveState(u"Bridge", ZOS_ACOMPLISHED);
    // Changes aimed at index 7 and at the unlisted "Depot" do nothing and add no objective.
    list.SetObjectiveFlags(0, 0x10);
    list.SetObjectiveFlags(7, 0x20);
    list.SetObjectiveState(u"Depot", ZOS_FAILED);
    const ZObjectiveItem* bridge = list.Find(u"Bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetState(), ZOS_ACOMPLISHED);
    EXPECT_EQ(bridge->GetFlags(), 0x11u);
    // IsFlagSet is true when any bit of the mask is set: 0x11 & 0x30 leaves 0x10.
    EXPECT_TRUE(bridge->IsFlagSet(0x30));
    EXPECT_EQ(list.Find(u"Depot"), nullptr);
}

TEST(ObjectivesTest, TextsAreCutToTheirFields) {
    ZObjectiveItem item;
    // 100 characters are cut to their first 63; the 300-character description is cut to 255.
    item.SetTitle(std::u16string(100, u'x').c_str());
    EXPECT_EQ(std::u16string(item.GetTitle()), std::u16string(63, u'x'));
    item.SetDescription(std::u16string(300, u'y').c_str());
    EXPECT_EQ(std::u16string(item.GetDescription()).size(), 255u);
}

TEST(ObjectivesTest, TheSavedListReadsBackAndWritesTheSameBytes) {
    ZObjectivesManager list;
    ZObjectiveItem flagged = Objective(u"Bridge", ZOS_CANCELED);
    flagged.SetFlags(0x80);
    ASSERT_TRUE(list.Add(flagged));
    ASSERT_TRUE(list.Add(Objective(u"Depot", ZOS_FAILED)));
    bool ok = false;
    const std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return list.Save(file); }, &ok);
    ASSERT_TRUE(ok);
    // One 4-byte count is followed by one fixed-size record per objective.
    ASSERT_EQ(bytes.size(), 4u + 2u * ZObjectiveRecordSize);

    ZObjectivesManager loaded;
    // Load replaces what the list held, so "Old" is gone afterwards.
    ASSERT_TRUE(loaded.Add(Objective(u"Old")));
    RecordStream stream(bytes);
    ASSERT_TRUE(loaded.Load(stream.Stream));
    EXPECT_EQ(Titles(loaded), (std::vector<std::u16string>{u"Bridge", u"Depot"}));
    EXPECT_EQ(loaded.GetObjective(0).GetFlags(), 0x81u);
    EXPECT_EQ(loaded.GetObjective(1).GetState(), ZOS_FAILED);
    EXPECT_EQ(loaded.GetObjective(1).GetCoords().x, 120.5f);
    EXPECT_EQ(WriteRecord([&](void* file) { return loaded.Save(file); }), bytes);
}

TEST(ObjectivesTest, ADuplicateTitleInASavegameIsReadOnce) {
    ZObjectivesManager list;
    ASSERT_TRUE(list.Add(Objective(u"Bridge")));
    std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return list.Save(file); });
    // The single record after the count is appended again, and the count's first byte is raised
    // from 1 to 2.
    const std::vector<uint8_t> record(bytes.begin() + 4, bytes.end());
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes[0] = 2;
    ZObjectivesManager loaded;
    RecordStream stream(bytes);
    ASSERT_TRUE(loaded.Load(stream.Stream));
    EXPECT_EQ(loaded.GetCount(), 1);
}

TEST(ObjectivesTest, ShortOrNegativeListsAreRefused) {
    ZObjectivesManager list;
    ASSERT_TRUE(list.Add(Objective(u"Bridge")));
    std::vector<uint8_t> bytes = WriteRecord([&](void* file) { return list.Save(file); });
    // The refused inputs are an empty stream, two bytes that are too few for a count, a full save
    // missing its last byte, and a count of all ones.
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        {1, 0},
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
        U32s({0xFFFFFFFFu}),
    };
    for (const std::vector<uint8_t>& data : broken) {
        ZObjectivesManager loaded;
        RecordStream stream(data);
        EXPECT_FALSE(loaded.Load(stream.Stream)) << data.size() << " bytes";
    }
}

} // namespace

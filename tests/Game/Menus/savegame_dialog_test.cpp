// The savegame dialogs: a typed name filtered to a safe file name, the current player's savegames listed, saving
// (asking before replacing one), loading back with the savegame's briefing, and deleting after asking.
#include "Game/Menus/Dialogs/ListSelection.h"
#include "tests/Game/Menus/menu_dialog_fixture.h"

#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/level/ZLevel.h"
#include "Zelkor/engine/ZSaveGame.h"

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

class SaveGameDialogTest : public MenuDialogTest {
protected:
    void SetUp() override {
        MenuDialogTest::SetUp();
        Level.LevelName = u"ContentLevel.map";
        ZSaveGameActions actions;
        actions.Save = [this](const char16_t* name, const char16_t* briefing) {
            Saved.emplace_back(name);
            return WriteSaveGame(Level, name, briefing, Profiles().GetPlayerName(Profiles().GetDefaultPlayer()));
        };
        actions.Load = [this](const char16_t* name, ZLoadOver over) {
            Loaded.emplace_back(name);
            LoadedOver.push_back(over);
            const int32_t result = LoadResults.empty() ? LoadResult : LoadResults.front();
            if (!LoadResults.empty())
                LoadResults.erase(LoadResults.begin());
            return result;
        };
        actions.Refusal = [this] { return Refusal; };
        Menus.GetDialogs().SetSaveGameActions(actions);
    }
    std::vector<std::u16string> Listed() {
        std::vector<std::u16string> names;
        ZDxListBox& list = List();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            list.SelectItem(i);
            names.emplace_back(list.GetSelectedText());
        }
        return names;
    }
    void SaveAs(const char16_t* name) {
        Menus.GetDialogs().OpenSaveGame();
        Type(name);
        Click(u"SaveID");
    }
    static bool SaveGameFile(const std::u16string& name) {
        return std::filesystem::exists(std::filesystem::path(SaveGameFolder()) / std::filesystem::path(name + u".sav"));
    }

    ZLevel Level;
    std::vector<std::u16string> Saved, Loaded;
    std::vector<ZLoadOver> LoadedOver;
    // The results of the next loads, in turn; LoadResult once they are used up.
    std::vector<int32_t> LoadResults;
    int32_t LoadResult = 0;
    std::u16string Refusal;
};

TEST(SaveGameFileName, ReplacesWhatIsUnsafeInAFileNameAndBoundsTheLength) {
    struct Case {
        std::u16string typed, filed;
    };
    const std::u16string longName(100, u'a');
    const std::u16string pairAtTheCut = std::u16string(79, u'a') + u"\U0001F600";
    for (const Case& c :
         {Case{u"Mission 3: the bridge", u"Mission 3_ the bridge"}, Case{u"../../etc/passwd", u".._.._etc_passwd"},
          Case{u"a\\b%c;d*e?f<g>h|i#j\"k'l", u"a_b_c_d_e_f_g_h_i_j_k_l"}, Case{u"line\nbreak\x7F", u"line_break_"},
          Case{u"Überfall – 1", u"Überfall – 1"}, Case{longName, longName.substr(0, ZSAVEGAME_NAME_UNITS)},
          Case{pairAtTheCut, std::u16string(79, u'a')}})
        EXPECT_EQ(SaveGameFileName(c.typed), c.filed);
}

TEST_F(SaveGameDialogTest, SavesUnderTheFilteredNameListsItAndLoadsItBack) {
    // The proposed name is the mission's in play: the session's level index, which other cases leave elsewhere.
    ZelkorGameSetLevelIndex(2);
    Menus.GetDialogs().SetBriefingName(u"briefing_a03");
    Menus.LoadGUI(u"escape", true);
    Menus.GetDialogs().OpenSaveGame();
    ASSERT_EQ(TopName(), u"save");
    EXPECT_EQ(std::u16string(Control(u"EditID").GetText()).rfind(u"DUZAV Mission ", 0), 0u) << "a proposed name";
    Type(u"Bridge: take/hold?");
    Click(u"SaveID");
    ASSERT_EQ(Saved, std::vector<std::u16string>{u"Bridge_ take_hold_"});
    EXPECT_TRUE(SaveGameFile(u"Bridge_ take_hold_"));
    EXPECT_EQ(TopName(), u"escape");

    Menus.GetDialogs().OpenLoadGame(true);
    ASSERT_EQ(TopName(), u"load_C");
    EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Bridge_ take_hold_"});
    List().SelectItem(0);
    ListBoxItemChanged(0);
    Click(u"LoadID");
    EXPECT_EQ(Loaded, std::vector<std::u16string>{u"Bridge_ take_hold_"});
    EXPECT_EQ(TopName(), u"Continue");
    EXPECT_NE(Menus.IsVisible(u"briefing_a03"), nullptr) << "the savegame's briefing is shown under it";
    EXPECT_EQ(Menus.IsVisible(u"escape"), nullptr);
    EXPECT_EQ(Menus.GetDialogs().GetBriefingName(), u"briefing_a03");
}

TEST_F(SaveGameDialogTest, AnotherPlayersSavegamesAreNotListedButLoadByName) {
    SaveAs(u"older");
    SaveAs(u"mine");
    const std::filesystem::path older = std::filesystem::path(SaveGameFolder()) / "older.sav";
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(older) - std::chrono::hours(1));
    const int32_t other = Profiles().AddPlayer();
    Profiles().SetPlayerName(other, u"Other");
    SaveAs(u"theirs");
    Profiles().SetDefaultPlayer(0);
    Menus.GetDialogs().OpenLoadGame(false);
    EXPECT_EQ(std::u16string(Control(u"EditID").GetText()), u"mine") << "the newest is proposed";
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"mine", u"older"})) << "newest first";
    Type(u"theirs");
    Click(u"LoadID");
    EXPECT_EQ(Loaded, std::vector<std::u16string>{u"theirs"});
}

TEST_F(SaveGameDialogTest, ReplacingAskedForAndEmptyOrMissingNamesAreNotices) {
    SaveAs(u"twice");
    SaveAs(u"twice");
    EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_OVERWRITE_SAVEGAME);
    Click(u"ctrl2ID");
    EXPECT_EQ(Saved.size(), 1u);
    EXPECT_EQ(TopName(), u"save");
    Click(u"SaveID");
    Click(u"ctrl1ID");
    EXPECT_EQ(Saved.size(), 2u);
    EXPECT_EQ(Menus.GetTopMenu(), nullptr);

    struct Notice {
        const char16_t* dialog;
        const char16_t* typed;
        const char16_t* button;
        int32_t kind;
    };
    for (const Notice& notice : {Notice{u"save", u"", u"SaveID", ZQK_SAVE_NAME_ILLEGAL},
                                 Notice{u"load", u"nothing here", u"LoadID", ZQK_SAVEGAME_MISSING},
                                 Notice{u"load", u"", u"LoadID", ZQK_SAVEGAME_MISSING},
                                 Notice{u"load", u"nothing here", u"DeleteID", ZQK_SAVEGAME_MISSING}}) {
        Menus.LoadGUI(notice.dialog, true);
        Type(notice.typed);
        Click(notice.button);
        EXPECT_EQ(TopName(), u"general");
        EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), notice.kind);
        Click(u"ctrl1ID");
        EXPECT_EQ(TopName(), notice.dialog) << "a notice changes nothing";
        Menus.Clear();
    }
    EXPECT_TRUE(Loaded.empty());
}

TEST_F(SaveGameDialogTest, DeletingAsksAndRefreshesTheList) {
    SaveAs(u"old");
    Menus.GetDialogs().OpenLoadGame(false);
    Click(u"DeleteID");
    EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_DELETE_SAVEGAME);
    Click(u"ctrl2ID");
    EXPECT_TRUE(SaveGameFile(u"old"));
    Click(u"DeleteID");
    Click(u"ctrl1ID");
    EXPECT_FALSE(SaveGameFile(u"old"));
    EXPECT_EQ(TopName(), u"load");
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(std::u16string(Control(u"EditID").GetText()), u"");
}

// A savegame refused once its head was read (one naming no briefing of ours here) takes the player back to where
// the load was asked, with the dialogs below as they were and the message on top, which says why: the load page over
// the campaign page, or the escape menu's over the paused mission, whose load is asked to keep the mission in play.
// No briefing is left behind.
TEST_F(SaveGameDialogTest, ARefusedLoadGoesBackToWhereItWasAskedAndSaysWhy) {
    Menus.GetDialogs().SetBriefingName(u"../../../etc/x");
    SaveAs(u"odd");
    Refusal = u"Savegame \"odd.sav\": the file ends inside it";
    const struct {
        const char* What;
        std::vector<const char16_t*> Below;
        bool InGame;
    } cases[] = {
        {"the campaign page", {u"main_menu", u"campaign"}, false},
        {"the paused mission", {u"ingame8", u"escape"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Glimra::GetSingleton().RemoveAllDialogs();
        Loaded.clear();
        LoadedOver.clear();
        LoadResult = int32_t(0x80004005);
        for (const char16_t* below : c.Below)
            Menus.LoadGUI(below, true);
        Menus.GetDialogs().OpenLoadGame(c.InGame);
        Type(u"odd");
        const ZMenuManager::ShownDialogs asked = Menus.GetShownDialogs();
        Click(u"LoadID");
        EXPECT_EQ(Loaded, std::vector<std::u16string>{u"odd"});
        EXPECT_EQ(LoadedOver, std::vector<ZLoadOver>{c.InGame ? ZLoadOver::KeptMission : ZLoadOver::Nothing});
        ZMenuManager::ShownDialogs expected = asked;
        expected.emplace_back(Menus.GetMenu(u"Message"), true);
        EXPECT_EQ(Menus.GetShownDialogs(), expected);
        EXPECT_EQ(Menus.IsVisible(u"Continue"), nullptr);
        ZDxControl* text = Top().GetControlByID(u"MessageID");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(text->GetText()), u" The saved game could not be loaded: " + Refusal);
    }
}

// A mission in play that cannot be kept while a savegame loads over it (a level of the older layout, something that
// stands under the name it is kept under) is said to be why the load waits, and the player is asked: keeping on
// playing takes the player back to the load page with the mission as it was; loading all the same loads the
// savegame without keeping the mission, back on the main menu with the reason should that load be refused too.
TEST_F(SaveGameDialogTest, AMissionThatCannotBeKeptMeanwhileIsSaidAndTheLoadAsked) {
    SaveAs(u"later");
    Refusal = u"a level of the older layout cannot be saved";
    const struct {
        const char* What;
        const char16_t* Answer;
        std::vector<int32_t> Results;
        std::vector<ZLoadOver> Over;
        const char16_t* Top;
        const char16_t* Said;
    } cases[] = {
        {"kept on playing", u"ctrl2ID", {ZSAVEGAME_MISSION_NOT_KEPT}, {ZLoadOver::KeptMission}, u"load_C", nullptr},
        {"loaded all the same",
         u"ctrl1ID",
         {ZSAVEGAME_MISSION_NOT_KEPT, 0},
         {ZLoadOver::KeptMission, ZLoadOver::UnkeptMission},
         u"Continue",
         nullptr},
        {"loaded all the same and refused",
         u"ctrl1ID",
         {ZSAVEGAME_MISSION_NOT_KEPT, ZSAVEGAME_MISSION_LOST},
         {ZLoadOver::KeptMission, ZLoadOver::UnkeptMission},
         u"Message",
         u" The saved game could not be loaded, nor the mission in play taken back: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Glimra::GetSingleton().RemoveAllDialogs();
        Loaded.clear();
        LoadedOver.clear();
        LoadResults = c.Results;
        for (const char16_t* below : {u"ingame8", u"escape"})
            Menus.LoadGUI(below, true);
        Menus.GetDialogs().OpenLoadGame(true);
        Type(u"later");
        Click(u"LoadID");
        ASSERT_EQ(std::u16string(Menus.GetTopMenuUnderMessage()->GetName()), u"general");
        EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_LOAD_MISSION_NOT_KEPT);
        ZGUIDialog* message = Menus.IsVisible(u"Message");
        ASSERT_NE(message, nullptr) << "the cause in view beside the question";
        EXPECT_EQ(Menus.GetTopMenu(), message);
        EXPECT_EQ(std::u16string(message->GetControlByID(u"MessageID")->GetText()),
                  u" The mission in play cannot be kept while the saved game loads: " + Refusal);
        Click(u"general", c.Answer);
        EXPECT_EQ(LoadedOver, c.Over);
        EXPECT_EQ(TopName(), c.Top);
        EXPECT_TRUE(Top().IsEnabled());
        if (c.Said) {
            EXPECT_EQ(std::u16string(Top().GetControlByID(u"MessageID")->GetText()), c.Said + Refusal);
        } else {
            EXPECT_EQ(Menus.IsVisible(u"Message"), nullptr);
        }
    }
}

// No savegame loads over a level of the older layout: the save writes nothing and tells the player why.
TEST_F(SaveGameDialogTest, ASaveOnALevelOfTheOlderLayoutTellsThePlayerWhy) {
    Level.OlderLayout = true;
    SaveAs(u"older");
    EXPECT_FALSE(SaveGameFile(u"older"));
    ZGUIDialog* message = Menus.IsVisible(u"Message");
    ASSERT_NE(message, nullptr);
    ZDxControl* text = message->GetControlByID(u"MessageID");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->GetText()), SaveGameFailureText(ZSAVEGAME_OLDER_LEVEL));
    EXPECT_NE(std::u16string(text->GetText()).find(u"older layout"), std::u16string::npos);
}

} // namespace

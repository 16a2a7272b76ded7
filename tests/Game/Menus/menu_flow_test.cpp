// The way from the main menu into a mission and back, driven by clicks on the game's own dialogs: the campaign
// page, the choice of side and the mission list start tiny generated levels; Esc and Tab pause into the escape
// menu and the objectives; the mission's end shows victory or defeat and keeps the campaign's progress.
#include "tests/Game/Menus/menu_fixture.h"

#include "Game/Menus/MenuMusic.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/WideString.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Walks the whole way in and out through button presses: main menu, campaign page, side choice,
// Continue over the briefing, play, then Esc three times to check that it toggles between play and
// the escape menu, and at last the escape menu's main menu button. Each Press runs one menu frame,
// so every check sees the state that frame left.
TEST_F(MenuFlowTest, StartsAMissionFromTheCampaignPageAndQuitsToTheMainMenuFromTheEscapeMenu) {
    Menus->OpenMainMenu();
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU);
    // The expected text rests on the profile store that SetUp loads holding the single profile
    // named Default.
    EXPECT_EQ(TextOf(*Menus->IsVisible(u"main_menu"), u"CurrentProfileID"), u"Current Profile: Default");
    Press(u"main_menu", u"CampaignID");
    EXPECT_EQ(Top(), u"campaign");
    Press(u"campaign", u"NewCampaignID");
    EXPECT_EQ(Top(), u"choose_side");
    ZDxControl* skip = Menus->IsVisible(u"Choose_side")->GetControlByID(u"SkipTutorialID");
    // The checkbox is set through its widget, before USAID is pressed; the checks below (level
    // index 0, briefing_a01, the Border Watch file) rest on the tutorial being skipped.
    dynamic_cast<CWidgetCheckBox&>(*skip->GetWidgetControl()).SetChecked(true);

    Press(u"Choose_side", u"USAID");
    // Campaign 1 with level index 0 is the first mission: the briefing is named briefing_a01, and
    // the level loaded is the Border Watch file that the fixture's SetUp wrote.
    EXPECT_EQ(ZelkorGameGetLevelIndex(), 0);
    EXPECT_EQ(ZelkorGameGetCurrentPlayerCurrentCampaign(), 1);
    EXPECT_EQ(std::u16string(Menus->GetStrBriefing()), u"briefing_a01");
    EXPECT_EQ(Top(), u"continue");
    EXPECT_EQ(Menus->IsVisible(u"main_menu"), nullptr) << "the side choice and the menus below it are gone";
    ASSERT_NE(Menus->IsVisible(u"briefing_a01"), nullptr) << "the briefing stays under Continue";
    EXPECT_EQ(TextOf(*Menus->IsVisible(u"briefing_a01"), u"TitleID"), u"Vardane, mission 1: Border Watch");
    EXPECT_FALSE(Menus->IsVisible(u"briefing_a01")->GetControlByID(u"LevelID")->IsVisible()) << "not the code";
    EXPECT_EQ(Zelkor::GetInstance().GetLevel().LevelName, u"Vardane - Border Watch - Alpha.map");

    Press(u"Continue", u"cancelID");
    EXPECT_EQ(Top(), u"ingame8");
    // A dialog count of 1 means that the in-game dialog replaced every menu dialog, the briefing
    // included, rather than lying over them.
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 1);
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    EXPECT_TRUE(ZelkorEngineGetPlayingStatus());

    // ProcessEscape is called directly, as Esc would be. The first call pauses into the escape
    // menu (ZGS_MENU_IN_GAME, engine not playing), and the second resumes.
    Menus->ProcessEscape();
    EXPECT_EQ(Top(), u"escape");
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
    EXPECT_FALSE(ZelkorEngineGetPlayingStatus());
    Menus->ProcessEscape();
    EXPECT_EQ(Top(), u"ingame8") << "Esc in the escape menu resumes";
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    // Opens the escape menu again so that its Resume button can be checked as the second way back
    // to play.
    Menus->ProcessEscape();
    Press(u"escape", u"resumeID");
    EXPECT_EQ(Top(), u"ingame8");
    EXPECT_TRUE(ZelkorEngineGetPlayingStatus());

    // Leaving by the escape menu's main menu button ends the mission: one dialog is left and the
    // state falls back to ZGS_MENU.
    Menus->ProcessEscape();
    Press(u"escape", u"mainMenuID");
    EXPECT_EQ(Top(), u"main_menu");
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 1);
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU);
}

// ShowObjectivesMenu is called as Tab would be. It toggles the objectives page, pauses the game
// like the escape menu, lists the tiny level's single objective with an empty check and ignores
// Esc, but it opens nothing while the escape menu is up.
TEST_F(MenuFlowTest, TabShowsTheObjectivesOverAPausedGameButNotOverTheEscapeMenu) {
    PlayFirstMission();
    Menus->ShowObjectivesMenu();
    ZGUIDialog* objectives = Menus->IsVisible(u"objectives");
    ASSERT_NE(objectives, nullptr);
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
    // The title and the text are the two arguments that the fixture passed to WriteTinyLevel:
    // kObjective and the level's description.
    EXPECT_EQ(TextOf(*objectives, u"TitleIDA"), u"Hold the crossing");
    EXPECT_EQ(TextOf(*objectives, u"TextIDA"), u"Keep the bridge open.");
    ASSERT_NE(objectives->GetControlByID(u"CheckIDA"), nullptr);
    // A pending objective is recognised by its check drawing the same texture region as the page's
    // EmptyID template, compared by the left edge of element 0's texture rectangle.
    EXPECT_EQ(objectives->GetControlByID(u"CheckIDA")->GetElementTextureRect(0).left,
              objectives->GetControlByID(u"EmptyID")->GetElementTextureRect(0).left)
        << "a pending objective shows the empty check";
    // The tiny level has one objective, so no row with letter B is built.
    EXPECT_EQ(objectives->GetControlByID(u"CheckIDB"), nullptr);

    Menus->ProcessEscape();
    EXPECT_EQ(Top(), u"objectives") << "Esc does not answer over the objectives";
    Press(u"objectives", u"CloseID");
    EXPECT_EQ(Top(), u"ingame8");
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    // Two calls in a row open and then close the page. The next pair opens it, checks the pause
    // and closes it again, so the game is playing when the escape menu part starts.
    Menus->ShowObjectivesMenu();
    Menus->ShowObjectivesMenu();
    EXPECT_EQ(Menus->IsVisible(u"objectives"), nullptr) << "Tab again closes them";
    Menus->ShowObjectivesMenu();
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
    Menus->ShowObjectivesMenu();

    // With the escape menu on top, the Tab call must neither open the objectives nor change which
    // dialog is on top.
    Menus->ProcessEscape();
    Menus->ShowObjectivesMenu();
    EXPECT_EQ(Menus->IsVisible(u"objectives"), nullptr) << "Tab does nothing over the escape menu";
    EXPECT_EQ(Top(), u"escape");
}

// A list longer than the panel holds: the panel grows upward from its bottom edge, the settled objectives and then
// every objective but the first pending one are shown by their titles alone, and Close stays below the last row,
// inside the panel and on the screen, so that the paused game can be taken up again.
TEST_F(MenuFlowTest, ALongListOfObjectivesKeepsTheCloseButtonUnderItsRowsOnTheScreen) {
    PlayFirstMission();
    // Rows go straight into the scene's objectives manager after the mission starts, so the page
    // is built from 10 objectives: the level's own (set accomplished) plus nine lessons, with k 0
    // to 3 accomplished and k 4 to 8 pending.
    ZObjectivesManager& list = ZSceneManager::GetInstance().GetObjectivesManager();
    ASSERT_EQ(list.GetCount(), 1) << "the level's own objective";
    list.SetObjectiveState(0, ZOS_ACOMPLISHED);
    for (int32_t k = 0; k < 9; ++k) {
        ZObjectiveItem objective;
        const std::u16string title = u"Lesson " + std::u16string(1, char16_t(u'1' + k));
        objective.SetTitle(title.c_str());
        objective.SetDescription(u"Do as the radio says, then wait for the next lesson.");
        objective.SetState(k < 4 ? ZOS_ACOMPLISHED : ZOS_PENDING);
        ASSERT_TRUE(list.Add(objective));
    }
    Menus->ShowObjectivesMenu();
    ZGUIDialog* page = Menus->IsVisible(u"objectives");
    ASSERT_NE(page, nullptr);
    int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
    page->GetLocation(panelX, panelY);
    page->GetSize(panelWidth, panelHeight);
    EXPECT_GE(panelY, 0);
    // The panel must end at 614 (154 + 460) however tall it grows, and panelY of at least 0 keeps
    // its top on the screen, so growth can only go upward.
    EXPECT_EQ(panelY + panelHeight, 154 + 460) << "the panel keeps its bottom edge";
    ZDxControl* close = page->GetControlByID(u"CloseID");
    ASSERT_NE(close, nullptr);
    int closeX = 0, closeY = 0, closeWidth = 0, closeHeight = 0;
    close->GetLocation(closeX, closeY);
    close->GetSize(closeWidth, closeHeight);
    // Control positions are taken relative to the panel, so Close's bottom is compared with the
    // panel's height and not with panelY + panelHeight.
    EXPECT_LE(closeY + closeHeight, panelHeight) << "Close lies inside the panel";
    int backdropWidth = 0, backdropHeight = 0;
    page->GetControlByID(u"BackdropID")->GetSize(backdropWidth, backdropHeight);
    // The backdrop must be stretched to the grown panel's full height.
    EXPECT_EQ(backdropHeight, panelHeight);
    // Rows are found by id plus a letter, A for the first objective. A missing control only skips
    // its position check; the title and text rules are checked after it.
    for (int32_t k = 0; k < 10; ++k) {
        const std::u16string letter(1, char16_t(u'A' + k));
        for (const char16_t* id : {u"TitleID", u"TextID"}) {
            ZDxControl* row = page->GetControlByID((id + letter).c_str());
            if (!row)
                continue;
            int x = 0, y = 0, width = 0, height = 0;
            row->GetLocation(x, y);
            row->GetSize(width, height);
            EXPECT_LE(y + height, closeY) << "row " << k << " ends above Close";
        }
        EXPECT_NE(page->GetControlByID((u"TitleID" + letter).c_str()), nullptr) << "every objective keeps its title";
        // Only k == 5 (letter F) keeps its text. A to E are settled (the level's own objective and
        // lessons 1 to 4), and F, lesson 5, is the first pending one.
        EXPECT_EQ(page->GetControlByID((u"TextID" + letter).c_str()) != nullptr, k == 5)
            << "only the first pending objective keeps its text";
    }
    Press(u"objectives", u"CloseID");
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
}

// A list too long for the screen even folded (29 objectives, past the letters A to Z too): every objective shows by
// its title alone, in columns side by side, each row and Close on the screen and inside the panel, the columns apart.
// A list longer than the columns hold (60 or 200 objectives) fills them with the first titles but the last place,
// which says how many objectives are left out.
TEST_F(MenuFlowTest, AListTooLongForTheScreenEvenFoldedShowsEveryTitleOnTheScreenOrSaysHowManyMore) {
    PlayFirstMission();
    ZObjectivesManager& list = ZSceneManager::GetInstance().GetObjectivesManager();
    ASSERT_EQ(list.GetCount(), 1) << "the level's own objective";
    // The list is never cleared between passes: each pass adds only the objectives from the
    // current count up to the total, giving 29, then 60, then 200 in all. With k < 10
    // accomplished, the first ten rows are settled in every pass.
    for (const int32_t total : {29, 60, 200}) {
        SCOPED_TRACE(total);
        for (int32_t k = list.GetCount(); k < total; ++k) {
            ZObjectiveItem objective;
            // Titles carry the index, so the last of 29 reads Lesson 28, because k starts at the
            // one objective already in the list.
            const std::u16string title = u"Lesson " + Win::Utf8ToUtf16(std::to_string(k));
            objective.SetTitle(title.c_str());
            objective.SetDescription(u"Do as the radio says, then wait for the next lesson.");
            objective.SetState(k < 10 ? ZOS_ACOMPLISHED : ZOS_PENDING);
            ASSERT_TRUE(list.Add(objective));
        }
        // The page is opened again in each pass. Close at the end of each pass returns to play, so
        // the next pass can open it again.
        Menus->ShowObjectivesMenu();
        ZGUIDialog* page = Menus->IsVisible(u"objectives");
        ASSERT_NE(page, nullptr);
        int panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
        page->GetLocation(panelX, panelY);
        page->GetSize(panelWidth, panelHeight);
        EXPECT_GE(panelY, 0) << "the panel on the screen";
        EXPECT_EQ(panelY + panelHeight, 154 + 460) << "the panel keeps its bottom edge";
        ZDxControl* close = page->GetControlByID(u"CloseID");
        ASSERT_NE(close, nullptr);
        int closeX = 0, closeY = 0, closeWidth = 0, closeHeight = 0;
        close->GetLocation(closeX, closeY);
        close->GetSize(closeWidth, closeHeight);
        EXPECT_LE(closeY + closeHeight, panelHeight) << "Close lies inside the panel";
        std::vector<std::pair<int, int>> titles; // each title's left and top
        // Checks a row against the screen (panelY + y not negative), against Close (its bottom
        // above Close's top) and against the panel's width. All of these are in panel-relative
        // units, like the Close check above.
        const auto onThePage = [&](ZDxControl& row) {
            int x = 0, y = 0, width = 0, height = 0;
            row.GetLocation(x, y);
            row.GetSize(width, height);
            EXPECT_GE(panelY + y, 0) << "on the screen";
            EXPECT_LE(y + height, closeY) << "above Close";
            EXPECT_GE(x, 0);
            EXPECT_LE(x + width, panelWidth) << "inside the panel";
        };
        int32_t shown = 0;
        for (int32_t k = 0; k < total; ++k) {
            // Ids past Z take two letters: k 26 gives AA (26 / 26 - 1 = 0, 26 % 26 = 0), and k 28,
            // the last of 29, gives AC.
            const std::u16string letters = k < 26
                                               ? std::u16string(1, char16_t(u'A' + k))
                                               : std::u16string{char16_t(u'A' + k / 26 - 1), char16_t(u'A' + k % 26)};
            SCOPED_TRACE(Win::Utf16ToUtf8(letters));
            EXPECT_EQ(page->GetControlByID((u"TextID" + letters).c_str()), nullptr) << "titles alone";
            ZDxControl* title = page->GetControlByID((u"TitleID" + letters).c_str());
            ZDxControl* check = page->GetControlByID((u"CheckID" + letters).c_str());
            // A row counts as shown only with both its title and its check. Comparing k with shown
            // catches a gap, since the rows that show must be the first ones in order.
            EXPECT_EQ(title != nullptr, check != nullptr) << "a title with its check";
            if (!title || !check)
                continue;
            EXPECT_EQ(k, shown) << "the first titles show";
            ++shown;
            onThePage(*title);
            onThePage(*check);
            int x = 0, y = 0;
            title->GetLocation(x, y);
            titles.emplace_back(x, y);
        }
        ZDxControl* more = page->GetControlByID(u"MoreID");
        // At 29 every row fits and no MoreID exists. At 60 and 200, MoreID takes a place of its
        // own, and its count must equal the rows left out: for example, 60 objectives with 40
        // shown must read and 20 more objectives.
        if (total == 29) {
            EXPECT_EQ(shown, total) << "every objective shows";
            EXPECT_EQ(more, nullptr);
        } else {
            ASSERT_NE(more, nullptr) << "the page says that more exist";
            EXPECT_GE(shown, 20);
            EXPECT_EQ(TextOf(*page, u"MoreID"),
                      u"and " + Win::Utf8ToUtf16(std::to_string(total - shown)) + u" more objectives");
            onThePage(*more);
            int x = 0, y = 0;
            more->GetLocation(x, y);
            titles.emplace_back(x, y);
        }
        // Every title and the more line must have a distinct left and top pair. Titles that share
        // a top are kept apart by their columns' lefts.
        for (size_t a = 0; a < titles.size(); ++a)
            for (size_t b = a + 1; b < titles.size(); ++b)
                EXPECT_NE(titles[a], titles[b]) << "rows " << a << " and " << b << " apart";
        Press(u"objectives", u"CloseID");
        EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    }
}

// A campaign's last mission started from its level file, as the program's --level starts it, while its campaign is
// not won: the victory says that no mission follows and offers none, where an earlier mission so started offers the
// next one.
TEST_F(MenuFlowTest, TheLastMissionOfACampaignStartedFromItsFileOffersNoNextMission) {
    // Last marks the cases whose victory must offer no next mission. Each case first writes its
    // level file into the fixture's levels folder under that campaign file name.
    const struct {
        const char* Level;
        bool Last;
    } cases[] = {{"Vardane - Last Stand - Alpha", true},
                 {"Veved - Brevmark - Alpha", true},
                 {"Veved - High Pass - Alpha", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Level);
        Folder.Write(std::string("Levels/") + test.Level + ".map", WriteTinyLevel(kObjective, "Hold on."));
        // The level is chosen by its file name and played without going through the campaign page
        // or the mission list.
        Menus->TakeLevelOfFile(Win::Utf8ToUtf16(test.Level) + u".map");
        Menus->PlayLevel();
        ASSERT_EQ(Top(), u"ingame8");

        // Passing true to ShowMissionEnd is the win. The victory dialog must carry all three
        // controls, and only their visibility tells the cases apart: NextLevelID and OutcomeID for
        // an earlier mission, LastID for the last one.
        ZMissionMenus::Get()->ShowMissionEnd(u"Mission successful!", true);
        ASSERT_EQ(Top(), u"victory");
        ZGUIDialog* victory = Menus->IsVisible(u"Victory");
        ASSERT_NE(victory, nullptr);
        for (const char16_t* id : {u"NextLevelID", u"OutcomeID", u"LastID"})
            ASSERT_NE(victory->GetControlByID(id), nullptr) << Win::Utf16ToUtf8(id);
        EXPECT_EQ(victory->GetControlByID(u"NextLevelID")->IsVisible(), !test.Last);
        EXPECT_EQ(victory->GetControlByID(u"OutcomeID")->IsVisible(), !test.Last);
        EXPECT_EQ(victory->GetControlByID(u"LastID")->IsVisible(), test.Last);
        EXPECT_NE(TextOf(*victory, test.Last ? u"LastID" : u"OutcomeID")
                      .find(test.Last ? u"no mission follows" : u"The campaign goes on"),
                  std::u16string::npos);
        // Each pass ends at the main menu before the next case's file is taken and played.
        Press(u"Victory", u"MainMenuID");
        EXPECT_EQ(Top(), u"main_menu");
    }
}

// The reports shown or waiting at a save are gone once it is loaded; when it plays, the mission's open objectives are
// reported instead, so that a player coming back reads what is still to do (the tutorial its lesson).
TEST_F(MenuFlowTest, ALoadedSavegameReportsTheOpenObjectivesOnceItPlays) {
    // Two reports are queued before the save, so the load must drop both. The save and the load
    // both go through the escape menu, and Continue over the restored briefing starts play. The
    // one report then shown must be the open objective's text.
    PlayFirstMission();
    Menus->AddReport(u"Shown at the save", 0);
    Menus->AddReport(u"Waiting at the save", 0);
    Menus->ProcessEscape();
    Press(u"escape", u"saveID");
    Press(u"save", u"SaveID");
    ASSERT_EQ(Top(), u"escape");
    Press(u"escape", u"loadID");
    // load_C is the load page as the escape menu opens it; loading leaves the briefing under
    // Continue on top.
    Press(u"load_C", u"LoadID");
    ASSERT_EQ(Top(), u"continue");
    EXPECT_EQ(Menus->IsVisible(u"report"), nullptr) << "nothing over the briefing";
    Press(u"Continue", u"cancelID");
    ZGUIDialog* report = Menus->IsVisible(u"report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(TextOf(*report, u"textID"), u"Keep the bridge open.");
    EXPECT_EQ(Top(), u"ingame8");
    // The escape menu is opened and resumed before the queue is read, and nothing may still be
    // waiting, so the objective was reported only once.
    Menus->ProcessEscape();
    Press(u"escape", u"resumeID");
    EXPECT_EQ(Menus->GetReports().GetQueued(), 0u) << "reported once";
}

// SetPlayerCampaignStatus is called with 1 as its second argument for both the first and the
// second campaign. The list then opens a01, a02, g01 and g02 and keeps the later missions and the
// tutorial ttt locked.
TEST_F(MenuFlowTest, TheMissionListStartsOnlyTheMissionsThatAreOpen) {
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    profiles.SetPlayerCampaignStatus(0, 1, 2);
    profiles.SetPlayerCampaignStatus(0, 1, 1);
    Menus->OpenMainMenu();
    Press(u"main_menu", u"CampaignID");
    Press(u"campaign", u"SingleID");
    ZGUIDialog* list = Menus->IsVisible(u"single_mission");
    ASSERT_NE(list, nullptr);
    const struct {
        const char16_t* Code;
        bool Open;
    } missions[] = {{u"a01", true}, {u"a02", true}, {u"a03", false}, {u"a10", false},
                    {u"g01", true}, {u"g02", true}, {u"g03", false}, {u"ttt", false}};
    // Open and locked entries differ only in text colour: 0xFFB4FFFF is open and 0xFF505050 is
    // locked.
    for (const auto& mission : missions)
        EXPECT_EQ(list->GetControlByID(mission.Code)->GetTextColor(), mission.Open ? 0xFFB4FFFFu : 0xFF505050u)
            << Win::Utf16ToUtf8(mission.Code);

    // Pressing a locked entry must leave the list on top and start nothing.
    for (const char16_t* locked : {u"a03", u"ttt"}) {
        Press(u"single_mission", locked);
        EXPECT_EQ(Top(), u"single_mission") << Win::Utf16ToUtf8(locked) << " is locked";
    }
    Press(u"single_mission", u"a02");
    EXPECT_EQ(Top(), u"continue");
    // Level index 1 is a02, the second mission; the index counts from 0, as a01 did in the first
    // test.
    EXPECT_EQ(ZelkorGameGetLevelIndex(), 1);
    EXPECT_EQ(TextOf(*Menus->IsVisible(u"briefing_a02"), u"TitleID"), u"Vardane, mission 2: River Crossing");

    // The second campaign won opens the tutorial, which then shows as open.
    Press(u"Continue", u"cancelID");
    // The status change for the second campaign comes after the mission is left. The mission list
    // is opened again so that ttt is read with the new status and shows the open colour.
    Menus->BackToMainMenu();
    profiles.SetPlayerCampaignStatus(0, 10, 2);
    Press(u"main_menu", u"CampaignID");
    Press(u"campaign", u"SingleID");
    EXPECT_EQ(Menus->IsVisible(u"single_mission")->GetControlByID(u"ttt")->GetTextColor(), 0xFFB4FFFFu);
    Press(u"single_mission", u"ttt");
    EXPECT_EQ(Top(), u"continue");
    EXPECT_EQ(TextOf(*Menus->IsVisible(u"briefing_ttt"), u"TitleID"), u"Tutorial: Training Ground");
}

// A mission won before and won again from the mission list counts nothing: the campaign stays at the missions it
// had won, and the list opens no mission beyond them.
TEST_F(MenuFlowTest, WinningAMissionWonBeforeAgainOpensNoFurtherMission) {
    // Campaign 1 is given a status of 5, and a06 is the first mission the list opens at the end.
    // Replaying a01 and a02 to victory must leave the count reported for campaign 1 at 5.
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    profiles.SetPlayerCampaignStatus(0, 5, 1);
    for (const char16_t* replayed : {u"a01", u"a02"}) {
        SCOPED_TRACE(Win::Utf16ToUtf8(replayed));
        Menus->OpenMainMenu();
        Press(u"main_menu", u"CampaignID");
        Press(u"campaign", u"SingleID");
        Press(u"single_mission", replayed);
        Press(u"Continue", u"cancelID");
        ASSERT_EQ(Top(), u"ingame8");
        ZMissionMenus::Get()->ShowMissionEnd(u"Mission successful!", true);
        EXPECT_EQ(Top(), u"victory");
        // The count stays at 5 after each replayed win, so a replay does not move the campaign on.
        EXPECT_EQ(ZelkorGameGetCurrentPlayerMissionCount(1), 5);
        Press(u"Victory", u"MainMenuID");
        ASSERT_EQ(Top(), u"main_menu");
    }
    Press(u"main_menu", u"CampaignID");
    Press(u"campaign", u"SingleID");
    ZGUIDialog* list = Menus->IsVisible(u"single_mission");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetControlByID(u"a06")->GetTextColor(), 0xFFB4FFFFu) << "the first mission not won is open";
    EXPECT_EQ(list->GetControlByID(u"a07")->GetTextColor(), 0xFF505050u) << "the one after it stays locked";
}

// With a status of 5, the campaign page's Continue picks level index 5, whose Pine Ridge file the
// fixture never wrote. The failure ends on the main menu in the menu state, with a message naming
// that file.
TEST_F(MenuFlowTest, AMissionWhoseLevelFileIsMissingLeadsBackToTheMainMenuWithTheReason) {
    ZelkorGetPlayerProfileManager()->SetPlayerCampaignStatus(0, 5, 1);
    Menus->OpenMainMenu();
    Press(u"main_menu", u"CampaignID");
    Press(u"campaign", u"ContinueID");
    EXPECT_EQ(ZelkorGameGetLevelIndex(), 5);
    EXPECT_NE(Menus->IsVisible(u"main_menu"), nullptr);
    ZGUIDialog* message = Menus->IsVisible(u"Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(TextOf(*message, u"MessageID").find(u"Vardane - Pine Ridge - Alpha.map"), std::u16string::npos);
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU);
}

// ProcessEscape is followed by a ProcessEvent frame, and only the result after that frame is
// checked: the side choice is cancelled back to the main menu, leaving a single dialog.
TEST_F(MenuFlowTest, EscPressesTheCancelButtonOfAMenuOutsideTheGame) {
    Menus->OpenMainMenu();
    Press(u"main_menu", u"CampaignID");
    Press(u"campaign", u"NewCampaignID");
    ASSERT_EQ(Top(), u"choose_side");
    Menus->ProcessEscape();
    Menus->ProcessEvent(0.0f);
    EXPECT_EQ(Top(), u"main_menu");
    EXPECT_EQ(Glimra::GetSingleton().GetDlgItemCount(), 1);
}

// A message shown over the menus stays while a dialog under it closes itself: the options' Cancel, a page's Back,
// the side choice's Cancel, the escape menu's Resume and Esc close their own dialog, never the message above it.
TEST_F(MenuFlowTest, ADialogThatClosesItselfUnderAMessageLeavesTheMessage) {
    using Presses = std::vector<std::pair<const char16_t*, const char16_t*>>;
    // Each of the two builders turns a list of presses into an opener. The list is copied into the
    // returned lambda, so the opener still has it when the loop runs it later.
    const auto fromMainMenu = [this](Presses presses) {
        return [this, presses] {
            Menus->OpenMainMenu();
            for (const auto& [dialog, id] : presses)
                Press(dialog, id);
        };
    };
    const auto fromEscapeMenu = [this](Presses presses) {
        return [this, presses] {
            // A mission is started only when the game is not playing already, so the escape menu
            // cases after a Resume carry on in the mission that is still running.
            if (ZGameState::Get() != ZGS_PLAYING)
                PlayFirstMission();
            Menus->ProcessEscape();
            for (const auto& [dialog, id] : presses)
                Press(dialog, id);
        };
    };
    const struct {
        const char* What;
        std::function<void()> Open;
        std::function<void()> Close;
        const char16_t* Closed;
        const char16_t* Under; // what lies under the message afterwards
    } cases[] = {
        {"the options' Cancel", fromMainMenu({{u"main_menu", u"OptionsID"}}),
         [this] { Press(u"Options_game", u"cancelID"); }, u"Options_game", u"main_menu"},
        {"the campaign page's Back", fromMainMenu({{u"main_menu", u"CampaignID"}}),
         [this] { Press(u"campaign", u"cancelID"); }, u"campaign", u"main_menu"},
        {"the side choice's Cancel", fromMainMenu({{u"main_menu", u"CampaignID"}, {u"campaign", u"NewCampaignID"}}),
         [this] { Press(u"Choose_side", u"CancelID"); }, u"Choose_side", u"main_menu"},
        {"the mission list's Back", fromMainMenu({{u"main_menu", u"CampaignID"}, {u"campaign", u"SingleID"}}),
         [this] { Press(u"single_mission", u"cancelID"); }, u"single_mission", u"campaign"},
        {"the pause menu's options' Cancel", fromEscapeMenu({{u"escape", u"optionsID"}}),
         [this] { Press(u"Options_gameC", u"cancelID"); }, u"Options_gameC", u"escape"},
        {"the escape menu's Resume", fromEscapeMenu({}), [this] { Press(u"escape", u"resumeID"); }, u"escape",
         u"ingame8"},
        {"Esc in the escape menu", fromEscapeMenu({}), [this] { Menus->ProcessEscape(); }, u"escape", u"ingame8"},
    };
    // Each case opens its dialog and puts a message over it. It then closes the dialog from under
    // the message, checks that the message is still up with its timer above zero and that the
    // right dialog lies enabled under it, and at last closes the message with its Cancel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Open();
        ASSERT_NE(Menus->IsVisible(c.Closed), nullptr);
        Menus->ShowMessage(u"The player profiles were not saved.");
        ASSERT_EQ(Top(), u"message");
        c.Close();
        EXPECT_EQ(Menus->IsVisible(c.Closed), nullptr) << "the dialog closed itself";
        ASSERT_NE(Menus->IsVisible(u"Message"), nullptr) << "the message stays";
        EXPECT_GT(Menus->GetMessageTimer(), 0.0f);
        ZGUIDialog* under = Menus->GetTopMenuUnderMessage();
        ASSERT_NE(under, nullptr);
        EXPECT_EQ(Win::FoldCase(std::u16string_view(under->GetName())), Win::FoldCase(std::u16string_view(c.Under)));
        EXPECT_TRUE(under->IsEnabled());
        Press(u"Message", u"CancelID");
        EXPECT_EQ(Menus->IsVisible(u"Message"), nullptr);
    }
    // The last two cases resume the game, so the run ends in the playing state.
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
}

// Exit on the main menu opens the general question and Esc takes it back. In a paused game the
// same question ignores Esc, and the state stays ZGS_MENU_IN_GAME.
TEST_F(MenuFlowTest, ExitAsksWhetherToQuitAndEscTakesTheQuestionBackOutsideTheGame) {
    Menus->OpenMainMenu();
    Press(u"main_menu", u"exitID");
    EXPECT_EQ(Top(), u"general");
    Menus->ProcessEscape();
    EXPECT_EQ(Top(), u"main_menu");

    PlayFirstMission();
    Menus->ProcessEscape();
    Press(u"escape", u"exitID");
    EXPECT_EQ(Top(), u"general");
    Menus->ProcessEscape();
    EXPECT_EQ(Top(), u"general") << "over a paused game only the escape menu answers Esc";
    EXPECT_EQ(ZGameState::Get(), ZGS_MENU_IN_GAME);
}

// A change of the profile that the store's file did not take (another copy of the game holds the store's lock) is
// told on screen at the next frame; once that copy lets go, the next save writes it.
TEST_F(MenuFlowTest, AProfileChangeTheStoreDidNotTakeIsToldOnScreen) {
    Menus->OpenMainMenu();
    ASSERT_EQ(Menus->IsVisible(u"Message"), nullptr);
    // An exclusive flock on the lock file in the fixture's registry folder, the one CaseRegistry
    // was given, plays the other copy of the game that holds the store.
    const int otherCopy = open(Folder.Path("registry/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(flock(otherCopy, LOCK_EX), 0);
    // The lock wait is cut to 10 milliseconds, so the failing save gives up quickly. The previous
    // wait is kept, to be restored once the lock is dropped.
    const auto previousWait = Win::SetRegistryLockWaitForTests(std::chrono::milliseconds(10));
    // The skill change goes to the profile store while the lock is held, and the very next menu
    // frame must show the message.
    ZelkorGameSetSkillLevel(2);
    Menus->ProcessEvent(0.0f);
    ZGUIDialog* message = Menus->IsVisible(u"Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(TextOf(*message, u"MessageID").find(u"were not saved: another copy of the game"), std::u16string::npos);
    close(otherCopy);
    Win::SetRegistryLockWaitForTests(previousWait);
    // With the descriptor closed and the wait restored, saving again must succeed, and a freshly
    // built manager reading the store must see difficulty 2.
    EXPECT_TRUE(ZelkorGetPlayerProfileManager()->Save());
    ZPlayerProfileManager reloaded;
    EXPECT_EQ(reloaded.GetPlayerDifficulty(reloaded.GetDefaultPlayer()), 2);
}

// At first no sound exists, so nothing plays. A sound manager and two sounds named Victory and
// Defeat are then registered in the class farm, and each mission end must pick the sound of its
// outcome, the victory at volume 255.
TEST_F(MenuFlowTest, TheMissionsEndPlaysItsJingleAndTheMainMenuItsMusic) {
    PlayFirstMission();
    EXPECT_EQ(Menus->GetMusic().GetCurrent(), nullptr) << "the game has no main menu music";
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ASSERT_TRUE(farm.RegisterManager(new ZSoundManager));
    for (const char16_t* name : {u"Victory", u"Defeat"}) {
        auto* sound = new ZSound();
        sound->SetName(name);
        farm.ForbidenAddObject(sound);
    }
    const auto current = [&] {
        ZSound* sound = Menus->GetMusic().GetCurrent();
        return sound ? std::u16string(sound->GetName()) : u"(none)";
    };
    ZMissionMenus::Get()->ShowMissionEnd(u"Mission successful!", true);
    EXPECT_EQ(current(), u"Victory");
    EXPECT_EQ(Menus->GetMusic().GetCurrent()->GetVolume(), 255u);
    ZMissionMenus::Get()->ShowMissionEnd(u"Mission failed!", false);
    EXPECT_EQ(current(), u"Defeat");
    // Menus is destroyed before the class farm's instance is deleted. TearDown's own reset then
    // finds the pointer already empty.
    Menus.reset();
    ZClassFarm::DeleteInstance();
}

} // namespace

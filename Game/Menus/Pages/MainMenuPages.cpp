/*
 * Registers a preparer and a click handler for each front-end page: main menu, campaign, side
 * choice and single-mission list. Preparers set texts and colours when a page is shown, and
 * handlers map a control id to an action through ZMenuManager: opening another page or dialog,
 * closing dialogs, or setting a level index and starting the level. Which missions may start comes
 * from the current player's campaign status in the profile manager. Every handler returns 0.
 */
#include "Game/Menus/Pages/MainMenuPages.h"

#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/MenuControls.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Platform/Win/WideString.h"

#include <string>

namespace {

// Text colours for entries that can and cannot be chosen.
constexpr uint32_t Available = 0xFFB4FFFF, Unavailable = 0xFF505050;

ZPlayerProfileManager& Profiles() {
    return *ZelkorGetPlayerProfileManager();
}

int32_t CurrentPlayer() {
    return Profiles().GetDefaultPlayer();
}

// Whether the level of that index may be started: campaign missions up to the one after the last won.
bool LevelAllowed(int32_t index) {
    const int32_t player = CurrentPlayer();
    // Indices below ZCAMPAIGN_MISSIONS belong to campaign 1, the rest are offset by
    // ZCAMPAIGN_MISSIONS into campaign 2; e.g. status 3 for campaign 2 allows every index up to
    // ZCAMPAIGN_MISSIONS + 3.
    if (index < ZCAMPAIGN_MISSIONS)
        return index <= Profiles().GetPlayerCampaignStatus(player, 1);
    return index <= Profiles().GetPlayerCampaignStatus(player, 2) + ZCAMPAIGN_MISSIONS;
}

// The level files of the levels folder, in the folder walk's order, for the test start.
void ListLevelFiles(ZDxListBox& list) {
    list.ClearItems();
    ZFileSystem& files = ZSingleton<ZFileSystem>::GetInstance();
    for (const char16_t* name = files.GetFirstFileName(ZFSP_LEVELS); name; name = files.GetNextFileName()) {
        const std::u16string folded = Win::FoldCase(std::u16string_view(name));
        // Case is folded so ".MAP" matches too; the length test rejects a name that is only
        // ".map".
        if (folded.size() > 4 && folded.ends_with(u".map"))
            (void)list.AddItem(name, nullptr);
    }
    // Ends the file walk begun by GetFirstFileName.
    files.CloseFileFind();
}

void PrepareMainMenu(ZGUIDialog& dialog) {
    // The test list and its button are hidden but the list is still filled, since TestStart reads
    // its selection.
    ShowControl(dialog, u"levelsID", false);
    ShowControl(dialog, u"loadMapID", false);
    if (auto* levels = dynamic_cast<ZDxListBox*>(dialog.GetControlByID(u"levelsID")))
        ListLevelFiles(*levels);
    const std::u16string profile = std::u16string(u"Current Profile: ") + Profiles().GetPlayerName(CurrentPlayer());
    SetControlText(dialog, u"CurrentProfileID", profile.c_str());
}

// Starts the level file chosen in the hidden list under the first mission's briefing.
void TestStart(ZMenuManager& menus, ZGUIDialog& dialog) {
    auto* levels = dynamic_cast<ZDxListBox*>(dialog.GetControlByID(u"levelsID"));
    // An empty selected text means nothing is chosen, so the click does nothing.
    if (!levels || !levels->GetSelectedText()[0])
        return;
    const ZTPath* folder = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    // The level folder's path is put in front of the file name; with no folder the bare name is
    // used.
    const std::u16string path = (folder ? std::u16string(folder->GetPath()) : u"") + levels->GetSelectedText();
    menus.CloseDlg();
    menus.TakeTestStartLevel();
    if (SoundDriver)
        SoundDriver->StopPlayingAll();
    menus.LoadLevelUnderBriefing(path);
}

int MainMenu(ZMenuManager& menus, ZGUIDialog& dialog, const char16_t* id) {
    if (SameId(id, u"CampaignID"))
        menus.LoadGUI(u"Campaign", true);
    else if (SameId(id, u"OptionsID"))
        menus.GetDialogs().OpenOptions(false);
    else if (SameId(id, u"creditsID"))
        menus.LoadGUI(u"Credits", true);
    else if (SameId(id, u"ProfileID"))
        menus.GetDialogs().OpenProfiles();
    else if (SameId(id, u"loadMapID"))
        TestStart(menus, dialog);
    else if (SameId(id, u"exitID"))
        menus.QuitApp();
    return 0;
}

void PrepareCampaign(ZGUIDialog& dialog) {
    // The Continue entry is only greyed; a click still reaches Campaign, which ignores it while no
    // campaign is current.
    const bool started = ZelkorGameGetCurrentPlayerCurrentCampaign() != 0;
    SetControlTextColor(dialog, u"ContinueID", started ? Available : Unavailable);
}

int Campaign(ZMenuManager& menus, const char16_t* id) {
    const auto closeAndShow = [&](const char16_t* name) {
        menus.CloseDlg();
        menus.LoadGUI(name, true);
    };
    if (SameId(id, u"cancelID")) {
        menus.CloseDlg();
    } else if (SameId(id, u"SingleID")) {
        closeAndShow(u"single_mission");
    } else if (SameId(id, u"LoadID")) {
        menus.CloseDlg();
        menus.GetDialogs().OpenLoadGame(false);
    } else if (SameId(id, u"NewCampaignID")) {
        closeAndShow(u"Choose_side");
    } else if (SameId(id, u"ContinueID")) {
        const int32_t campaign = ZelkorGameGetCurrentPlayerCurrentCampaign();
        if (campaign == 0)
            return 0;
        menus.CloseDlg();
        // The won count picks the next mission: index = won + ZCAMPAIGN_MISSIONS x (campaign - 1),
        // so campaign 2 with 3 won starts index ZCAMPAIGN_MISSIONS + 3. With every mission won the
        // dialog closes and nothing starts.
        const int32_t won = ZelkorGameGetCurrentPlayerMissionCount(campaign);
        if (won < ZCAMPAIGN_MISSIONS) {
            ZelkorGameSetLevelIndex(won + ZCAMPAIGN_MISSIONS * campaign - ZCAMPAIGN_MISSIONS);
            menus.StartLevel();
        }
    }
    return 0;
}

// A new campaign from its first mission, or from the tutorial unless the player skips it.
void NewCampaign(ZMenuManager& menus, ZGUIDialog& dialog, int32_t campaign) {
    // The check box is read before the dialogs are closed below.
    const auto* skip = dialog.GetControlByID(u"SkipTutorialID");
    const auto* box = skip ? dynamic_cast<const CWidgetCheckBox*>(skip->GetWidgetControl()) : nullptr;
    const bool skipTutorial = box && box->GetChecked();
    menus.CloseDlg();
    menus.CloseDlg();
    ZPlayerProfileManager& profiles = Profiles();
    // Stores the chosen campaign in status slot 0 and saves the profile before the level starts.
    profiles.SetPlayerCampaignStatus(CurrentPlayer(), 0, campaign);
    profiles.Save();
    // Skipping goes to the campaign's first mission, e.g. campaign 2 gives index
    // ZCAMPAIGN_MISSIONS; otherwise the tutorial level runs.
    ZelkorGameSetLevelIndex(skipTutorial ? ZCAMPAIGN_MISSIONS * (campaign - 1) : ZTUTORIAL_LEVEL);
    menus.StartLevel();
}

int ChooseSide(ZMenuManager& menus, ZGUIDialog& dialog, const char16_t* id) {
    if (SameId(id, u"USAID"))
        NewCampaign(menus, dialog, 1);
    else if (SameId(id, u"VevedID"))
        NewCampaign(menus, dialog, 2);
    else if (SameId(id, u"CancelID"))
        menus.CloseDlg();
    return 0;
}

// Each mission's button bright when it can be started, grey when not; the tutorial's too, which opens once the second
// campaign is won, so that it does not look open while it does nothing.
void PrepareMissionList(ZGUIDialog& dialog) {
    // Each level's button has the level's Code as its control id.
    for (int32_t index = 0; index < ZCAMPAIGN_LEVEL_COUNT; ++index)
        SetControlTextColor(dialog, ZGetCampaignLevel(index)->Code, LevelAllowed(index) ? Available : Unavailable);
}

int MissionList(ZMenuManager& menus, const char16_t* id) {
    if (SameId(id, u"cancelID")) {
        menus.CloseDlg();
        menus.LoadGUI(u"Campaign", true);
        return 0;
    }
    for (int32_t index = 0; index < ZCAMPAIGN_LEVEL_COUNT; ++index)
        if (SameId(id, ZGetCampaignLevel(index)->Code)) {
            // A locked mission's button still takes clicks but does nothing.
            if (!LevelAllowed(index))
                return 0;
            // Closes three dialogs before the level starts.
            for (int closed = 0; closed < 3; ++closed)
                menus.CloseDlg();
            ZelkorGameSetLevelIndex(index);
            menus.StartLevel();
            return 0;
        }
    return 0;
}

} // namespace

// The handlers capture menus by reference, so it must outlive these registrations; Choose_side
// gets a handler but no preparer.
void RegisterMainMenuPages(ZMenuManager& menus) {
    menus.SetPreparer(u"main_menu", PrepareMainMenu);
    menus.SetHandler(u"main_menu",
                     [&menus](ZGUIDialog& dialog, const char16_t* id) { return MainMenu(menus, dialog, id); });
    menus.SetPreparer(u"campaign", PrepareCampaign);
    menus.SetHandler(u"campaign", [&menus](ZGUIDialog&, const char16_t* id) { return Campaign(menus, id); });
    menus.SetHandler(u"Choose_side",
                     [&menus](ZGUIDialog& dialog, const char16_t* id) { return ChooseSide(menus, dialog, id); });
    menus.SetPreparer(u"single_mission", PrepareMissionList);
    menus.SetHandler(u"single_mission", [&menus](ZGUIDialog&, const char16_t* id) { return MissionList(menus, id); });
}

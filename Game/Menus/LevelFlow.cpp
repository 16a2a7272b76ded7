// The menus' way into a level and back: the main menu, the briefing over a level load, play, restart, the pause
// and the way back to the main menu.
#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/LevelChances.h"
#include "Game/Menus/MenuControls.h"
#include "Game/Menus/MenuMusic.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"

namespace {

// The path of the engine's levels folder, or empty when the file system has none, in which case a
// path built on it is just the level's own file name.
std::u16string LevelsFolder() {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    return levels ? std::u16string(levels->GetPath()) : u"";
}

void StopAllSounds() {
    if (SoundDriver)
        SoundDriver->StopPlayingAll();
}

} // namespace

// The state becomes the menu over the game before the engine is told that play stopped and the
// game timer pauses; the menu-active flag is left off, just as ResumeGame leaves it.
void ZMenuManager::PauseGame() {
    ZGameState::Set(ZGS_MENU_IN_GAME);
    ZelkorEnginePlayingStatus(false);
    ZGameState::SetMenuActive(false);
    ZelkorGetGameTimer().Pause();
}

void ZMenuManager::ResumeGame() {
    ZGameState::Set(ZGS_PLAYING);
    ZelkorEnginePlayingStatus(true);
    ZGameState::SetMenuActive(false);
}

const char16_t* ZMenuManager::GetStrBriefing() const {
    return Dialogs->GetBriefingName().c_str();
}

// Clear drops every open dialog before the main menu loads. The state is set to menu before the
// engine's single game update with -1.0, so that update already runs in the menu state.
void ZMenuManager::OpenMainMenu() {
    Music->Play(u"main_menu_music");
    Clear();
    LoadGUI(u"main_menu", true);
    ZGameState::Set(ZGS_MENU);
    ZelkorGameUpdate(-1.0f);
    MainMenuOpened = true;
    ShowProfileStoreReport();
}

// Does nothing when the engine's level index names no campaign level. Otherwise a level with code
// a01 gets the briefing "briefing_a01", and its map path is the levels folder, then the level's
// file name, then ".map".
void ZMenuManager::StartLevel() {
    const ZCampaignLevel* level = ZGetCampaignLevel(ZelkorGameGetLevelIndex());
    if (!level)
        return;
    StopAllSounds();
    Dialogs->SetBriefingName(std::u16string(u"briefing_") + level->Code);
    LoadLevelUnderBriefing(LevelsFolder() + level->FileName + u".map");
}

// Sets level index 1 together with its briefing name, so that the briefing shown matches the level
// taken.
void ZMenuManager::TakeTestStartLevel() {
    ZelkorGameSetLevelIndex(1);
    Dialogs->SetBriefingName(u"briefing_a01");
}

// A file name with no campaign level falls back to the test start level instead of keeping the
// previous level index.
void ZMenuManager::TakeLevelOfFile(const std::u16string& fileName) {
    const int32_t index = ZFindCampaignLevel(fileName);
    const ZCampaignLevel* level = ZGetCampaignLevel(index);
    if (!level) {
        TakeTestStartLevel();
        return;
    }
    ZelkorGameSetLevelIndex(index);
    Dialogs->SetBriefingName(std::u16string(u"briefing_") + level->Code);
}

// Shows the level's briefing, with its progress bar and level text hidden, while the engine loads;
// on success "Continue" is loaded over it, and that page's cancel handler calls PlayLevel.
void ZMenuManager::LoadLevelUnderBriefing(const std::u16string& path) {
    Clear();
    ZGUIDialog* briefing = LoadGUI(GetStrBriefing(), true);
    ShowControl(*briefing, u"ProgressBar1ID", false);
    ShowControl(*briefing, u"LevelID", false);
    // The last level's reports go with it.
    RemoveAllReports();
    if (Game::LoadEngineLevel(path.c_str()) != 0) {
        // Nothing was loaded that could be played: back to the menu with the reason.
        OpenMainMenu();
        ShowMessage((u"The level \"" + path + u"\" could not be loaded.").c_str());
        return;
    }
    LoadGUI(u"Continue", true);
}

// Replaces all dialogs with the in-game panel and keeps it as InGameDialog, which the panel
// updates check; play resumes before the panel is filled. Objectives flagged as due are reported
// once, the flag cleared first.
void ZMenuManager::PlayLevel() {
    Clear();
    InGameDialog = LoadGUI(u"ingame8", true);
    ResumeGame();
    UpdateSelectionList(true);
    if (OpenObjectivesDue) {
        OpenObjectivesDue = false;
        ReportOpenObjectives();
    }
}

// Adds one report for each objective still pending, in the manager's order; objectives in any
// other state are skipped.
void ZMenuManager::ReportOpenObjectives() {
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    for (int32_t i = 0; i < objectives.GetCount(); ++i)
        if (const ZObjectiveItem& objective = objectives.GetObjective(i); objective.GetState() == ZOS_PENDING)
            AddReport(objective.GetDescription(), 0);
}

// The path is built from the level now loaded before anything is closed, so the same map loads
// again under its briefing.
void ZMenuManager::RestartLevel() {
    const std::u16string path = LevelsFolder() + Zelkor::GetInstance().GetLevel().LevelName;
    CloseDlg();
    LoadLevelUnderBriefing(path);
}

// Closes the top dialog and the report, stops all sounds, kills the message server and clears the
// engine's resources, all before the main menu opens.
void ZMenuManager::BackToMainMenu() {
    CloseDlg();
    CloseVisibleDlg(u"report");
    StopAllSounds();
    ZMessageServer::GetInstance().Kill();
    ZelkorEngineClearResources();
    OpenMainMenu();
}

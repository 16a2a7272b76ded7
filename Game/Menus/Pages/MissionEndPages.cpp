#include "Game/Menus/Pages/MissionEndPages.h"

#include "Game/Menus/MenuControls.h"
#include "Game/Menus/MenuMusic.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <string_view>

namespace {

// The next mission of the current campaign, when the campaign has one left.
void NextLevel(ZMenuManager& menus) {
    menus.CloseDlg();
    const int32_t campaign = ZelkorGameGetCurrentPlayerCurrentCampaign();
    const int32_t won = ZelkorGameGetCurrentPlayerMissionCount(campaign);
    if (won < ZCAMPAIGN_MISSIONS && campaign > 0) {
        ZelkorGameSetLevelIndex(won + ZCAMPAIGN_MISSIONS * campaign - ZCAMPAIGN_MISSIONS);
        menus.StartLevel();
    }
}

// Counts a won mission of the campaign and moves the level index on; the screen to show.
const char16_t* KeepVictory() {
    const int32_t level = ZelkorGameGetLevelIndex();
    if (level >= ZTUTORIAL_LEVEL) {
        ZelkorGameSetLevelIndex(ZelkorGameGetCurrentPlayerCurrentCampaign() == 1 ? 0 : ZCAMPAIGN_MISSIONS);
        return u"Victory";
    }
    const int32_t campaign = level < ZCAMPAIGN_MISSIONS ? 1 : 2;
    const int32_t mission = level - ZCAMPAIGN_MISSIONS * (campaign - 1);
    ZelkorGameSetLevelIndex(level + 1);
    int32_t won = ZelkorGameGetCurrentPlayerMissionCount(campaign);
    if (mission == won && won < ZCAMPAIGN_MISSIONS) {
        ZelkorGameSetCurrentPlayerMissionCount(++won, campaign);
        // Campaign 1 won opens campaign 2: it becomes the profile's current campaign, where it stands.
        if (won == ZCAMPAIGN_MISSIONS && campaign == 1)
            ZelkorGameSetCurrentPlayerMissionCount(ZelkorGameGetCurrentPlayerMissionCount(2), 2);
    }
    return won >= ZCAMPAIGN_MISSIONS ? u"VictoryFinal" : u"Victory";
}

// A campaign's last mission won while its campaign is not (a level started from its file): the victory says so and
// offers no next mission, as the last mission has none.
void ShowWayOn(ZGUIDialog& victory, bool lastOfCampaign) {
    ShowControl(victory, u"OutcomeID", !lastOfCampaign);
    ShowControl(victory, u"LastID", lastOfCampaign);
    ShowControl(victory, u"NextLevelID", !lastOfCampaign);
}

// The campaign of the mission just won: the level index stands past it, past campaign 1's last mission at the first
// level of campaign 2, past campaign 2's at the tutorial's.
int32_t FinishedCampaign() {
    return ZelkorGameGetLevelIndex() > ZCAMPAIGN_MISSIONS ? 2 : 1;
}

// The final victory says what the mission just won brought: the campaign won by its last mission (the other side's
// still to play, or won before as well), or an earlier mission of a campaign won before won again.
void PrepareFinalVictory(ZGUIDialog& dialog) {
    const bool last = ZelkorGameGetLevelIndex() % ZCAMPAIGN_MISSIONS == 0;
    const int32_t other = FinishedCampaign() == 1 ? 2 : 1;
    const bool bothWon = ZelkorGameGetCurrentPlayerMissionCount(other) >= ZCAMPAIGN_MISSIONS;
    ShowControl(dialog, u"OutcomeID", last && !bothWon);
    ShowControl(dialog, u"BothID", last && bothWon);
    ShowControl(dialog, u"AgainID", !last);
}

// The epilogue tells what came of the campaign just won.
void PrepareEpilogue(ZGUIDialog& dialog) {
    const int32_t campaign = FinishedCampaign();
    ShowControl(dialog, u"Epilog1ID", campaign == 1);
    ShowControl(dialog, u"Epilog2ID", campaign == 2);
}

} // namespace

void RegisterMissionEndPages(ZMenuManager& menus) {
    menus.SetHandler(u"victory", [&menus](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"MainMenuID"))
            menus.BackToMainMenu();
        else if (SameId(id, u"NextLevelID"))
            NextLevel(menus);
        return 0;
    });
    menus.SetHandler(u"defeat", [&menus](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"MainMenuID"))
            menus.BackToMainMenu();
        else if (SameId(id, u"RestartID"))
            menus.RestartLevel();
        return 0;
    });
    menus.SetHandler(u"victoryfinal", [&menus](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"NextLevelID")) {
            menus.CloseDlg();
            menus.OpenMainMenu();
            menus.LoadGUI(u"Epilog", true);
        }
        return 0;
    });
    menus.SetPreparer(u"victoryfinal", PrepareFinalVictory);
    menus.SetPreparer(u"epilog", PrepareEpilogue);
    menus.SetHandler(u"epilog", [&menus](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"cancelID")) {
            menus.CloseDlg();
            menus.LoadGUI(u"Credits", true);
        }
        return 0;
    });
}

void ZMenuManager::ShowMissionEnd(const char16_t*, bool victory) {
    CloseVisibleDlg(u"report");
    if (SoundDriver)
        SoundDriver->StopPlayingAll();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (victory)
        Music->Play(u"Victory");
    else
        scene.SetMissionStatus(ZSceneManager::Lost);
    ZelkorEnginePlayingStatus(false);
    ZGameState::SetMenuActive(true);
    if (ZGameState::Get() != ZGS_MENU_IN_GAME)
        ZGameState::Set(ZGS_MENU_IN_GAME);
    ZelkorGetGameTimer().Pause();
    if (!victory) {
        Music->Play(u"Defeat");
        LoadGUI(u"Defeat", true);
        return;
    }
    const int32_t level = ZelkorGameGetLevelIndex();
    const bool lastOfCampaign = level < ZTUTORIAL_LEVEL && level % ZCAMPAIGN_MISSIONS == ZCAMPAIGN_MISSIONS - 1;
    const char16_t* screen = KeepVictory();
    scene.SetMissionStatus(ZSceneManager::Won);
    ZGUIDialog* dialog = LoadGUI(screen, true);
    if (dialog && std::u16string_view(screen) == u"Victory")
        ShowWayOn(*dialog, lastOfCampaign);
}

/*
 * Registers the handlers of the pages shown over a level and holds ZMenuManager's in-game methods:
 * Esc handled by game state, the objectives toggle, and calls passed on to the in-game panel. The
 * special options reach the panel through a callback that finds whichever menu manager is current.
 */
#include "Game/Menus/Pages/InGamePages.h"

#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/MenuControls.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/Pages/EngineSelection.h"
#include "Game/Menus/Pages/InGamePanel.h"
#include "Game/Menus/Pages/ObjectivesPage.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"

#include <string_view>

namespace {

// The widget event code that Esc sends to a dialog's cancel button to stand for a click.
constexpr uint32_t ButtonClicked = 9;

int Escape(ZMenuManager& menus, const char16_t* id) {
    // Play resumes before the escape menu closes.
    if (SameId(id, u"resumeID")) {
        ZMenuManager::ResumeGame();
        menus.CloseDlg();
    } else if (SameId(id, u"restartID")) {
        menus.RestartLevel();
    } else if (SameId(id, u"mainMenuID")) {
        menus.BackToMainMenu();
    } else if (SameId(id, u"saveID")) {
        menus.GetDialogs().OpenSaveGame();
    } else if (SameId(id, u"loadID")) {
        menus.GetDialogs().OpenLoadGame(true);
    } else if (SameId(id, u"optionsID")) {
        menus.GetDialogs().OpenOptions(true);
    } else if (SameId(id, u"exitID")) {
        menus.QuitApp();
    }
    return 0;
}

// The special options changed: the panel of the menus in charge lays its row out anew.
void RefreshSpecialOptions(bool rebuild) {
    // Does nothing when the current mission menus are not a ZMenuManager.
    if (auto* menus = dynamic_cast<ZMenuManager*>(ZMissionMenus::Get()))
        menus->UpdateSelectionList(rebuild);
}

} // namespace

void RegisterInGamePages(ZMenuManager& menus) {
    ZSpecialOptions::SetSelectionListRefresh(RefreshSpecialOptions);
    menus.SetHandler(u"ingame8", [&menus](ZGUIDialog&, const char16_t* id) {
        menus.GetPanel().Click(menus, id);
        return 0;
    });
    menus.SetHandler(u"escape", [&menus](ZGUIDialog&, const char16_t* id) { return Escape(menus, id); });
    menus.SetPreparer(u"objectives", PrepareObjectives);
    menus.SetHandler(
        u"objectives",
        [&menus](ZGUIDialog&, const char16_t* id) {
            // CloseID goes through ShowObjectivesMenu, which resumes play and closes the page.
            if (SameId(id, u"CloseID"))
                menus.ShowObjectivesMenu();
            return 0;
        },
        false);
    menus.SetHandler(
        u"continue",
        [&menus](ZGUIDialog&, const char16_t* id) {
            // The continue page's cancel button is what starts play after a load.
            if (SameId(id, u"cancelID"))
                menus.PlayLevel();
            return 0;
        },
        false);
}

void ZMenuManager::ProcessEscape() {
    const int32_t state = ZGameState::Get();
    // During play, Esc pauses and opens the escape menu.
    if (state == ZGS_PLAYING) {
        PauseGame();
        LoadGUI(u"escape", true);
        return;
    }
    ZGUIDialog* top = GetTopMenu();
    if (state == ZGS_MENU_IN_GAME) {
        // Only the escape menu itself answers Esc here, also under a message, and not while the objectives lie over
        // the game.
        const ZGUIDialog* menu = GetTopMenuUnderMessage();
        if (menu && std::u16string_view(menu->GetName()) == u"escape" && !IsVisible(u"objectives")) {
            ResumeGame();
            CloseVisibleDlg(u"escape");
        }
        return;
    }
    // In any other state, Esc goes to the top dialog: the general question is answered with
    // cancel, and any other dialog with a CancelID control gets a click event for that button. A
    // dialog without one ignores Esc.
    if (!top)
        return;
    if (SameId(top->GetName(), u"general")) {
        Dialogs->GetQuestion().Answer(ZQA_CANCEL);
        return;
    }
    ZDxControl* cancel = top->GetControlByID(u"CancelID");
    if (cancel && top->GetWidgetDialog())
        top->GetWidgetDialog()->SendEvent(ButtonClicked, true, cancel->GetWidgetControl());
}

void ZMenuManager::ShowObjectivesMenu() {
    // Does nothing while the escape, defeat or victory screens show, so the objectives cannot be
    // toggled over them.
    for (const char16_t* screen : {u"escape", u"defeat", u"victory", u"victoryfinal"})
        if (IsVisible(screen))
            return;
    const int32_t state = ZGameState::Get();
    // A second press closes the objectives and resumes play; states other than these two do
    // nothing.
    if (state == ZGS_MENU_IN_GAME && IsVisible(u"objectives")) {
        ResumeGame();
        CloseVisibleDlg(u"objectives");
    } else if (state == ZGS_PLAYING) {
        PauseGame();
        LoadGUI(u"objectives", true);
    }
}

void ZMenuManager::SetPanelSelection(ZPanelSelection* selection) {
    // Null restores the engine's own selection.
    Panel->SetSelection(selection ? selection : EngineSelection.get());
}

void ZMenuManager::UpdateSelectionList(bool rebuild) {
    // Does nothing until PlayLevel has loaded the panel, and nothing while the panel is hidden.
    if (!InGameDialog || !IsVisible(u"ingame8"))
        return;
    Panel->Update(*InGameDialog, rebuild);
    // During play the panel goes back on top of what opened over it, except the timed message, which stays above it
    // so that its OK can close it.
    const ZGUIDialog* top = GetTopMenu();
    // Closing and reloading the panel puts it above the dialogs opened over it.
    if (ZGameState::Get() == ZGS_PLAYING && top != InGameDialog && !(top && SameId(top->GetName(), u"Message"))) {
        CloseVisibleDlg(u"ingame8");
        LoadGUI(u"ingame8", true);
    }
}

void ZMenuManager::ShowUnitInfo(ZEntity* entity) {
    if (InGameDialog && IsVisible(u"ingame8"))
        Panel->ShowUnitInfo(entity);
}

void ZMenuManager::SetVoiceCommand(const char16_t* text, uint32_t colour) {
    Panel->SetVoiceCommand(text, colour);
}

void ZMenuManager::RenderProgressBar() {
    // Reload clocks are drawn only during play and only while the panel shows.
    if (ZGameState::Get() == ZGS_PLAYING && InGameDialog && IsVisible(u"ingame8"))
        Panel->RenderReloadClocks(InGameDialog->GetDirectXDevice());
}

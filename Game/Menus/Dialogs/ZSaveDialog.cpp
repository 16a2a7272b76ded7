/*
 * Runs the save dialog "save": the constructor registers Click and the static Prepare, Prepare
 * lists the player's savegames and proposes a quick-save name in the focused edit field, and Click
 * checks the typed name before SaveGame writes it through the stored actions. AskDelete, shared
 * with the other savegame dialogs, asks before removing the typed savegame's file and then lists
 * again.
 */
#include "Game/Menus/Dialogs/ZSaveDialog.h"

#include "Game/Menus/Dialogs/ZQuestionDialog.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/engine/ZSaveGame.h"

#include "Platform/Win/Time.h"

#include <filesystem>

namespace {

// Filtered here so that the checks, the save and the deletion all use one file name.
std::u16string TypedName(ZGUIDialog& dialog) {
    ZDxControl* edit = dialog.GetControlByID(u"EditID");
    return SaveGameFileName(edit ? edit->GetText() : u"");
}

} // namespace

ZSaveDialog::ZSaveDialog(ZMenuManager& menus, ZQuestionDialog& question, const std::u16string& briefing)
    : Menus(menus), Question(question), Briefing(briefing), Actions(EngineSaveGameActions()) {
    Menus.SetHandler(u"save", [this](ZGUIDialog& dialog, const char16_t* id) {
        Click(dialog, id);
        return 0;
    });
    Menus.SetPreparer(u"save", Prepare);
}

void ZSaveDialog::Open() {
    Menus.LoadGUI(u"save", true);
}

void ZSaveDialog::Click(ZGUIDialog& dialog, const char16_t* id) {
    if (SameId(id, u"CancelID")) {
        Menus.CloseVisibleDlg(dialog.GetName());
    } else if (SameId(id, u"DeleteID")) {
        AskDelete(Menus, Question, dialog);
    } else if (SameId(id, u"SaveID")) {
        const std::u16string name = TypedName(dialog);
        // The filter replaces characters rather than dropping them, so this is empty only when
        // nothing was typed or the edit is missing.
        if (name.empty())
            Question.Ask(ZQK_SAVE_NAME_ILLEGAL, u"ZMM_SAVE_ILLEGAL_NAME", false, {});
        else if (SaveGameExists(name))
            Question.Ask(ZQK_OVERWRITE_SAVEGAME, u"ZMM_OVERWRITE_SAVED_GAME", true, [this] { SaveGame(); });
        else
            SaveGame();
    }
}

void ZSaveDialog::SaveGame() {
    ZGUIDialog* dialog = Menus.IsVisible(u"save");
    if (!dialog)
        return;
    const std::u16string name = TypedName(*dialog);
    // An empty briefing name is passed as null.
    const int32_t result = Actions.Save(name.c_str(), Briefing.empty() ? nullptr : Briefing.c_str());
    // Closed whether or not the save worked; a failure is shown after closing.
    Menus.CloseVisibleDlg(u"save");
    if (result != 0)
        Menus.ShowMessage(SaveGameFailureText(result));
}

void ZSaveDialog::AskDelete(ZMenuManager& menus, ZQuestionDialog& question, ZGUIDialog& dialog) {
    if (!SaveGameExists(TypedName(dialog))) {
        question.Ask(ZQK_SAVEGAME_MISSING, u"ZMM_LOAD_ILLEGAL_NAME", false, {});
        return;
    }
    // The dialog asked from: cached by the menus for the life of the program.
    question.Ask(ZQK_DELETE_SAVEGAME, u"ZMM_DELETE_SAVED_GAME", true, [&menus, asked = &dialog] {
        // Runs later; acts only while that same dialog is still the one shown under its name.
        if (menus.IsVisible(asked->GetName()) != asked)
            return;
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing; the list is filled again
        // either way.
        std::filesystem::remove(std::filesystem::path(SaveGameFileOf(TypedName(*asked).c_str())), error);
        FillSaveGameList(*asked);
    });
}

void ZSaveDialog::Prepare(ZGUIDialog& dialog) {
    FillSaveGameList(dialog);
    ZDxControl* edit = dialog.GetControlByID(u"EditID");
    if (!edit)
        return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Set after FillSaveGameList, which empties the edit field.
    edit->SetText(QuickSaveName(ZelkorGameGetLevelIndex(), now).c_str());
    if (CWidgetDialog* widgets = dialog.GetWidgetDialog())
        widgets->RequestFocus(edit->GetWidgetControl());
}

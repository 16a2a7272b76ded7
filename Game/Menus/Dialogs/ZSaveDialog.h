// The save dialog "save": lists the current player's savegames, proposes a name from the mission and the local
// time, and saves the running mission under the typed name (filtered to a safe file name), asking before it
// replaces a savegame; deletes one after asking.
#pragma once

#include "Game/Menus/Dialogs/ZSaveGameList.h"

#include <string>

class ZGUIDialog;
class ZMenuManager;
class ZQuestionDialog;

class ZSaveDialog {
public:
    // The briefing name is the one the next save writes, kept by the caller.
    ZSaveDialog(ZMenuManager& menus, ZQuestionDialog& question, const std::u16string& briefing);

    void Open();
    // Saves under the filtered text of the topmost dialog's "EditID" and closes it; a failure is shown.
    void SaveGame();
    void SetActions(ZSaveGameActions actions) { Actions = std::move(actions); }

    // The "DeleteID" of the savegame dialogs: asks before deleting the savegame typed in "EditID".
    static void AskDelete(ZMenuManager& menus, ZQuestionDialog& question, ZGUIDialog& dialog);

private:
    void Click(ZGUIDialog& dialog, const char16_t* id);
    static void Prepare(ZGUIDialog& dialog);

    ZMenuManager& Menus;
    ZQuestionDialog& Question;
    const std::u16string& Briefing;
    ZSaveGameActions Actions;
};

// The load dialogs "load" (from the main menu) and "load_c" (from the escape menu): list the current player's
// savegames and load the typed one, showing its mission's briefing while it loads and "Continue" after; delete one
// after asking. A savegame refused after its head was read takes the player back to where the load was asked (the
// load dialog over the menus, or over the paused mission, which plays on as it was) with a message that says why. A
// mission in play that cannot be kept while the savegame loads is said to be why, and the player is asked whether to
// load all the same.
#pragma once

#include "Game/Menus/Dialogs/ZSaveGameList.h"

#include <string>

class ZGUIDialog;
class ZMenuManager;
class ZQuestionDialog;

class ZLoadDialog {
public:
    // A savegame's briefing name goes into `briefing`, kept by the caller.
    ZLoadDialog(ZMenuManager& menus, ZQuestionDialog& question, std::u16string& briefing);

    void Open(bool inGame);
    void SetActions(ZSaveGameActions actions) { Actions = std::move(actions); }

private:
    void Click(ZGUIDialog& dialog, const char16_t* id);
    void Load(const std::u16string& name, ZLoadOver over);
    // ": " and why the last load was refused, or nothing when nothing says.
    std::u16string Cause() const;
    static void Prepare(ZGUIDialog& dialog);

    ZMenuManager& Menus;
    ZQuestionDialog& Question;
    std::u16string& Briefing;
    ZSaveGameActions Actions;
};

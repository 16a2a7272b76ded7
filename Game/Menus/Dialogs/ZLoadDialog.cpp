#include "Game/Menus/Dialogs/ZLoadDialog.h"

#include "Game/Menus/Dialogs/ZQuestionDialog.h"
#include "Game/Menus/Dialogs/ZSaveDialog.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/level/ZSaveGameHead.h"

ZLoadDialog::ZLoadDialog(ZMenuManager& menus, ZQuestionDialog& question, std::u16string& briefing)
    : Menus(menus), Question(question), Briefing(briefing), Actions(EngineSaveGameActions()) {
    for (const char16_t* name : {u"load", u"load_c"}) {
        Menus.SetHandler(name, [this](ZGUIDialog& dialog, const char16_t* id) {
            Click(dialog, id);
            return 0;
        });
        Menus.SetPreparer(name, Prepare);
    }
}

void ZLoadDialog::Open(bool inGame) {
    Menus.LoadGUI(inGame ? u"load_C" : u"load", true);
}

void ZLoadDialog::Click(ZGUIDialog& dialog, const char16_t* id) {
    ZDxControl* edit = dialog.GetControlByID(u"EditID");
    const std::u16string name = SaveGameFileName(edit ? edit->GetText() : u"");
    if (SameId(id, u"CancelID"))
        Menus.CloseVisibleDlg(dialog.GetName());
    else if (SameId(id, u"DeleteID"))
        ZSaveDialog::AskDelete(Menus, Question, dialog);
    else if (SameId(id, u"LoadID"))
        Load(name, SameId(dialog.GetName(), u"load_c") ? ZLoadOver::KeptMission : ZLoadOver::Nothing);
}

void ZLoadDialog::Load(const std::u16string& name, ZLoadOver over) {
    ZSaveGameHead head;
    if (name.empty() || !ReadHeadOf(SaveGameFileOf(name.c_str()), head)) {
        Question.Ask(ZQK_SAVEGAME_MISSING, u"ZMM_LOAD_ILLEGAL_NAME", false, {});
        return;
    }
    // Where the load was asked: a savegame refused after its head takes the player back there.
    const ZMenuManager::ShownDialogs asked = Menus.GetShownDialogs();
    const std::u16string briefingBefore = Briefing;
    // The reports of what was played go with it, also where the savegame names another level, which loads afresh.
    Menus.Clear();
    Menus.RemoveAllReports();
    if (const std::u16string shown = BriefingOfSaveGame(head); !shown.empty()) {
        ZGUIDialog* briefing = Menus.LoadGUI(shown.c_str(), true);
        for (const char16_t* hidden : {u"ProgressBar1ID", u"LevelID"})
            if (ZDxControl* control = briefing->GetControlByID(hidden))
                control->SetVisible(false);
        Briefing = head.BriefingName;
    } else if (Global && Global->ErrorLog) {
        Global->ErrorLog->Print(u"Savegame \"%s\" names no briefing of ours; none is shown", name.c_str());
    }
    const int32_t result = Actions.Load(name.c_str(), over);
    if (result == ZSAVEGAME_MISSION_LOST) {
        Menus.BackToMainMenu();
        Menus.ShowMessage(
            (u" The saved game could not be loaded, nor the mission in play taken back" + Cause()).c_str());
        return;
    }
    if (result == 0) {
        Menus.ReportOpenObjectivesOnPlay();
        Menus.LoadGUI(u"Continue", true);
        return;
    }
    Briefing = briefingBefore;
    Menus.ShowAgain(asked);
    if (result != ZSAVEGAME_MISSION_NOT_KEPT) {
        Menus.ShowMessage((u" The saved game could not be loaded" + Cause()).c_str());
        return;
    }
    // The cause stays in view below the question; an answer to keep playing takes it away with the question.
    Menus.ShowMessage((u" The mission in play cannot be kept while the saved game loads" + Cause()).c_str());
    Question.Ask(
        ZQK_LOAD_MISSION_NOT_KEPT, u"ZMM_LOAD_MISSION_NOT_KEPT", true,
        [this, name] { Load(name, ZLoadOver::UnkeptMission); },
        [this] {
            if (Menus.IsVisible(u"Message"))
                Menus.CloseVisibleDlg(u"Message");
        });
}

std::u16string ZLoadDialog::Cause() const {
    const std::u16string why = Actions.Refusal ? Actions.Refusal() : std::u16string();
    return why.empty() ? why : u": " + why;
}

void ZLoadDialog::Prepare(ZGUIDialog& dialog) {
    FillSaveGameList(dialog);
    auto* list = dynamic_cast<ZDxListBox*>(dialog.GetControlByID(u"listBoxID"));
    if (!list || list->GetItemCount() == 0)
        return;
    list->SelectItem(0);
    if (ZDxControl* edit = dialog.GetControlByID(u"EditID"))
        edit->SetText(list->GetSelectedText());
}

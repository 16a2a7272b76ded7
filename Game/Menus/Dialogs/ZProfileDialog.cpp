/*
 * Runs the profile dialog "profile": the constructor registers a click handler and a preparer with
 * the menu manager, so each load of the dialog lists the profiles through FillList and each click
 * goes through Click. New and Delete may go through the question dialog, whose first-button action
 * later calls NewProfile or DeleteProfile; both look the profile dialog up again because it may
 * have closed meanwhile. Load makes the selected profile the default player, puts its volumes on
 * the sound driver, saves and closes the dialog. Cancel and Load then write the current profile's
 * name into the dialog left on top.
 */
#include "Game/Menus/Dialogs/ZProfileDialog.h"

#include "Game/Menus/Dialogs/ListSelection.h"
#include "Game/Menus/Dialogs/ZQuestionDialog.h"
#include "Game/Menus/DriverVolumes.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetElement.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include <algorithm>
#include <string>

namespace {

// Load clamps the stored difficulty to at most this before saving it back.
constexpr int32_t LargestDifficulty = 3;

ZDxListBox* ListOf(ZGUIDialog& dialog) {
    return dynamic_cast<ZDxListBox*>(dialog.GetControlByID(u"listBoxID"));
}

std::u16string EditTextOf(ZGUIDialog& dialog) {
    ZDxControl* edit = dialog.GetControlByID(u"EditID");
    // A missing edit control reads as an empty name.
    return edit ? edit->GetText() : u"";
}

std::u16string SelectedName(ZGUIDialog& dialog) {
    ZDxListBox* list = ListOf(dialog);
    // Without a list the name is empty, which ProfileNamed matches only to a profile with an empty
    // name.
    return list ? list->GetSelectedText() : u"";
}

// The first profile of that name (case counts), or -1.
int32_t ProfileNamed(const ZPlayerProfileManager& profiles, const std::u16string& name) {
    // A linear search, so with two profiles of one name Load and Delete always act on the first.
    for (int32_t i = 0; i < profiles.GetPlayersCount(); ++i)
        if (name == profiles.GetPlayerName(i))
            return i;
    return -1;
}

} // namespace

ZProfileDialog::ZProfileDialog(ZMenuManager& menus, ZQuestionDialog& question) : Menus(menus), Question(question) {
    // Every click returns 0, whichever control it came from.
    Menus.SetHandler(u"profile", [this](ZGUIDialog& dialog, const char16_t* id) {
        Click(dialog, id);
        return 0;
    });
    Menus.SetPreparer(u"profile", [](ZGUIDialog& dialog) { FillList(dialog); });
}

void ZProfileDialog::Open() {
    Menus.LoadGUI(u"Profile", true);
}

void ZProfileDialog::Click(ZGUIDialog& dialog, const char16_t* id) {
    if (SameId(id, u"cancelID")) {
        Menus.CloseVisibleDlg(dialog.GetName());
        ShowCurrentOnTop();
    } else if (SameId(id, u"NewID")) {
        const std::u16string name = EditTextOf(dialog);
        // The duplicate check comes first, so a taken name asks "exists" even when it is also
        // illegal, and the first button then adds the duplicate anyway.
        if (ProfileNamed(*ZelkorGetPlayerProfileManager(), name) >= 0)
            Question.Ask(ZQK_PROFILE_EXISTS, u"ZMM_PROFILE_ALREADY_EXIST", true, [this] { NewProfile(); });
        else if (!ZIsValidProfileName(name.c_str()))
            Question.Ask(ZQK_PROFILE_NAME_ILLEGAL, u"ZMM_PROFILE_ILLEGAL_NAME", false, {});
        else
            NewProfile();
    } else if (SameId(id, u"LoadID")) {
        Load();
    } else if (SameId(id, u"DeleteID")) {
        // Asks even without a selection; DeleteProfile then finds no match and does nothing.
        Question.Ask(ZQK_DELETE_PROFILE, u"ZMM_DELETE_PROFILE", true, [this] { DeleteProfile(); });
    }
}

void ZProfileDialog::NewProfile() {
    // Runs after the question closed, possibly with the profile dialog gone, in which case nothing
    // is added.
    ZGUIDialog* dialog = Menus.IsVisible(u"profile");
    if (!dialog)
        return;
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    const int32_t added = profiles.AddPlayer();
    // A negative index means no profile was added: nothing is named or saved.
    if (added < 0) {
        Menus.ShowMessage(u" There are eight profiles already: delete one to make room.");
        return;
    }
    profiles.SetPlayerName(added, EditTextOf(*dialog).c_str());
    profiles.Save();
    // Lists again with the new profile selected.
    FillList(*dialog, added);
}

void ZProfileDialog::DeleteProfile() {
    ZGUIDialog* dialog = Menus.IsVisible(u"profile");
    if (!dialog)
        return;
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    const int32_t index = ProfileNamed(profiles, SelectedName(*dialog));
    if (index < 0)
        return;
    profiles.RemovePlayer(index);
    profiles.Save();
    FillList(*dialog);
}

void ZProfileDialog::Load() {
    ZGUIDialog* dialog = Menus.IsVisible(u"profile");
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    // With no shown dialog or no profile matching the selection, nothing changes and the dialog
    // stays open.
    const int32_t index = dialog ? ProfileNamed(profiles, SelectedName(*dialog)) : -1;
    if (index < 0)
        return;
    profiles.SetDefaultPlayer(index);
    // For example a stored 5 becomes 3, while a stored 2 stays 2.
    profiles.SetPlayerDifficulty(index, std::min(profiles.GetPlayerDifficulty(index), LargestDifficulty));
    // The volumes go to the driver before the profile is saved and the dialog closed.
    SetDriverVolumesOf(profiles, index);
    profiles.Save();
    Menus.CloseVisibleDlg(u"profile");
    ShowCurrentOnTop();
}

void ZProfileDialog::FillList(ZGUIDialog& dialog, int32_t selected) {
    ZDxListBox* list = ListOf(dialog);
    if (!list)
        return;
    list->ClearItems();
    // The selection handler is set again on every fill, since the items were just cleared.
    list->SetEventHandler(WIDGET_EVENT_LISTBOX_SELECTION, ListBoxItemChanged);
    const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    for (int32_t i = 0; i < profiles.GetPlayersCount(); ++i)
        (void)list->AddItem(profiles.GetPlayerName(i), nullptr);
    if (list->GetItemCount() > 0)
        list->SelectItem(selected >= 0 && selected < list->GetItemCount() ? selected : 0);
}

void ZProfileDialog::ShowCurrentOnTop() {
    // The dialog under any message box, so a message shown on top does not hide the target.
    ZGUIDialog* top = Menus.GetTopMenuUnderMessage();
    ZDxControl* current = top ? top->GetControlByID(u"CurrentProfileID") : nullptr;
    if (!current)
        return;
    const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    current->SetText(
        (u"Current Profile: " + std::u16string(profiles.GetPlayerName(profiles.GetDefaultPlayer()))).c_str());
}

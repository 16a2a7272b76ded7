// The profile dialog "profile": lists the player profiles, makes a new one of the typed name (bounded and
// checked), makes the chosen one the current player (with its volumes on the sound driver) and deletes one after
// asking. Names compare with regard to case here.
#pragma once

#include <cstdint>

class ZGUIDialog;
class ZMenuManager;
class ZQuestionDialog;

class ZProfileDialog {
public:
    ZProfileDialog(ZMenuManager& menus, ZQuestionDialog& question);

    void Open();
    // Adds a profile named by the shown profile dialog's "EditID" and lists the profiles again.
    void NewProfile();
    // Removes the first profile named as the selected item of the shown profile dialog's list.
    void DeleteProfile();

private:
    void Click(ZGUIDialog& dialog, const char16_t* id);
    void Load();
    // "listBoxID" holds every profile name in profile order, the item `selected` selected (item 0 when there is no
    // such item).
    static void FillList(ZGUIDialog& dialog, int32_t selected = 0);
    // The dialog now on top (under a message) shows the current profile's name in "CurrentProfileID".
    void ShowCurrentOnTop();

    ZMenuManager& Menus;
    ZQuestionDialog& Question;
};

/*
 * The top dialog is the last one in Glimra's list, at index count minus one. The control is hidden
 * on every call, so a dialog that shows MusicID has it hidden again once the name is asked for.
 */
#include "Game/Menus/LevelMusicName.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Glimra.h"

std::u16string LevelMusicName() {
    Glimra& gui = Glimra::GetSingleton();
    if (gui.GetDlgItemCount() == 0)
        return {};
    ZDxDialog* top = gui.GetDlgItem(gui.GetDlgItemCount() - 1);
    ZDxControl* music = top ? top->GetControlByID(u"MusicID") : nullptr;
    if (!music)
        return {};
    music->SetVisible(false);
    const char16_t* name = music->GetText();
    return name ? std::u16string(name) : std::u16string();
}

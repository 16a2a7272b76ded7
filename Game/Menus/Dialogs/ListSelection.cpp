#include "Game/Menus/Dialogs/ListSelection.h"

#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"

void ListBoxItemChanged(int64_t) {
    Glimra& gui = Glimra::GetSingleton();
    if (gui.GetDlgItemCount() == 0)
        return;
    auto* top = static_cast<ZGUIDialog*>(gui.GetDlgItem(gui.GetDlgItemCount() - 1));
    auto* list = dynamic_cast<ZDxListBox*>(top->GetControlByID(u"listBoxID"));
    ZDxControl* edit = top->GetControlByID(u"EditID");
    if (!list || !edit || list->GetSelectedText()[0] == 0)
        return;
    edit->SetText(list->GetSelectedText());
}

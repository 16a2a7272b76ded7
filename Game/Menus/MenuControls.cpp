/*
 * Each helper is one lookup by id followed by one setter on the control found. The colour is
 * passed to the control unchanged as a 32-bit value, such as 0xFF7896AA in the panel.
 */
#include "Game/Menus/MenuControls.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"

void ShowControl(ZGUIDialog& dialog, const char16_t* id, bool visible) {
    if (ZDxControl* control = dialog.GetControlByID(id))
        control->SetVisible(visible);
}

void SetControlText(ZGUIDialog& dialog, const char16_t* id, const char16_t* text) {
    if (ZDxControl* control = dialog.GetControlByID(id))
        control->SetText(text);
}

void SetControlTextColor(ZGUIDialog& dialog, const char16_t* id, uint32_t colour) {
    if (ZDxControl* control = dialog.GetControlByID(id))
        control->SetTextColor(colour);
}

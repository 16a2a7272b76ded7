/*
 * Measures the wrapped text with the widget's font in screen pixels at the control's screen width,
 * then converts the height to dialog base units.
 */
#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

int WrappedTextHeight(ZDxControl& text) {
    int width = 0, height = 0;
    text.GetScreenSize(width, height);
    CWidgetDialog* widgets = text.GetDialog() ? text.GetDialog()->GetWidgetDialog() : nullptr;
    CWidgetElement* element = text.GetWidgetElement(0);
    RECT rect{0, 0, width, 0};
    if (!widgets || !element || widgets->CalcTextRect(text.GetText(), element, &rect) != S_OK)
        return -1;
    // Only the height is converted; x is a zero that ScreenToDialog needs.
    int x = 0, y = rect.bottom - rect.top;
    ZDxDialog::ScreenToDialog(x, y);
    return y;
}

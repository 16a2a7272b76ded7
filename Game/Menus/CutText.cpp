#include "Game/Menus/CutText.h"

#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <functional>
#include <string>

namespace {

// The width in base units of the control's text on one line, or -1 when it cannot be measured.
int OneLineTextWidth(ZDxControl& text) {
    CWidgetDialog* widgets = text.GetDialog() ? text.GetDialog()->GetWidgetDialog() : nullptr;
    CWidgetElement* element = text.GetWidgetElement(0);
    RECT rect{0, 0, 0, 0};
    if (!widgets || !element || widgets->CalcTextRect(text.GetText(), element, &rect) != S_OK)
        return -1;
    int x = rect.right - rect.left, y = 0;
    ZDxDialog::ScreenToDialog(x, y);
    return x;
}

// The text's first `units` units without a surrogate pair cut in two or blanks at its end, then the mark.
std::u16string MarkedPrefix(const std::u16string& whole, size_t units) {
    if (units > 0 && whole[units - 1] >= 0xD800 && whole[units - 1] < 0xDC00)
        --units;
    std::u16string kept = whole.substr(0, units);
    while (!kept.empty() && (kept.back() == u' ' || kept.back() == u'\n' || kept.back() == u'\r'))
        kept.pop_back();
    return kept + CutTextMark;
}

// Sets the longest marked start of the control's text that `fits`; false, the text as it was, when it fits whole or
// cannot be measured.
bool CutToFit(ZDxControl& control, const std::function<int(ZDxControl&)>& measure, int room) {
    const std::u16string whole = control.GetText();
    const int measured = measure(control);
    if (whole.empty() || measured < 0 || measured <= room)
        return false;
    // The longest start that fits with its mark: the mark alone is kept when nothing else fits.
    size_t low = 0, high = whole.size() - 1;
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        control.SetText(MarkedPrefix(whole, middle).c_str());
        if (measure(control) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    control.SetText(MarkedPrefix(whole, low).c_str());
    return true;
}

} // namespace

bool CutTextToHeight(ZDxControl& text, int height) {
    return CutToFit(text, WrappedTextHeight, height);
}

bool CutTextToWidth(ZDxControl& text) {
    int width = 0, height = 0;
    text.GetSize(width, height);
    return CutToFit(text, OneLineTextWidth, width);
}

// A box of text grown to its text (the "Message" dialog, the radio's "Report"): laid out as its file has it while the
// text fits in its text control, and taller by what the wrapped text needs beyond that, upward (the box stands low on
// the screen, up to the screen's top), with the controls below the text (an OK) moved down and those around the text
// (its backdrop) stretched, so that the whole text and its buttons show. A text taller than the screen holds is cut
// at its end, the cut marked.
#pragma once

#include <vector>

class ZDxControl;
class ZGUIDialog;

class ZMessageBoxFit {
public:
    // Fits the dialog to the text of its control `textId`; a dialog without that control, or a text that cannot be
    // measured (no font made yet), keeps the layout of its file.
    void Fit(ZGUIDialog& dialog, const char16_t* textId);

private:
    struct Rect {
        int X = 0, Y = 0, Width = 0, Height = 0;
    };
    // The layout the dialog was loaded with, taken the first time it is fitted.
    void TakeLayoutOf(ZGUIDialog& dialog);

    ZGUIDialog* Dialog = nullptr;
    Rect Box;
    std::vector<std::pair<ZDxControl*, Rect>> Controls;
};

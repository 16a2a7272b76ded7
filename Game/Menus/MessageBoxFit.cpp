/*
 * Records the dialog's loaded layout, then on each fit resets the text control to its recorded
 * size, measures the wrapped text and raises the box by the excess, clamped to the box's distance
 * from the screen top. Controls below the text move down and controls spanning it stretch, all
 * computed from the recorded rects.
 */
#include "Game/Menus/MessageBoxFit.h"

#include "Game/Menus/CutText.h"
#include "Game/Menus/WrappedText.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include <algorithm>

void ZMessageBoxFit::TakeLayoutOf(ZGUIDialog& dialog) {
    Dialog = &dialog;
    dialog.GetLocation(Box.X, Box.Y);
    dialog.GetSize(Box.Width, Box.Height);
    Controls.clear();
    for (int i = 0; i < dialog.GetControlCount(); ++i) {
        ZDxControl* control = dialog.GetControlByIndex(i);
        Rect rect;
        control->GetLocation(rect.X, rect.Y);
        control->GetSize(rect.Width, rect.Height);
        Controls.emplace_back(control, rect);
    }
}

void ZMessageBoxFit::Fit(ZGUIDialog& dialog, const char16_t* textId) {
    // The layout is taken again for a different dialog, or when the control count changed.
    // Otherwise every fit starts from the stored rects, not from the positions a previous fit
    // grew.
    if (Dialog != &dialog || static_cast<size_t>(dialog.GetControlCount()) != Controls.size())
        TakeLayoutOf(dialog);
    ZDxControl* text = dialog.GetControlByID(textId);
    if (!text)
        return;
    Rect textRect;
    // A text control not found among the recorded ones keeps a zero rect.
    for (const auto& [control, rect] : Controls)
        if (control == text)
            textRect = rect;
    // Measured in the file's layout, whose width the growth keeps.
    text->SetSize(textRect.Width, textRect.Height);
    const int needed = WrappedTextHeight(*text);
    // For example, with a text control 100 high, wrapped text needing 160 and the box at Y 40,
    // grown is min(60, 40) = 40. The box moves to Y 0, and the text is cut to 140.
    const int grown = std::clamp(needed - textRect.Height, 0, std::max(Box.Y, 0));
    dialog.SetLocation(Box.X, Box.Y - grown);
    dialog.SetSize(Box.Width, Box.Height + grown);
    const int textBottom = textRect.Y + textRect.Height;
    for (const auto& [control, rect] : Controls) {
        const bool below = rect.Y >= textBottom;
        const bool around = rect.Y <= textRect.Y && rect.Y + rect.Height >= textBottom;
        control->SetLocation(rect.X, below ? rect.Y + grown : rect.Y);
        control->SetSize(rect.Width, around ? rect.Height + grown : rect.Height);
    }
    // A text taller than the screen holds is cut at its end, marked, so that its start and the OK below it show.
    if (needed > textRect.Height + grown)
        CutTextToHeight(*text, textRect.Height + grown);
}

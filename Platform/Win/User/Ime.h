// The input method's composition as SDL reports it: the text being composed, its cursor and its selected clause,
// delivered to the keyboard window as WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION.
// SDL reports no candidate lists and no reading strings, so none exist here.
#pragma once

#include "Platform/Win/WinTypes.h"

#include <string>
#include <vector>

// The parts of a composition that a WM_IME_COMPOSITION message announces in its lParam.
constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr LPARAM GCS_COMPATTR = 0x0010;
constexpr LPARAM GCS_CURSORPOS = 0x0080;

// Clause attributes of the composed characters: the clause being converted, and the others.
constexpr BYTE ATTR_INPUT = 0x00;
constexpr BYTE ATTR_TARGET_CONVERTED = 0x01;

namespace Win {

struct ImeComposition {
    std::u16string text;
    // UTF-16 units from the start of the text.
    int cursor = 0;
    int selectionStart = 0;
    int selectionLength = 0;
};

// The current composition; empty text when none runs.
ImeComposition GetImeComposition();
// One attribute per UTF-16 unit of the composition: target for the selected clause, input for the rest.
std::vector<BYTE> GetImeCompositionAttributes();
// Whether the input method has composed text since the program started: its indicator then shows the language.
bool IsImeInUse();
// The mark of the user's language for an input-language indicator: "En" while no input method is in use, else
// U+7B80 for Simplified Chinese, U+7E41 for Traditional Chinese, U+AC00 for Korean, U+3042 for Japanese, or the
// language's first two letters (the second in lower case).
std::u16string GetInputLanguageMark();

namespace Detail {

// SDL's text-editing event: the composed text (UTF-8), the cursor and the selection length in characters. A new
// text starts a composition, an empty one ends it.
void TranslateTextEditing(HWND window, const char* text, int start, int length);
// A text committed by the input method ends the composition running before its characters arrive.
void EndImeComposition(HWND window);
// Forgets the composition and whether the input method was used.
void ResetIme();

} // namespace Detail
} // namespace Win

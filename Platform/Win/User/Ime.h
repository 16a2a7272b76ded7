// The input method's composition as SDL reports it: the text being composed, its cursor and its selected clause,
// delivered to the keyboard window as WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION.
// SDL reports no candidate lists and no reading strings, so none exist here: the platform draws its own candidate
// window, placed where the program says the composition is.
//
// Input contexts: every window has one of its own, which is also its handle's number. A window associated with no
// context gets no text input at all (SDL's text input stops: no composition and no typed characters); associating
// it with a context starts text input again.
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
constexpr BYTE ATTR_TARGET_NOTCONVERTED = 0x03;

struct HIMC__;
using HIMC = HIMC__*;

// ImmNotifyIME: the composition string completed (committed as typed text) or cancelled.
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CANCEL = 0x0004;
// ImmSetCompositionStringW: the composition's text.
constexpr DWORD SCS_SETSTR = 0x0009;
// Candidate window styles: placed at a point, or kept clear of a rectangle (the composition's).
constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
constexpr DWORD CFS_EXCLUDE = 0x0080;

struct CANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

// The context associated with the window (its own unless ImmAssociateContext changed it); null for none or a dead
// window.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// Associates the window with a context (null: none) and starts or stops text input to match; returns the context
// associated before. A context of no live window is refused (null returned, nothing changed).
HIMC ImmAssociateContext(HWND window, HIMC context);
// CPS_CANCEL throws the composition away (the platform's candidate window closes with it); CPS_COMPLETE commits it
// as typed text. Other actions are refused.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// Where the platform's candidate window goes (index 0, CFS_CANDIDATEPOS or CFS_EXCLUDE, client coordinates): SDL's
// text-input rectangle. ImmGetCandidateWindow gives back what was set.
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
// SCS_SETSTR: the input method composes the text (UTF-16 bytes), its cursor at the end, as a text-editing event in
// the window's input; without a text the composition ends. The reading string is not supported (null, 0).
BOOL ImmSetCompositionStringW(HIMC context, DWORD index, const void* composition, DWORD compositionBytes,
                              const void* reading, DWORD readingBytes);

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

// SDL's text-editing event, plain or extended: the composed text (UTF-8), the cursor and the selection length in
// characters. A new text starts a composition, an empty one ends it.
void TranslateTextEditing(HWND window, const char* text, int start, int length);
// A text committed by the input method ends the composition running before its characters arrive.
void EndImeComposition(HWND window);
// Forgets the composition and whether the input method was used.
void ResetIme();

} // namespace Detail
} // namespace Win

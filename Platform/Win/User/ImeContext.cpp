// Input contexts over SDL's text input: which context a window has (none stops text input), where the platform's
// candidate window goes, and compositions that a program completes, cancels or sets itself.
#include "Platform/Win/User/Ime.h"

#include "Platform/Win/User/WindowRegistry.h"
#include "Platform/Win/WideString.h"

#include <SDL.h>

#include <string>
#include <string_view>

namespace {

using Win::Detail::WindowRecord;

// A window's own context carries the window's handle number, so a context outlives nothing: once its window is
// gone the context is not found either.
HIMC OwnContextOf(HWND window) {
    return reinterpret_cast<HIMC>(window);
}

HWND WindowOfContext(HIMC context) {
    return reinterpret_cast<HWND>(context);
}

WindowRecord* ContextRecord(HIMC context) {
    return context ? Win::Detail::FindWindowRecord(WindowOfContext(context)) : nullptr;
}

void PlaceTextInputRect(const CANDIDATEFORM& form) {
    SDL_Rect rect{int(form.ptCurrentPos.x), int(form.ptCurrentPos.y), 0, 0};
    if (form.dwStyle == CFS_EXCLUDE)
        rect = SDL_Rect{int(form.rcArea.left), int(form.rcArea.top), int(form.rcArea.right - form.rcArea.left),
                        int(form.rcArea.bottom - form.rcArea.top)};
    SDL_SetTextInputRect(&rect);
}

// The UTF-8 length of the leading whole characters of `text` that fit in `room` bytes.
size_t FittingUtf8(std::string_view text, size_t room) {
    if (text.size() <= room)
        return text.size();
    size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// Committed text reaches the window as SDL delivers typed text: in events of at most 31 bytes, whole characters.
bool PushCommittedText(uint32_t windowId, std::string_view text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    while (!text.empty()) {
        const size_t count = FittingUtf8(text, sizeof event.text.text - 1);
        if (count == 0)
            return false;
        event.text.text[text.copy(event.text.text, count)] = 0;
        if (SDL_PushEvent(&event) != 1)
            return false;
        text.remove_prefix(count);
    }
    return true;
}

} // namespace

HIMC ImmGetContext(HWND window) {
    const WindowRecord* record = Win::Detail::FindWindowRecord(window);
    if (!record)
        return nullptr;
    const HIMC context = record->inputContext.value_or(OwnContextOf(window));
    return ContextRecord(context) ? context : nullptr;
}

BOOL ImmReleaseContext(HWND window, HIMC) {
    return Win::Detail::FindWindowRecord(window) ? TRUE : FALSE;
}

HIMC ImmAssociateContext(HWND window, HIMC context) {
    WindowRecord* record = Win::Detail::FindWindowRecord(window);
    if (!record || (context && !ContextRecord(context)))
        return nullptr;
    const HIMC previous = ImmGetContext(window);
    record->inputContext = context;
    if (context)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    return previous;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
    const WindowRecord* record = ContextRecord(context);
    if (!record || action != NI_COMPOSITIONSTR)
        return FALSE;
    const HWND window = record->handle;
    if (index == CPS_CANCEL) {
        SDL_ClearComposition();
        Win::Detail::EndImeComposition(window);
        return TRUE;
    }
    if (index != CPS_COMPLETE)
        return FALSE;
    const std::u16string composed = Win::GetImeComposition().text;
    if (composed.empty())
        return FALSE;
    // The input method forgets what it composed, so that it does not commit it a second time.
    SDL_ClearComposition();
    return PushCommittedText(record->sdlId, Win::Utf16ToUtf8(composed)) ? TRUE : FALSE;
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
    WindowRecord* record = ContextRecord(context);
    if (!record || !form || form->dwIndex != 0 || (form->dwStyle != CFS_CANDIDATEPOS && form->dwStyle != CFS_EXCLUDE))
        return FALSE;
    record->candidateForm = *form;
    PlaceTextInputRect(*form);
    return TRUE;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
    const WindowRecord* record = ContextRecord(context);
    if (!record || !form || index != 0 || record->candidateForm.dwStyle == 0)
        return FALSE;
    *form = record->candidateForm;
    return TRUE;
}

BOOL ImmSetCompositionStringW(HIMC context, DWORD index, const void* composition, DWORD compositionBytes,
                              const void* reading, DWORD readingBytes) {
    const WindowRecord* record = ContextRecord(context);
    if (!record || index != SCS_SETSTR || (!composition && compositionBytes > 0) || reading || readingBytes > 0)
        return FALSE;
    const auto* units = static_cast<const char16_t*>(composition);
    const std::string utf8 = Win::Utf16ToUtf8(units ? std::u16string(units, compositionBytes / sizeof(char16_t)) : u"");
    // SDL counts the cursor in characters: every byte that does not continue one starts one.
    Sint32 cursor = 0;
    for (const char byte : utf8)
        cursor += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    SDL_Event event{};
    if (utf8.size() < sizeof event.edit.text) {
        event.type = SDL_TEXTEDITING;
        event.edit.windowID = record->sdlId;
        event.edit.text[utf8.copy(event.edit.text, utf8.size())] = 0;
        event.edit.start = cursor;
        return SDL_PushEvent(&event) == 1 ? TRUE : FALSE;
    }
    // A text longer than the plain event holds goes as SDL's input method sends it: in the extended event, whose
    // text its reader frees.
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.windowID = record->sdlId;
    event.editExt.text = SDL_strdup(utf8.c_str());
    event.editExt.start = cursor;
    if (!event.editExt.text)
        return FALSE;
    if (SDL_PushEvent(&event) == 1)
        return TRUE;
    SDL_free(event.editExt.text);
    return FALSE;
}

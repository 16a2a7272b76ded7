#include "Platform/Win/User/Ime.h"

#include "Platform/Win/User/MessageQueue.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/WindowRegistry.h"
#include "Platform/Win/WideString.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace {

std::mutex lock;
Win::ImeComposition composition;
bool composing = false;
bool used = false;

// UTF-16 units of the first `characters` characters of the text.
int UnitsOf(const std::u16string& text, int characters) {
    int units = 0;
    for (int c = 0; c < characters && units < int(text.size()); ++c) {
        const char16_t unit = text[size_t(units)];
        units += unit >= 0xD800 && unit < 0xDC00 && units + 1 < int(text.size()) ? 2 : 1;
    }
    return units;
}

} // namespace

Win::ImeComposition Win::GetImeComposition() {
    const std::scoped_lock guard(lock);
    return composition;
}

std::vector<BYTE> Win::GetImeCompositionAttributes() {
    const std::scoped_lock guard(lock);
    std::vector<BYTE> attributes(composition.text.size(), ATTR_INPUT);
    const auto first = size_t(std::clamp(composition.selectionStart, 0, int(attributes.size())));
    const auto last =
        size_t(std::clamp(composition.selectionStart + composition.selectionLength, 0, int(attributes.size())));
    for (size_t i = first; i < last; ++i)
        attributes[i] = ATTR_TARGET_CONVERTED;
    return attributes;
}

bool Win::IsImeInUse() {
    const std::scoped_lock guard(lock);
    return used;
}

std::u16string Win::GetInputLanguageMark() {
    if (!IsImeInUse())
        return u"En";
    std::string language, country;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            language = locales[0].language;
            country = locales[0].country ? locales[0].country : "";
        }
        SDL_free(locales);
    }
    if (language == "zh")
        return country == "TW" || country == "HK" || country == "MO" ? u"\u7E41" : u"\u7B80";
    if (language == "ko")
        return u"\uAC00";
    if (language == "ja")
        return u"\u3042";
    if (language.size() < 2)
        return u"En";
    std::u16string mark;
    mark += char16_t(std::toupper(static_cast<unsigned char>(language[0])));
    mark += char16_t(std::tolower(static_cast<unsigned char>(language[1])));
    return mark;
}

void Win::Detail::TranslateTextEditing(HWND window, const char* text, int start, int length) {
    const std::u16string composed = Utf8ToUtf16(text ? std::string_view(text) : std::string_view());
    if (composed.empty()) {
        EndImeComposition(window);
        return;
    }
    bool starts = false;
    {
        const std::scoped_lock guard(lock);
        starts = !composing;
        composing = used = true;
        composition.text = composed;
        composition.cursor = UnitsOf(composed, std::max(start, 0));
        composition.selectionStart = composition.cursor;
        composition.selectionLength = UnitsOf(composed, std::max(start, 0) + std::max(length, 0)) - composition.cursor;
    }
    if (!window)
        return;
    if (starts)
        Win::Detail::PostToOwner(window, WM_IME_STARTCOMPOSITION, 0, 0);
    Win::Detail::PostToOwner(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
}

void Win::Detail::EndImeComposition(HWND window) {
    {
        const std::scoped_lock guard(lock);
        if (!composing)
            return;
        composing = false;
        composition = ImeComposition{};
    }
    if (window)
        Win::Detail::PostToOwner(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

void Win::Detail::ResetIme() {
    const std::scoped_lock guard(lock);
    composing = used = false;
    composition = ImeComposition{};
}

// UTF-16 strings as the Windows interfaces hold them, and their conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Win {

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Simple case folding for comparing names without case: capitals of ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic become their small letters; every other unit stays as it is.
char16_t FoldCase(char16_t c);
std::u16string FoldCase(std::u16string_view text);
// The same folding for UTF-8 text (pure ASCII text is folded without a conversion).
std::string FoldCaseUtf8(std::string_view text);

// Length of a null-terminated UTF-16 string.
size_t WideLength(const char16_t* text);

// Bytes as one word of text, as the registry store and the kept profile changes write names and values: "x" and
// two small hex digits a byte ("x" alone for none).
std::string ToMarkedHex(std::string_view bytes);
// The bytes of such a word; nothing when it is not one.
std::optional<std::string> FromMarkedHex(std::string_view text);

} // namespace Win

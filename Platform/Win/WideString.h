// UTF-16 strings as the Windows interfaces hold them, and their conversions.
#pragma once

#include <string>
#include <string_view>

namespace Win {

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Length of a null-terminated UTF-16 string.
size_t WideLength(const char16_t* text);

} // namespace Win

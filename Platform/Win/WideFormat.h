// Formatting of UTF-16 text with the Windows wide-printf rules.
//
// Conversions: %s takes a UTF-16 string (const char16_t*), %S a narrow one (const char*); %ls and %ws are always
// UTF-16, %hs always narrow; %c takes a UTF-16 unit, %C and %hc a narrow character. Integers: %d %i %u %x %X %o
// with the size prefixes h and hh (short, char), l (32 bits, as Windows' long), ll and I64 (64 bits), I and z (pointer
// size). Floating point: %f %F %e %E %g %G %a %A (the L prefix is accepted: long double is double on Windows).
// %p prints the pointer as 16 upper-case hex digits, %% a percent sign. Flags "-+ 0#", width and precision (also
// as *) follow the C rules; a negative * width left-justifies. A null string prints "(null)".
// Narrow text is read as UTF-8 when it is valid UTF-8, otherwise as Windows-1252.
// A conversion outside this list (including %n) is copied to the output as written and takes no argument.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Win {

std::u16string FormatWideV(const char16_t* format, va_list args);
std::u16string FormatWide(const char16_t* format, ...);

} // namespace Win

// The Windows-named wrappers write into a buffer of `count` UTF-16 units and always terminate it (when count > 0).
// They return the number of units written without the terminator, or -1 when the text did not fit whole (the
// buffer then holds the first count - 1 units). A null buffer or format returns -1.
int _vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args);
int _snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...);
int vswprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args);
int swprintf(char16_t* buffer, size_t count, const char16_t* format, ...);

#include "Platform/Win/WideFormat.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/WideString.h"

#include <cstdint>
#include <cstdio>

namespace Win {

namespace {

enum class Size { Default, Char, Short, Long32, Long64, Pointer };

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    Size size = Size::Default;
    bool wide = false;   // set by l or w
    bool narrow = false; // set by h
};

bool IsFlag(char16_t c) {
    return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#';
}

int ReadNumber(const char16_t*& p) {
    long long n = 0;
    while (*p >= u'0' && *p <= u'9') {
        if (n < 100000000)
            n = n * 10 + (*p - u'0');
        ++p;
    }
    return static_cast<int>(n);
}

void Pad(std::u16string& out, const std::u16string& body, const Spec& spec) {
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    if (body.size() >= width) {
        out += body;
    } else if (spec.leftAlign) {
        out += body;
        out.append(width - body.size(), u' ');
    } else {
        out.append(width - body.size(), u' ');
        out += body;
    }
}

// Builds the narrow C conversion for numbers and lets the C library apply flags, width and precision.
std::string NarrowSpec(const Spec& spec, const char* length, char conversion) {
    std::string s = "%" + spec.flags;
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0) {
        s += '.';
        s += std::to_string(spec.precision);
    }
    return s + length + conversion;
}

template <typename T> void AppendNumber(std::u16string& out, const std::string& cspec, T value) {
    char small[64];
    const int n = std::snprintf(small, sizeof small, cspec.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, small + n);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), cspec.c_str(), value);
    out.append(big.begin(), big.begin() + n);
}

long long SignedArg(Size size, va_list& args) {
    switch (size) {
    case Size::Char:
        return static_cast<signed char>(va_arg(args, int));
    case Size::Short:
        return static_cast<short>(va_arg(args, int));
    case Size::Long64:
        return va_arg(args, long long);
    case Size::Pointer:
        return va_arg(args, intptr_t);
    default:
        return va_arg(args, int32_t);
    }
}

unsigned long long UnsignedArg(Size size, va_list& args) {
    switch (size) {
    case Size::Char:
        return static_cast<unsigned char>(va_arg(args, unsigned));
    case Size::Short:
        return static_cast<unsigned short>(va_arg(args, unsigned));
    case Size::Long64:
        return va_arg(args, unsigned long long);
    case Size::Pointer:
        return va_arg(args, uintptr_t);
    default:
        return va_arg(args, uint32_t);
    }
}

void AppendString(std::u16string& out, std::u16string text, const Spec& spec) {
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
        text.resize(static_cast<size_t>(spec.precision));
    Pad(out, text, spec);
}

// Formats one conversion starting after '%'; returns false when the conversion is not one of ours.
bool FormatOne(std::u16string& out, const char16_t*& p, va_list& args) {
    Spec spec;
    for (; IsFlag(*p); ++p) {
        if (*p == u'-')
            spec.leftAlign = true;
        spec.flags += static_cast<char>(*p);
    }
    if (*p == u'*') {
        ++p;
        spec.width = va_arg(args, int);
        if (spec.width < 0) {
            spec.leftAlign = true;
            spec.flags += '-';
            spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
        }
    } else {
        spec.width = *p >= u'0' && *p <= u'9' ? ReadNumber(p) : -1;
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            spec.precision = va_arg(args, int);
            if (spec.precision < 0)
                spec.precision = -1;
        } else {
            spec.precision = ReadNumber(p);
        }
    }
    if (p[0] == u'h' && p[1] == u'h') {
        spec.size = Size::Char, spec.narrow = true, p += 2;
    } else if (p[0] == u'h') {
        spec.size = Size::Short, spec.narrow = true, ++p;
    } else if (p[0] == u'l' && p[1] == u'l') {
        spec.size = Size::Long64, p += 2;
    } else if (p[0] == u'l' || p[0] == u'w') {
        spec.size = Size::Long32, spec.wide = true, ++p;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
        spec.size = Size::Long64, p += 3;
    } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
        spec.size = Size::Long32, p += 3;
    } else if (p[0] == u'I' || p[0] == u'z') {
        spec.size = Size::Pointer, ++p;
    } else if (p[0] == u'L') {
        ++p;
    }
    const char16_t conversion = *p;
    if (conversion == 0)
        return false;
    ++p;
    switch (conversion) {
    case u'd':
    case u'i':
        AppendNumber(out, NarrowSpec(spec, "ll", 'd'), SignedArg(spec.size, args));
        return true;
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        AppendNumber(out, NarrowSpec(spec, "ll", static_cast<char>(conversion)), UnsignedArg(spec.size, args));
        return true;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        AppendNumber(out, NarrowSpec(spec, "", static_cast<char>(conversion)), va_arg(args, double));
        return true;
    case u'p': {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
        Pad(out, std::u16string(digits, digits + 16), spec);
        return true;
    }
    case u'c':
    case u'C': {
        const int value = va_arg(args, int);
        const bool narrowChar = spec.narrow || (conversion == u'C' && !spec.wide);
        const std::u16string text = narrowChar ? AnsiToUtf16(std::string(1, static_cast<char>(value)))
                                               : std::u16string(1, static_cast<char16_t>(value));
        Pad(out, text, spec);
        return true;
    }
    case u's':
    case u'S': {
        const bool narrowText = spec.narrow || (conversion == u'S' && !spec.wide);
        if (narrowText) {
            const char* text = va_arg(args, const char*);
            AppendString(out, text ? NarrowToUtf16(text) : u"(null)", spec);
        } else {
            const char16_t* text = va_arg(args, const char16_t*);
            AppendString(out, text ? std::u16string(text) : u"(null)", spec);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::u16string FormatWideV(const char16_t* format, va_list args) {
    std::u16string out;
    if (!format)
        return out;
    va_list own;
    va_copy(own, args);
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            out += *p++;
            continue;
        }
        if (p[1] == u'%') {
            out += u'%';
            p += 2;
            continue;
        }
        const char16_t* start = p++;
        if (!FormatOne(out, p, own))
            out.append(start, p);
    }
    va_end(own);
    return out;
}

std::u16string FormatWide(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string out = FormatWideV(format, args);
    va_end(args);
    return out;
}

} // namespace Win

int _vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
    if (!buffer || !format)
        return -1;
    const std::u16string text = Win::FormatWideV(format, args);
    if (count == 0)
        return text.empty() ? 0 : -1;
    const size_t written = text.size() < count ? text.size() : count - 1;
    text.copy(buffer, written);
    buffer[written] = 0;
    return text.size() < count ? static_cast<int>(text.size()) : -1;
}

int _snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

int vswprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
    return _vsnwprintf(buffer, count, format, args);
}

int swprintf(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// The GUI library's string class: a standard string of UTF-16 units (same layout, no fields of its own) with the
// interface of the usual Windows string classes: formatting, comparison without case, trimming, searching, buffers
// and a stream form.
//
// Lengths, positions and counts are in units; a position that is not found is -1. Case is folded for the letters
// A to Z only, as the runtime's default locale does. String resources are the platform's (StringResources.h): the
// program's own unless SetResourceHandle names another module.
#pragma once

#include "Platform/Win/WinTypes.h"

#include <cstdarg>
#include <iosfwd>
#include <string>

template <typename CT> class CStdStr : public std::basic_string<CT> {
public:
    using Base = std::basic_string<CT>;
    using PCXSTR = const CT*;

    CStdStr() = default;
    CStdStr(const CStdStr&) = default;
    CStdStr(CStdStr&&) noexcept = default;
    CStdStr(const Base& text) : Base(text) {}
    CStdStr(Base&& text) noexcept : Base(std::move(text)) {}
    // A null text gives an empty string.
    CStdStr(PCXSTR text);
    CStdStr(PCXSTR text, int length);
    CStdStr(int count, CT unit);
    // 8-bit text is widened (UTF-8 when valid, else the system's code page). A pointer value from 1 to 65535 is a
    // string-resource number, never read as memory.
    CStdStr(const char* text);
    CStdStr(const std::string& text);

    CStdStr& operator=(const CStdStr&) = default;
    CStdStr& operator=(CStdStr&&) noexcept = default;
    CStdStr& operator=(const Base& text);
    CStdStr& operator=(PCXSTR text);
    CStdStr& operator=(const char* text);
    CStdStr& operator=(const std::string& text);
    CStdStr& operator=(CT unit);

    CStdStr& operator+=(const Base& text);
    CStdStr& operator+=(PCXSTR text);
    CStdStr& operator+=(const char* text);
    CStdStr& operator+=(const std::string& text);
    CStdStr& operator+=(CT unit);

    // Access. The text pointer stays valid until the string changes.
    int GetLength() const { return static_cast<int>(this->size()); }
    int GetAllocLength() const { return static_cast<int>(this->capacity()); }
    bool IsEmpty() const { return this->empty(); }
    CT GetAt(int index) const;
    void SetAt(int index, CT unit);
    using Base::operator[];
    CT& operator[](int index);
    const CT& operator[](int index) const;
    operator PCXSTR() const { return this->c_str(); }

    // Comparison: negative, 0 or positive as this string sorts before, equal to or after the text.
    int Compare(PCXSTR text) const;
    int CompareNoCase(PCXSTR text) const;
    int Collate(PCXSTR text) const;
    int CollateNoCase(PCXSTR text) const;
    bool Equals(PCXSTR text, bool ignoreCase = false) const;

    // Search.
    int Find(CT unit, int start = 0) const;
    int Find(PCXSTR text, int start = 0) const;
    int FindOneOf(PCXSTR units) const;
    int ReverseFind(CT unit) const;
    // The last occurrence that begins at or before `start` (-1: anywhere).
    int ReverseFind(PCXSTR text, int start = -1) const;
    // The leading run of units that are in (Including) or not in (Excluding) the set.
    CStdStr SpanIncluding(PCXSTR units) const;
    CStdStr SpanExcluding(PCXSTR units) const;

    // Editing. Insert and Delete return the new length; Remove and Replace the number of replacements.
    int Insert(int index, CT unit);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    int Remove(CT unit);
    int Replace(CT oldUnit, CT newUnit);
    int Replace(PCXSTR oldText, PCXSTR newText);
    void Empty() { this->clear(); }
    CStdStr& MakeReverse();
    CStdStr& MakeLower();
    CStdStr& MakeUpper();
    // Without an argument: white space; otherwise every leading or trailing unit of the set.
    CStdStr& Trim();
    CStdStr& Trim(CT unit);
    CStdStr& Trim(PCXSTR units);
    CStdStr& TrimLeft();
    CStdStr& TrimLeft(CT unit);
    CStdStr& TrimLeft(PCXSTR units);
    CStdStr& TrimRight();
    CStdStr& TrimRight(CT unit);
    CStdStr& TrimRight(PCXSTR units);
    CStdStr Left(int count) const;
    CStdStr Mid(int first) const;
    CStdStr Mid(int first, int count) const;
    CStdStr Right(int count) const;
    void FreeExtra() { this->shrink_to_fit(); }

    // Wide printf formatting (%s takes UTF-16 text).
    void Format(PCXSTR format, ...);
    void FormatV(PCXSTR format, va_list args);
    void AppendFormat(PCXSTR format, ...);
    void AppendFormatV(PCXSTR format, va_list args);

    // Buffers: at least `minLength` units (and a terminator) to write into; releasing with -1 takes the length up
    // to the first zero unit.
    CT* GetBuf(int minLength);
    CT* Buffer(int minLength) { return GetBuf(minLength); }
    CT* SetBuf(int length);
    CT* BufferSet(int length) { return SetBuf(length); }
    void RelBuf(int newLength = -1);
    void BufferRel(int newLength = -1) { RelBuf(newLength); }

    // String resource `id` of the module (null: the resource module), cut at its first zero unit. False, with the
    // string as it was, when the module has no such string.
    [[nodiscard]] bool Load(UINT id, HMODULE module = nullptr);
    [[nodiscard]] bool LoadStringW(UINT id) { return Load(id); }
    // A pointer value from 1 to 65535 is a resource number: loads it (a missing one leaves the string as it was)
    // and answers true. Any other pointer answers false and changes nothing.
    bool TryLoad(const void* text);
    // The module whose strings Load reads: the program's own until set (null sets it back).
    static void SetResourceHandle(HMODULE module);
    static HMODULE GetResourceHandle();

    // Stream form: 32-bit 1, 32-bit length in units, the units without terminator; all little-endian.
    DWORD StreamSize() const;
    [[nodiscard]] bool StreamSave(std::ostream& stream) const;
    // Reads one string in stream form; false (string unchanged) on a wrong marker or a short stream.
    [[nodiscard]] bool StreamLoad(std::istream& stream);
};

template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, const CStdStr<CT>& b);
template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, const CT* b);
template <typename CT> CStdStr<CT> operator+(const CT* a, const CStdStr<CT>& b);
template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, CT b);

extern template class CStdStr<char16_t>;
extern template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, const CStdStr<char16_t>&);
extern template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, const char16_t*);
extern template CStdStr<char16_t> operator+(const char16_t*, const CStdStr<char16_t>&);
extern template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, char16_t);

// The library's one instantiation: UTF-16 text.
using CStdStrW = CStdStr<char16_t>;

/*
 * Implements the UTF-16 string class declared in the header on top of std::basic_string, adding
 * int lengths, -1 for "not found" and null text pointers read as empty through ViewOf. 8-bit input
 * is widened by Widen unless its pointer value is a resource number; in that case TryLoad sends it
 * to Load and the platform's string tables. Load reads from one module, held in an atomic at
 * namespace scope, which every instantiation shares. AppendLE and ReadLE build and parse the
 * stream form byte by byte, lowest byte first. The class and its + operators are instantiated here
 * for char16_t only.
 */
#include "Components/Glimra/CStdStr.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/StringResources.h"
#include "Platform/Win/WideFormat.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// Null means "not set"; GetResourceHandle then falls back to the program's own module. Because it
// lives at namespace scope and not in the template, one value serves every CStdStr type.
std::atomic<HMODULE> resourceModule{nullptr};

// Only 'A' to 'Z' change: 'Q' becomes 'q', while any unit outside that range, accented letters
// included, stays as it is.
template <typename CT> CT FoldAscii(CT unit) {
    return unit >= 'A' && unit <= 'Z' ? static_cast<CT>(unit + ('a' - 'A')) : unit;
}

template <typename CT> CT UpperAscii(CT unit) {
    return unit >= 'a' && unit <= 'z' ? static_cast<CT>(unit - ('a' - 'A')) : unit;
}

// White space of the runtime's default locale.
template <typename CT> bool IsSpace(CT unit) {
    // Besides the space, the range covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return unit == ' ' || (unit >= '\t' && unit <= '\r');
}

// The null check lets every method that takes a PCXSTR treat null as empty text instead of reading
// through it.
template <typename CT> std::basic_string_view<CT> ViewOf(const CT* text) {
    return text ? std::basic_string_view<CT>(text) : std::basic_string_view<CT>();
}

// Units are compared as unsigned 32-bit values, so a high surrogate sorts after any ASCII unit.
// When one string is a prefix of the other, the shorter one sorts first: "ab" against "abc" gives
// -1. With ignoreCase set, "ABC" against "abd" folds to 'c' against 'd' and also gives -1.
template <typename CT> int CompareUnits(std::basic_string_view<CT> a, std::basic_string_view<CT> b, bool ignoreCase) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<uint32_t>(ignoreCase ? FoldAscii(a[i]) : a[i]);
        const auto y = static_cast<uint32_t>(ignoreCase ? FoldAscii(b[i]) : b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// 8-bit text as the class widens it.
std::u16string Widen(std::string_view text) {
    return Win::NarrowToUtf16(text);
}

// Null (0) is outside the range, so a null pointer stays "empty text" and never becomes a resource
// request.
bool IsResourceNumber(const void* text) {
    const auto value = reinterpret_cast<uintptr_t>(text);
    return value >= 1 && value <= 0xFFFF;
}

// String resources are stored in blocks of this many strings. Load uses it to find the block that
// holds an id.
constexpr UINT StringsPerBlock = 16;

// Writes the low `size` bytes, lowest first: 0x0102 with size 2 gives the bytes 02 01.
void AppendLE(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The inverse of AppendLE: the bytes 02 01 with size 2 give 0x0102.
uint32_t ReadLE(const uint8_t* bytes, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// Maps npos to the class's -1 and narrows every other position to int.
int Position(size_t found) {
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

} // namespace

template <typename CT> CStdStr<CT>::CStdStr(PCXSTR text) : Base(ViewOf(text)) {}

template <typename CT> CStdStr<CT>::CStdStr(PCXSTR text, int length) {
    if (text && length > 0)
        this->assign(text, static_cast<size_t>(length));
}

template <typename CT> CStdStr<CT>::CStdStr(int count, CT unit) {
    if (count > 0)
        this->assign(static_cast<size_t>(count), unit);
}

// Delegates to the char* assignment so that a resource-number pointer loads the resource here too.
// The std::string constructor below always widens.
template <typename CT> CStdStr<CT>::CStdStr(const char* text) {
    *this = text;
}

template <typename CT> CStdStr<CT>::CStdStr(const std::string& text) : Base(Widen(text)) {}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator=(const Base& text) {
    Base::operator=(text);
    return *this;
}

// Building the copy first and then swapping means the old contents are released only when `copy`
// goes out of scope, after the text has been read.
template <typename CT> CStdStr<CT>& CStdStr<CT>::operator=(PCXSTR text) {
    // The text may point into this string.
    Base copy(ViewOf(text));
    this->swap(copy);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator=(const char* text) {
    // TryLoad runs first so that a resource number is never dereferenced as text. When it answers
    // true, the string either holds the loaded resource or is unchanged, if the resource was
    // missing.
    if (TryLoad(text))
        return *this;
    Base::operator=(text ? Widen(text) : Base());
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator=(const std::string& text) {
    Base::operator=(Widen(text));
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator=(CT unit) {
    this->assign(1, unit);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator+=(const Base& text) {
    this->append(text);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator+=(PCXSTR text) {
    // The argument is copied before appending, as in the assignment above, so text that points
    // into this string is read in full first.
    const Base copy(ViewOf(text));
    this->append(copy);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator+=(const char* text) {
    // Goes through the char* constructor, so resource numbers and null behave as they do in
    // assignment.
    return *this += CStdStr(text);
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator+=(const std::string& text) {
    this->append(Widen(text));
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::operator+=(CT unit) {
    this->push_back(unit);
    return *this;
}

template <typename CT> CT CStdStr<CT>::GetAt(int index) const {
    assert(index >= 0 && index < GetLength());
    return Base::operator[](static_cast<size_t>(index));
}

template <typename CT> void CStdStr<CT>::SetAt(int index, CT unit) {
    assert(index >= 0 && index < GetLength());
    Base::operator[](static_cast<size_t>(index)) = unit;
}

// Unlike GetAt and SetAt, index == GetLength() is allowed, which reaches the terminator.
template <typename CT> CT& CStdStr<CT>::operator[](int index) {
    assert(index >= 0 && index <= GetLength());
    return Base::operator[](static_cast<size_t>(index));
}

template <typename CT> const CT& CStdStr<CT>::operator[](int index) const {
    assert(index >= 0 && index <= GetLength());
    return Base::operator[](static_cast<size_t>(index));
}

template <typename CT> int CStdStr<CT>::Compare(PCXSTR text) const {
    return CompareUnits<CT>(*this, ViewOf(text), false);
}

template <typename CT> int CStdStr<CT>::CompareNoCase(PCXSTR text) const {
    return CompareUnits<CT>(*this, ViewOf(text), true);
}

// The default locale collates by unit value.
template <typename CT> int CStdStr<CT>::Collate(PCXSTR text) const {
    return Compare(text);
}

template <typename CT> int CStdStr<CT>::CollateNoCase(PCXSTR text) const {
    return CompareNoCase(text);
}

template <typename CT> bool CStdStr<CT>::Equals(PCXSTR text, bool ignoreCase) const {
    return CompareUnits<CT>(*this, ViewOf(text), ignoreCase) == 0;
}

template <typename CT> int CStdStr<CT>::Find(CT unit, int start) const {
    // A start past the end needs no check here, because find then returns npos, which becomes -1.
    return start < 0 ? -1 : Position(this->find(unit, static_cast<size_t>(start)));
}

template <typename CT> int CStdStr<CT>::Find(PCXSTR text, int start) const {
    // A start equal to the length is accepted, so an empty text found there gives that position.
    if (start < 0 || start > GetLength())
        return -1;
    return Position(this->find(ViewOf(text), static_cast<size_t>(start)));
}

template <typename CT> int CStdStr<CT>::FindOneOf(PCXSTR units) const {
    return Position(this->find_first_of(ViewOf(units)));
}

template <typename CT> int CStdStr<CT>::ReverseFind(CT unit) const {
    return Position(this->rfind(unit));
}

template <typename CT> int CStdStr<CT>::ReverseFind(PCXSTR text, int start) const {
    // A negative start becomes npos, which lets rfind search the whole string.
    return Position(this->rfind(ViewOf(text), start < 0 ? Base::npos : static_cast<size_t>(start)));
}

template <typename CT> CStdStr<CT> CStdStr<CT>::SpanIncluding(PCXSTR units) const {
    // When every unit is in the set, find_first_not_of gives npos and substr takes the whole
    // string. For example, "abcx" with "abc" gives "abc".
    const size_t end = this->find_first_not_of(ViewOf(units));
    return CStdStr(this->substr(0, end));
}

template <typename CT> CStdStr<CT> CStdStr<CT>::SpanExcluding(PCXSTR units) const {
    const size_t end = this->find_first_of(ViewOf(units));
    return CStdStr(this->substr(0, end));
}

template <typename CT> int CStdStr<CT>::Insert(int index, CT unit) {
    // The unit is wrapped as one-unit, zero-terminated text so the text overload does the clamping
    // and insertion.
    const CT text[2] = {unit, 0};
    return Insert(index, text);
}

template <typename CT> int CStdStr<CT>::Insert(int index, PCXSTR text) {
    const Base copy(ViewOf(text));
    // The index is clamped to the range 0 to length, so an out-of-range index inserts at the
    // nearest end.
    this->insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), copy);
    return GetLength();
}

template <typename CT> int CStdStr<CT>::Delete(int index, int count) {
    // A negative index counts as 0. A count that runs past the end is cut off by erase, so
    // Delete(2, 100) on "hello" leaves "he".
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        this->erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

template <typename CT> int CStdStr<CT>::Remove(CT unit) {
    // std::remove moves the kept units to the front, and the count is the length of the leftover
    // tail: "banana" without 'a' becomes "bnn" and returns 3.
    const auto end = std::remove(this->begin(), this->end(), unit);
    const int removed = static_cast<int>(this->end() - end);
    this->erase(end, this->end());
    return removed;
}

template <typename CT> int CStdStr<CT>::Replace(CT oldUnit, CT newUnit) {
    int count = 0;
    for (CT& unit : *this)
        if (unit == oldUnit) {
            unit = newUnit;
            ++count;
        }
    return count;
}

template <typename CT> int CStdStr<CT>::Replace(PCXSTR oldText, PCXSTR newText) {
    const Base from(ViewOf(oldText));
    const Base to(ViewOf(newText));
    // An empty search text would match at every position, so the method returns at once and leaves
    // the string unchanged.
    if (from.empty())
        return 0;
    int count = 0;
    Base result;
    size_t position = 0;
    // Matches are found left to right and never overlap, because each search resumes after the
    // previous match. For example, "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
    // The result is built in a separate string and swapped in at the end.
    for (size_t found; (found = this->find(from, position)) != Base::npos; position = found + from.size()) {
        result.append(*this, position, found - position);
        result.append(to);
        ++count;
    }
    result.append(*this, position, Base::npos);
    this->swap(result);
    return count;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::MakeReverse() {
    std::reverse(this->begin(), this->end());
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::MakeLower() {
    std::transform(this->begin(), this->end(), this->begin(), FoldAscii<CT>);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::MakeUpper() {
    std::transform(this->begin(), this->end(), this->begin(), UpperAscii<CT>);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::Trim() {
    // Trimming the right first leaves fewer units for the left erase to shift. A string that is
    // all white space becomes empty in the first step.
    return TrimRight().TrimLeft();
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::Trim(CT unit) {
    return TrimRight(unit).TrimLeft(unit);
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::Trim(PCXSTR units) {
    return TrimRight(units).TrimLeft(units);
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimLeft() {
    // The erase runs from the start up to the first non-space unit, or to the end when there is
    // none.
    this->erase(this->begin(), std::find_if_not(this->begin(), this->end(), IsSpace<CT>));
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimLeft(CT unit) {
    // When every unit matches, find_first_not_of gives npos, and the min with size() makes the
    // erase take the whole string.
    this->erase(0, std::min(this->find_first_not_of(unit), this->size()));
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimLeft(PCXSTR units) {
    this->erase(0, std::min(this->find_first_not_of(ViewOf(units)), this->size()));
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimRight() {
    this->erase(std::find_if_not(this->rbegin(), this->rend(), IsSpace<CT>).base(), this->end());
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimRight(CT unit) {
    const size_t last = this->find_last_not_of(unit);
    // npos means every unit matched, and erase(0) then empties the string.
    this->erase(last == Base::npos ? 0 : last + 1);
    return *this;
}

template <typename CT> CStdStr<CT>& CStdStr<CT>::TrimRight(PCXSTR units) {
    const size_t last = this->find_last_not_of(ViewOf(units));
    this->erase(last == Base::npos ? 0 : last + 1);
    return *this;
}

template <typename CT> CStdStr<CT> CStdStr<CT>::Left(int count) const {
    // A negative count gives an empty string, and a count past the end is cut off by substr.
    return CStdStr(this->substr(0, static_cast<size_t>(std::max(count, 0))));
}

template <typename CT> CStdStr<CT> CStdStr<CT>::Mid(int first) const {
    // The length is always enough to reach the end, because Mid never starts before 0.
    return Mid(first, GetLength());
}

template <typename CT> CStdStr<CT> CStdStr<CT>::Mid(int first, int count) const {
    first = std::max(first, 0);
    // This check keeps substr from getting a start past the end, where it would throw.
    if (first >= GetLength() || count <= 0)
        return CStdStr();
    return CStdStr(this->substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <typename CT> CStdStr<CT> CStdStr<CT>::Right(int count) const {
    // The count is clamped, so "hello".Right(3) takes substr(2), which is "llo", and Right(10)
    // gives the whole string.
    const int n = std::clamp(count, 0, GetLength());
    return CStdStr(this->substr(static_cast<size_t>(GetLength() - n)));
}

template <typename CT> void CStdStr<CT>::Format(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <typename CT> void CStdStr<CT>::FormatV(PCXSTR format, va_list args) {
    // The format replaces the old contents, and a null format leaves the string empty.
    Base::operator=(format ? Win::FormatWideV(format, args) : Base());
}

template <typename CT> void CStdStr<CT>::AppendFormat(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <typename CT> void CStdStr<CT>::AppendFormatV(PCXSTR format, va_list args) {
    // A null format leaves the string as it was.
    if (format)
        this->append(Win::FormatWideV(format, args));
}

template <typename CT> CT* CStdStr<CT>::GetBuf(int minLength) {
    // The buffer only grows, with zero units as padding, and is never shrunk. The writable area is
    // the current length, plus the terminator that data() keeps after it.
    if (minLength > GetLength())
        this->resize(static_cast<size_t>(minLength));
    return this->data();
}

template <typename CT> CT* CStdStr<CT>::SetBuf(int length) {
    // Unlike GetBuf, this may shorten the string. A negative length gives an empty buffer.
    this->resize(static_cast<size_t>(std::max(length, 0)));
    return this->data();
}

template <typename CT> void CStdStr<CT>::RelBuf(int newLength) {
    // With -1 the length ends at the first zero unit: a ten-unit buffer holding "abc" and then
    // zeros becomes "abc". A given length can only shorten the string, never lengthen it.
    if (newLength < 0)
        this->resize(std::min(this->find(CT(0)), this->size()));
    else
        this->resize(std::min(static_cast<size_t>(newLength), this->size()));
}

// No string is longer than its block, so the block's size bounds the buffer.
template <typename CT> bool CStdStr<CT>::Load(UINT id, HMODULE module) {
    const HMODULE from = module ? module : GetResourceHandle();
    // Resource block numbers start at 1. For example, id 35 lies in block 35 / 16 + 1 = 3.
    const HRSRC block = FindResourceW(from, MAKEINTRESOURCEW(id / StringsPerBlock + 1), RT_STRING);
    if (!block)
        return false;
    // Bytes become units, with one unit more for the terminator LoadStringW writes.
    std::vector<char16_t> buffer(SizeofResource(from, block) / sizeof(char16_t) + 1);
    // The :: reaches the Windows function and not this class's member of the same name.
    if (::LoadStringW(from, id, buffer.data(), static_cast<int>(buffer.size())) == 0)
        return false;
    // The text is cut at the first zero unit, so the terminator is never stored in the string.
    this->assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), CT(0)));
    return true;
}

template <typename CT> bool CStdStr<CT>::TryLoad(const void* text) {
    if (!IsResourceNumber(text))
        return false;
    // A missing resource leaves the string as it was.
    (void)Load(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
    return true;
}

template <typename CT> void CStdStr<CT>::SetResourceHandle(HMODULE module) {
    resourceModule = module;
}

template <typename CT> HMODULE CStdStr<CT>::GetResourceHandle() {
    // The atomic is read once, so the null check and the returned value see the same module even
    // if another thread changes it meanwhile.
    const HMODULE module = resourceModule;
    // GetModuleHandleW(nullptr) gives the module of the running executable.
    return module ? module : GetModuleHandleW(nullptr);
}

template <typename CT> DWORD CStdStr<CT>::StreamSize() const {
    // That is 8 header bytes plus each unit's size: "abc" in char16_t needs 8 + 3 × 2 = 14 bytes.
    return static_cast<DWORD>(this->size() * sizeof(CT) + 8);
}

template <typename CT> bool CStdStr<CT>::StreamSave(std::ostream& stream) const {
    std::string bytes;
    // The whole image is built in memory and written with a single write call.
    bytes.reserve(StreamSize());
    AppendLE(bytes, 1, 4);
    AppendLE(bytes, static_cast<uint32_t>(this->size()), 4);
    for (const CT unit : *this)
        AppendLE(bytes, static_cast<uint32_t>(unit), 2);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The result reflects the stream's state after the write, including any failure left over from
    // before.
    return static_cast<bool>(stream);
}

template <typename CT> bool CStdStr<CT>::StreamLoad(std::istream& stream) {
    uint8_t header[8];
    // Both the 8-byte header and the marker value 1 must be read successfully before any length is
    // trusted.
    if (!stream.read(reinterpret_cast<char*>(header), sizeof(header)) || ReadLE(header, 4) != 1)
        return false;
    // Read in pieces, so that a length the stream does not hold costs no more memory than the stream itself.
    constexpr size_t kPiece = 1 << 16;
    size_t remaining = ReadLE(header + 4, 4);
    // The units collect in a local string, so a short read returns false and leaves this string
    // unchanged. Only a complete read is swapped in.
    Base text;
    // For a length of 0 the buffer is empty and the loop does not run, so the string becomes
    // empty.
    std::vector<uint8_t> bytes(2 * std::min(remaining, kPiece));
    while (remaining > 0) {
        const size_t units = std::min(remaining, kPiece);
        if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(2 * units)))
            return false;
        for (size_t i = 0; i < units; ++i)
            text.push_back(static_cast<CT>(ReadLE(bytes.data() + 2 * i, 2)));
        remaining -= units;
    }
    this->swap(text);
    return true;
}

template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, const CStdStr<CT>& b) {
    CStdStr<CT> result(a);
    result += b;
    return result;
}

template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, const CT* b) {
    CStdStr<CT> result(a);
    result += b;
    return result;
}

template <typename CT> CStdStr<CT> operator+(const CT* a, const CStdStr<CT>& b) {
    // A null left operand gives an empty start, through the PCXSTR constructor.
    CStdStr<CT> result(a);
    result += b;
    return result;
}

template <typename CT> CStdStr<CT> operator+(const CStdStr<CT>& a, CT b) {
    CStdStr<CT> result(a);
    result += b;
    return result;
}

// Member definitions exist only in this file, so the header's extern template declarations depend
// on these instantiations for char16_t.
template class CStdStr<char16_t>;
template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, const CStdStr<char16_t>&);
template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, const char16_t*);
template CStdStr<char16_t> operator+(const char16_t*, const CStdStr<char16_t>&);
template CStdStr<char16_t> operator+(const CStdStr<char16_t>&, char16_t);

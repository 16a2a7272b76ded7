/*
 * Reads and writes the little-endian fields of level files and savegames. ZLevelReader wraps a
 * stdio stream whose size is measured once; every typed read goes down to Bytes. The first Fail
 * refuses the file, after which every read returns false. ZLevelWriter gathers bytes in a vector
 * and writes them to a Windows handle in Flush, either once 1 MiB has gathered or on request. A
 * Fail or a failed write breaks it, and a broken writer drops its bytes and reports false.
 */
#include "Zelkor/level/ZLevelStream.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/scene/world/ZMapReach.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <cmath>
#include <cstring>

namespace {

// Gathered bytes are handed to the file in pieces of this size.
constexpr size_t FlushSize = 1u << 20;

// The size is found by seeking to the end and back to the starting position; it is 0 when either
// position cannot be told.
uint64_t FileSize(FILE* file) {
    if (!file)
        return 0;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

} // namespace

std::u16string LevelFileKind(const std::u16string& path) {
    constexpr std::u16string_view Savegame = u".sav";
    // The name must be longer than ".sav" itself and is matched without case: "Slot1.SAV" is a
    // savegame, while a bare ".sav" is a level file.
    const bool saved = path.size() > Savegame.size() &&
                       Win::FoldCase(std::u16string_view(path).substr(path.size() - Savegame.size())) == Savegame;
    return saved ? u"Savegame" : u"Level file";
}

ZLevelReader::ZLevelReader(FILE* file, std::u16string fileName)
    : File(file), FileName(std::move(fileName)), Size(FileSize(file)) {
    // A null stream is refused at once, so no later read reaches fread with it.
    if (!File)
        Fail(u"the file is not open");
}

bool ZLevelReader::Fail(const char16_t* why) {
    // Only the first refusal is logged and kept in Error. Later calls return false quietly, so the
    // message names the first cause.
    if (Refused)
        return false;
    Refused = true;
    Error = Win::FormatWide(u"%s \"%s\" refused in section %s: %s", LevelFileKind(FileName).c_str(),
                            Win::ShownPath(FileName).c_str(), Section, why);
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s", Error.c_str());
    return false;
}

void ZLevelReader::Note(const std::u16string& what) const {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s \"%s\", section %s: %s", LevelFileKind(FileName).c_str(),
                                Win::ShownPath(FileName).c_str(), Section, what.c_str());
}

uint64_t ZLevelReader::Remaining() const {
    if (!File)
        return 0;
    const long at = std::ftell(File);
    // A position past the size measured at construction counts as nothing left.
    return at < 0 || static_cast<uint64_t>(at) > Size ? 0 : Size - static_cast<uint64_t>(at);
}

bool ZLevelReader::Require(uint64_t size) {
    if (Refused)
        return false;
    return size <= Remaining() || Fail(u"the file ends inside it");
}

bool ZLevelReader::Bytes(void* out, size_t size) {
    if (Refused)
        return false;
    if (size == 0)
        return true;
    if (std::fread(out, 1, size, File) != size)
        return Fail(u"the file ends inside it");
    return true;
}

bool ZLevelReader::U8(uint8_t& value) {
    return Bytes(&value, 1);
}

bool ZLevelReader::U16(uint16_t& value) {
    uint8_t b[2];
    if (!Bytes(b, sizeof b))
        return false;
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ZLevelReader::U32(uint32_t& value) {
    uint8_t b[4];
    if (!Bytes(b, sizeof b))
        return false;
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool ZLevelReader::I32(int32_t& value) {
    uint32_t raw = 0;
    if (!U32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool ZLevelReader::F32(float& value) {
    uint32_t raw = 0;
    if (!U32(raw))
        return false;
    // The raw bits are copied, so 0x3F800000 reads as 1.0f. NaN and infinity pass here and are
    // refused only by the checked reads.
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

bool ZLevelReader::Vec3(ZVector3& value) {
    return F32(value.x) && F32(value.y) && F32(value.z);
}

bool ZLevelReader::Position(ZVector3& value) {
    if (!Vec3(value))
        return false;
    return IsNearTheMap(value) || Fail(u"a position is no number or lies far outside the map");
}

bool ZLevelReader::Number(float& value, const char16_t* what) {
    if (!F32(value))
        return false;
    return std::isfinite(value) || Fail((std::u16string(what) + u" is no number").c_str());
}

bool ZLevelReader::Numbers(ZVector3& value, const char16_t* what) {
    return Number(value.x, what) && Number(value.y, what) && Number(value.z, what);
}

bool ZLevelReader::Direction(ZVector3& value, const char16_t* what) {
    if (!Vec3(value))
        return false;
    // Each component may be finite while the squared length overflows to infinity, so the check is
    // made on LengthSquared.
    return std::isfinite(value.LengthSquared()) || Fail((std::u16string(what) + u" is no number or too long").c_str());
}

bool ZLevelReader::Name8(size_t width, std::u16string& out) {
    std::string field(width, '\0');
    if (!Bytes(field.data(), width))
        return false;
    // The whole width is read first, so the position ends behind the field. The 8-byte field
    // "abc\0xyz\0" gives "abc", while a field with no zero byte is refused.
    const size_t end = field.find('\0');
    if (end == std::string::npos)
        return Fail(u"a name is not terminated inside its field");
    out = Win::AnsiToUtf16(std::string_view(field.data(), end));
    return true;
}

bool ZLevelReader::Name16(size_t width, std::u16string& out) {
    out.clear();
    bool terminated = false;
    // All `width` units are read even after the terminator, so the position lands behind the
    // field; units after the first zero are dropped.
    for (size_t i = 0; i < width; ++i) {
        uint16_t unit = 0;
        if (!U16(unit))
            return false;
        if (unit == 0)
            terminated = true;
        if (!terminated)
            out.push_back(static_cast<char16_t>(unit));
    }
    return terminated || Fail(u"a name is not terminated inside its field");
}

bool ZLevelReader::Count(int32_t& count, size_t recordSize, int32_t limit) {
    if (!I32(count))
        return false;
    if (count < 0 || count > limit)
        return Fail(u"a count is out of range");
    // The product is taken in 64 bits, so it cannot overflow. A count of 1000 with 12-byte records
    // needs 12000 bytes left.
    return Require(static_cast<uint64_t>(count) * recordSize);
}

bool ZLevelReader::CountAhead(int32_t& count, size_t recordSize) {
    // A reader that is already refused gets -1 here and returns false without a second log line.
    const long at = Refused ? -1 : std::ftell(File);
    if (at < 0 || !Count(count, recordSize))
        return Refused ? false : Fail(u"the file cannot be read");
    // Seeking back leaves the count in place for the object that reads its own list.
    if (std::fseek(File, at, SEEK_SET) != 0)
        return Fail(u"the file cannot be read");
    return true;
}

ZLevelWriter::ZLevelWriter(HANDLE file) : File(file) {
    // A writer without a handle starts broken, so Flush drops its bytes and returns false.
    if (!File || File == INVALID_HANDLE_VALUE)
        Broken = true;
}

ZLevelWriter::~ZLevelWriter() {
    // The result is lost here; callers that must know whether the bytes reached the file call
    // Flush themselves first.
    Flush();
}

void ZLevelWriter::Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    Pending.insert(Pending.end(), bytes, bytes + size);
    // Only Bytes checks the threshold. Zeros and U8 just grow Pending, which the next crossing
    // Bytes or a Flush writes.
    if (Pending.size() >= FlushSize)
        Flush();
}

void ZLevelWriter::Zeros(size_t size) {
    Pending.resize(Pending.size() + size, 0);
}

void ZLevelWriter::U8(uint8_t value) {
    Pending.push_back(value);
}

void ZLevelWriter::U16(uint16_t value) {
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Bytes(b, sizeof b);
}

void ZLevelWriter::U32(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Bytes(b, sizeof b);
}

void ZLevelWriter::I32(int32_t value) {
    U32(static_cast<uint32_t>(value));
}

void ZLevelWriter::F32(float value) {
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    U32(raw);
}

void ZLevelWriter::Vec3(const ZVector3& value) {
    F32(value.x);
    F32(value.y);
    F32(value.z);
}

void ZLevelWriter::Position(const ZVector3& value) {
    Vec3(value);
    if (!IsNearTheMap(value))
        Fail(u"a position is no number or lies far outside the map");
}

void ZLevelWriter::Number(float value, const char16_t* what) {
    F32(value);
    if (!std::isfinite(value))
        Fail(std::u16string(what) + u" is no number");
}

void ZLevelWriter::Numbers(const ZVector3& value, const char16_t* what) {
    Number(value.x, what);
    Number(value.y, what);
    Number(value.z, what);
}

void ZLevelWriter::Direction(const ZVector3& value, const char16_t* what) {
    Vec3(value);
    if (!std::isfinite(value.LengthSquared()))
        Fail(std::u16string(what) + u" is no number or too long");
}

void ZLevelWriter::Fail(const std::u16string& why) {
    // Only the first reason is kept, but a reasonless Fail does not block a later one: Fail() then
    // Fail(u"x") leaves Why as "x".
    if (Why.empty())
        Why = why;
    Broken = true;
}

void ZLevelWriter::Name8(size_t width, std::u16string_view text) {
    std::string narrow = Win::Utf16ToAnsi(text);
    // Cutting to width - 1 bytes after conversion leaves room for at least one zero: "abcdef" in a
    // 4-byte field becomes "abc" and one zero byte.
    narrow.resize(std::min(narrow.size(), width - 1));
    Bytes(narrow.data(), narrow.size());
    Zeros(width - narrow.size());
}

void ZLevelWriter::Name16(size_t width, std::u16string_view text) {
    const size_t units = std::min(text.size(), width - 1);
    for (size_t i = 0; i < units; ++i)
        U16(static_cast<uint16_t>(text[i]));
    // Zeros counts bytes, hence twice the units left: "abcdef" in a 4-unit field gives 3 units and
    // then 2 zero bytes.
    Zeros((width - units) * 2);
}

bool ZLevelWriter::Flush() {
    if (Pending.empty())
        return !Broken;
    // A broken writer discards what it gathered without writing, so nothing more reaches the
    // handle after a failure; a short write also counts as one.
    if (!Broken) {
        DWORD written = 0;
        if (!WriteFile(File, Pending.data(), static_cast<DWORD>(Pending.size()), &written, nullptr) ||
            written != Pending.size())
            Broken = true;
    }
    Pending.clear();
    return !Broken;
}

HANDLE ZLevelWriter::Handle() {
    // The gathered bytes go out first, so records written straight through the handle follow them
    // in the file.
    Flush();
    return File;
}

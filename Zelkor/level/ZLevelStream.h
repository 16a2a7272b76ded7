// The field-by-field access to level files, ".dyn" files and savegames: fixed-width little-endian values, 8-bit
// names in the ANSI code page and UTF-16 names in fixed fields.
//
// The reader checks every read, every count and every size against what is left of the file. The first failure
// refuses the file: one line in the error log names the file, the section being read and why, and every later
// read fails, so a cut or damaged file is never half taken. The writer gathers the bytes and hands them to the
// platform file handle in large pieces; Flush lets objects that write their own records through the handle
// (the entities' states, the fog of war) write at the right place.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include "Platform/Win/Handle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a file of that name is, for messages: "Savegame" for a ".sav" file, "Level file" for the others.
std::u16string LevelFileKind(const std::u16string& path);

class ZLevelReader {
public:
    // Reads `file` from its position; `fileName` names it in messages. The file stays the caller's.
    ZLevelReader(FILE* file, std::u16string fileName);

    // The section that the next reads belong to, for messages.
    void SetSection(const char16_t* section) { Section = section; }
    const char16_t* GetSection() const { return Section; }
    // Refuses the file (once): logs the file, the section and why. Always false.
    bool Fail(const char16_t* why);
    // Logs one line naming the file, the section and what of it is passed over or replaced, and reads on: for
    // damage that the reader mends.
    void Note(const std::u16string& what) const;
    bool Failed() const { return Refused; }
    // The line logged for the refusal; empty while the file is accepted.
    const std::u16string& GetError() const { return Error; }
    const std::u16string& GetFileName() const { return FileName; }
    // The stream, for objects that read their own records; a refused reader gives null.
    FILE* GetFile() const { return Refused ? nullptr : File; }

    [[nodiscard]] bool Bytes(void* out, size_t size);
    [[nodiscard]] bool U8(uint8_t& value);
    [[nodiscard]] bool U16(uint16_t& value);
    [[nodiscard]] bool I32(int32_t& value);
    [[nodiscard]] bool U32(uint32_t& value);
    [[nodiscard]] bool F32(float& value);
    [[nodiscard]] bool Vec3(ZVector3& value);
    // A point in the world: three floats, refused unless finite and on the scene's map or near it.
    [[nodiscard]] bool Position(ZVector3& value);
    // A float refused unless it is a finite number; `what` names it in the refusal ("a water body's tiling").
    [[nodiscard]] bool Number(float& value, const char16_t* what);
    // Three such floats (a colour).
    [[nodiscard]] bool Numbers(ZVector3& value, const char16_t* what);
    // A direction: three floats, refused unless finite and of a finite length (1e38 along an axis is not).
    [[nodiscard]] bool Direction(ZVector3& value, const char16_t* what);
    // An 8-bit name field of `width` bytes: the text up to its terminator, which must lie in the field.
    [[nodiscard]] bool Name8(size_t width, std::u16string& out);
    // A UTF-16 name field of `width` units, likewise terminated inside the field.
    [[nodiscard]] bool Name16(size_t width, std::u16string& out);
    // A count of records, each at least `recordSize` bytes: refused when negative, above `limit` or when that
    // many records cannot fit in what is left of the file.
    [[nodiscard]] bool Count(int32_t& count, size_t recordSize, int32_t limit = INT32_MAX);
    // Checks the count that stands next, as Count does, and leaves the position before it: for objects that read
    // their own counted lists.
    [[nodiscard]] bool CountAhead(int32_t& count, size_t recordSize);
    // Checks that `size` more bytes are left; refuses the file otherwise.
    [[nodiscard]] bool Require(uint64_t size);
    // The bytes left behind the position.
    uint64_t Remaining() const;
    // True when the position is at the file's end.
    bool AtEnd() const { return Remaining() == 0; }

private:
    FILE* File;
    std::u16string FileName;
    const char16_t* Section = u"head";
    uint64_t Size = 0;
    bool Refused = false;
    std::u16string Error;
};

class ZLevelWriter {
public:
    explicit ZLevelWriter(HANDLE file);
    // Flushes what is left.
    ~ZLevelWriter();
    ZLevelWriter(const ZLevelWriter&) = delete;
    ZLevelWriter& operator=(const ZLevelWriter&) = delete;

    void Bytes(const void* data, size_t size);
    void Zeros(size_t size);
    void U8(uint8_t value);
    void U16(uint16_t value);
    void I32(int32_t value);
    void U32(uint32_t value);
    void F32(float value);
    void Vec3(const ZVector3& value);
    // The writing sides of the reader's checked values: a value that the reader would refuse is written all the
    // same but fails the output with the reader's reason, so that no file is put in place that its reader refuses.
    void Position(const ZVector3& value);
    void Number(float value, const char16_t* what);
    void Numbers(const ZVector3& value, const char16_t* what);
    void Direction(const ZVector3& value, const char16_t* what);
    // The text in the ANSI code page, cut to width - 1 bytes, terminated and zero-filled to `width`.
    void Name8(size_t width, std::u16string_view text);
    // The text cut to width - 1 units, terminated and zero-filled to `width` units.
    void Name16(size_t width, std::u16string_view text);

    // Writes the gathered bytes to the handle; false (and the writer failed) when they could not all be written.
    bool Flush();
    // The handle, with everything gathered so far written: for objects that write their own records.
    HANDLE Handle();
    // Marks the output as failed (an object could not write its record); `why`, when given, says why for messages
    // (the first reason given is kept).
    void Fail(const std::u16string& why = {});
    bool Failed() const { return Broken; }
    // Why the output failed, when a reason was given; empty otherwise.
    const std::u16string& GetFailure() const { return Why; }

private:
    HANDLE File;
    std::vector<uint8_t> Pending;
    bool Broken = false;
    std::u16string Why;
};

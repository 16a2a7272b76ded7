// The entry index of one zip archive: names without case (and with either slash) mapped to where each
// entry's data lies and how it is stored, read from the archive's central directory, so a look-up never walks
// the archive. Indices are shared by every reader of an archive and rebuilt when its file changes; each keeps
// the archive open for its reads.
#pragma once

#include "Platform/Win/Files/DiskFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct ZZipEntryRef {
    uint64_t LocalHeaderOffset = 0;
    uint64_t CompressedSize = 0;
    uint64_t UncompressedSize = 0;
    uint32_t Crc = 0;
    uint16_t Method = 0;
    uint16_t Flags = 0;
};

class ZZipDirectory {
public:
    static constexpr uint16_t Stored = 0;
    static constexpr uint16_t Deflated = 8;

    // The index of the archive file at path, built on first use and again whenever the file changed;
    // null when the file is missing or is not a readable zip archive.
    static std::shared_ptr<const ZZipDirectory> Of(const std::string& path);
    // Drops the cached index of path (after the archive was rewritten).
    static void Forget(const std::string& path);

    // The entry of that name (ASCII case and "\" versus "/" ignored), or null.
    const ZZipEntryRef* Find(std::string_view name) const;
    // The form names are compared in: ASCII lower case with backslashes turned into slashes.
    static std::string Key(std::string_view name);

    // Reads the entry's data (up to size bytes) into buffer, checking its local record's name against name and
    // its checksum when the whole entry is read; the count read, 0 when the data is damaged, stored in a way
    // other than stored or deflated, encrypted, or larger than its compressed bytes can hold. On 0, `why` (when
    // given) says which.
    uint32_t Read(const ZZipEntryRef& entry, std::string_view name, void* buffer, uint32_t size,
                  std::string* why = nullptr) const;
    // Empty when the entry's method is readable, its compressed bytes lie inside the archive and its declared
    // size is one they can hold (only then is it worth allocating for); otherwise why it is not.
    std::string Refusal(const ZZipEntryRef& entry) const;

    explicit ZZipDirectory(const std::string& path) : Archive(path) {}

private:
    bool Build();

    DiskFile::Reader Archive;
    std::unordered_map<std::string, ZZipEntryRef> Entries;
};

// One zip archive (".zfa"): reading an entry by name, its length, adding or replacing an entry, and a walk
// over the entries in archive order. Names are narrow text; look-ups ignore case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <minizip/unzip.h>

class ZZipArchive {
public:
    ZZipArchive();
    ~ZZipArchive();
    ZZipArchive(const ZZipArchive&) = delete;
    ZZipArchive& operator=(const ZZipArchive&) = delete;

    void SetArchiveName(const char* name);
    const char* GetArchiveName() const { return ArchiveName.c_str(); }

    // Reads up to size bytes of the entry into buffer; the count read, 0 when the archive or the entry is
    // missing or its data is damaged.
    uint32_t LoadEntry(const char* entryName, void* buffer, uint32_t size);
    // Reads the whole entry into data followed by `padding` zero bytes, finding it once; its length, 0 (data
    // emptied) when the archive or entry is missing, the entry is refused or damaged, or longer than maxSize.
    uint32_t LoadWholeEntry(const char* entryName, std::vector<uint8_t>& data, uint32_t maxSize, uint32_t padding);
    // The uncompressed size of the entry; 0 when missing or refused.
    uint32_t EntryLength(const char* entryName);
    // Why the last LoadEntry or EntryLength refused an entry that the archive lists; empty after a success and
    // when the entry or archive is missing.
    const std::string& GetRefusal() const { return Refusal; }
    // Stores data as the entry of that name, replacing an entry of the same name and keeping every other
    // entry. False when the archive could not be written; the archive is then left as it was.
    bool SaveEntry(const char* entryName, const void* data, uint32_t size);

    // The walk over the entries: open, go to the first entry, read names, step, close.
    bool OpenArchive();
    bool GoToFirstEntry();
    bool GoToNextEntry();
    // The current entry's name as stored (up to 127 characters); the previous name when none can be read.
    const char* CurrentEntryName();
    void CloseArchive();

    uint32_t CurrentCompressedSize() const { return CompressedSize; }
    uint32_t CurrentUncompressedSize() const { return UncompressedSize; }

private:
    // Reads the entry into the buffer that `prepare` gives for its length (null: none), reading the archive's index
    // again once when the entry's data does not match it; the count read.
    template <typename Prepare> uint32_t LoadFound(const char* entryName, Prepare prepare);

    std::string ArchiveName;
    std::string Refusal;
    unzFile Handle = nullptr;
    char EntryName[128] = {};
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
};

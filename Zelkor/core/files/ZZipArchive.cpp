#include "Zelkor/core/files/ZZipArchive.h"

#include "Zelkor/core/files/ZZipDirectory.h"

#include <algorithm>
#include <limits>

ZZipArchive::ZZipArchive() : ArchiveName("archive.far") {}

ZZipArchive::~ZZipArchive() {
    CloseArchive();
}

void ZZipArchive::SetArchiveName(const char* name) {
    ArchiveName = name ? name : "";
}

uint32_t ZZipArchive::EntryLength(const char* entryName) {
    Refusal.clear();
    auto directory = ZZipDirectory::Of(ArchiveName);
    const ZZipEntryRef* entry = directory && entryName ? directory->Find(entryName) : nullptr;
    if (!entry)
        return 0;
    // An entry that can't be read, or claims more than its bytes can hold, has no length to allocate for.
    Refusal = directory->Refusal(*entry);
    return Refusal.empty() ? uint32_t(entry->UncompressedSize) : 0;
}

uint32_t ZZipArchive::LoadEntry(const char* entryName, void* buffer, uint32_t size) {
    Refusal.clear();
    if (!entryName || !buffer)
        return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto directory = ZZipDirectory::Of(ArchiveName);
        const ZZipEntryRef* entry = directory ? directory->Find(entryName) : nullptr;
        if (!entry)
            return 0;
        if (uint32_t count = directory->Read(*entry, entryName, buffer, size, &Refusal)) {
            Refusal.clear();
            return count;
        }
        // The index may be out of date: read it again once.
        ZZipDirectory::Forget(ArchiveName);
    }
    return 0;
}

bool ZZipArchive::OpenArchive() {
    CloseArchive();
    Handle = unzOpen64(ArchiveName.c_str());
    return Handle != nullptr;
}

bool ZZipArchive::GoToFirstEntry() {
    return Handle && unzGoToFirstFile(Handle) == UNZ_OK;
}

bool ZZipArchive::GoToNextEntry() {
    return Handle && unzGoToNextFile(Handle) == UNZ_OK;
}

const char* ZZipArchive::CurrentEntryName() {
    if (!Handle)
        return EntryName;
    unz_file_info64 info;
    char name[sizeof(EntryName)];
    if (unzGetCurrentFileInfo64(Handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
        return EntryName;
    std::copy_n(name, sizeof(name), EntryName);
    EntryName[std::min<size_t>(info.size_filename, sizeof(EntryName) - 1)] = 0;
    CompressedSize = uint32_t(std::min<uint64_t>(info.compressed_size, std::numeric_limits<uint32_t>::max()));
    UncompressedSize = uint32_t(std::min<uint64_t>(info.uncompressed_size, std::numeric_limits<uint32_t>::max()));
    return EntryName;
}

void ZZipArchive::CloseArchive() {
    if (Handle)
        unzClose(Handle);
    Handle = nullptr;
}

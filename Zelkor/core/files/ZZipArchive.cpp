#include "Zelkor/core/files/ZZipArchive.h"

#include "Zelkor/core/files/ZZipDirectory.h"

#include <algorithm>
#include <limits>
#include <utility>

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

template <typename Prepare> uint32_t ZZipArchive::LoadFound(const char* entryName, Prepare prepare) {
    Refusal.clear();
    if (!entryName)
        return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto directory = ZZipDirectory::Of(ArchiveName);
        const ZZipEntryRef* entry = directory ? directory->Find(entryName) : nullptr;
        if (!entry)
            return 0;
        // An entry is refused before anything is allocated for the length it claims.
        Refusal = directory->Refusal(*entry);
        if (Refusal.empty()) {
            const auto [buffer, size] = prepare(uint32_t(entry->UncompressedSize));
            if (!buffer)
                return 0;
            if (uint32_t count = directory->Read(*entry, entryName, buffer, size, &Refusal)) {
                Refusal.clear();
                return count;
            }
        }
        // The index may be out of date: read it again once.
        ZZipDirectory::Forget(ArchiveName);
    }
    return 0;
}

uint32_t ZZipArchive::LoadEntry(const char* entryName, void* buffer, uint32_t size) {
    if (!buffer) {
        Refusal.clear();
        return 0;
    }
    return LoadFound(entryName, [&](uint32_t) { return std::pair{buffer, size}; });
}

uint32_t ZZipArchive::LoadWholeEntry(const char* entryName, std::vector<uint8_t>& data, uint32_t maxSize,
                                     uint32_t padding) {
    data.clear();
    const uint32_t count = LoadFound(entryName, [&](uint32_t length) {
        if (length == 0 || length > maxSize)
            return std::pair<void*, uint32_t>{nullptr, 0};
        data.assign(size_t(length) + padding, 0);
        return std::pair<void*, uint32_t>{data.data(), length};
    });
    if (count == 0)
        data.clear();
    return count;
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

// Finding, measuring and saving files through the search paths: folders on disk, whose names are matched
// without case, and zip archives.
#include "Zelkor/core/files/ZFile.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/files/ZZipArchive.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

ZLog* ZFile::ErrorLog = nullptr;

namespace {

// The archive entry name of a data name; false when the name has characters the code page lacks.
bool EntryNameOf(const char16_t* name, std::string& entry) {
    bool lossy = false;
    entry = Win::Utf16ToAnsi(name, '?', &lossy);
    return !lossy;
}

} // namespace

uint32_t ZFile::SearchPath(const ZTPath& path, const char16_t* name, void* buffer, uint32_t size, bool lengthOnly,
                           std::vector<uint8_t>* whole) {
    std::string disk;
    if (path.Archive) {
        std::string entry;
        // The archive's resolution is remembered: a look-up costs one look at its folder, not one per component.
        if (!Win::ResolveFilePath(path.Path, disk) || !EntryNameOf(name, entry))
            return 0;
        ZZipArchive archive;
        archive.SetArchiveName(disk.c_str());
        const uint32_t found = whole ? archive.LoadWholeEntry(entry.c_str(), *whole, MaxWholeSize, WholePadding)
                               : lengthOnly || !buffer ? archive.EntryLength(entry.c_str())
                                                       : archive.LoadEntry(entry.c_str(), buffer, size);
        if (!archive.GetRefusal().empty() && ErrorLog)
            ErrorLog->Print(u"Archive \"%s\": the entry \"%s\" is refused: %s", Win::Utf8ToUtf16(disk).c_str(), name,
                            Win::Utf8ToUtf16(archive.GetRefusal()).c_str());
        return found;
    }
    if (!Win::ResolvePath(path.Path + name, disk))
        return 0;
    if (whole) {
        const uint32_t length = DiskFile::Length(disk);
        if (length == 0 || length > MaxWholeSize)
            return 0;
        whole->assign(length + WholePadding, 0);
        const uint32_t count = DiskFile::Read(disk, whole->data(), length);
        if (count == 0)
            whole->clear();
        return count;
    }
    return lengthOnly ? DiskFile::Length(disk) : DiskFile::Read(disk, buffer, size);
}

uint32_t ZFile::Search(const char16_t* name, void* buffer, uint32_t size, bool lengthOnly,
                       std::vector<uint8_t>* whole) {
    // Data names stay inside the folders and archives they are looked up in.
    if (!name || !Win::IsSafeDataName(std::u16string_view(name)))
        return 0;
    if (!FileSystem)
        return SearchPath(OwnPath, name, buffer, size, lengthOnly, whole);
    for (int i = 0; i < FileSystem->GetNumberOfPaths(); ++i) {
        const ZTPath* path = FileSystem->GetPathIndexed(i);
        if (PathFilter != ZFSP_CURRENT && path->Kind != PathFilter)
            continue;
        if (uint32_t found = SearchPath(*path, name, buffer, size, lengthOnly, whole))
            return found;
    }
    return 0;
}

uint32_t ZFile::Load(const char16_t* name, void* buffer, uint32_t size) {
    return Search(name, buffer, size, false);
}

uint32_t ZFile::Length(const char16_t* name) {
    if (Mode != ZFM_CLOSED)
        return uint32_t(Size);
    return Search(name ? name : Name.c_str(), nullptr, 0, true);
}

bool ZFile::Save(const char16_t* name, const void* data, uint32_t size) {
    if (!name || !data || size == 0 || !Win::IsSafeDataName(std::u16string_view(name)))
        return false;
    std::string disk;
    if (OwnPath.Archive) {
        std::string entry;
        if (!Win::ResolvePathForCreate(OwnPath.Path, disk) || !EntryNameOf(name, entry))
            return false;
        ZZipArchive archive;
        archive.SetArchiveName(disk.c_str());
        return archive.SaveEntry(entry.c_str(), data, size);
    }
    return Win::ResolvePathForCreate(OwnPath.Path + name, disk) && DiskFile::Write(disk, data, size);
}

bool ZFile::Save(const char16_t* name) {
    return Mode != ZFM_CLOSED && Save(name, Data.data(), uint32_t(Size));
}

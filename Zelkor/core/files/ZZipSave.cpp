// Saving an entry: the archive is rewritten into a temporary file with every other entry copied as it is
// stored (no recompression) and the new entry last, then renamed into place.
#include "Zelkor/core/files/ZZipArchive.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Zelkor/core/files/ZZipDirectory.h"

#include <minizip/ioapi.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr short Zip64ExtraBlock = 0x0001;
// The general-purpose flag bit for a trailing data descriptor, which the writer does not produce.
constexpr uLong DataDescriptorFlag = 0x8;

// Removes the 64-bit size blocks from an extra field (the writer adds its own where one is needed) and keeps
// the other blocks. A block whose length runs past the field ends it: the damaged rest is left out.
void DropZip64Blocks(std::vector<char>& extra, int& size) {
    std::vector<char> kept;
    size_t at = 0;
    const size_t end = size_t(std::max(size, 0));
    while (at + 4 <= end) {
        const uint32_t id = uint8_t(extra[at]) | uint32_t(uint8_t(extra[at + 1])) << 8;
        const size_t length = uint8_t(extra[at + 2]) | size_t(uint8_t(extra[at + 3])) << 8;
        if (length > end - at - 4)
            break;
        if (id != uint32_t(Zip64ExtraBlock))
            kept.insert(kept.end(), extra.begin() + long(at), extra.begin() + long(at + 4 + length));
        at += 4 + length;
    }
    size = int(kept.size());
    kept.push_back(0);
    extra = std::move(kept);
}

bool CopyEntry(unzFile source, zipFile target) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(source, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::vector<char> name(info.size_filename + 1), comment(info.size_file_comment + 1);
    std::vector<char> globalExtra(info.size_file_extra + 1);
    if (unzGetCurrentFileInfo64(source, &info, name.data(), uLong(name.size()), globalExtra.data(),
                                uLong(globalExtra.size()), comment.data(), uLong(comment.size())) != UNZ_OK)
        return false;

    int method = 0, level = 0;
    if (unzOpenCurrentFile2(source, &method, &level, 1) != UNZ_OK)
        return false;
    int localSize = unzGetLocalExtrafield(source, nullptr, 0);
    std::vector<char> localExtra(localSize > 0 ? localSize : 0);
    if (localSize < 0 || (localSize > 0 && unzGetLocalExtrafield(source, localExtra.data(), localSize) != localSize)) {
        unzCloseCurrentFile(source);
        return false;
    }
    int globalSize = int(info.size_file_extra);
    DropZip64Blocks(localExtra, localSize);
    DropZip64Blocks(globalExtra, globalSize);

    zip_fileinfo fileInfo{};
    fileInfo.dosDate = info.dosDate;
    fileInfo.internal_fa = info.internal_fa;
    fileInfo.external_fa = info.external_fa;
    int zip64 = info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu;
    bool ok =
        zipOpenNewFileInZip4_64(target, name.data(), &fileInfo, localExtra.data(), uInt(localSize), globalExtra.data(),
                                uInt(globalSize), info.size_file_comment ? comment.data() : nullptr, method, level, 1,
                                0, 0, 0, nullptr, 0, info.version, info.flag & ~DataDescriptorFlag, zip64) == ZIP_OK;
    if (ok) {
        std::vector<char> buffer(1 << 16);
        int read;
        while ((read = unzReadCurrentFile(source, buffer.data(), unsigned(buffer.size()))) > 0)
            ok = ok && zipWriteInFileInZip(target, buffer.data(), unsigned(read)) == ZIP_OK;
        ok = ok && read == 0;
        ok = zipCloseFileInZipRaw64(target, info.uncompressed_size, info.crc) == ZIP_OK && ok;
    }
    return unzCloseCurrentFile(source) == UNZ_OK && ok;
}

// Copies every entry whose name differs from the one being replaced, and the archive comment.
bool CopyOtherEntries(unzFile source, zipFile target, const std::string& replacedKey, std::string& comment) {
    unz_global_info64 global;
    if (unzGetGlobalInfo64(source, &global) != UNZ_OK)
        return false;
    comment.assign(global.size_comment + 1, 0);
    if (global.size_comment && unzGetGlobalComment(source, comment.data(), uLong(comment.size())) < 0)
        return false;
    comment.resize(global.size_comment);

    std::vector<char> name(0x10000);
    for (int r = unzGoToFirstFile(source); r != UNZ_END_OF_LIST_OF_FILE; r = unzGoToNextFile(source)) {
        unz_file_info64 info;
        if (r != UNZ_OK ||
            unzGetCurrentFileInfo64(source, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (ZZipDirectory::Key(std::string_view(name.data(), info.size_filename)) == replacedKey)
            continue;
        if (!CopyEntry(source, target))
            return false;
    }
    return true;
}

bool WriteStoredEntry(zipFile target, const char* name, const void* data, uint32_t size) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    zip_fileinfo fileInfo{};
    fileInfo.tmz_date = {uInt(utc.tm_sec),  uInt(utc.tm_min), uInt(utc.tm_hour),
                         uInt(utc.tm_mday), uInt(utc.tm_mon), uInt(utc.tm_year + 1900)};
    if (zipOpenNewFileInZip(target, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, 0, 9) != ZIP_OK)
        return false;
    bool ok = size == 0 || zipWriteInFileInZip(target, data, size) == ZIP_OK;
    return zipCloseFileInZip(target) == ZIP_OK && ok;
}

// The writer's files open as streams on the replacement's temporary, never by its name.
voidpf ZCALLBACK OpenTemporary(voidpf opaque, const void*, int) {
    return static_cast<const DiskFile::Replacement*>(opaque)->NewStream();
}

} // namespace

bool ZZipArchive::SaveEntry(const char* entryName, const void* data, uint32_t size) {
    if (!entryName || !*entryName || (!data && size))
        return false;
    unzFile source = nullptr;
    if (DiskFile::Exists(ArchiveName)) {
        // An existing file that is not a readable archive is left alone rather than replaced.
        source = unzOpen64(ArchiveName.c_str());
        if (!source)
            return false;
    }
    DiskFile::Replacement replacement(ArchiveName);
    zlib_filefunc64_def files;
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenTemporary;
    files.opaque = &replacement;
    zipFile target = replacement.IsOpen()
                         ? zipOpen2_64(replacement.TemporaryName().c_str(), APPEND_STATUS_CREATE, nullptr, &files)
                         : nullptr;
    bool ok = target != nullptr;
    std::string comment;
    if (ok && source)
        ok = CopyOtherEntries(source, target, ZZipDirectory::Key(entryName), comment);
    ok = ok && WriteStoredEntry(target, entryName, data, size);
    if (target)
        ok = zipClose(target, comment.empty() ? nullptr : comment.c_str()) == ZIP_OK && ok;
    if (source)
        unzClose(source);
    ok = ok && replacement.Commit();
    ZZipDirectory::Forget(ArchiveName);
    return ok;
}

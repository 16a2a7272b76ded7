/*
 * Opens level files for reading and writes them through a replacement that takes the target's
 * place only once every byte has reached the disk. ReplaceLevelFile resolves the path and asks
 * DiskFile::Replacement for a new handle. It lets the caller's body fill a ZLevelWriter over that
 * handle, flushes and closes it, and then commits. Each failing step goes through Refuse, which
 * logs one line and returns false.
 */
#include "Zelkor/level/ZLevelFileIO.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/LastError.h"
#include "Platform/Win/WideString.h"

namespace {

// `earlierKept`: a file of that name was there before and stays as it was.
bool Refuse(const std::u16string& path, const std::string& why, bool earlierKept, std::u16string* refusal) {
    // Refuse always returns false, so callers can end with `return Refuse(...)` or `Commit() ||
    // Refuse(...)`. The reason reaches `refusal` even when there is no error log.
    if (refusal)
        *refusal = Win::Utf8ToUtf16(why);
    if (!Global || !Global->ErrorLog)
        return false;
    Global->ErrorLog->Print(u"%s \"%s\" not written: %s%s", LevelFileKind(path).c_str(), Win::ShownPath(path).c_str(),
                            Win::Utf8ToUtf16(why).c_str(), earlierKept ? u"; the previous one is kept" : u"");
    return false;
}

// Why the writer's output did not reach the disk, from the last failed write since the error was cleared.
std::string WriterFailure() {
    // ReplaceLevelFile clears the last error before writing. ERROR_SUCCESS here therefore means no
    // system call failed and the writer was failed by its own check without giving a reason.
    switch (GetLastError()) {
    case ERROR_SUCCESS:
        return "a part of it could not be made";
    case ERROR_DISK_FULL:
        return "the disk is full";
    case ERROR_ACCESS_DENIED:
        return "it may not be written";
    default:
        return "the disk did not take it whole";
    }
}

} // namespace

ZLevelFilePtr OpenLevelFile(const std::u16string& path) {
    std::string resolved;
    // A null pointer with the fclose deleter is returned here. unique_ptr never calls its deleter
    // on null, so nothing is closed.
    if (path.empty() || !Win::ResolvePath(std::u16string_view(path), resolved))
        return {nullptr, &std::fclose};
    ZLevelFilePtr file(DiskFile::OpenStream(resolved, "rb"), &std::fclose);
    const std::string kind = file ? std::string() : DiskFile::NonFileKind(resolved);
    // A missing file gives an empty kind and no log line; only something other than a file
    // standing in its place is reported.
    if (!kind.empty() && Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s \"%s\" is %s, not a file: it is not read; remove it or give it another name",
                                LevelFileKind(path).c_str(), Win::ShownPath(path).c_str(),
                                Win::Utf8ToUtf16(kind).c_str());
    return file;
}

bool ReplaceLevelFile(const std::u16string& path, const std::function<void(ZLevelWriter&)>& body, DiskFile::Links links,
                      std::u16string* refusal) {
    std::string target;
    if (path.empty() || !Win::ResolvePathForCreate(std::u16string_view(path), target))
        return Refuse(path, "its folder cannot be found", false, refusal);
    // Only a file is a previous one that stays: not a folder, a named pipe or (with links refused) a link.
    const bool earlier = DiskFile::Exists(target) && DiskFile::NonFileKind(target, links).empty();
    DiskFile::Replacement file(target, links);
    HANDLE handle = file.NewWriteHandle();
    if (handle == INVALID_HANDLE_VALUE)
        return Refuse(path, file.Refusal(), earlier, refusal);
    bool written = false;
    std::string failure;
    SetLastError(ERROR_SUCCESS);
    {
        // The writer lives in this block so that its destructor's last Flush runs before the
        // handle is closed below.
        ZLevelWriter out(handle);
        body(out);
        written = out.Flush();
        if (!written)
            failure = out.GetFailure().empty() ? WriterFailure() : Win::Utf16ToUtf8(out.GetFailure());
    }
    // CloseHandle stands first in the &&, so the handle is closed even when writing failed.
    written = CloseHandle(handle) && written;
    if (!written)
        return Refuse(path, failure.empty() ? "it could not be closed" : failure, earlier, refusal);
    return file.Commit() || Refuse(path, file.Refusal(), earlier, refusal);
}

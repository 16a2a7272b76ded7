#include "Zelkor/level/ZLevelFileIO.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

namespace {

bool Refuse(const std::u16string& path, const std::string& why) {
    if (!Global || !Global->ErrorLog)
        return false;
    if (why.empty())
        Global->ErrorLog->Print(u"%s \"%s\" could not be written; the previous one is kept",
                                LevelFileKind(path).c_str(), Win::ShownPath(path).c_str());
    else
        Global->ErrorLog->Print(u"%s \"%s\" not written: %s", LevelFileKind(path).c_str(), Win::ShownPath(path).c_str(),
                                Win::Utf8ToUtf16(why).c_str());
    return false;
}

} // namespace

ZLevelFilePtr OpenLevelFile(const std::u16string& path) {
    std::string resolved;
    if (path.empty() || !Win::ResolvePath(std::u16string_view(path), resolved))
        return {nullptr, &std::fclose};
    ZLevelFilePtr file(DiskFile::OpenStream(resolved, "rb"), &std::fclose);
    const std::string kind = file ? std::string() : DiskFile::NonFileKind(resolved);
    if (!kind.empty() && Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s \"%s\" is %s, not a file: it is not read; remove it or give it another name",
                                LevelFileKind(path).c_str(), Win::ShownPath(path).c_str(),
                                Win::Utf8ToUtf16(kind).c_str());
    return file;
}

bool ReplaceLevelFile(const std::u16string& path, const std::function<void(ZLevelWriter&)>& body) {
    std::string target;
    if (path.empty() || !Win::ResolvePathForCreate(std::u16string_view(path), target))
        return Refuse(path, {});
    DiskFile::Replacement file(target);
    HANDLE handle = file.NewWriteHandle();
    if (handle == INVALID_HANDLE_VALUE)
        return Refuse(path, file.Refusal());
    bool written = false;
    {
        ZLevelWriter out(handle);
        body(out);
        written = out.Flush();
    }
    written = CloseHandle(handle) && written;
    return (written && file.Commit()) || Refuse(path, {});
}

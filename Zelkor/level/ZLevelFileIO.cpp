#include "Zelkor/level/ZLevelFileIO.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include <filesystem>

namespace {

bool Refuse(const std::u16string& path) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"File \"%s\" could not be written; the previous one is kept",
                                Win::ShownPath(path).c_str());
    return false;
}

} // namespace

ZLevelFilePtr OpenLevelFile(const std::u16string& path) {
    std::string resolved;
    if (path.empty() || !Win::ResolvePath(std::u16string_view(path), resolved))
        return {nullptr, &std::fclose};
    return {std::fopen(resolved.c_str(), "rb"), &std::fclose};
}

bool ReplaceLevelFile(const std::u16string& path, const std::function<void(ZLevelWriter&)>& body) {
    std::string target;
    if (path.empty() || !Win::ResolvePathForCreate(std::u16string_view(path), target))
        return Refuse(path);
    DiskFile::RemoveStaleTemporaries(target);
    const std::string temporary = DiskFile::TemporaryNameFor(target);
    HANDLE file = CreateFileW(Win::Utf8ToUtf16(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Refuse(path);
    bool written = false;
    {
        ZLevelWriter out(file);
        body(out);
        written = out.Flush();
    }
    written = CloseHandle(file) && written;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Refuse(path);
    }
    return DiskFile::CommitReplacement(temporary, target) || Refuse(path);
}

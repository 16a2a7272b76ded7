#include "Zelkor/core/files/ZLog.h"

#include "Zelkor/core/files/ZFileSystem.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Time.h"
#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr const char16_t* kRule = u"#----------------------------------------------------------------------------#\n";

ZLog::RootSource rootSource = nullptr;

std::u16string Prefix() {
    if (rootSource)
        if (const char16_t* root = rootSource())
            return root;
    return ZLog::PrefixOfModule(Win::Utf8ToUtf16(Win::GetModulePath()));
}

std::u16string LocalTime(const char16_t* format, size_t bufferSize) {
    const struct tm now = Win::LocalTimeNow();
    std::u16string text(bufferSize, u'\0');
    text.resize(wcsftime(text.data(), bufferSize, format, &now));
    return text;
}

} // namespace

void ZLog::SetRootSource(RootSource source) {
    rootSource = source;
}

std::u16string ZLog::PrefixOfModule(const std::u16string& modulePath) {
    const std::u16string root = ZFileSystem::RootOfModule(modulePath);
    if (root != modulePath)
        return root;
    // Too few separators for two folders up: the executable's own folder, or the current one.
    const size_t cut = modulePath.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : modulePath.substr(0, cut + 1);
}

ZLog::ZLog(const char16_t* name, const char16_t* banner) : FileName{}, Stream(nullptr), TimeStamp(true) {
    Init(name, banner);
}

ZLog::~ZLog() {
    Kill();
}

bool ZLog::Init(const char16_t* name, const char16_t* banner) {
    const std::u16string given = name ? name : u"";
    const std::u16string path = given.starts_with(u'/') ? given : Prefix() + given;
    FileName[0] = 0;
    if (path.size() >= sizeof FileName / sizeof FileName[0])
        return false;
    path.copy(FileName, path.size());
    FileName[path.size()] = 0;
    if (!Open("w"))
        return false;
    Write(banner ? banner : u"");
    Write((LocalTime(u"InitTime: %m/%d/%Y at %H:%M:%S", 128) + u"\n").c_str());
    Write(kRule);
    Close();
    return true;
}

bool ZLog::Kill() {
    if (Open("a+")) {
        Write(kRule);
        Write((LocalTime(u"CloseTime: %m/%d/%Y at %H:%M:%S", 128) + u"\n\n").c_str());
        Close();
    }
    return true;
}

bool ZLog::Print(const char16_t* format, ...) {
    if (!format || !Open("a+"))
        return false;
    std::u16string line;
    if (TimeStamp)
        line = Win::FormatWide(u"%s\t", LocalTime(u"%H:%M:%S", 32).c_str());
    va_list args;
    va_start(args, format);
    line += Win::FormatWideV(format, args);
    va_end(args);
    line += u'\n';
    Write(line.c_str());
    Close();
    return true;
}

bool ZLog::Open(const char* mode) {
    std::string path;
    if (FileName[0] == 0 || !Win::ResolvePathForCreate(std::u16string_view(FileName), path))
        return false;
    // The log is the game's own file: a link in its place (one planted to have the log write over a file elsewhere,
    // one that leads nowhere or round in a loop) is never followed, and a named pipe or a folder never waited on.
    Stream = DiskFile::OpenStream(path, mode, DiskFile::Links::Refuse);
    if (const std::string kind = Stream ? std::string() : DiskFile::NonFileKind(path, DiskFile::Links::Refuse);
        !kind.empty() && !RefusalSaid) {
        RefusalSaid = true;
        std::fprintf(stderr, "Log %s is %s, not a file: nothing is logged to it; remove it\n", path.c_str(),
                     kind.c_str());
    }
    return Stream != nullptr;
}

void ZLog::Write(const char16_t* text) {
    const std::string bytes = Win::Utf16ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), Stream);
}

void ZLog::Close() {
    std::fclose(Stream);
    Stream = nullptr;
}

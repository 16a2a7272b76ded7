#include "Zelkor/core/files/ZFileWalk.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/PathResolver.h"

const char16_t* ZFileWalk::First(const std::vector<std::unique_ptr<ZTPath>>& paths, ZTFILESYSPATH kind) {
    Close();
    Kind = kind;
    PathIndex = 0;
    return Next(paths);
}

void ZFileWalk::Close() {
    while (!Levels.empty())
        PopFolder();
    Archive.CloseArchive();
    InArchive = false;
    PathOpen = false;
}

bool ZFileWalk::StartPath(const ZTPath& path) {
    if (path.Archive) {
        std::string disk;
        if (!Win::ResolvePath(path.Path, disk))
            return false;
        Archive.SetArchiveName(disk.c_str());
        InArchive = Archive.OpenArchive();
        ArchiveHasEntry = InArchive && Archive.GoToFirstEntry();
        return InArchive;
    }
    Folder = path.Path;
    PushFolder(u"");
    return true;
}

void ZFileWalk::PushFolder(const std::u16string& relative) {
    Level level;
    level.Relative = relative;
    level.Find = FindFirstFileW((Folder + relative + u"*.*").c_str(), &level.Entry);
    level.HasEntry = level.Find != INVALID_HANDLE_VALUE;
    Levels.push_back(level);
}

void ZFileWalk::PopFolder() {
    if (Levels.back().Find != INVALID_HANDLE_VALUE)
        FindClose(Levels.back().Find);
    Levels.pop_back();
}

const char16_t* ZFileWalk::Next(const std::vector<std::unique_ptr<ZTPath>>& paths) {
    for (;;) {
        if (!PathOpen) {
            while (PathIndex < int(paths.size()) && paths[size_t(PathIndex)]->Kind != Kind)
                ++PathIndex;
            if (PathIndex >= int(paths.size()))
                return nullptr;
            PathOpen = StartPath(*paths[size_t(PathIndex++)]);
            continue;
        }
        if (InArchive) {
            if (ArchiveHasEntry) {
                LastName = Win::AnsiToUtf16(Archive.CurrentEntryName());
                ArchiveHasEntry = Archive.GoToNextEntry();
                return LastName.c_str();
            }
            Close();
            continue;
        }
        if (Levels.empty()) {
            PathOpen = false;
            continue;
        }
        Level& level = Levels.back();
        if (!level.HasEntry) {
            PopFolder();
            continue;
        }
        WIN32_FIND_DATAW entry = level.Entry;
        level.HasEntry = FindNextFileW(level.Find, &level.Entry);
        std::u16string name = level.Relative + entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            LastName = name;
            return LastName.c_str();
        }
        // Folders whose name begins with "." (".", "..", hidden ones) are not entered.
        if (entry.cFileName[0] != u'.' && Levels.size() < MaxDepth)
            PushFolder(name + u"\\");
    }
}

// The walk over every file of the search paths of one kind: an archive's entries in archive order, a
// folder's files depth first (names relative to the search path), path after path in search order.
#pragma once

#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/files/ZZipArchive.h"

#include "Platform/Win/Files/FileSearch.h"

#include <memory>
#include <string>
#include <vector>

class ZFileWalk {
public:
    ZFileWalk() = default;
    ~ZFileWalk() { Close(); }
    ZFileWalk(const ZFileWalk&) = delete;
    ZFileWalk& operator=(const ZFileWalk&) = delete;

    const char16_t* First(const std::vector<std::unique_ptr<ZTPath>>& paths, ZTFILESYSPATH kind);
    // The next name, or null when every path of the kind was visited.
    const char16_t* Next(const std::vector<std::unique_ptr<ZTPath>>& paths);
    void Close();

private:
    // One open folder listing: its path relative to the search path and the entry not yet taken.
    struct Level {
        std::u16string Relative;
        HANDLE Find = INVALID_HANDLE_VALUE;
        WIN32_FIND_DATAW Entry;
        bool HasEntry = false;
    };
    static constexpr size_t MaxDepth = 64;

    bool StartPath(const ZTPath& path);
    void PushFolder(const std::u16string& relative);
    void PopFolder();

    ZTFILESYSPATH Kind = ZFSP_CURRENT;
    int PathIndex = 0;
    bool PathOpen = false;
    std::u16string Folder;
    std::vector<Level> Levels;
    ZZipArchive Archive;
    bool InArchive = false;
    bool ArchiveHasEntry = false;
    std::u16string LastName;
};

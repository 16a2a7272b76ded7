/*
 * Emulates the Windows folder search. FindFirstFileW reads the whole folder at once, keeps the
 * names that match the pattern, sorts them and stats each one into a WIN32_FIND_DATAW. It stores
 * that list in a FileSearch under a new handle. FindNextFileW then hands out the rest one by one,
 * so files added or removed after the first call are never seen.
 */
#include "Platform/Win/Files/FileSearch.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FileSearch : public Win::KernelObject {
public:
    explicit FileSearch(std::vector<WIN32_FIND_DATAW> entries) : entries(std::move(entries)) {}
    bool IsSignalled() override { return false; }

    // The mutex keeps two threads sharing one handle from getting the same entry or skipping one.
    bool Next(WIN32_FIND_DATAW* data) {
        std::lock_guard lock(mutex);
        if (position >= entries.size())
            return false;
        *data = entries[position++];
        return true;
    }

private:
    std::mutex mutex;
    std::vector<WIN32_FIND_DATAW> entries;
    size_t position = 0;
};

// Windows file times count 100 ns steps from 1601-01-01.
FILETIME ToFileTime(const timespec& t) {
    // 11644473600 is the number of seconds from 1601 to 1970. For t = 0 this gives
    // 116444736000000000 ticks, split into low and high 32-bit halves.
    const uint64_t ticks =
        (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10'000'000ull + static_cast<uint64_t>(t.tv_nsec) / 100u;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

bool Describe(const std::string& folder, const std::u16string& name, WIN32_FIND_DATAW& data) {
    // Names of MAX_PATH characters or more are left out, as are entries that vanish or cannot be
    // stat'ed.
    if (name.size() >= MAX_PATH)
        return false;
    struct stat info;
    // stat follows links, so a link is reported as what it leads to.
    if (stat((folder + "/" + Win::Utf16ToUtf8(name)).c_str(), &info) != 0)
        return false;
    data = {};
    data.dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data.ftCreationTime = ToFileTime(info.st_mtim);
    data.ftLastAccessTime = ToFileTime(info.st_atim);
    data.ftLastWriteTime = ToFileTime(info.st_mtim);
    const auto size = S_ISDIR(info.st_mode) ? 0ull : static_cast<unsigned long long>(info.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    // The entry was zeroed above, so the character after the name stays zero and ends the string.
    name.copy(data.cFileName, name.size());
    return true;
}

// On a mismatch after a '*', the star takes one more name character and matching resumes just past
// it. For "*.sav" against "a.b.sav", ".b" fails at 'b', so the star grows until ".sav" lines up
// with the end. Characters are compared case-folded, and '?' matches any single character.
bool MatchFrom(std::u16string_view pattern, std::u16string_view name) {
    size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || Win::FoldCase(pattern[p]) == Win::FoldCase(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++, starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1, n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

namespace Win {

bool MatchWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (MatchFrom(pattern, name))
        return true;
    // A pattern ending in ".*" also matches names with no dot: "*.*" matches "README" because the
    // rest of the pattern, "*", matches the name.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
           name.find(u'.') == std::u16string_view::npos && MatchFrom(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace Win

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view full(pattern);
    const size_t cut = full.find_last_of(u"\\/");
    const std::u16string_view folderPart = cut == std::u16string_view::npos ? u"." : full.substr(0, cut + 1);
    const std::u16string_view namePattern = cut == std::u16string_view::npos ? full : full.substr(cut + 1);
    std::string folder;
    DIR* dir = Win::ResolvePath(folderPart, folder) ? opendir(folder.c_str()) : nullptr;
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::u16string> names;
    while (const dirent* entry = readdir(dir)) {
        std::u16string name = Win::Utf8ToUtf16(entry->d_name);
        if (Win::MatchWildcard(namePattern, name))
            names.push_back(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
        const std::u16string foldedA = Win::FoldCase(a), foldedB = Win::FoldCase(b);
        // Names that are equal once case-folded are ordered by their raw characters, so the result
        // does not depend on readdir's order.
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
    std::vector<WIN32_FIND_DATAW> entries;
    for (const auto& name : names) {
        WIN32_FIND_DATAW entry;
        if (Describe(folder, name, entry))
            entries.push_back(entry);
    }
    // A folder with no matching names gives FILE_NOT_FOUND rather than an empty search handle.
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FileSearch>(std::move(entries));
    // The first entry is handed out here, so FindNextFileW starts at the second.
    search->Next(data);
    return Win::AddHandle(search);
}

BOOL FindNextFileW(HANDLE handle, WIN32_FIND_DATAW* data) {
    const auto search = Win::FindHandleOf<FileSearch>(handle);
    if (!search || !data) {
        // A null output buffer on a valid search is an invalid parameter; a handle that is not a
        // search is an invalid handle.
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->Next(data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!Win::FindHandleOf<FileSearch>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}

#include "Platform/Win/Files/PathResolver.h"

#include "Platform/Win/WideString.h"

#include <dirent.h>
#include <cerrno>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Win {

namespace {

struct Listing {
    timespec modified{};
    ino_t inode = 0;
    dev_t device = 0;
    // Set when the folder changed so shortly before it was read that a later change could keep the same time.
    bool racy = false;
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> smallestByFolded;
};

std::mutex cacheMutex;
std::unordered_map<std::string, Listing> cache;

// A file's resolution, valid while the folder holding it is the one seen then.
struct ResolvedFile {
    std::string resolved;
    std::string folder;
    ino_t inode = 0;
    dev_t device = 0;
    timespec modified{};
};

std::mutex resolvedMutex;
std::unordered_map<std::string, ResolvedFile> resolvedFiles;

// Folder times come from a coarse clock: a change within this span of a read may not move them.
constexpr long long kRacyNanoseconds = 100'000'000;

long long Nanoseconds(const timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

bool SameFolder(ino_t inode, dev_t device, const timespec& modified, const struct stat& info) {
    return S_ISDIR(info.st_mode) && inode == info.st_ino && device == info.st_dev &&
           modified.tv_sec == info.st_mtim.tv_sec && modified.tv_nsec == info.st_mtim.tv_nsec;
}

bool SameStamp(const Listing& listing, const struct stat& info) {
    return !listing.racy && SameFolder(listing.inode, listing.device, listing.modified, info);
}

// True when the folder changed so shortly before now that a later change could keep its time.
bool RecentlyChanged(const struct stat& info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(info.st_mtim) >= Nanoseconds(now) - kRacyNanoseconds;
}

// The current listing of an absolute folder path, or null when it is no readable folder. Caller holds the lock.
const Listing* GetListing(const std::string& folder) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        cache.erase(folder);
        return nullptr;
    }
    auto found = cache.find(folder);
    if (found != cache.end() && SameStamp(found->second, info))
        return &found->second;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        cache.erase(folder);
        return nullptr;
    }
    Listing listing;
    listing.racy = RecentlyChanged(info);
    listing.modified = info.st_mtim;
    listing.inode = info.st_ino;
    listing.device = info.st_dev;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [slot, added] = listing.smallestByFolded.try_emplace(FoldCaseUtf8(name), name);
        if (!added && name < slot->second)
            slot->second = name;
        listing.names.insert(name);
    }
    closedir(dir);
    return &(cache[folder] = std::move(listing));
}

const std::string* FindEntry(const Listing& listing, const std::string& name) {
    if (auto exact = listing.names.find(name); exact != listing.names.end())
        return &*exact;
    auto folded = listing.smallestByFolded.find(FoldCaseUtf8(name));
    return folded == listing.smallestByFolded.end() ? nullptr : &folded->second;
}

std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty() && part != ".")
        parts.push_back(part);
    return parts;
}

void Append(std::string& path, const std::string& component) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += component;
}

bool Resolve(std::string_view path, std::string& resolved, bool forCreate) {
    resolved.clear();
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return false;
    const bool absolute = path.front() == '/' || path.front() == '\\';
    const std::vector<std::string> parts = SplitComponents(path);
    if (absolute)
        resolved.push_back('/');
    if (parts.empty()) {
        if (!absolute)
            resolved.push_back('.');
        return true;
    }
    // Listings are cached under absolute folder names, so a change of the current folder finds no stale entry.
    const std::string base = absolute ? "" : CurrentFolder();
    std::lock_guard lock(cacheMutex);
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i] == "..") {
            Append(resolved, parts[i]);
            continue;
        }
        std::string folder = base;
        Append(folder, resolved);
        const Listing* listing = GetListing(folder.empty() ? "/" : folder);
        const std::string* entry = listing ? FindEntry(*listing, parts[i]) : nullptr;
        if (!entry) {
            for (size_t j = i; j < parts.size(); ++j)
                Append(resolved, parts[j]);
            return last && forCreate && listing;
        }
        Append(resolved, *entry);
    }
    return true;
}

} // namespace

std::string CurrentFolder() {
    std::string folder(256, '\0');
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return ".";
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

bool ResolvePath(std::string_view path, std::string& resolvedUtf8) {
    return Resolve(path, resolvedUtf8, false);
}

bool ResolvePath(std::u16string_view path, std::string& resolvedUtf8) {
    return Resolve(Utf16ToUtf8(path), resolvedUtf8, false);
}

bool ResolveFilePath(std::string_view path, std::string& resolvedUtf8) {
    const std::string key(path);
    {
        std::lock_guard lock(resolvedMutex);
        auto found = resolvedFiles.find(key);
        if (found != resolvedFiles.end()) {
            struct stat info;
            const ResolvedFile& file = found->second;
            if (stat(file.folder.c_str(), &info) == 0 && SameFolder(file.inode, file.device, file.modified, info)) {
                resolvedUtf8 = file.resolved;
                return true;
            }
            resolvedFiles.erase(found);
        }
    }
    if (!Resolve(path, resolvedUtf8, false))
        return false;
    ResolvedFile file;
    file.resolved = resolvedUtf8;
    const size_t slash = resolvedUtf8.rfind('/');
    file.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : resolvedUtf8.substr(0, slash);
    struct stat info;
    if (stat(file.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || RecentlyChanged(info))
        return true;
    file.inode = info.st_ino;
    file.device = info.st_dev;
    file.modified = info.st_mtim;
    std::lock_guard lock(resolvedMutex);
    resolvedFiles[key] = std::move(file);
    return true;
}

bool ResolveFilePath(std::u16string_view path, std::string& resolvedUtf8) {
    return ResolveFilePath(Utf16ToUtf8(path), resolvedUtf8);
}

bool ResolvePathForCreate(std::string_view path, std::string& resolvedUtf8) {
    return Resolve(path, resolvedUtf8, true);
}

bool ResolvePathForCreate(std::u16string_view path, std::string& resolvedUtf8) {
    return Resolve(Utf16ToUtf8(path), resolvedUtf8, true);
}

void InvalidatePathCache() {
    {
        std::lock_guard lock(cacheMutex);
        cache.clear();
    }
    std::lock_guard lock(resolvedMutex);
    resolvedFiles.clear();
}

namespace {

// The path with every link followed; empty when it names nothing.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string result = real ? real : "";
    std::free(real);
    return result;
}

} // namespace

bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    std::string resolvedPath, resolvedFolder;
    if (!ResolvePath(path, resolvedPath) || !ResolvePath(folder, resolvedFolder))
        return false;
    const std::string inner = RealPath(resolvedPath);
    std::string outer = RealPath(resolvedFolder);
    if (inner.empty() || outer.empty())
        return false;
    if (outer.back() != '/')
        outer += '/';
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

bool EntryLiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    std::string resolvedPath, resolvedFolder;
    if (!ResolvePath(path, resolvedPath) || !ResolvePath(folder, resolvedFolder))
        return false;
    const size_t slash = resolvedPath.rfind('/');
    const std::string entry = slash == std::string::npos ? resolvedPath : resolvedPath.substr(slash + 1);
    if (entry == ".." || entry == ".")
        return false;
    const std::string holder = slash == std::string::npos ? "." : slash == 0 ? "/" : resolvedPath.substr(0, slash);
    const std::string realHolder = RealPath(holder);
    return !realHolder.empty() &&
           (realHolder == RealPath(resolvedFolder) || LiesInsideFolder(Utf8ToUtf16(holder), folder));
}

bool IsSafeDataName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return false;
    if (name.front() == '/' || name.front() == '\\')
        return false;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.size() >= 2 && isLetter(name[0]) && name[1] == ':')
        return false;
    for (const std::string& part : SplitComponents(name))
        if (part == "..")
            return false;
    return true;
}

bool IsSafeDataName(std::u16string_view name) {
    return IsSafeDataName(Utf16ToUtf8(name));
}

} // namespace Win

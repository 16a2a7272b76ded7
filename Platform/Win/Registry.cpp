#include "Platform/Win/Registry.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/Files/UserDataFolder.h"
#include "Platform/Win/RegistryLock.h"
#include "Platform/Win/WideString.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct Value {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Key {
    std::u16string name;
    std::map<std::u16string, Value> values; // by folded name
};

// An open key: the folded full path of the key.
struct OpenKey {
    std::u16string path;
};

// Version 2 ends with an end line that counts the lines before it, so a file cut anywhere is seen as damaged;
// version 1 files, which had none, are still read.
constexpr const char* kHeader = "VardaneRegistry 2";
constexpr const char* kOldHeader = "VardaneRegistry 1";
constexpr std::uintmax_t kLargestFile = 16u << 20;
// Copies of damaged files are numbered after the first, so that no damage writes over an earlier one.
constexpr int kMostDamagedCopies = 1000;
// How long a call waits for the lock while another process holds it (a copy of the game that is stopped or hangs
// holds it for ever).
constexpr std::chrono::milliseconds kLockWait{5000};

// Which version of the file the memory holds: a change rewrites the file under a new inode.
struct FileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileSignature& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Guards the memory; the store's lock guards its file between the program's copies.
std::recursive_mutex storeMutex;
std::optional<std::string> testFolder;
bool loaded = false;
FileSignature loadedFrom;
// What taking the store's lock came to for the outermost holder; `lockDepth` counts the nested holders.
Win::StoreLock::Outcome lockOutcome = Win::StoreLock::Outcome::Held;
int lockDepth = 0;
std::chrono::milliseconds lockWait = kLockWait;
// The loaded file has the first layout, which has no end line.
bool loadedFirstVersion = false;
// Changes made inside a transaction, written when it ends.
bool unsaved = false;
// The copy that a damaged store file was kept as when it was loaded, and why it was; empty otherwise.
std::string setAside;
std::string setAsideReason;
// Set while the memory was loaded from a damaged store that could not be kept: it is never written over. Why, as
// words that follow the store's name.
std::string unkeptDamage;
// Why the last write did not reach the file, as words for messages; empty after a write that did.
std::string writeRefusal;
// Run between writing the store's temporary and renaming it into place.
std::function<void()> beforeRename;
std::map<std::u16string, Key> keys; // by folded full path
std::unordered_set<OpenKey*> openKeys;

const char16_t* RootName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT)
        return u"HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER)
        return u"HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE)
        return u"HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS)
        return u"HKEY_USERS";
    return nullptr;
}

std::string Folder() {
    if (testFolder)
        return *testFolder;
    return Win::GetUserConfigFolder();
}

std::string StorePath() {
    return Folder() + "/registry";
}

// Parses the store file; nothing when it is damaged. `firstVersion` tells whether it has the first layout.
std::optional<std::map<std::u16string, Key>> Parse(std::istream& in, bool& firstVersion) {
    std::map<std::u16string, Key> parsed;
    std::string line;
    if (!std::getline(in, line) || (line != kHeader && line != kOldHeader))
        return std::nullopt;
    const bool endMarked = line == kHeader;
    firstVersion = !endMarked;
    bool ended = false;
    size_t lines = 0;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (ended)
            return std::nullopt;
        std::istringstream words(line);
        std::string kind, name, data, rest;
        DWORD type = 0;
        words >> kind >> name;
        if (endMarked && kind == "E") {
            if (name != std::to_string(lines) || (words >> rest) || in.eof())
                return std::nullopt;
            ended = true;
            continue;
        }
        ++lines;
        const auto decodedName = Win::FromMarkedHex(name);
        if (!decodedName)
            return std::nullopt;
        const std::u16string wideName = Win::Utf8ToUtf16(*decodedName);
        if (kind == "K" && !(words >> rest)) {
            current = &parsed[Win::FoldCase(wideName)];
            current->name = wideName;
        } else if (kind == "V" && current && (words >> type >> data) && !(words >> rest)) {
            const auto bytes = Win::FromMarkedHex(data);
            if (!bytes)
                return std::nullopt;
            current->values[Win::FoldCase(wideName)] =
                Value{wideName, type, std::vector<BYTE>(bytes->begin(), bytes->end())};
        } else {
            return std::nullopt;
        }
    }
    if (endMarked && !ended)
        return std::nullopt;
    return parsed;
}

FileSignature SignatureOf(const std::string& path) {
    FileSignature signature;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return signature;
    signature.exists = true;
    signature.device = status.st_dev;
    signature.inode = status.st_ino;
    signature.size = status.st_size;
    signature.modified = status.st_mtim;
    return signature;
}

// The first of "registry.damaged", "registry.damaged.2", ... that names no file; empty when all are taken.
std::string FreeDamagedName(const std::string& path) {
    for (int number = 1; number <= kMostDamagedCopies; ++number) {
        std::string name = path + ".damaged";
        if (number > 1)
            name.append(".").append(std::to_string(number));
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 && errno == ENOENT)
            return name;
    }
    return {};
}

// Why no copy of a damaged store was kept: every name for one is taken.
std::string EveryDamagedNameTaken(const std::string& path) {
    return "no name is free to keep it under (" + path + ".damaged to " + path + ".damaged." +
           std::to_string(kMostDamagedCopies) + " are taken)";
}

// Reads the file again when another copy of the program (or this one) wrote it since the memory was loaded.
void Load() {
    const std::string path = StorePath();
    const FileSignature signature = SignatureOf(path);
    if (loaded && signature == loadedFrom)
        return;
    loaded = true;
    loadedFrom = signature;
    keys.clear();
    loadedFirstVersion = false;
    unkeptDamage.clear();
    if (!signature.exists)
        return;
    // Only a regular file is read: a named pipe in its place would keep the read waiting for ever.
    const std::string kind = DiskFile::NonFileKind(path);
    const DiskFile::Reader file(path);
    const bool tooLarge = file.IsOpen() && file.Size() > kLargestFile;
    std::string bytes(file.IsOpen() && !tooLarge ? file.Size() : 0, '\0');
    std::optional<std::map<std::u16string, Key>> parsed;
    bool firstVersion = false;
    if (file.IsOpen() && !tooLarge && file.ReadAt(0, bytes.data(), bytes.size())) {
        std::istringstream in(bytes);
        parsed = Parse(in, firstVersion);
    }
    if (parsed) {
        keys = std::move(*parsed);
        loadedFirstVersion = firstVersion;
        return;
    }
    // A store that cannot be read is set aside as a damaged one is, and said to be what it is.
    const std::string fault = !kind.empty() ? "is " + kind + ", not a file"
                              : tooLarge    ? "is larger (" + std::to_string(file.Size()) + " bytes) than the " +
                                               std::to_string(kLargestFile >> 20) + " MiB a store is read up to"
                              : file.IsOpen() ? "is damaged"
                                              : "cannot be read";
    const std::string keptAs = FreeDamagedName(path);
    if (keptAs.empty() || std::rename(path.c_str(), keptAs.c_str()) != 0) {
        // A store that could not be kept is never replaced: it may be the only copy of what it holds.
        unkeptDamage = fault + ", and " +
                       (keptAs.empty() ? EveryDamagedNameTaken(path)
                                       : "it could not be renamed to " + keptAs + " (" + std::strerror(errno) + ")");
        std::fprintf(stderr,
                     "Registry: %s %s; starting with an empty store that is not written, so that the file stays as "
                     "it is\n",
                     path.c_str(), unkeptDamage.c_str());
        return;
    }
    loadedFrom = SignatureOf(path);
    setAside = keptAs;
    setAsideReason = fault;
    std::fprintf(stderr, "Registry: %s %s; kept as %s, starting with an empty store\n", path.c_str(), fault.c_str(),
                 keptAs.c_str());
}

// Writes the memory to the file: ERROR_SUCCESS, or why it was not written (the memory keeps the change).
LONG Save() {
    const std::string path = StorePath();
    writeRefusal.clear();
    const auto refuse = [&](LONG result, std::string why) {
        writeRefusal = std::move(why);
        std::fprintf(stderr, "Registry: %s not written: %s\n", path.c_str(), writeRefusal.c_str());
        return result;
    };
    // Another copy holds the lock and may be about to rename its own write over this one, which would be lost; a
    // store written without any lock could be lost the same way.
    if (lockOutcome == Win::StoreLock::Outcome::Refused)
        return refuse(Win::StoreLock::RefusedByHolder() ? ERROR_LOCK_VIOLATION : ERROR_NOT_LOCKED,
                      Win::StoreLock::Refusal());
    if (!unkeptDamage.empty())
        return refuse(ERROR_FILE_CORRUPT, "it " + unkeptDamage);
    std::ostringstream out;
    out << kHeader << '\n';
    size_t lines = 0;
    for (const auto& [folded, key] : keys) {
        out << "K " << Win::ToMarkedHex(Win::Utf16ToUtf8(key.name)) << '\n';
        ++lines;
        for (const auto& [foldedName, value] : key.values) {
            out << "V " << Win::ToMarkedHex(Win::Utf16ToUtf8(value.name)) << ' ' << value.type << ' '
                << Win::ToMarkedHex(std::string(value.data.begin(), value.data.end())) << '\n';
            ++lines;
        }
    }
    out << "E " << lines << '\n';
    const std::string text = out.str();
    // A store the reader would refuse is never written.
    if (text.size() > kLargestFile)
        return refuse(ERROR_FILE_TOO_LARGE, "it would be larger (" + std::to_string(text.size()) + " bytes) than the " +
                                                std::to_string(kLargestFile >> 20) + " MiB a store is read up to");
    // Written beside the file the store's name leads to and renamed over it.
    DiskFile::Replacement file(path);
    bool written = file.Write(text.data(), text.size());
    if (written && beforeRename)
        beforeRename();
    written = written && file.Commit();
    if (!written) {
        const int error = file.ErrorNumber();
        return refuse(error == ENOSPC || error == EDQUOT   ? ERROR_DISK_FULL
                      : DiskFile::NeedsRoomOrRights(error) ? ERROR_ACCESS_DENIED
                                                           : ERROR_WRITE_FAULT,
                      file.Refusal().empty() ? "it could not be written" : file.Refusal());
    }
    loadedFrom = SignatureOf(path);
    loadedFirstVersion = false;
    return ERROR_SUCCESS;
}

// Holds the memory and the store's lock file, and brings the memory up to the file's state on the first hold: from
// reading the file to writing it back, no other copy of the program writes it between.
class StoreAccess {
public:
    StoreAccess() : guard(storeMutex) {
        if (lockDepth++ == 0) {
            const std::string folder = Folder();
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            // Without the lock (a holder that never lets go) the store still reads.
            lockOutcome = Win::StoreLock::Take(folder, lockWait);
            Load();
        }
    }
    ~StoreAccess() {
        if (--lockDepth == 0) {
            if (unsaved)
                (void)Save();
            unsaved = false;
            Win::StoreLock::Release();
        }
    }
    StoreAccess(const StoreAccess&) = delete;
    StoreAccess& operator=(const StoreAccess&) = delete;

    // Writes the change now, or when the transaction around it ends (ERROR_SUCCESS then); why it was not written.
    [[nodiscard]] LONG Commit() {
        if (lockDepth > 1) {
            unsaved = true;
            return ERROR_SUCCESS;
        }
        return Save();
    }
    // Writes the changes made inside the outermost transaction now.
    [[nodiscard]] LONG CommitTransaction() {
        if (lockDepth > 1 || !unsaved)
            return ERROR_SUCCESS;
        unsaved = false;
        return Save();
    }

private:
    std::lock_guard<std::recursive_mutex> guard;
};

// The folded full path of `key` (a root or an open key), or nothing when the handle is unknown.
std::optional<std::u16string> PathOf(HKEY key) {
    if (const char16_t* root = RootName(key))
        return Win::FoldCase(root);
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (openKeys.count(open))
        return open->path;
    return std::nullopt;
}

// Splits a sub-key at backslashes, skipping empty parts.
std::vector<std::u16string> SplitSubKey(const char16_t* subKey) {
    std::vector<std::u16string> parts;
    std::u16string part;
    for (const char16_t* p = subKey ? subKey : u""; *p; ++p) {
        if (*p == u'\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool IsRootPath(const std::u16string& path) {
    return path.find(u'\\') == std::u16string::npos;
}

HKEY NewHandle(const std::u16string& path) {
    auto* open = new OpenKey{path};
    openKeys.insert(open);
    return reinterpret_cast<HKEY>(open);
}

LONG OpenOrCreate(HKEY key, const char16_t* subKey, PHKEY result, bool create, DWORD* disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    StoreAccess access;
    auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    const auto existing = keys.find(*path);
    std::u16string display = RootName(key) ? RootName(key) : existing != keys.end() ? existing->second.name : *path;
    bool createdAny = false;
    for (const auto& part : SplitSubKey(subKey)) {
        *path += u'\\';
        *path += Win::FoldCase(part);
        display += u'\\';
        display += part;
        if (const auto found = keys.find(*path); found != keys.end()) {
            display = found->second.name;
            continue;
        }
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        keys[*path].name = display;
        createdAny = true;
    }
    if (disposition)
        *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(*path);
    return createdAny ? access.Commit() : ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    return OpenOrCreate(key, subKey, result, false, nullptr);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     DWORD* disposition) {
    return OpenOrCreate(key, subKey, result, true, disposition);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    StoreAccess access;
    const auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const auto found = keys.find(*path);
    if (found == keys.end())
        return ERROR_FILE_NOT_FOUND;
    const auto value = found->second.values.find(Win::FoldCase(valueName ? valueName : u""));
    if (value == found->second.values.end())
        return ERROR_FILE_NOT_FOUND;
    const auto size = static_cast<DWORD>(value->second.data.size());
    if (type)
        *type = value->second.type;
    if (!dataSize)
        return ERROR_SUCCESS;
    const DWORD room = *dataSize;
    *dataSize = size;
    if (!data)
        return ERROR_SUCCESS;
    if (room < size)
        return ERROR_MORE_DATA;
    std::copy(value->second.data.begin(), value->second.data.end(), data);
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if ((type != REG_DWORD && type != REG_SZ && type != REG_BINARY) || (!data && dataSize > 0))
        return ERROR_INVALID_PARAMETER;
    StoreAccess access;
    const auto path = PathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (IsRootPath(*path))
        return ERROR_INVALID_PARAMETER;
    const auto found = keys.find(*path);
    if (found == keys.end())
        return ERROR_FILE_NOT_FOUND;
    const std::u16string name = valueName ? valueName : u"";
    found->second.values[Win::FoldCase(name)] = Value{name, type, std::vector<BYTE>(data, data + dataSize)};
    return access.Commit();
}

LONG RegCloseKey(HKEY key) {
    if (RootName(key))
        return ERROR_SUCCESS;
    std::lock_guard lock(storeMutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!openKeys.erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

namespace Win {

struct RegistryTransaction::Access {
    StoreAccess held;
};

RegistryTransaction::RegistryTransaction() : access(std::make_unique<Access>()) {}

RegistryTransaction::~RegistryTransaction() = default;

LONG RegistryTransaction::Commit() {
    return access->held.CommitTransaction();
}

std::string RegistryFilePath() {
    std::lock_guard lock(storeMutex);
    return StorePath();
}

std::string RegistrySetAsideFile() {
    StoreAccess access;
    return setAside;
}

std::string RegistrySetAsideReason() {
    StoreAccess access;
    return setAsideReason;
}

std::string RegistryUnkeptDamage() {
    StoreAccess access;
    return unkeptDamage;
}

std::string RegistryWriteRefusal() {
    std::lock_guard lock(storeMutex);
    return writeRefusal;
}

std::string TakeRegistryLockNotice() {
    std::lock_guard lock(storeMutex);
    return Win::StoreLock::TakeNotice();
}

bool RegistryFileHasFirstLayout() {
    StoreAccess access;
    return loadedFirstVersion;
}

std::string SetRegistryFileAside(std::string& why) {
    StoreAccess access;
    const std::string path = StorePath();
    const std::string keptAs = FreeDamagedName(path);
    if (keptAs.empty()) {
        why = EveryDamagedNameTaken(path);
        return {};
    }
    std::error_code error;
    if (!std::filesystem::copy_file(path, keptAs, error)) {
        why = "it could not be copied to " + keptAs + " (" + error.message() + ")";
        return {};
    }
    return keptAs;
}

void SetRegistryFolderForTests(const std::string& folder) {
    std::lock_guard lock(storeMutex);
    testFolder = folder;
    loaded = false;
    setAside.clear();
    setAsideReason.clear();
    unkeptDamage.clear();
    writeRefusal.clear();
    Win::StoreLock::Reset();
}

void SetRegistryBeforeRenameForTests(std::function<void()> hook) {
    std::lock_guard lock(storeMutex);
    beforeRename = std::move(hook);
}

std::chrono::milliseconds SetRegistryLockWaitForTests(std::chrono::milliseconds wait) {
    std::lock_guard lock(storeMutex);
    return std::exchange(lockWait, wait);
}

int SetRegistryLockFileRefusalForTests(int error) {
    std::lock_guard lock(storeMutex);
    return Win::StoreLock::SetLockFileRefusalForTests(error);
}

} // namespace Win

#include "Platform/Win/Registry.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/UserDataFolder.h"
#include "Platform/Win/WideString.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>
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

constexpr const char* kHeader = "VardaneRegistry 1";
constexpr std::uintmax_t kLargestFile = 16u << 20;

std::mutex storeMutex;
std::optional<std::string> testFolder;
bool loaded = false;
// The copy that a damaged store file was kept as when it was loaded; empty otherwise.
std::string setAside;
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

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "x";
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::optional<std::string> Unhex(const std::string& text) {
    if (text.empty() || text[0] != 'x' || text.size() % 2 == 0)
        return std::nullopt;
    const auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (size_t i = 1; i < text.size(); i += 2) {
        const int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// Parses the store file; nothing when it is damaged.
std::optional<std::map<std::u16string, Key>> Parse(std::istream& in) {
    std::map<std::u16string, Key> parsed;
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return std::nullopt;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, data, rest;
        DWORD type = 0;
        words >> kind >> name;
        const auto decodedName = Unhex(name);
        if (!decodedName)
            return std::nullopt;
        const std::u16string wideName = Win::Utf8ToUtf16(*decodedName);
        if (kind == "K" && !(words >> rest)) {
            current = &parsed[Win::FoldCase(wideName)];
            current->name = wideName;
        } else if (kind == "V" && current && (words >> type >> data) && !(words >> rest)) {
            const auto bytes = Unhex(data);
            if (!bytes)
                return std::nullopt;
            current->values[Win::FoldCase(wideName)] =
                Value{wideName, type, std::vector<BYTE>(bytes->begin(), bytes->end())};
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

void Load() {
    if (loaded)
        return;
    loaded = true;
    keys.clear();
    setAside.clear();
    const std::string path = StorePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    std::ifstream in(path, std::ios::binary);
    std::optional<std::map<std::u16string, Key>> parsed;
    if (in && std::filesystem::file_size(path, error) <= kLargestFile && !error)
        parsed = Parse(in);
    if (parsed) {
        keys = std::move(*parsed);
        return;
    }
    std::filesystem::rename(path, path + ".damaged", error);
    setAside = path + ".damaged";
    std::fprintf(stderr, "Registry: %s is damaged; kept as registry.damaged, starting with an empty store\n",
                 path.c_str());
}

bool Save() {
    const std::string folder = Folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = StorePath();
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [folded, key] : keys) {
        out << "K " << Hex(Win::Utf16ToUtf8(key.name)) << '\n';
        for (const auto& [foldedName, value] : key.values)
            out << "V " << Hex(Win::Utf16ToUtf8(value.name)) << ' ' << value.type << ' '
                << Hex(std::string(value.data.begin(), value.data.end())) << '\n';
    }
    const std::string text = out.str();
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = file && std::fflush(file) == 0 && fsync(fileno(file)) == 0 && written;
    if (file)
        written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    std::fprintf(stderr, "Registry: cannot write %s\n", path.c_str());
    return false;
}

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
    std::lock_guard lock(storeMutex);
    Load();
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
    return createdAny && !Save() ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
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
    std::lock_guard lock(storeMutex);
    Load();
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
    std::lock_guard lock(storeMutex);
    Load();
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
    return Save() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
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

std::string RegistrySetAsideFile() {
    std::lock_guard lock(storeMutex);
    Load();
    return setAside;
}

std::string SetRegistryFileAside() {
    std::lock_guard lock(storeMutex);
    Load();
    const std::string path = StorePath();
    std::error_code error;
    if (!std::filesystem::copy_file(path, path + ".damaged", std::filesystem::copy_options::overwrite_existing, error))
        return {};
    return path + ".damaged";
}

void SetRegistryFolderForTests(const std::string& folder) {
    std::lock_guard lock(storeMutex);
    testFolder = folder;
    loaded = false;
}

} // namespace Win

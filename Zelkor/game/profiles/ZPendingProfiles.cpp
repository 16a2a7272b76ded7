#include "Zelkor/game/profiles/ZPendingProfiles.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

constexpr const char* PendingHeader = "VardanePendingProfiles 1";
constexpr const char* PendingPrefix = "profiles.pending.";
// More profiles than any store holds (its reader takes a count up to 1024) are a damaged file.
constexpr size_t MostPendingProfiles = 1024;
constexpr uint64_t LargestPendingFile = 4u << 20;
// Names taken by files that stand in the way are passed over, up to this many.
constexpr int MostPendingNames = 1000;

// A name of at most 255 units, without control characters.
bool PendingName(const std::string& hex, std::u16string& name) {
    const std::optional<std::string> bytes = Win::FromMarkedHex(hex);
    if (!bytes || bytes->find('\0') != std::string::npos)
        return false;
    name = Win::Utf8ToUtf16(*bytes);
    if (name.size() >= ZPROFILE_NAME_UNITS)
        return false;
    ZCleanProfileName(name);
    return true;
}

bool PendingNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= lowest && value <= highest;
}

void FormatProfile(std::ostringstream& out, char kind, const PLAYERPROFILE& profile) {
    out << kind << ' ' << Win::ToMarkedHex(Win::Utf16ToUtf8(std::u16string(profile.name))) << ' ' << profile.status1
        << ' ' << profile.status2 << ' ' << profile.status << ' ' << profile.difficulty << ' ' << profile.volumeMaster
        << ' ' << profile.volumeMusic << ' ' << profile.volumeSFX2D << ' ' << profile.volumeSFX3D << ' '
        << (profile.voiceEnable ? 1 : 0) << ' ' << (profile.voiceConfirmEnable ? 1 : 0) << '\n';
}

// The fields after the kind: a name and ten numbers.
bool ParseProfile(std::istringstream& words, PLAYERPROFILE& profile) {
    std::string name;
    std::u16string decoded;
    if (!(words >> name) || !PendingName(name, decoded))
        return false;
    decoded.copy(profile.name, decoded.size());
    int32_t* const numbers[] = {&profile.status1,     &profile.status2,      &profile.status,
                                &profile.difficulty,  &profile.volumeMaster, &profile.volumeMusic,
                                &profile.volumeSFX2D, &profile.volumeSFX3D};
    for (int32_t* number : numbers) {
        std::string text;
        int64_t value = 0;
        if (!(words >> text) || !PendingNumber(text, INT32_MIN, INT32_MAX, value))
            return false;
        *number = static_cast<int32_t>(value);
    }
    bool* const switches[] = {&profile.voiceEnable, &profile.voiceConfirmEnable};
    for (bool* on : switches) {
        std::string text;
        int64_t value = 0;
        if (!(words >> text) || !PendingNumber(text, 0, 1, value))
            return false;
        *on = value == 1;
    }
    std::string rest;
    return !(words >> rest);
}

// The number of a pending file's name, or 0 for another name.
int PendingNumberOf(const std::string& name) {
    if (!name.starts_with(PendingPrefix))
        return 0;
    int64_t number = 0;
    return PendingNumber(name.substr(std::strlen(PendingPrefix)), 1, MostPendingNames, number) ? int(number) : 0;
}

} // namespace

std::string ZFormatPendingProfiles(const ZPendingProfileChange& change) {
    std::ostringstream out;
    out << PendingHeader << '\n';
    out << "S " << change.StoreId << '\n';
    out << "D " << Win::ToMarkedHex(Win::Utf16ToUtf8(change.DefaultPlayer)) << '\n';
    for (const PLAYERPROFILE& profile : change.Before)
        FormatProfile(out, 'B', profile);
    for (const PLAYERPROFILE& profile : change.After)
        FormatProfile(out, 'A', profile);
    out << "E " << 2 + change.Before.size() + change.After.size() << '\n';
    return out.str();
}

bool ZParsePendingProfiles(const std::string& text, ZPendingProfileChange& change) {
    change = ZPendingProfileChange();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != PendingHeader)
        return false;
    size_t lines = 0;
    bool storeSeen = false, defaultSeen = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, rest;
        words >> kind;
        if (kind == "E") {
            std::string count;
            int64_t value = 0;
            return (words >> count) && !(words >> rest) && !in.eof() && in.peek() == EOF && storeSeen && defaultSeen &&
                   PendingNumber(count, 0, INT64_MAX, value) && uint64_t(value) == lines;
        }
        ++lines;
        if (kind == "S" && !storeSeen) {
            std::string id;
            int64_t value = 0;
            if (!(words >> id) || (words >> rest) || !PendingNumber(id, 0, UINT32_MAX, value))
                return false;
            change.StoreId = static_cast<uint32_t>(value);
            storeSeen = true;
        } else if (kind == "D" && !defaultSeen) {
            std::string name;
            if (!(words >> name) || (words >> rest) || !PendingName(name, change.DefaultPlayer))
                return false;
            defaultSeen = true;
        } else if ((kind == "B" || kind == "A") && storeSeen && defaultSeen) {
            std::vector<PLAYERPROFILE>& list = kind == "B" ? change.Before : change.After;
            if (list.size() >= MostPendingProfiles)
                return false;
            list.emplace_back();
            if (!ParseProfile(words, list.back()))
                return false;
        } else {
            return false;
        }
    }
    return false;
}

std::vector<std::string> ZPendingProfileFiles(const std::string& folder) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (const int number = PendingNumberOf(it->path().filename().string()); number > 0)
            found.emplace_back(number, it->path().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto& [number, path] : found)
        files.push_back(std::move(path));
    return files;
}

bool ZReadPendingProfiles(const std::string& path, ZPendingProfileChange& change) {
    const DiskFile::Reader file(path, DiskFile::Links::Refuse);
    if (!file.IsOpen() || file.Size() > LargestPendingFile)
        return false;
    std::string text(file.Size(), '\0');
    return file.ReadAt(0, text.data(), text.size()) && ZParsePendingProfiles(text, change);
}

std::string ZKeepPendingProfiles(const std::string& folder, const ZPendingProfileChange& change, std::string& why) {
    const std::string text = ZFormatPendingProfiles(change);
    for (int number = 1; number <= MostPendingNames; ++number) {
        const std::string path = folder + "/" + PendingPrefix + std::to_string(number);
        int error = 0;
        switch (DiskFile::MakeNewFile(path, text.data(), text.size(), &error)) {
        case DiskFile::NewFile::Made:
            return path;
        case DiskFile::NewFile::NameTaken:
            continue;
        case DiskFile::NewFile::Failed:
            why = std::string(std::strerror(error));
            return {};
        }
    }
    why = "every name for it in " + folder + " is taken";
    return {};
}

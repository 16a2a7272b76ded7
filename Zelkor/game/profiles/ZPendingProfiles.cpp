/*
 * Writes, reads and checks kept changes to the player profile store, kept as text files with
 * numbered names in a folder. A change holds a store id, a default player name, and the profiles
 * before and after. ZFormatPendingProfiles renders a change as a header, S, D, B and A lines, and
 * an E line counting the lines between. ZParsePendingProfiles accepts only text of exactly that
 * shape, gives a reason otherwise, and then applies the profile rules to the profiles that were
 * made or changed. The file functions list the numbered files in order, read one with kind and
 * size checks, keep one under the first free number, replace one, or move one aside under the
 * unsaved prefix.
 */
#include "Zelkor/game/profiles/ZPendingProfiles.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/profiles/ZProfileMerge.h"
#include "Zelkor/game/profiles/ZProfileRules.h"
#include "Zelkor/game/profiles/ZProfileStore.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

constexpr const char* PendingHeaderWord = "VardanePendingProfiles";
constexpr int64_t PendingVersion = 1;
constexpr const char* PendingPrefix = "profiles.pending.";
constexpr const char* UnsavedPrefix = "profiles.unsaved.";
// 4 << 20 bytes, so a file over 4 MiB is refused before it is read.
constexpr uint64_t LargestPendingFile = 4u << 20;
// Names taken by files that stand in the way are passed over, up to this many.
constexpr int MostPendingNames = 1000;

// A name of at most 255 units, without control characters.
bool PendingName(const std::string& hex, std::u16string& name) {
    // The name is marked hex of UTF-8 text. A decoding failure or an embedded NUL byte is refused.
    const std::optional<std::string> bytes = Win::FromMarkedHex(hex);
    if (!bytes || bytes->find('\0') != std::string::npos)
        return false;
    name = Win::Utf8ToUtf16(*bytes);
    // The decoded name must have fewer than ZPROFILE_NAME_UNITS UTF-16 units; it is then cleaned
    // in place.
    if (name.size() >= ZPROFILE_NAME_UNITS)
        return false;
    ZCleanProfileName(name);
    return true;
}

bool PendingNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value) {
    // from_chars must consume the whole text, with no spaces or '+'. For example, "12x" and "+1"
    // are refused, "-3" is read, and the value must then lie within the bounds.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= lowest && value <= highest;
}

void FormatProfile(std::ostringstream& out, char kind, const PLAYERPROFILE& profile) {
    // The fields after the kind letter are the hex name, eight numbers in the order ParseProfile
    // fills them, and the two voice switches as 0 or 1.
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
    // Only the name's units are copied; no terminator is written here.
    decoded.copy(profile.name, decoded.size());
    int32_t* const numbers[] = {&profile.status1,     &profile.status2,      &profile.status,
                                &profile.difficulty,  &profile.volumeMaster, &profile.volumeMusic,
                                &profile.volumeSFX2D, &profile.volumeSFX3D};
    for (int32_t* number : numbers) {
        std::string text;
        int64_t value = 0;
        // Each number must fit a 32-bit signed value. The switches below accept exactly 0 or 1.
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
    // Any word left over makes the line damaged.
    return !(words >> rest);
}

// Why a first line is not the header: a newer version's header, or none.
std::string HeaderRefusal(const std::string& line) {
    std::istringstream words(line);
    std::string word, version, rest;
    int64_t number = 0;
    // A well-formed header with a higher version gets the newer-version reason. Anything else,
    // including an older version or extra words, gets the generic reason.
    if ((words >> word) && word == PendingHeaderWord && (words >> version) && !(words >> rest) &&
        PendingNumber(version, PendingVersion + 1, INT64_MAX, number))
        return "it was kept by a newer version of the game";
    return "it is no kept change of the player profiles";
}

// The lines between the header and the end line: the store id, the default player and the profiles. False, with the
// reason, at the first line that is damaged or one profile past what a store holds.
bool ParseBody(std::istringstream& in, ZPendingProfileChange& change, std::string& why) {
    std::string line;
    size_t lines = 0;
    size_t lineNumber = 1;
    bool storeSeen = false, defaultSeen = false;
    const auto damaged = [&] {
        why = "its line " + std::to_string(lineNumber) + " is damaged";
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string kind, rest;
        words >> kind;
        if (kind == "E") {
            std::string count;
            int64_t value = 0;
            // The E line needs exactly one count and must come after both the S and the D lines.
            if (!(words >> count) || (words >> rest) || !PendingNumber(count, 0, INT64_MAX, value) || !storeSeen ||
                !defaultSeen)
                return damaged();
            // The text is known to end with a newline, so after the real last line peek gives EOF.
            // Any further text is refused.
            if (in.peek() != EOF) {
                why = "lines follow its end line";
                return false;
            }
            // The count covers every line between the header and E. For example, S, D, two B lines
            // and one A line give 5.
            if (uint64_t(value) != lines) {
                why = "its end line counts " + count + " lines where it holds " + std::to_string(lines) +
                      " (lines were lost)";
                return false;
            }
            return true;
        }
        ++lines;
        // S and D are each taken once, in either order; a repeat falls through to damaged. B and A
        // lines may interleave, but only after both S and D.
        if (kind == "S" && !storeSeen) {
            std::string id;
            int64_t value = 0;
            if (!(words >> id) || (words >> rest) || !PendingNumber(id, 0, UINT32_MAX, value))
                return damaged();
            change.StoreId = static_cast<uint32_t>(value);
            storeSeen = true;
        } else if (kind == "D" && !defaultSeen) {
            std::string name;
            if (!(words >> name) || (words >> rest) || !PendingName(name, change.DefaultPlayer))
                return damaged();
            defaultSeen = true;
        } else if ((kind == "B" || kind == "A") && storeSeen && defaultSeen) {
            std::vector<PLAYERPROFILE>& list = kind == "B" ? change.Before : change.After;
            // Each list is capped separately; the profile one past the cap refuses the whole text.
            if (list.size() >= ZPROFILE_STORE_MOST_PROFILES) {
                why = "it holds more than the " + std::to_string(ZPROFILE_STORE_MOST_PROFILES) +
                      " profiles a store takes";
                return false;
            }
            list.emplace_back();
            if (!ParseProfile(words, list.back()))
                return damaged();
        } else {
            return damaged();
        }
    }
    // The input ran out before any E line.
    why = "it has no end line (its writing was cut short)";
    return false;
}

// The number of a name the game gives a pending file ("profiles.pending.7": 7, written without leading zeros), or 0.
int PendingNumberOf(const std::string& name) {
    if (!name.starts_with(PendingPrefix))
        return 0;
    const std::string digits = name.substr(std::strlen(PendingPrefix));
    int64_t number = 0;
    // Digits only, starting 1 to 9, from 1 to MostPendingNames. For example, "07", "0" and "7a"
    // give 0.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return PendingNumber(digits, 1, MostPendingNames, number) ? int(number) : 0;
}

} // namespace

std::string ZFormatPendingProfiles(const ZPendingProfileChange& change) {
    std::ostringstream out;
    out << PendingHeaderWord << ' ' << PendingVersion << '\n';
    out << "S " << change.StoreId << '\n';
    out << "D " << Win::ToMarkedHex(Win::Utf16ToUtf8(change.DefaultPlayer)) << '\n';
    for (const PLAYERPROFILE& profile : change.Before)
        FormatProfile(out, 'B', profile);
    for (const PLAYERPROFILE& profile : change.After)
        FormatProfile(out, 'A', profile);
    // The S and D lines are counted along with the profiles, hence the 2.
    out << "E " << 2 + change.Before.size() + change.After.size() << '\n';
    return out.str();
}

bool ZParsePendingProfiles(const std::string& text, ZPendingProfileChange& change, std::string& why) {
    // The change is reset first. On failure it may still hold what was read before the bad line.
    change = ZPendingProfileChange();
    if (text.empty()) {
        why = "it is empty (the game that kept it was stopped while writing it)";
        return false;
    }
    // Every line the formatter writes ends with a newline, so text that does not was cut off.
    if (text.back() != '\n') {
        why = "it ends inside a line (its writing was cut short)";
        return false;
    }
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    // The header must be exactly the word, one space and version 1.
    if (header != std::string(PendingHeaderWord) + ' ' + std::to_string(PendingVersion)) {
        why = HeaderRefusal(header);
        return false;
    }
    if (!ParseBody(in, change, why))
        return false;
    // Only structurally sound text reaches the profile rules. An empty reason means the text is
    // accepted.
    why = ZPendingRuleBroken(change.Before, change.After);
    return why.empty();
}

std::string ZPendingRuleBroken(const std::vector<PLAYERPROFILE>& before, const std::vector<PLAYERPROFILE>& after) {
    // changed[i] marks an after-profile that is new or different from before. Only those are
    // checked, so an unchanged profile that breaks a rule passes.
    const std::vector<bool> changed = ZMadeOrChangedProfiles(before, after);
    for (size_t i = 0; i < after.size(); ++i) {
        const std::string broken = changed[i] ? ZProfileRuleBroken(after[i]) : std::string();
        if (broken.empty())
            continue;
        const char16_t* name = after[i].name;
        // The name is quoted in the reason only when it is a valid profile name; otherwise it is
        // left out.
        return "a profile it makes or changes" +
               (ZIsValidProfileName(name) ? ", \"" + Win::Utf16ToUtf8(name) + "\"," : std::string()) + " " + broken;
    }
    return {};
}

std::vector<std::string> ZPendingProfileFiles(const std::string& folder, std::vector<std::string>* others) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    // An error ends the listing without a report, so a folder that cannot be read gives an empty
    // list.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // ".tmp" is looked for only after the prefix.
        const size_t temporary = name.find(".tmp", std::strlen(PendingPrefix));
        // Well-numbered files are listed. Others collects the prefixed names that are neither
        // numbered nor a numbered name followed by ".tmp". For example, "profiles.pending.3.tmp"
        // is skipped, while "profiles.pending.03" goes to others.
        if (const int number = PendingNumberOf(name); number > 0)
            found.emplace_back(number, it->path().string());
        else if (others && name.starts_with(PendingPrefix) &&
                 (temporary == std::string::npos || PendingNumberOf(name.substr(0, temporary)) == 0))
            others->push_back(it->path().string());
    }
    // Sorting the pairs orders by number, so 2 comes before 10, unlike name order.
    std::sort(found.begin(), found.end());
    if (others)
        std::sort(others->begin(), others->end());
    std::vector<std::string> files;
    for (auto& [number, path] : found)
        files.push_back(std::move(path));
    return files;
}

bool ZReadPendingProfiles(const std::string& path, ZPendingProfileChange& change, std::string& why) {
    // Links are refused, and anything that is not a file is reported by its kind.
    if (const std::string kind = DiskFile::NonFileKind(path, DiskFile::Links::Refuse); !kind.empty()) {
        why = "it is " + kind + ", not a file";
        return false;
    }
    const DiskFile::Reader file(path, DiskFile::Links::Refuse);
    if (!file.IsOpen()) {
        why = "it cannot be opened";
        return false;
    }
    // The size is checked before any memory is taken for the text.
    if (file.Size() > LargestPendingFile) {
        why = "it is larger than the " + std::to_string(LargestPendingFile >> 20) + " MiB a kept change may hold";
        return false;
    }
    std::string text(file.Size(), '\0');
    if (!file.ReadAt(0, text.data(), text.size())) {
        why = "it cannot be read";
        return false;
    }
    return ZParsePendingProfiles(text, change, why);
}

std::string ZKeepPendingProfiles(const std::string& folder, const ZPendingProfileChange& change, std::string& why) {
    const std::string text = ZFormatPendingProfiles(change);
    // Tries numbers 1 to MostPendingNames in order and keeps the first name MakeNewFile can make.
    // A taken name moves on to the next number, and any other failure stops the search.
    for (int number = 1; number <= MostPendingNames; ++number) {
        const std::string path = folder + "/" + PendingPrefix + std::to_string(number);
        int error = 0;
        switch (DiskFile::MakeNewFile(path, text.data(), text.size(), &error)) {
        case DiskFile::NewFile::Made:
            return path;
        case DiskFile::NewFile::NameTaken:
            continue;
        case DiskFile::NewFile::Failed:
            // The reason is the system's text for the error MakeNewFile reported.
            why = std::string(std::strerror(error));
            return {};
        }
    }
    why = "every name for it in " + folder + " is taken";
    return {};
}

bool ZReplacePendingProfiles(const std::string& path, const ZPendingProfileChange& change, std::string& why) {
    const std::string text = ZFormatPendingProfiles(change);
    DiskFile::Replacement file(path, DiskFile::Links::Refuse);
    // Opening, writing and committing must all succeed. The reason is whatever the replacement
    // reports, whichever step failed.
    if (file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit())
        return true;
    why = file.Refusal();
    return false;
}

std::string ZSetPendingProfilesAside(const std::string& path, std::string& why) {
    // The aside name is made in the same folder as the file.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    for (int number = 1; number <= MostPendingNames; ++number) {
        const std::string aside = folder + "/" + UnsavedPrefix + std::to_string(number);
        int error = 0;
        // The file is moved to the first unsaved number not taken, using the same rules as keeping
        // a new file.
        switch (DiskFile::MoveToNewName(path, aside, &error)) {
        case DiskFile::NewFile::Made:
            return aside;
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

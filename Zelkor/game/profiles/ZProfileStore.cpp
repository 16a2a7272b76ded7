#include "Zelkor/game/profiles/ZProfileStore.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/profiles/ZProgressCode.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"

#include <initializer_list>
#include <span>
#include <string>

namespace {

constexpr const char16_t* MainKey = u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark";
// Made with the main key: the first key of the store's profile part.
constexpr const char16_t* MainKeyRoot = u"SOFTWARE";
constexpr int32_t CampaignLength = 10;
constexpr int32_t SecondCampaignOffset = 10;

// Every value that a profile save writes, with its type and size (0: any size).
struct StoredValue {
    const char16_t* Name;
    DWORD Type;
    DWORD Size;
};
constexpr DWORD ProgressBytes = ZPROGRESS_CODE_UNITS * sizeof(char16_t);
constexpr StoredValue MainValues[] = {{u"players count", REG_DWORD, 4}, {u"default player", REG_DWORD, 4}};
constexpr StoredValue ProfileValues[] = {
    {u"name", REG_SZ, 0},           {u"status1", REG_SZ, ProgressBytes},   {u"status2", REG_SZ, ProgressBytes},
    {u"status", REG_DWORD, 4},      {u"difficulty", REG_DWORD, 4},         {u"volumemaster", REG_DWORD, 4},
    {u"volumemusic", REG_DWORD, 4}, {u"volumesfx2d", REG_DWORD, 4},        {u"volumesfx3d", REG_DWORD, 4},
    {u"voiceenable", REG_DWORD, 4}, {u"voiceconfirmenable", REG_DWORD, 4},
};

// Closes a key when it goes out of scope.
class KeyHolder {
public:
    KeyHolder() = default;
    ~KeyHolder() {
        if (Key)
            RegCloseKey(Key);
    }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY Key = nullptr;
};

std::u16string ProfileKeyName(size_t index) {
    std::string name = "player " + std::to_string(index);
    return {name.begin(), name.end()};
}

DWORD ReadDword(HKEY key, const char16_t* name, DWORD missing) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof(value))
        return missing;
    return value;
}

// The units read into a buffer of `units`, or nothing when the value is missing or longer.
bool ReadText(HKEY key, const char16_t* name, size_t units, std::u16string& text) {
    std::u16string buffer(units, u'\0');
    DWORD size = static_cast<DWORD>(units * sizeof(char16_t));
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    buffer.resize(size / sizeof(char16_t));
    text = buffer.substr(0, buffer.find(u'\0'));
    return true;
}

// Whether the key holds each of `values` with its type and size.
bool HoldsEvery(HKEY key, std::span<const StoredValue> values) {
    for (const StoredValue& value : values) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExW(key, value.Name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != value.Type ||
            (value.Size != 0 && size != value.Size))
            return false;
    }
    return true;
}

// A store of the registry's first layout has no end line, so a file cut at a line end reads as a whole one. It is
// whole when the key that a save makes above the main key comes with the main key (null here when it is missing),
// the main key holds its values and every profile that the count names holds every value that a save writes.
bool IsWholeFirstLayoutStore(HKEY main, DWORD count) {
    if (!main) {
        KeyHolder root;
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, MainKeyRoot, 0, KEY_READ, &root.Key) != ERROR_SUCCESS;
    }
    if (!HoldsEvery(main, MainValues))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        KeyHolder profile;
        if (RegOpenKeyExW(main, ProfileKeyName(i).c_str(), 0, KEY_READ, &profile.Key) != ERROR_SUCCESS ||
            !HoldsEvery(profile.Key, ProfileValues))
            return false;
    }
    return true;
}

int32_t ReadProgress(HKEY key, const char16_t* name, int32_t offset) {
    std::u16string code;
    if (!ReadText(key, name, 128, code))
        return 0;
    int32_t found = ZDecodeProgress(code, offset, offset + CampaignLength);
    return found < 0 ? 0 : found - offset;
}

// Reads one profile; true when its stored name held control characters, which read as underscores.
bool ReadProfile(HKEY key, PLAYERPROFILE& profile) {
    std::u16string name;
    bool cleaned = false;
    // The whole name field: a name the setter took must come back whole.
    if (ReadText(key, u"name", ZPROFILE_NAME_UNITS - 1, name)) {
        cleaned = ZCleanProfileName(name);
        name.copy(profile.name, name.size());
    }
    profile.status1 = ReadProgress(key, u"status1", 0);
    profile.status2 = ReadProgress(key, u"status2", SecondCampaignOffset);
    profile.status = static_cast<int32_t>(ReadDword(key, u"status", 0));
    profile.difficulty = static_cast<int32_t>(ReadDword(key, u"difficulty", 1));
    profile.volumeMaster = static_cast<int32_t>(ReadDword(key, u"volumemaster", 255));
    profile.volumeMusic = static_cast<int32_t>(ReadDword(key, u"volumemusic", 255));
    profile.volumeSFX2D = static_cast<int32_t>(ReadDword(key, u"volumesfx2d", 255));
    profile.volumeSFX3D = static_cast<int32_t>(ReadDword(key, u"volumesfx3d", 255));
    profile.voiceEnable = ReadDword(key, u"voiceenable", 1) != 0;
    profile.voiceConfirmEnable = ReadDword(key, u"voiceconfirmenable", 1) != 0;
    return cleaned;
}

LONG WriteDword(HKEY key, const char16_t* name, int32_t value) {
    const auto stored = static_cast<DWORD>(value);
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

LONG WriteText(HKEY key, const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

// The first failure of the calls' results, or ERROR_SUCCESS.
LONG FirstFailure(std::initializer_list<LONG> results) {
    for (const LONG result : results)
        if (result != ERROR_SUCCESS)
            return result;
    return ERROR_SUCCESS;
}

// The number campaign-2 progress is encoded from: the progress plus the offset, wrapping round as the 32-bit
// generator's seed does, so that no progress overflows (none outside 0 to 10 reads back but as 0).
int32_t SecondCampaignCode(int32_t progress) {
    return static_cast<int32_t>(static_cast<uint32_t>(progress) + static_cast<uint32_t>(SecondCampaignOffset));
}

LONG WriteProfile(HKEY key, const PLAYERPROFILE& profile) {
    return FirstFailure({
        WriteText(key, u"name", profile.name),
        WriteText(key, u"status1", ZEncodeProgress(profile.status1)),
        WriteText(key, u"status2", ZEncodeProgress(SecondCampaignCode(profile.status2))),
        WriteDword(key, u"status", profile.status),
        WriteDword(key, u"difficulty", profile.difficulty),
        WriteDword(key, u"volumemaster", profile.volumeMaster),
        WriteDword(key, u"volumemusic", profile.volumeMusic),
        WriteDword(key, u"volumesfx2d", profile.volumeSFX2D),
        WriteDword(key, u"volumesfx3d", profile.volumeSFX3D),
        WriteDword(key, u"voiceenable", profile.voiceEnable ? 1 : 0),
        WriteDword(key, u"voiceconfirmenable", profile.voiceConfirmEnable ? 1 : 0),
    });
}

} // namespace

bool ZReadProfileStore(ZProfileStoreContents& contents) {
    // From the first read to the last, no other copy of the game writes the store.
    Win::RegistryTransaction transaction;
    const bool firstLayout = Win::RegistryFileHasFirstLayout();
    KeyHolder main;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MainKey, 0, KEY_READ, &main.Key) != ERROR_SUCCESS) {
        contents.Damaged = firstLayout && !IsWholeFirstLayoutStore(nullptr, 0);
        return false;
    }
    const DWORD count = ReadDword(main.Key, u"players count", 0);
    contents.DefaultPlayer = static_cast<int32_t>(ReadDword(main.Key, u"default player", 0));
    contents.StoreId = ReadDword(main.Key, u"store id", 0);
    // A count no profile list can reach is a damaged store, not a request for millions of records.
    contents.Damaged =
        count > ZPROFILE_STORE_MOST_PROFILES || (firstLayout && !IsWholeFirstLayoutStore(main.Key, count));
    contents.Profiles.assign(contents.Damaged ? 0 : count, PLAYERPROFILE{});
    for (size_t i = 0; i < contents.Profiles.size(); ++i) {
        KeyHolder profile;
        if (RegOpenKeyExW(main.Key, ProfileKeyName(i).c_str(), 0, KEY_READ, &profile.Key) == ERROR_SUCCESS &&
            ReadProfile(profile.Key, contents.Profiles[i]))
            contents.NamesCleaned = true;
    }
    return true;
}

LONG ZWriteProfileStore(const std::vector<PLAYERPROFILE>& profiles, int32_t defaultPlayer, uint32_t storeId) {
    if (profiles.size() > ZPROFILE_STORE_MOST_PROFILES)
        return ERROR_TOO_MANY_NAMES;
    KeyHolder main;
    const LONG created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, MainKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &main.Key, nullptr);
    if (!main.Key)
        return created;
    LONG result = FirstFailure({created, WriteDword(main.Key, u"players count", static_cast<int32_t>(profiles.size())),
                                WriteDword(main.Key, u"default player", defaultPlayer)});
    if (storeId != 0)
        result = FirstFailure({result, WriteDword(main.Key, u"store id", static_cast<int32_t>(storeId))});
    for (size_t i = 0; i < profiles.size(); ++i) {
        KeyHolder profile;
        const LONG opened = RegCreateKeyExW(main.Key, ProfileKeyName(i).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &profile.Key, nullptr);
        result = FirstFailure({result, opened, profile.Key ? WriteProfile(profile.Key, profiles[i]) : ERROR_SUCCESS});
    }
    return result;
}

#include "Zelkor/game/profiles/ZProfileStore.h"

#include "Zelkor/game/profiles/ZProgressCode.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"

#include <string>

namespace {

constexpr const char16_t* MainKey = u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark";
constexpr int32_t CampaignLength = 10;
constexpr int32_t SecondCampaignOffset = 10;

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

int32_t ReadProgress(HKEY key, const char16_t* name, int32_t offset) {
    std::u16string code;
    if (!ReadText(key, name, 128, code))
        return 0;
    int32_t found = ZDecodeProgress(code, offset, offset + CampaignLength);
    return found < 0 ? 0 : found - offset;
}

void ReadProfile(HKEY key, PLAYERPROFILE& profile) {
    std::u16string name;
    // The whole name field: a name the setter took must come back whole.
    if (ReadText(key, u"name", ZPROFILE_NAME_UNITS - 1, name))
        name.copy(profile.name, name.size());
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
}

void WriteDword(HKEY key, const char16_t* name, int32_t value) {
    const auto stored = static_cast<DWORD>(value);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

void WriteText(HKEY key, const char16_t* name, const std::u16string& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                   static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

void WriteProfile(HKEY key, const PLAYERPROFILE& profile) {
    WriteText(key, u"name", profile.name);
    WriteText(key, u"status1", ZEncodeProgress(profile.status1));
    WriteText(key, u"status2", ZEncodeProgress(profile.status2 + SecondCampaignOffset));
    WriteDword(key, u"status", profile.status);
    WriteDword(key, u"difficulty", profile.difficulty);
    WriteDword(key, u"volumemaster", profile.volumeMaster);
    WriteDword(key, u"volumemusic", profile.volumeMusic);
    WriteDword(key, u"volumesfx2d", profile.volumeSFX2D);
    WriteDword(key, u"volumesfx3d", profile.volumeSFX3D);
    WriteDword(key, u"voiceenable", profile.voiceEnable ? 1 : 0);
    WriteDword(key, u"voiceconfirmenable", profile.voiceConfirmEnable ? 1 : 0);
}

} // namespace

bool ZReadProfileStore(ZProfileStoreContents& contents) {
    KeyHolder main;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MainKey, 0, KEY_READ, &main.Key) != ERROR_SUCCESS)
        return false;
    const DWORD count = ReadDword(main.Key, u"players count", 0);
    contents.DefaultPlayer = static_cast<int32_t>(ReadDword(main.Key, u"default player", 0));
    // A count no profile list can reach is a damaged store, not a request for millions of records.
    constexpr DWORD LargestCount = 1024;
    contents.Damaged = count > LargestCount;
    contents.Profiles.assign(contents.Damaged ? 0 : count, PLAYERPROFILE{});
    for (size_t i = 0; i < contents.Profiles.size(); ++i) {
        KeyHolder profile;
        if (RegOpenKeyExW(main.Key, ProfileKeyName(i).c_str(), 0, KEY_READ, &profile.Key) == ERROR_SUCCESS)
            ReadProfile(profile.Key, contents.Profiles[i]);
    }
    return true;
}

void ZWriteProfileStore(const std::vector<PLAYERPROFILE>& profiles, int32_t defaultPlayer) {
    KeyHolder main;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, MainKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &main.Key, nullptr) != ERROR_SUCCESS)
        return;
    WriteDword(main.Key, u"players count", static_cast<int32_t>(profiles.size()));
    WriteDword(main.Key, u"default player", defaultPlayer);
    for (size_t i = 0; i < profiles.size(); ++i) {
        KeyHolder profile;
        if (RegCreateKeyExW(main.Key, ProfileKeyName(i).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &profile.Key, nullptr) == ERROR_SUCCESS)
            WriteProfile(profile.Key, profiles[i]);
    }
}

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Zelkor/game/profiles/ZProfileMerge.h"
#include "Zelkor/game/profiles/ZProfileStore.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"

#include <cassert>
#include <cstdio>
#include <random>
#include <string_view>
#include <utility>

namespace {

// No savegame head takes a name holding one of these.
bool IsProfileNameControlUnit(char16_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

// The id of a store started anew: any but 0, which stands for none.
uint32_t NewProfileStoreId() {
    std::random_device source;
    uint32_t id = 0;
    while (id == 0)
        id = static_cast<uint32_t>(source());
    return id;
}

// What the player is told when a save did not reach the store's file.
std::u16string NotSavedReport(LONG result) {
    const std::u16string store = Win::Utf8ToUtf16(Win::RegistryFilePath());
    if (result == ERROR_LOCK_VIOLATION)
        return u"The player profiles were not saved: another copy of the game holds their store. Close that copy, "
               u"and they are saved with your next change or when you quit.";
    if (result == ERROR_FILE_TOO_LARGE)
        return u"The player profiles were not saved: their store " + store +
               u" would be larger than the 16 MiB it may hold. Move it elsewhere, and the profiles start anew.";
    return u"The player profiles were not saved: their store " + store +
           u" cannot be written. Make room on the disk, or let its folder be written to.";
}

} // namespace

void ZPlayerProfileManager::Load() {
    ZProfileStoreContents stored;
    const bool read = ZReadProfileStore(stored);
    StoreReport.clear();
    std::string keptAs = Win::RegistrySetAsideFile();
    std::string fault = Win::RegistrySetAsideReason();
    if (stored.Damaged) {
        keptAs = Win::SetRegistryFileAside();
        fault = "is damaged";
    }
    if (!keptAs.empty()) {
        StoreReport = u"The player profiles start anew: their store " + Win::Utf8ToUtf16(fault) +
                      u"; the old store is kept as " + Win::Utf8ToUtf16(keptAs);
        std::fprintf(stderr, "Player profiles: the store %s; kept as %s\n", fault.c_str(), keptAs.c_str());
    } else if (stored.Damaged) {
        StoreReport = u"The player profiles start anew: their store is damaged, and it could not be kept";
        std::fprintf(stderr, "Player profiles: the store is damaged and could not be kept\n");
    }
    if (stored.NamesCleaned)
        std::fprintf(stderr, "Player profiles: a stored name held control characters, which read as underscores\n");
    Synced.clear();
    SyncedStoreId = read && !stored.Damaged ? stored.StoreId : 0;
    if (!read) {
        SetDefaults();
        return;
    }
    if (!stored.Damaged)
        Synced = stored.Profiles;
    Profiles = std::move(stored.Profiles);
    DefaultPlayer = stored.DefaultPlayer;
    if (Profiles.empty()) {
        SetDefaults();
        return;
    }
    // A stored default player outside the list would index past it: the first profile stands in.
    if (DefaultPlayer < 0 || DefaultPlayer >= GetPlayersCount())
        DefaultPlayer = 0;
}

std::u16string ZPlayerProfileManager::TakeStoreReport() {
    return std::exchange(StoreReport, std::u16string());
}

bool ZPlayerProfileManager::Save() {
    // From reading the store to writing it, no other copy of the game writes it.
    Win::RegistryTransaction transaction;
    ZProfileStoreContents stored;
    const bool startsAnew = !ZReadProfileStore(stored) || stored.Damaged;
    if (startsAnew)
        stored.Profiles.clear();
    // A store that was reset since this copy last read or wrote it (another copy found it damaged and set it aside)
    // lacks this copy's profiles because of the damage, not because another copy removed them: they all stay.
    const bool reset = startsAnew || stored.StoreId != SyncedStoreId;
    const std::vector<PLAYERPROFILE> merged =
        ZMergeProfiles(stored.Profiles, reset ? std::vector<PLAYERPROFILE>() : Synced, Profiles);
    const uint32_t storeId = startsAnew ? NewProfileStoreId() : stored.StoreId;
    int32_t defaultPlayer = 0;
    if (DefaultPlayer >= 0 && DefaultPlayer < GetPlayersCount()) {
        const std::u16string_view name = Profiles[Slot(DefaultPlayer)].name;
        for (size_t i = 0; i < merged.size(); ++i)
            if (name == merged[i].name) {
                defaultPlayer = static_cast<int32_t>(i);
                break;
            }
    }
    LONG written = ZWriteProfileStore(merged, defaultPlayer, storeId);
    if (written == ERROR_SUCCESS)
        written = transaction.Commit();
    // What was not written is still this copy's change against the store: the next save applies it again.
    if (written != ERROR_SUCCESS) {
        StoreReport = NotSavedReport(written);
        std::fprintf(stderr, "Player profiles: %s\n", Win::Utf16ToUtf8(StoreReport).c_str());
        return false;
    }
    Synced = Profiles;
    SyncedStoreId = storeId;
    return true;
}

void ZPlayerProfileManager::SetDefaults() {
    Profiles.assign(1, PLAYERPROFILE{});
    SetPlayerName(0, u"Default");
    DefaultPlayer = 0;
}

int32_t ZPlayerProfileManager::AddPlayer() {
    if (GetPlayersCount() >= MaxPlayers)
        return -1;
    Profiles.emplace_back();
    DefaultPlayer = GetPlayersCount() - 1;
    return DefaultPlayer;
}

void ZPlayerProfileManager::RemovePlayer(int32_t index) {
    if (index == 0 && GetPlayersCount() == 1)
        return;
    if (DefaultPlayer - 1 == index)
        DefaultPlayer = 0;
    if (DefaultPlayer == GetPlayersCount() - 1)
        --DefaultPlayer;
    Profiles.erase(Profiles.begin() + static_cast<std::ptrdiff_t>(Slot(index)));
}

void ZPlayerProfileManager::SetPlayerName(int32_t index, const char16_t* name) {
    PLAYERPROFILE& profile = Profiles[Slot(index)];
    int units = 0;
    for (; units < ZPROFILE_NAME_UNITS - 1 && name[units] != 0; ++units)
        profile.name[units] = IsProfileNameControlUnit(name[units]) ? u'_' : name[units];
    profile.name[units] = 0;
}

int32_t ZPlayerProfileManager::GetPlayerCampaignStatus(int32_t index, int32_t campaign) const {
    const PLAYERPROFILE& profile = Profiles[Slot(index)];
    return campaign == 2 ? profile.status2 : profile.status1;
}

void ZPlayerProfileManager::SetPlayerCampaignStatus(int32_t index, int32_t value, int32_t campaign) {
    PLAYERPROFILE& profile = Profiles[Slot(index)];
    if (campaign == 1) {
        profile.status1 = value;
        profile.status = 1;
    } else if (campaign == 2) {
        profile.status2 = value;
        profile.status = 2;
    }
}

void ZPlayerProfileManager::SetPlayerVolumes(int32_t index, int32_t master, int32_t music, int32_t sfx2D, int32_t sfx3D,
                                             bool voiceEnable) {
    PLAYERPROFILE& profile = Profiles[Slot(index)];
    profile.volumeMaster = master;
    profile.volumeMusic = music;
    profile.volumeSFX2D = sfx2D;
    profile.volumeSFX3D = sfx3D;
    profile.voiceEnable = voiceEnable;
}

void ZPlayerProfileManager::GetPlayerVolumes(int32_t index, int32_t& master, int32_t& music, int32_t& sfx2D,
                                             int32_t& sfx3D, bool& voiceEnable) const {
    const PLAYERPROFILE& profile = Profiles[Slot(index)];
    master = profile.volumeMaster;
    music = profile.volumeMusic;
    sfx2D = profile.volumeSFX2D;
    sfx3D = profile.volumeSFX3D;
    voiceEnable = profile.voiceEnable;
}

size_t ZPlayerProfileManager::Slot(int32_t index) const {
    assert(index >= 0 && index < GetPlayersCount());
    return static_cast<size_t>(index);
}

bool ZIsValidProfileName(const char16_t* name) {
    int units = 0;
    bool visible = false;
    for (; name[units] != 0; ++units) {
        if (units == ZPROFILE_NAME_UNITS - 1 || IsProfileNameControlUnit(name[units]))
            return false;
        if (name[units] != u' ')
            visible = true;
    }
    return visible;
}

bool ZCleanProfileName(std::u16string& name) {
    bool cleaned = false;
    for (char16_t& unit : name)
        if (IsProfileNameControlUnit(unit)) {
            unit = u'_';
            cleaned = true;
        }
    return cleaned;
}

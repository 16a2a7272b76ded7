#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Zelkor/game/profiles/ZPendingProfiles.h"
#include "Zelkor/game/profiles/ZProfileMerge.h"
#include "Zelkor/game/profiles/ZProfileStore.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"
#include "Platform/Win/WideString.h"

#include <cassert>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>
#include <utility>

namespace {

// No savegame head takes a name holding one of these.
bool IsProfileNameControlUnit(char16_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

// A space, or a character that shows nothing of its own (a direction mark or embedding, a joiner, a soft hyphen): a
// name of these alone reads as no name in the profile list.
bool IsBlankProfileNameUnit(char16_t unit) {
    switch (unit) {
    case 0x0020:
    case 0x00A0:
    case 0x00AD:
    case 0x061C:
    case 0x1680:
    case 0x180E:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return (unit >= 0x2000 && unit <= 0x200F) || (unit >= 0x2028 && unit <= 0x202F) ||
               (unit >= 0x205F && unit <= 0x206F);
    }
}

// The id of a store started anew: any but 0, which stands for none.
uint32_t NewProfileStoreId() {
    std::random_device source;
    uint32_t id = 0;
    while (id == 0)
        id = static_cast<uint32_t>(source());
    return id;
}

std::u16string StoreName() {
    return Win::Utf8ToUtf16(Win::RegistryFilePath());
}

// The folder of the store, where changes it did not take are kept for the next start.
std::string PendingFolder() {
    return std::filesystem::path(Win::RegistryFilePath()).parent_path().string();
}

// Two reports for the player one after the other.
std::u16string Joined(const std::u16string& first, const std::u16string& second) {
    return first.empty() ? second : second.empty() ? first : first + u" " + second;
}

// Why a save did not reach the store's file, in the player's words, with what the player can do about it; `unkept`
// says why a damaged store that is never written over could not be kept.
std::u16string NotSavedReport(LONG result, const std::string& unkept) {
    const std::u16string store = StoreName();
    const std::u16string why = Win::Utf8ToUtf16(Win::RegistryWriteRefusal());
    switch (result) {
    case ERROR_LOCK_VIOLATION:
        return u"The player profiles were not saved: another copy of the game holds their store. Close that copy.";
    case ERROR_NOT_LOCKED:
        return u"The player profiles were not saved: their store " + store + u" is not written without a lock, and " +
               why + u".";
    case ERROR_FILE_CORRUPT:
        return u"The player profiles were not saved: their store " + store + u" " + Win::Utf8ToUtf16(unkept) +
               u". It is left as it is: move those copies elsewhere.";
    case ERROR_FILE_TOO_LARGE:
        return u"The player profiles were not saved: their store " + store +
               u" would be larger than the 16 MiB it may hold. Move it elsewhere, and the profiles start anew.";
    case ERROR_TOO_MANY_NAMES:
        return u"The player profiles were not saved: their store " + store + u" would hold more than the " +
               Win::Utf8ToUtf16(std::to_string(ZPROFILE_STORE_MOST_PROFILES)) + u" profiles it is read with.";
    case ERROR_DISK_FULL:
    case ERROR_ACCESS_DENIED:
        return u"The player profiles were not saved: their store " + store + u" cannot be written (" + why +
               u"). Make room on the disk, or let its folder be written to.";
    default:
        return u"The player profiles were not saved: their store " + store + u" cannot be written: " + why + u".";
    }
}

// When a change that the store refused for that reason is saved, in words that follow "saved".
std::u16string WhenSaved(LONG refusal) {
    switch (refusal) {
    case ERROR_FILE_CORRUPT:
        return u" when the game next starts with those copies moved elsewhere";
    case ERROR_FILE_TOO_LARGE:
        return u" when the game next starts with the store moved elsewhere";
    case ERROR_TOO_MANY_NAMES:
        return u" with your next change once the profiles fit: delete some to make room";
    default:
        return u" with your next change, or when the game next starts";
    }
}

void RemovePendingFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

// A kept change that is never to be saved is set aside once, where the next start does not read it again, and the
// player is told why and where it went.
std::u16string RefusedPendingReport(const std::string& path, const std::string& why) {
    std::string failure;
    const std::string aside = ZSetPendingProfilesAside(path, failure);
    std::fprintf(stderr, "Player profiles: the change kept in %s could not be saved: %s; %s%s\n", path.c_str(),
                 why.c_str(), aside.empty() ? "it could not be set aside: " : "it is set aside as ",
                 aside.empty() ? failure.c_str() : aside.c_str());
    // Left where it is, it is read and refused again at every start until the player moves it.
    const std::u16string folder = Win::Utf8ToUtf16(std::filesystem::path(path).parent_path().string());
    return u"A change to the player profiles that an earlier run kept in " + Win::Utf8ToUtf16(path) +
           u" could not be saved: " + Win::Utf8ToUtf16(why) +
           (aside.empty() ? u". It could not be set aside either (" + Win::Utf8ToUtf16(failure) +
                                u"), so this is said at every start: move it, or the profiles.unsaved files beside "
                                u"it, out of " +
                                folder + u"."
                          : u". It is set aside as " + Win::Utf8ToUtf16(aside) + u".");
}

// A file that begins like the kept changes' names but under a name the game never gives them is not read: the
// player is told where it is and what to do with it.
std::u16string StrayPendingReport(const std::string& path) {
    std::fprintf(stderr,
                 "Player profiles: %s is not read: the game keeps its changes as profiles.pending.1 to "
                 "profiles.pending.1000 only\n",
                 path.c_str());
    const std::filesystem::path file(path);
    return u"The file " + Win::Utf8ToUtf16(path) +
           u" is not read: the game keeps changes to the player profiles as profiles.pending.1 to "
           u"profiles.pending.1000 only. To have it saved, give it the first of those names not taken; otherwise "
           u"move it out of " +
           Win::Utf8ToUtf16(file.parent_path().string()) + u".";
}

} // namespace

void ZPlayerProfileManager::Load() {
    ZProfileStoreContents stored;
    const bool read = ZReadProfileStore(stored);
    StoreReport.clear();
    UnkeptDamage.clear();
    Adopted.clear();
    std::string keptAs = Win::RegistrySetAsideFile();
    std::string fault = Win::RegistrySetAsideReason();
    std::string unkept = Win::RegistryUnkeptDamage();
    if (stored.Damaged && unkept.empty()) {
        std::string why;
        keptAs = Win::SetRegistryFileAside(why);
        fault = "is damaged";
        if (keptAs.empty())
            unkept = fault + ", and " + why;
    }
    if (!unkept.empty()) {
        // A store that could not be kept is never written over: it may hold the only copy of the profiles.
        UnkeptDamage = unkept;
        StoreReport = u"The player profiles start anew for this run: their store " + StoreName() + u" " +
                      Win::Utf8ToUtf16(unkept) +
                      u". It is left as it is, and nothing is saved to it: move those "
                      u"copies elsewhere.";
        std::fprintf(stderr, "Player profiles: the store %s; it is left as it is and nothing is saved to it\n",
                     unkept.c_str());
    } else if (!keptAs.empty()) {
        StoreReport = u"The player profiles start anew: their store " + Win::Utf8ToUtf16(fault) +
                      u"; the old store is kept as " + Win::Utf8ToUtf16(keptAs);
        std::fprintf(stderr, "Player profiles: the store %s; kept as %s\n", fault.c_str(), keptAs.c_str());
    }
    if (stored.NamesCleaned)
        std::fprintf(stderr, "Player profiles: a stored name held control characters, which read as underscores\n");
    Synced.clear();
    SyncedStoreId = read && !stored.Damaged ? stored.StoreId : 0;
    if (read && !stored.Damaged)
        Synced = stored.Profiles;
    Profiles = read ? std::move(stored.Profiles) : std::vector<PLAYERPROFILE>();
    DefaultPlayer = read ? stored.DefaultPlayer : 0;
    if (Profiles.empty())
        SetDefaults();
    // A stored default player outside the list would index past it: the first profile stands in.
    if (DefaultPlayer < 0 || DefaultPlayer >= GetPlayersCount())
        DefaultPlayer = 0;
    SyncedDefault = Synced.empty() ? std::u16string() : DefaultName();
    AdoptPendingChanges();
    StoreReport = Joined(StoreReport, LockNotice());
}

std::u16string ZPlayerProfileManager::TakeStoreReport() {
    return std::exchange(StoreReport, std::u16string());
}

bool ZPlayerProfileManager::HasUnsavedChange() const {
    return HasChangeForStore() || !OwnPending.empty() || !Adopted.empty();
}

bool ZPlayerProfileManager::Save() {
    const LONG written = UnkeptDamage.empty() ? WriteMerged() : ERROR_FILE_CORRUPT;
    // What was not written is still this copy's change against the store: the next save applies it again, and
    // the next start of the game finds it kept beside the store.
    if (written != ERROR_SUCCESS) {
        StoreReport = NotSavedReport(written, UnkeptDamage.empty() ? Win::RegistryUnkeptDamage() : UnkeptDamage) +
                      KeepUnsavedChange(written);
        std::fprintf(stderr, "Player profiles: %s\n", Win::Utf16ToUtf8(StoreReport).c_str());
        return false;
    }
    for (const std::string& path : Adopted)
        RemovePendingFile(path);
    Adopted.clear();
    if (!OwnPending.empty())
        RemovePendingFile(std::exchange(OwnPending, std::string()));
    StoreReport = Joined(StoreReport, LockNotice());
    return true;
}

LONG ZPlayerProfileManager::WriteMerged() {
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
    const std::u16string name = DefaultName();
    for (size_t i = 0; i < merged.size(); ++i)
        if (name == merged[i].name) {
            defaultPlayer = static_cast<int32_t>(i);
            break;
        }
    LONG written = ZWriteProfileStore(merged, defaultPlayer, storeId);
    if (written == ERROR_SUCCESS)
        written = transaction.Commit();
    if (written == ERROR_SUCCESS) {
        Synced = Profiles;
        SyncedStoreId = storeId;
        SyncedDefault = name;
    }
    return written;
}

bool ZPlayerProfileManager::HasChangeForStore() const {
    return !ZSameStoredProfiles(Synced, Profiles) || DefaultName() != SyncedDefault;
}

std::u16string ZPlayerProfileManager::DefaultName() const {
    return DefaultPlayer >= 0 && DefaultPlayer < GetPlayersCount() ? Profiles[Slot(DefaultPlayer)].name : u"";
}

std::u16string ZPlayerProfileManager::KeepUnsavedChange(LONG refusal) {
    if (!HasChangeForStore())
        return {};
    const ZPendingProfileChange change{Synced, Profiles, DefaultName(), SyncedStoreId};
    const std::string text = ZFormatPendingProfiles(change);
    // The change stays in the file that held it (this copy's, or the first an earlier run kept), the one the player
    // was told of: rewritten in its place when it changed.
    const std::string previous = !OwnPending.empty() ? OwnPending : Adopted.empty() ? std::string() : Adopted.front();
    std::string kept, why;
    if (!previous.empty() && previous == OwnPending && text == OwnPendingText && DiskFile::Exists(previous))
        kept = previous;
    else if (!previous.empty() && ZReplacePendingProfiles(previous, change, why))
        kept = previous;
    else
        kept = ZKeepPendingProfiles(PendingFolder(), change, why);
    if (kept.empty())
        return u" They could not be kept for the next start either: " + Win::Utf8ToUtf16(why) + u".";
    // The file holds every change the earlier ones held.
    for (const std::string& path : Adopted)
        if (path != kept)
            RemovePendingFile(path);
    Adopted.clear();
    if (!OwnPending.empty() && OwnPending != kept)
        RemovePendingFile(OwnPending);
    OwnPending = kept;
    OwnPendingText = text;
    return u" They are kept in " + Win::Utf8ToUtf16(kept) + u" and saved" + WhenSaved(refusal) + u".";
}

void ZPlayerProfileManager::AdoptPendingChanges() {
    std::vector<std::string> strays;
    const std::vector<std::string> files = ZPendingProfileFiles(PendingFolder(), &strays);
    std::u16string refused;
    for (const std::string& stray : strays)
        refused = Joined(refused, StrayPendingReport(stray));
    for (const std::string& path : files) {
        ZPendingProfileChange change;
        std::string why;
        if (ZReadPendingProfiles(path, change, why)) {
            // A change made against a store that was reset since (or against another store) keeps every profile it
            // holds, as a save would, and so makes each of them: each is held to the menus' rules.
            const bool reset = change.StoreId != SyncedStoreId;
            const std::vector<PLAYERPROFILE> before = reset ? std::vector<PLAYERPROFILE>() : change.Before;
            why = ZPendingRuleBroken(before, change.After);
            std::vector<PLAYERPROFILE> merged;
            if (why.empty())
                merged = ZMergeProfiles(Profiles, before, change.After);
            if (why.empty() && merged.size() <= ZPROFILE_STORE_MOST_PROFILES) {
                Profiles = std::move(merged);
                for (int32_t i = 0; i < GetPlayersCount(); ++i)
                    if (change.DefaultPlayer == Profiles[Slot(i)].name)
                        DefaultPlayer = i;
                Adopted.push_back(path);
                continue;
            }
            if (why.empty())
                why = "it would give the store " + std::to_string(merged.size()) + " profiles, more than the " +
                      std::to_string(ZPROFILE_STORE_MOST_PROFILES) + " it is read with";
        }
        refused = Joined(refused, RefusedPendingReport(path, why));
    }
    StoreReport = Joined(StoreReport, refused);
    if (Adopted.empty())
        return;
    if (Profiles.empty())
        SetDefaults();
    if (DefaultPlayer >= GetPlayersCount())
        DefaultPlayer = 0;
    const size_t adopted = Adopted.size();
    const std::u16string loaded = std::exchange(StoreReport, std::u16string());
    const bool saved = Save();
    if (saved)
        std::fprintf(stderr, "Player profiles: %zu change(s) an earlier run could not save are saved now\n", adopted);
    else
        std::fprintf(stderr, "Player profiles: %zu change(s) an earlier run could not save are not saved yet\n",
                     adopted);
    StoreReport = Joined(loaded, StoreReport);
}

std::u16string ZPlayerProfileManager::LockNotice() {
    const std::string notice = Win::TakeRegistryLockNotice();
    return notice.empty() ? std::u16string()
                          : u"The player profiles' store is written as by a single copy of the game: " +
                                Win::Utf8ToUtf16(notice) + u". Run one copy of the game at a time.";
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
        if (!IsBlankProfileNameUnit(name[units]))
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

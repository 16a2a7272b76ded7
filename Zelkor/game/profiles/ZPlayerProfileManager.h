// The player profiles kept in the registry. One object of the engine library: loaded when the library is loaded,
// saved when it is unloaded; the menus, the flat game functions and the game program act on the default player's
// profile through it. Indexes are not checked: callers pass one below GetPlayersCount.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include "Platform/Win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ZPlayerProfileManager {
public:
    ZPlayerProfileManager();
    ~ZPlayerProfileManager();
    ZPlayerProfileManager(const ZPlayerProfileManager&) = delete;
    ZPlayerProfileManager& operator=(const ZPlayerProfileManager&) = delete;

    // Replaces the profiles by those in the registry; with no stored profiles, the single "Default" one. A damaged
    // store is kept aside as a copy before anything writes over it, and reported; one that cannot be kept is never
    // written over. Changes that an earlier run kept beside the store (ZPendingProfiles.h) are applied and saved.
    void Load();
    // What the player is to be told of the store: what the last Load found damaged (or in the store's place) and
    // where it was kept, or why the last Save was not written and where its change is kept, or that the store's
    // folder keeps no locks; empty when there is nothing to tell. Cleared by the call.
    std::u16string TakeStoreReport();
    // Writes every profile; sub-keys of removed profiles stay in the registry unread. Profiles that another copy of
    // the game stored since this one last read or wrote the store are kept, as are its changes to profiles this
    // copy left alone; when the store was reset by damage meanwhile, every profile this copy holds is kept too.
    // False when the store's file was not written (another copy holds it, no lock can be taken, it is damaged and
    // could not be kept, it would grow past what is read, the disk refused it): this copy's change is then kept in a
    // file beside the store for the next start, the report tells the player, and the next Save writes it again.
    bool Save();
    // True while this copy holds a change that the store has not taken: profiles made, changed or removed, another
    // default player, or changes kept by an earlier run.
    bool HasUnsavedChange() const;
    // Leaves exactly one profile, "Default", with a new record's values, as the default player.
    void SetDefaults();

    int32_t GetPlayersCount() const { return static_cast<int32_t>(Profiles.size()); }
    int32_t GetDefaultPlayer() const { return DefaultPlayer; }
    void SetDefaultPlayer(int32_t index) { DefaultPlayer = index; }
    // Appends a new profile and makes it the default player; -1 when the list is full (8).
    [[nodiscard]] int32_t AddPlayer();
    // The last profile is never removed; the default player moves with the records behind it.
    void RemovePlayer(int32_t index);

    const char16_t* GetPlayerName(int32_t index) const { return Profiles[Slot(index)].name; }
    // Copies at most 255 units of name, each control character as an underscore (no savegame head takes one).
    void SetPlayerName(int32_t index, const char16_t* name);
    // Campaign 2 gives its progress, any other campaign that of campaign 1.
    int32_t GetPlayerCampaignStatus(int32_t index, int32_t campaign) const;
    // Campaign 1 or 2: stores the progress and makes it the current campaign; others change nothing.
    void SetPlayerCampaignStatus(int32_t index, int32_t value, int32_t campaign);
    int32_t GetPlayerCurrentCampaign(int32_t index) const { return Profiles[Slot(index)].status; }

    int32_t GetPlayerDifficulty(int32_t index) const { return Profiles[Slot(index)].difficulty; }
    void SetPlayerDifficulty(int32_t index, int32_t value) { Profiles[Slot(index)].difficulty = value; }
    int32_t GetPlayerVolumeMaster(int32_t index) const { return Profiles[Slot(index)].volumeMaster; }
    void SetPlayerVolumeMaster(int32_t index, int32_t value) { Profiles[Slot(index)].volumeMaster = value; }
    int32_t GetPlayerVolumeMusic(int32_t index) const { return Profiles[Slot(index)].volumeMusic; }
    void SetPlayerVolumeMusic(int32_t index, int32_t value) { Profiles[Slot(index)].volumeMusic = value; }
    int32_t GetPlayerVolumeSFX2D(int32_t index) const { return Profiles[Slot(index)].volumeSFX2D; }
    void SetPlayerVolumeSFX2D(int32_t index, int32_t value) { Profiles[Slot(index)].volumeSFX2D = value; }
    int32_t GetPlayerVolumeSFX3D(int32_t index) const { return Profiles[Slot(index)].volumeSFX3D; }
    void SetPlayerVolumeSFX3D(int32_t index, int32_t value) { Profiles[Slot(index)].volumeSFX3D = value; }
    void SetPlayerVolumes(int32_t index, int32_t master, int32_t music, int32_t sfx2D, int32_t sfx3D, bool voiceEnable);
    void GetPlayerVolumes(int32_t index, int32_t& master, int32_t& music, int32_t& sfx2D, int32_t& sfx3D,
                          bool& voiceEnable) const;

    bool GetPlayerVoiceEnable(int32_t index) const { return Profiles[Slot(index)].voiceEnable; }
    void SetPlayerVoiceEnable(int32_t index, bool value) { Profiles[Slot(index)].voiceEnable = value; }
    bool GetPlayerVoiceConfirmEnable(int32_t index) const { return Profiles[Slot(index)].voiceConfirmEnable; }
    void SetPlayerVoiceConfirmEnable(int32_t index, bool value) { Profiles[Slot(index)].voiceConfirmEnable = value; }
    bool GetPlayerHWCursorEnable(int32_t index) const { return Profiles[Slot(index)].hwCursorEnable; }
    void SetPlayerHWCursorEnable(int32_t index, bool value) { Profiles[Slot(index)].hwCursorEnable = value; }

private:
    std::size_t Slot(int32_t index) const;
    // Merges this copy's change into the store and writes it: ERROR_SUCCESS or the registry's refusal.
    [[nodiscard]] LONG WriteMerged();
    bool HasChangeForStore() const;
    std::u16string DefaultName() const;
    // Keeps this copy's change, which the store refused for that reason, in a file beside the store for the next
    // start (the file that holds it already when it is unchanged); the words that tell the player where, and when it
    // is saved.
    std::u16string KeepUnsavedChange(LONG refusal);
    // Applies the changes that earlier runs kept beside the store, and saves them; one that cannot be saved (damaged,
    // cut short, past what a store holds, against the menus' rules) is set aside and the player told.
    void AdoptPendingChanges();
    // The words for a store whose folder keeps no locks, once a run; empty otherwise.
    static std::u16string LockNotice();

    int32_t DefaultPlayer = -1;
    int32_t MaxPlayers = 8;
    std::vector<PLAYERPROFILE> Profiles;
    // The store's profiles as this copy last read or wrote them: what it changed since is what its save applies.
    std::vector<PLAYERPROFILE> Synced;
    // The id of the store they were in (0: none); another id in the store means it was reset meanwhile.
    uint32_t SyncedStoreId = 0;
    // The default player's name as this copy last read or wrote it.
    std::u16string SyncedDefault;
    // The kept changes of earlier runs applied at Load, removed once the store takes them.
    std::vector<std::string> Adopted;
    // The file this copy's change that the store did not take is kept in, and its text; empty when none.
    std::string OwnPending;
    std::string OwnPendingText;
    // Why the store is damaged and could not be kept, in words that follow its name; such a store is never written
    // over. Empty for a store that is written.
    std::string UnkeptDamage;
    std::u16string StoreReport;
};

// A name a player may give a profile: 1 to 255 units, no control characters, not only spaces and characters that
// show nothing (direction marks, joiners).
[[nodiscard]] bool ZIsValidProfileName(const char16_t* name);
// Replaces each control character of a stored name (below U+0020, and U+007F) with an underscore, as no savegame
// head takes one; true when it replaced any.
bool ZCleanProfileName(std::u16string& name);

extern "C" {
ZPlayerProfileManager* ZelkorGetPlayerProfileManager();
}

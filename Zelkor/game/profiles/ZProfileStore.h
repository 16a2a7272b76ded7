// The player profiles' place in the registry: HKEY_LOCAL_MACHINE "SOFTWARE\Tamsel Interactive\Vardane - Brevmark"
// with "players count", "default player" and one sub-key "player %d" per profile, and "store id", the number that
// a store started anew (the first time, or after damage) is given, so that copies of the game see that the store
// they read was reset since they last read it.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include "Platform/Win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The most profiles a store is read with: a larger count is taken for damage, so no store of more is ever written.
constexpr size_t ZPROFILE_STORE_MOST_PROFILES = 1024;

struct ZProfileStoreContents {
    std::vector<PLAYERPROFILE> Profiles;
    int32_t DefaultPlayer = 0;
    // 0 for a store that has none.
    uint32_t StoreId = 0;
    // The stored number of profiles is one no list reaches, or a store of the registry's first layout lacks a key or
    // value that a save writes (it was cut): no profile was read.
    bool Damaged = false;
    // A stored name held control characters, which read as underscores.
    bool NamesCleaned = false;
};

// False when the main key cannot be opened. A missing profile sub-key leaves a new record in its place; missing
// or unreadable values keep a new record's values; progress that matches no candidate reads as 0. Names read
// without control characters, which no savegame head takes.
[[nodiscard]] bool ZReadProfileStore(ZProfileStoreContents& contents);
// Writes the count, the default player, the store id (unless 0) and every profile's sub-key; writes nothing when
// the main key cannot be created, nor more than ZPROFILE_STORE_MOST_PROFILES profiles (ERROR_TOO_MANY_NAMES), which
// the reader would take for damage. ERROR_SUCCESS, or the first failure of the registry's calls (inside a registry
// transaction the changes are written, and their failure told, by its Commit).
[[nodiscard]] LONG ZWriteProfileStore(const std::vector<PLAYERPROFILE>& profiles, int32_t defaultPlayer,
                                      uint32_t storeId);

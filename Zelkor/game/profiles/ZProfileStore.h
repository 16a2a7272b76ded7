// The player profiles' place in the registry: HKEY_LOCAL_MACHINE "SOFTWARE\Tamsel Interactive\Vardane - Brevmark"
// with "players count", "default player" and one sub-key "player %d" per profile.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include <cstdint>
#include <vector>

struct ZProfileStoreContents {
    std::vector<PLAYERPROFILE> Profiles;
    int32_t DefaultPlayer = 0;
    // The stored number of profiles is one no list reaches: no profile was read.
    bool Damaged = false;
};

// False when the main key cannot be opened. A missing profile sub-key leaves a new record in its place; missing
// or unreadable values keep a new record's values; progress that matches no candidate reads as 0.
[[nodiscard]] bool ZReadProfileStore(ZProfileStoreContents& contents);
// Writes the count, the default player and every profile's sub-key; writes nothing when the main key cannot be
// created.
void ZWriteProfileStore(const std::vector<PLAYERPROFILE>& profiles, int32_t defaultPlayer);

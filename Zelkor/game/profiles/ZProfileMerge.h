// Two copies of the game may run at once and share the profile store: a copy's save applies what it changed
// since it last read or wrote the store to what the store holds now, so that neither loses the other's profiles.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include <vector>

// The profiles to store when this copy changed `before` (the store's profiles as it last read or wrote them) into
// `now` while the store came to hold `stored`: `stored` with this copy's removals, changes and additions. Profiles
// are told apart by name; one this copy left unchanged keeps what the store holds, or stays away when another
// copy removed it.
[[nodiscard]] std::vector<PLAYERPROFILE> ZMergeProfiles(const std::vector<PLAYERPROFILE>& stored,
                                                        const std::vector<PLAYERPROFILE>& before,
                                                        const std::vector<PLAYERPROFILE>& now);

// For each profile of `now`, whether this copy made or changed it since `before`, paired by name as the merge pairs
// them.
[[nodiscard]] std::vector<bool> ZMadeOrChangedProfiles(const std::vector<PLAYERPROFILE>& before,
                                                       const std::vector<PLAYERPROFILE>& now);

// True when the two lists hold the same profiles in the same order, alike in every stored value (the hardware-cursor
// switch is not stored).
[[nodiscard]] bool ZSameStoredProfiles(const std::vector<PLAYERPROFILE>& a, const std::vector<PLAYERPROFILE>& b);

/*
 * Merges this copy's profile edits into what the store holds now, pairing records by name. A
 * Pairing over a list hands out each entry at most once, the first untaken match in list order, so
 * duplicate names pair one by one. ZMergeProfiles walks `before` against both `now` and `stored`,
 * then places the profiles of `now` that no old record claimed.
 */
#include "Zelkor/game/profiles/ZProfileMerge.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

std::u16string_view NameOf(const PLAYERPROFILE& profile) {
    return profile.name;
}

// The stored values alike (the hardware-cursor switch is not stored).
bool SameRecord(const PLAYERPROFILE& a, const PLAYERPROFILE& b) {
    return NameOf(a) == NameOf(b) && a.status1 == b.status1 && a.status2 == b.status2 && a.status == b.status &&
           a.difficulty == b.difficulty && a.volumeMaster == b.volumeMaster && a.volumeMusic == b.volumeMusic &&
           a.volumeSFX2D == b.volumeSFX2D && a.volumeSFX3D == b.volumeSFX3D && a.voiceEnable == b.voiceEnable &&
           a.voiceConfirmEnable == b.voiceConfirmEnable;
}

// A list whose entries are each paired at most once, by name, in list order.
class Pairing {
public:
    explicit Pairing(const std::vector<PLAYERPROFILE>& list) : list(list), taken(list.size(), false) {}

    // Marks the match it returns, so a second call with the same name reaches the next duplicate;
    // nullopt when none is left.
    std::optional<size_t> Take(std::u16string_view name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (!taken[i] && NameOf(list[i]) == name) {
                taken[i] = true;
                return i;
            }
        return std::nullopt;
    }
    bool Taken(size_t index) const { return taken[index]; }

private:
    const std::vector<PLAYERPROFILE>& list;
    std::vector<bool> taken;
};

} // namespace

std::vector<PLAYERPROFILE> ZMergeProfiles(const std::vector<PLAYERPROFILE>& stored,
                                          const std::vector<PLAYERPROFILE>& before,
                                          const std::vector<PLAYERPROFILE>& now) {
    // Each stored entry: kept as it is, replaced by this copy's record, or removed.
    std::vector<std::optional<PLAYERPROFILE>> merged(stored.begin(), stored.end());
    // Profiles this copy changed or made that the store holds no entry for; they follow the kept
    // stored entries.
    std::vector<PLAYERPROFILE> added;
    Pairing inStore(stored);
    Pairing inNow(now);
    // Gone from now drops the store's entry. Changed replaces it, or is appended when another copy
    // removed it. Unchanged leaves the store's entry as it is, or absent.
    for (const PLAYERPROFILE& old : before) {
        const std::optional<size_t> current = inNow.Take(NameOf(old));
        const std::optional<size_t> there = inStore.Take(NameOf(old));
        if (!current) {
            if (there)
                merged[*there].reset();
        } else if (!SameRecord(old, now[*current])) {
            if (there)
                merged[*there] = now[*current];
            else
                added.push_back(now[*current]);
        }
    }
    for (size_t i = 0; i < now.size(); ++i) {
        if (inNow.Taken(i))
            continue;
        // New here; another copy may have made one of the same name, which becomes this one.
        if (const std::optional<size_t> there = inStore.Take(NameOf(now[i])))
            merged[*there] = now[i];
        else
            added.push_back(now[i]);
    }
    std::vector<PLAYERPROFILE> result;
    for (const std::optional<PLAYERPROFILE>& entry : merged)
        if (entry)
            result.push_back(*entry);
    // With before [A,B], now [A',C] and stored [B,D], A' is appended as the store has no A, B is
    // dropped and C is new, giving [D, A', C].
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

std::vector<bool> ZMadeOrChangedProfiles(const std::vector<PLAYERPROFILE>& before,
                                         const std::vector<PLAYERPROFILE>& now) {
    // Every profile starts as made; one paired with an old namesake counts only when a stored
    // value differs.
    std::vector<bool> changed(now.size(), true);
    Pairing inNow(now);
    for (const PLAYERPROFILE& old : before)
        if (const std::optional<size_t> current = inNow.Take(NameOf(old)))
            changed[*current] = !SameRecord(old, now[*current]);
    return changed;
}

bool ZSameStoredProfiles(const std::vector<PLAYERPROFILE>& a, const std::vector<PLAYERPROFILE>& b) {
    // The four-iterator form also gives false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameRecord);
}

/*
 * Checks a profile against the menus' rules: the name first, then each range in table order,
 * returning the first breach in words.
 */
#include "Zelkor/game/profiles/ZProfileRules.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include <cstdint>
#include <string>

namespace {

struct ProfileRange {
    const char* What;
    // A member pointer, so one loop reads every ranged field.
    int32_t PLAYERPROFILE::*Field;
    int32_t Lowest;
    int32_t Highest;
};

constexpr ProfileRange ProfileRanges[] = {
    {"campaign 1 progress", &PLAYERPROFILE::status1, 0, 10},
    {"campaign 2 progress", &PLAYERPROFILE::status2, 0, 10},
    {"current campaign", &PLAYERPROFILE::status, 0, 2},
    {"difficulty", &PLAYERPROFILE::difficulty, 0, 3},
    {"master volume", &PLAYERPROFILE::volumeMaster, 0, 255},
    {"music volume", &PLAYERPROFILE::volumeMusic, 0, 255},
    {"2-D effects volume", &PLAYERPROFILE::volumeSFX2D, 0, 255},
    {"3-D effects volume", &PLAYERPROFILE::volumeSFX3D, 0, 255},
};

} // namespace

std::string ZProfileRuleBroken(const PLAYERPROFILE& profile) {
    if (!ZIsValidProfileName(profile.name))
        return "has no name that shows, or one longer than 255 characters";
    for (const ProfileRange& range : ProfileRanges) {
        const int32_t value = profile.*range.Field;
        // Both bounds are inclusive: a master volume of 300 gives "has a master volume of 300,
        // where the game gives 0 to 255".
        if (value < range.Lowest || value > range.Highest)
            return "has a " + std::string(range.What) + " of " + std::to_string(value) + ", where the game gives " +
                   std::to_string(range.Lowest) + " to " + std::to_string(range.Highest);
    }
    return {};
}

#include "Zelkor/level/ZSaveGameHead.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/level/ZLevel.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideFormat.h"

#include <algorithm>

namespace {

bool IsControlUnit(char16_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

// The name with each control character as "\x" and two hex digits.
std::u16string WithControlsWrittenOut(const std::u16string& name) {
    std::u16string out;
    for (const char16_t unit : name)
        out += IsControlUnit(unit) ? Win::FormatWide(u"\\x%02X", unsigned(unit)) : std::u16string(1, unit);
    return out;
}

} // namespace

void WriteSaveGameHead(ZLevelWriter& out, const ZSaveGameHead& head) {
    out.Name16(ZLEVEL_NAME_UNITS, head.PlayerName);
    out.Name16(ZLEVEL_NAME_UNITS, head.BriefingName);
    out.Name16(ZLEVEL_NAME_UNITS, head.LevelName);
    out.I32(head.Version);
}

bool ReadSaveGameHead(ZLevelReader& in, ZSaveGameHead& head) {
    in.SetSection(u"savegame head");
    if (!in.Name16(ZLEVEL_NAME_UNITS, head.PlayerName) || !in.Name16(ZLEVEL_NAME_UNITS, head.BriefingName) ||
        !in.Name16(ZLEVEL_NAME_UNITS, head.LevelName) || !in.I32(head.Version))
        return false;
    if ((head.Version & 0xFFFF) < ZLEVEL_FIRST_VERSION || (head.Version & 0xFFFF) > ZLEVEL_VERSION)
        return in.Fail(u"its version is not read by this system");
    if (!Win::IsSafeDataName(std::u16string_view(head.LevelName)))
        return in.Fail(u"the level name leaves the level folder");
    // No level's file name holds one: said with the name as it is, each control character written out.
    if (std::any_of(head.LevelName.begin(), head.LevelName.end(), IsControlUnit))
        return in.Fail((u"its level name \"" + WithControlsWrittenOut(head.LevelName) +
                        u"\" holds a control character, which no level's file name does")
                           .c_str());
    // Earlier releases kept a typed name's control characters: they read as underscores, as the profile's own name
    // does, so that its player's savegames still list and load.
    const bool playerCleaned = ZCleanProfileName(head.PlayerName);
    const bool briefingCleaned = ZCleanProfileName(head.BriefingName);
    if (playerCleaned || briefingCleaned)
        in.Note(u"a control character in the player or briefing name reads as an underscore");
    return true;
}

#include "Zelkor/level/ZSaveGameHead.h"

#include "Zelkor/level/ZLevel.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/PathResolver.h"

#include <algorithm>

namespace {

// No name a player types or the game writes holds a control character: one that does is damaged.
bool HoldsControlCharacters(const std::u16string& name) {
    return std::any_of(name.begin(), name.end(), [](char16_t unit) { return unit < 0x20 || unit == 0x7F; });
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
    if (HoldsControlCharacters(head.PlayerName) || HoldsControlCharacters(head.BriefingName))
        return in.Fail(u"the player or briefing name is damaged");
    return true;
}

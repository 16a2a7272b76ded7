#include "Zelkor/level/ZSaveGameHead.h"

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/level/ZLevel.h"
#include "Zelkor/level/ZLevelStream.h"

#include "Platform/Win/Files/PathResolver.h"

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
    // Earlier releases kept a typed name's control characters: they read as underscores, as the profile's own name
    // does, so that its player's savegames still list and load.
    const bool playerCleaned = ZCleanProfileName(head.PlayerName);
    const bool briefingCleaned = ZCleanProfileName(head.BriefingName);
    if (playerCleaned || briefingCleaned)
        in.Note(u"a control character in the player or briefing name reads as an underscore");
    return true;
}

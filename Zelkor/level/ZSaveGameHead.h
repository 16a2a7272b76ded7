// The head of a savegame: the player's and the briefing's names, the level's name (relative to the level folder)
// and the savegame version, in 1564 bytes.
#pragma once

#include <cstdint>
#include <string>

class ZLevelReader;
class ZLevelWriter;

struct ZSaveGameHead {
    std::u16string PlayerName;
    std::u16string BriefingName;
    std::u16string LevelName;
    int32_t Version = 0;
};

void WriteSaveGameHead(ZLevelWriter& out, const ZSaveGameHead& head);
// Refuses a short head, a version this system does not read and a level name that would leave the level folder or
// holds a control character (named in the refusal with each one written out as "\x01").
// Control characters in the player's and the briefing's names read as underscores, with a line in the error log.
[[nodiscard]] bool ReadSaveGameHead(ZLevelReader& in, ZSaveGameHead& head);

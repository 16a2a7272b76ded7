// Loading a level from its ".map" file (with the ".dyn" file beside it, when there is one) or from a savegame
// and the ".map" that the savegame names, and writing a whole ".map" or a ".dyn" file.
#pragma once

#include "Zelkor/level/ZLevel.h"

#include <cstdint>
#include <string>

// The level folder (path kind 13 of the engine's file system), empty when there is none.
std::u16string LevelFolder();
// The ".dyn" file of a level name: the level folder and the name with its text from the first ".map" on
// replaced by ".dyn"; empty when the name holds no ".map".
std::u16string DynamicFileOf(const std::u16string& levelName);

// Reads a level: `path` is the full path of a ".map" file, or of a savegame when `savegame` is set. A ".map" of the
// older layout (versions 1 to 8) is read whole from itself; a savegame over such a level is refused. 0, or
// 0x80004005 when a file does not open or is refused; a refused file leaves no entity of it in the scene and
// its log line in level.LastError.
[[nodiscard]] int32_t LoadLevelFiles(ZLevel& level, const std::u16string& path, bool savegame);
// Whether the level that a savegame names can be loaded under it: its ".map" opens and is a level of the newer layout.
// False with the reason logged and in level.LastError.
[[nodiscard]] bool CanLoadSaveGameLevel(ZLevel& level, const std::u16string& levelName);
// Reads only the saved state of a savegame (its head and both sections) into the level that is loaded. 0, or
// 0x80004005 as above.
[[nodiscard]] int32_t LoadSaveGameSections(ZLevel& level, const std::u16string& path);
// Writes the head, the static part and both sections into `path`, replacing it safely. 0, or 0x80004005.
[[nodiscard]] int32_t SaveLevelFiles(const std::u16string& path);
// Writes the environment and dynamic-objects sections (a ".dyn" file) into `path`. 0, or 0x80004005.
[[nodiscard]] int32_t SaveDynamicLevelFile(const std::u16string& path);

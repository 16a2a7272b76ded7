// Savegames: the running mission's state written under a name into the savegame folder (in the per-user data
// folder) and read back, into the level that is loaded or by loading the level the savegame names; the quick
// save names its file from the mission and the local time.
#pragma once

#include "Zelkor/level/ZLevel.h"

#include "Platform/Win/WinTypes.h"

#include <cstdint>
#include <string>

// The result of a save refused because the loaded level has the older layout, over which no savegame loads
// (ERROR_NOT_SUPPORTED as a result code).
constexpr int32_t ZSAVEGAME_OLDER_LEVEL = int32_t(0x80070032);

// The savegame folder with a trailing separator; empty when the per-user data folder cannot be made.
std::u16string SaveGameFolder();
// The file of a savegame name: the folder, the name and ".sav"; empty for a name that is empty, holds a
// separator or would leave the folder.
std::u16string SaveGameFileOf(const char16_t* name);

// Writes the savegame (briefing null: "briefing_a01"; player null: no player name), replacing an old one of that
// name only once the new one is complete. 0, or 0x80004005 with a line in the error log when it could not be
// written (an old one then stays), or ZSAVEGAME_OLDER_LEVEL with a line in the error log, writing nothing, when the
// loaded level has the older layout.
[[nodiscard]] int32_t WriteSaveGame(ZLevel& level, const char16_t* name, const char16_t* briefing,
                                    const char16_t* player = nullptr);
// Loads the savegame of that name: into the loaded level when it names that level, else through a level load.
// 0x80004005 when it does not open or is refused; 0 otherwise.
int32_t ReadSaveGame(ZLevel& level, const char16_t* name);
// The result of a load over a mission in play that was not made because the mission could not be written aside
// first (ERROR_CANNOT_MAKE as a result code): the mission plays on as it was, and level.LastError says why.
constexpr int32_t ZSAVEGAME_MISSION_NOT_KEPT = int32_t(0x80070052);
// The result of a refused load over a mission in play that could not be taken back either: the mission is lost.
constexpr int32_t ZSAVEGAME_MISSION_LOST = int32_t(0x8007001F);
// Loads the savegame of that name over the mission in play: the mission is written aside first (".mission before
// load" in the savegame folder, never through a link) and loaded back when the savegame is refused, so that a
// refused load leaves the player in the mission they were playing. 0, 0x80004005 for a refused savegame (the
// mission taken back), ZSAVEGAME_MISSION_NOT_KEPT (nothing loaded) or ZSAVEGAME_MISSION_LOST; level.LastError says
// why a load was refused.
int32_t ReadSaveGameOverMission(ZLevel& level, const char16_t* name, const char16_t* player);
// Loads the savegame of that name over a mission in play that could not be kept meanwhile, which the player agreed
// to lose should the savegame be refused: 0, 0x80004005 for a savegame whose head is refused or whose other level
// does not load (missing, refused or of the older layout; nothing changed), or ZSAVEGAME_MISSION_LOST for one refused
// after that; level.LastError says why.
int32_t ReadSaveGameOverUnkeptMission(ZLevel& level, const char16_t* name);
// Replaces the running mission's state with the savegame's; the terrain, decals, roads and sky stay. 0, or
// 0x80004005 when the file does not open (nothing changed) or is refused (the mission's objects are gone).
[[nodiscard]] int32_t LoadSaveGameState(ZLevel& level, const std::u16string& path);
// "DUZAV Mission 3 - 2005-11-4 9-5-30 PM" for level index 2 at that local time; the tutorial's is
// "Tutorial - 2005-11-4 9-5-30 PM".
std::u16string QuickSaveName(int32_t levelIndex, const SYSTEMTIME& time);
// Writes the quick save of the current level index at the local time, owned by that player.
[[nodiscard]] int32_t MakeQuickSaveName(ZLevel& level, const char16_t* player = nullptr);
// What the player is told of a save that failed with that result.
const char16_t* SaveGameFailureText(int32_t result);

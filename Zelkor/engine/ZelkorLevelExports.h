// The engine's level change and the savegame exports: each acts on the central object's level record.
#pragma once

#include <cstdint>

extern "C" {
// Clears what the previous level left, activates the sides "Neutral", "US" and "Afghan", reads the level files
// (a savegame with `savegame`), prepares the sky, the terrain border and the movement grid, starts the level's
// path thread and runs one scene update. 0, or the level reader's failure code, returned at once (the game state
// then stays 1 and no path thread starts). An empty name skips the reading.
int32_t ZelkorEngineLoadLevel(const char16_t* name, bool savegame);
// The savegame of that name (in the per-user savegame folder); 0, or 0x80004005 when it could not be written.
int32_t ZelkorEngineSaveGame(const char16_t* name);
// Loads the savegame of that name; 0, or 0x80004005 when it is missing or refused.
int32_t ZelkorEngineLoadGame(const char16_t* name);
// A savegame named by mission and local time; 0, or 0x80004005.
int32_t ZelkorEngineQuickSaveGame();
// Does nothing; 0.
int32_t ZelkorEngineQuickLoadGame();
// Writes the loaded level as a ".map" file; 0, or 0x80004005.
int32_t ZelkorEngineSaveLevel(const char16_t* path);
// Writes the environment and dynamic-objects sections as a ".dyn" file; 0, or 0x80004005.
int32_t ZelkorEngineSaveDynamicLvlPart(const char16_t* path);
// Loads one geometry file (the name as given, searched in every folder kind) through the first importer plug-in
// that detects and loads it, and adds the object to the scene unnamed. 0, or 0x80004005 when there is no importer
// or file system, or no importer loaded it.
int32_t LoadGeometryC(const char16_t* name);
}

// The level-script functions: the engine functions a map's level script calls (as Lua globals of the engine's
// script host) to describe the level: terrain types and textures, camera, weather, sun, special options, land
// mines, entities with their weapons, properties and patrol routes, regions, reinforcements, water and the
// camera's range. Wrong argument types make a function do nothing; values that would index past the terrain
// statics or off the map are refused with a line in the error log.
#pragma once

#include <cstdint>

class ZEntity;
class ZWeaponEntity;

// What the functions keep while a level script runs.
struct ZMapScriptState {
    // Line feeds in the level script, and the calls that advanced the progress so far.
    int32_t LineCount = 0;
    int32_t Progress = 0;
    // The entity that the latest Z_AddEntity made (null when it made none) and the weapon Z_ActivateWeapon chose.
    ZEntity* LastEntity = nullptr;
    ZWeaponEntity* CurrentWeapon = nullptr;
};
ZMapScriptState& ZMapGetScriptState();

// Registers the functions with the current script host (ZelkorScriptRegister); a later registration replaces the
// globals of the same names.
void ZMapRegisterScriptFunctions();
// A level script of that many lines starts: the progress counter and the last entity and weapon are reset.
void ZMapScriptBegin(int32_t lineCount);
// The script's percentage for a progress count: count x 100 / lines, at most 100; 100 for a script without lines.
int32_t ZMapScriptPercent(int32_t count, int32_t lineCount);

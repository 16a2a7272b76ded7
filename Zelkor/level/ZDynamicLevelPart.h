// The dynamic-objects section of level, ".dyn" and savegame files: land mines, every side's units with their
// passengers, the carrying scenery, waypoints, areas and mission-script items; a savegame adds the special
// options, the fog of war, the units' states and the level index, and leaves dead soldiers out.
#pragma once

#include "Zelkor/level/ZLevel.h"

class ZLevelReader;
class ZLevelWriter;

void SaveDynamicLevelPart(ZLevelWriter& out, bool savegame);
// Reads the section (its own version stands at its start); progress runs from 40 to 100. `level` gives the
// savegame version. False when the file is refused.
[[nodiscard]] bool LoadDynamicLevelPart(ZLevel& level, ZLevelReader& in, float& progress, bool savegame);

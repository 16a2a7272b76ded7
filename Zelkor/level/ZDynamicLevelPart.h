// The dynamic-objects section of level, ".dyn" and savegame files: land mines, every side's units with their
// passengers, the carrying scenery, waypoints, areas and mission-script items; a savegame adds the special
// options, the fog of war, the units' states, the level index and the special options' firings on their way, and
// leaves dead soldiers out.
#pragma once

#include "Zelkor/level/ZLevel.h"
#include "Zelkor/level/ZWeaponTargets.h"

#include <cstdint>
#include <vector>

class ZEntity;
class ZLevelReader;
class ZLevelWriter;

void SaveDynamicLevelPart(ZLevelWriter& out, bool savegame);
// Reads the section (its own version stands at its start); progress runs from 40 to 100. `level` gives the
// savegame version. False when the file is refused.
[[nodiscard]] bool LoadDynamicLevelPart(ZLevel& level, ZLevelReader& in, float& progress, bool savegame);

// The pieces of the section that the older layout's reader shares, each reading records of `version`.

// A unit or carrier with the passenger ids it listed, held until every soldier is in the scene.
struct ZHeldPassengers {
    ZEntity* Holder;
    std::vector<int32_t> Ids;
};

// The side blocks: a count, then for each side its code and its units (entity record, the computer-controlled byte
// from version 13 on, passenger id and passenger list, and in a savegame the unit's states, deployment and weapon
// targets). With `progress`, each side fills its share of 60 to 80. With `placed`, each unit's record read appends
// the object id the unit has in the scene (0 for a unit left out).
[[nodiscard]] bool ReadSideBlocks(ZLevelReader& in, int32_t version, bool savegame, float* progress,
                                  std::vector<ZHeldPassengers>& held, std::vector<ZPendingWeaponTarget>& targets,
                                  std::vector<uint32_t>* placed);
// A count, then general entities of the neutral side, each an entity record and a passenger list, stood on the
// ground; `section` names them in messages. With `progress`, they run from 80 to 100.
[[nodiscard]] bool ReadCarrierBlocks(ZLevelReader& in, const char16_t* section, int32_t version, float* progress,
                                     std::vector<ZHeldPassengers>& held);
// Puts every listed soldier into the unit or carrier that listed it; an id that names no soldier, a soldier listed
// again and a holder listing itself are passed over with a line in the log naming the file.
void EnterPassengers(ZLevelReader& in, const std::vector<ZHeldPassengers>& held);
// The waypoints (44-byte records) and the areas (56-byte records), appended to the scene's lists.
[[nodiscard]] bool ReadWaypointsAndAreas(ZLevelReader& in);
// A count, then the mission-script items, appended to the scene's list.
[[nodiscard]] bool ReadScriptItems(ZLevelReader& in, int32_t version);

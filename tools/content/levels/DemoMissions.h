// The campaign's first two missions in the engine's level format (version 23), under the file names of the campaign's
// level table, placing the roster's units:
//   "Vardane - Border Watch - Alpha.map": a 128 x 128 terrain of two hills with a road, two terrain decals and a pond;
//   rocks and the outpost's house; the player's squad of four soldiers and a tank at the south edge; an enemy group
//   of two soldiers and an attack helicopter, and a guard on the road east of the outpost; a land mine on the road; the
//   objective "Reach the outpost", met (and the mission won) once the guard is gone and a unit of the player's side
//   stands in the outpost area; two riflemen as reinforcements at the crossroads the first time the player's units
//   reach it; defeat when none of the player's units is left. "Vardane - River Crossing - Alpha.map": a 128 x 128
//   terrain (the smallest the engine takes) crossed by a river from the west edge to x = 89, its bed below the water's
//   surface marked blocked in the path flags, a dry way round at its far end; the player's squad of three soldiers
//   south of it, one enemy soldier; once a unit of the player's side stands on the far bank, a report that it is held
//   and two riflemen as reinforcements from the north, sent to the bank, where their arrival meets the objective
//   "Cross the river" and wins the mission (as does the bank held for two minutes).
// Water bodies use the bump map "water_bump.dds". Every unit and piece of scenery is the roster's.
#pragma once

#include "tools/content/levels/MissionWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace Missions {

Mission BorderWatch();
Mission RiverCrossing();

} // namespace Missions

// The two missions: level file name and file bytes.
std::vector<std::pair<std::string, std::string>> DemoMissions();

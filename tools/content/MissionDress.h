// Dresses a mission's forces in their sides' looks: the player's squad in the player's side's dress, the enemy in
// the other side's, and the reinforcements an item spawns in the dress of the side it spawns them for.
#pragma once

#include "tools/content/Faction.h"
#include "tools/content/MissionWriter.h"

void DressForces(Missions::Mission& mission, Faction player);

// Dresses a mission's forces in their sides' looks: the player's squad in the player's side's dress, the enemy (and
// what stands on no side) in the other side's, but for the groups of no side that a script item hands over to the
// player (the militia who join the squad), who wear the player's dress; the reinforcements an item spawns in the dress
// of the side it spawns them for; every ground vehicle and bunker of either side gets the crew it needs aboard,
// riflemen named after it ("<vehicle>_crew_<n>").
#pragma once

#include "tools/content/levels/MissionWriter.h"
#include "tools/content/models/Faction.h"

void DressForces(Missions::Mission& mission, Faction player);

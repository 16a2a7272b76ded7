// What a level load and a savegame load apply to the sides once the units are in the scene: the local side's units
// move in strict formation, and the enemy's hit points follow the player's skill level.
#pragma once

#include <cstdint>

// Every unit of the local side but bunkers gets the strict moving mode; every unit of the enemy side has its hit
// points multiplied by 0.7 at skill level 0 and by 1.2 at skill level 2 (truncated); other levels keep them.
void ApplyDifficulty(int32_t skillLevel);

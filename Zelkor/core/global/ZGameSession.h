// The flat game functions on the session's state that every layer reads: the game clock, the start of battle mode,
// the level index and the difficulty. Declared here for every layer; the engine's flat game functions keep the state
// and define them (Zelkor/api/ZGameAPI.cpp), beside the rest of the flat game functions (Zelkor/api/ZGameAPI.h).
#pragma once

#include <cstdint>

extern "C" {
// Seconds of game time since the clock's last reset.
float ZelkorGameGetTimeElapsed();
// Marks activity of a battle, starting battle mode when it is off.
void ZelkorGameStartBattleMode();
// Difficulty 1 to 3 (0 before one is set).
int32_t ZelkorGameGetCurrentPlayerDifficulty();
int32_t ZelkorGameGetLevelIndex();
void ZelkorGameSetLevelIndex(int32_t index);
}

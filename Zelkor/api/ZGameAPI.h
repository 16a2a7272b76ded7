// The flat game functions: the game clock, battle-mode timing and the small engine-wide game flags.
#pragma once

#include "Zelkor/core/global/ZGameSession.h"

#include <cstddef>
#include <cstdint>

extern "C" {
// Advances the game clock once per game frame (see ZGameAPI.cpp); returns 0.
int32_t ZelkorGameUpdate(float dt);
// The last step given to ZelkorGameUpdate; 1.0 before the first.
float ZelkorGameGetFrameStep();

// Ends battle mode when it is on; always true.
bool ZelkorGameEndBattleMode();
// Seconds since the battle began; for 5 s after its end a count-down from 5; else 0. A battle with no activity for
// more than 30 s ends here.
float ZelkorGameGetBattleModeStart();

bool ZelkorGameIsMenuActive();
void ZelkorGameMenuActivate(bool active);
bool ZelkorGameIsShadowMappingEnabled();
void ZelkorGameShadowMappingEnable(bool enable);
// Difficulty 1 to 3; any other value is ignored.
void ZelkorGameSetCurrentPlayerDifficulty(int32_t difficulty);
// The file of the campaign level of the current level index (0 to 15) in the first folder of levels, cut to the
// caller's buffer of `size` bytes; an empty text for any other index or without a folder of levels.
void ZelkorGameGetLevelFilePath(char* out, size_t size);

// Orders of the voice commands that the engine takes and does not act on.
void ZelkorSetFireMode(int32_t mode);
void ZelkorSetMovingMode(int32_t mode);
void ZelkorSetFormation(int32_t formation);
void ZelkorSetMaxCameraRotateSpeed(float speed);
}

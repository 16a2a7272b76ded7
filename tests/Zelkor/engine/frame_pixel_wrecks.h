// The frame pixel host's wrecks: the level "Wrecks.map" loaded as the game loads a level, three of the roster's tanks
// of the player's side in a row before the camera and three bunkers behind them. The damage rules, fed the tanks' own
// cannon's shells, destroy the last tank and damage the middle one until its crew abandons it, destroy the bunker
// "ruin" and damage the bunker "emptied" until its crew bails out; the first tank and the bunker "bunker" stay whole.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

namespace FrameWrecks {

// Loads the level, strikes the tanks, draws ten seconds of frames after it (the last saved as a screenshot) and
// prints "load <result>", "destroyed <tank> <bunker>", "abandoned <tank>" and "emptied <bunker>" (1 when so, else
// 0); then hands `probe` points on each tank's fender on the camera's side, "<tank>front" before the turret and
// "<tank>middle" beside it, for the tanks "live", "abandoned" and "wrecked", and on the bunkers' roofs and their walls
// on the camera's side, "<bunker>roof" and "<bunker>wall" for "bunker", "ruin" and "emptied". Prints "units 0" and
// nothing more when the level lacks one.
void Show(void (*probe)(const char* name, const ZVector3& at));

} // namespace FrameWrecks

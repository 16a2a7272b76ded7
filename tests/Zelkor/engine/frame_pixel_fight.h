// The frame pixel host's fights on levels loaded as the game loads a level: "Fallen.map", where two of the roster's
// riflemen of the player's side stand side by side before the camera and the damage rules, fed the first one's rifle
// shots, kill the second; "Firefight.map", where a rifleman of each side stands across the view from the other and
// the two fight on their own; and "UnderFire.map", where the fallen of a fight lie under fire.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

namespace FrameFight {

// Loads "Fallen.map", shoots "fallen" dead, draws six seconds of play after it and saves the last frame, then puts
// the game under its in-game menu (the game stands still) and saves a frame of that, then saves the game, loads it
// again and saves the frame after a second of play; prints "load <result>", "dead <1 when so>", "frames <playing
// shot> <menu shot>" and "reloaded <save result> <load result> <1 when "standing" lives> <1 when "fallen" lives>".
// Hands `probe` the chests of both, where a standing soldier shows his body ("standingchest", "fallenchest"), and a
// point of the background a little beside each at the same height ("besidestanding", "besidefallen"). Prints "units 0"
// and nothing more when the level lacks one.
void ShowTheFallen(void (*probe)(const char* name, const ZVector3& at));

// Loads "Firefight.map" and plays up to twenty seconds in thirtieths of a second, drawing every frame, until a round
// is in flight between the two; that frame is saved. Prints "load <result>" and "inflight <tracers>"; hands `probe`
// the chests of "ours" and "theirs". Prints "units 0" and nothing more when the level lacks one.
void ShowAFirefight(void (*probe)(const char* name, const ZVector3& at));

// Loads "UnderFire.map", where the player's tank "gunner" and rifleman "rifleman" face an enemy rifleman "fallen" and
// an enemy tank "wrecked": the damage rules, fed the rifleman's rifle and the tank's cannon, kill the rifleman and
// destroy the tank; then the rifleman's rounds strike at the corpse and at the wreck every two seconds of play while
// the frames run in tenths of a second. Saves the frame 95.5 seconds of play after their end, before their fade
// time, and the frame 110 seconds after it, past that time; prints "load <result>", "dead <fallen> <wrecked>" (1
// when so), "faded <fallen> <wrecked>" (1 when past its fade time at the end) and "frames <first shot> <second
// shot>"; hands `probe` the corpse's place on the ground ("corpse") and the wreck's hull ("wreck"). Prints "units 0"
// and nothing more when the level lacks one.
void ShowTheFallenUnderFire(void (*probe)(const char* name, const ZVector3& at));

} // namespace FrameFight

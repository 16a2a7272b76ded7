// The roster's battle sounds, made from noise and tones, each as its object script "Sounds/<name>.sfx" and sample
// "Sounds/<name>.wav", all positioned in the world:
//   shot_rifle, shot_sniper, shot_pistol, shot_machinegun   small arms (the machine gun a short burst);
//   shot_cannon, shot_flak, rocket_launch                  heavy weapons firing;
//   explosion_small, explosion_big                         grenades and shells, rockets and wrecks going off;
//   jeep_engine, truck_engine, tank_tracks                 the vehicles starting off and the tank's tracks moving.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Data-relative file name and bytes.
std::vector<std::pair<std::string, std::string>> WeaponSoundFiles();

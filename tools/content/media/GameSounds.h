// The game's sounds and music, made from tones: for each sound its object script "Sounds/<name>.sfx" and its sample
// "Sounds/<name>.wav" (effects and voices) or "Sounds/<name>.ogg" (music, streamed).
//   voice_ready, voice_attack   the units' acknowledgements of a selection and of an attack order (positioned);
//   tank_engine                 the tank's engine starting to move (positioned);
//   rotor                       the helicopter's rotor, played again while it flies (positioned);
//   main_menu_music, level_music   the menus' and the levels' music, which loops;
//   Victory, Defeat             the jingles of a mission's end, played once.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The object script of a sound named `name` playing the sample file: positioned in the world or not, streamed,
// looping; a positioned sound with a shake radius shakes the camera when the listener is nearer than that (the
// sound's minimum radius).
std::string SoundScript(const std::string& name, const std::string& sample, bool positioned, bool stream, bool loops,
                        float shakeRadius = 0.0f);
// Data-relative file name and bytes; empty when a sample could not be encoded.
std::vector<std::pair<std::string, std::string>> GameSoundFiles();

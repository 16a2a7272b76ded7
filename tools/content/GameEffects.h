// The particle effects that the engine fires by name, as small generated data: the unit's death "exp_effect_1",
// the wreck's removal and the aircraft's crash "exp_effect_big" and the land mine's "exp_effect_2" (particle
// systems "Effects/<name>.zps"), their emitters "Effects/<name>.zpe", the emitters' materials "Materials/fx_*.mat"
// and the soft round sprites they draw, "Textures/Effects/fire.dds" and "Textures/Effects/smoke.dds".
#pragma once

#include <string>
#include <utility>
#include <vector>

// Data-relative file name and bytes.
std::vector<std::pair<std::string, std::string>> GameEffectFiles();

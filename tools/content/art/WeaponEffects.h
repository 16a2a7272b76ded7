// What the roster's weapons show and sound like: the particle systems they play when firing ("fire_<kind>": a
// muzzle flash or launch smoke with the shot's sound) and where their shots land ("hit_<kind>": dust, or an
// explosion with its sound and its blast mark), the emitters they add to the game's, and the blast kinds
// "Effects/blast_small.zpb", "blast_medium.zpb" and "blast_large.zpb" that leave the scorch marks on the ground.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A weapon's firing effect and the effect of its hits.
struct WeaponLook {
    std::string Fire, Hit;
};

// The look of a roster weapon by its description name; empty names where it has none.
WeaponLook WeaponLookOf(const std::string& weapon);
// Data-relative file name and bytes of the effects, emitters and blast kinds.
std::vector<std::pair<std::string, std::string>> WeaponEffectFiles();

// The damage looks the engine preloads by fixed names, drawn from noise: the scorched surfaces blended over damaged
// buildings (cracked, soot-stained plaster with burned-through holes) and vehicles (soot, blistered paint, rust and
// shrapnel holes), which tile across the models' texture space, and the burned ground under wrecks and the blast
// marks: scorched patches with ragged edges, debris and, for blasts, a crater's darker core and torn rays.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class DamageLook { BuildingBlend, VehicleBlend, Ground, Blast };

// A size x size ARGB image of the look; variants differ by seed. The blends are opaque, the ground marks' alpha is
// their cover.
std::vector<uint32_t> DamagePixels(DamageLook look, uint32_t size, uint32_t seed);
// "Textures/Damage_<kind>_<nn>.dds" of every table the engine loads, with their bytes.
std::vector<std::pair<std::string, std::string>> DamageTextureFiles();

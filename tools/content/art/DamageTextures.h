// The damage looks the engine preloads by fixed names, drawn from noise: the burned looks blended over destroyed
// buildings (cracked, soot-stained walls with burned-through holes) and vehicles (paint gone to soot, rust and
// shrapnel holes), laid out as the paint atlas, so that a model painted from it keeps its parts' shades charred, and
// the burned ground under wrecks and the blast marks: scorched patches with ragged edges, debris and, for blasts, a
// crater's darker core and torn rays.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class DamageLook { BuildingBlend, VehicleBlend, Ground, Blast };

// A size x size ARGB image of the look; variants differ by seed. The blends are opaque and follow the paint atlas's
// cells at that size; the ground marks' alpha is their cover.
std::vector<uint32_t> DamagePixels(DamageLook look, uint32_t size, uint32_t seed);
// "Textures/Damage_<kind>_<nn>.dds" of every table the engine loads, with their bytes.
std::vector<std::pair<std::string, std::string>> DamageTextureFiles();

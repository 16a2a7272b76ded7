// The ground textures the levels paint their terrain with, "Textures/terrain/<kind>.dds" for grass, dirt, rock, sand
// and snow: tiling fractal noise in the ground's colours, each with a normal map ("<kind>-norm.dds") of the same noise
// as bumps and a dull specular map ("<kind>-spec.dds"); and the frozen pond's decal, "frozen_pond.dds".
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Side of the square ground textures, in texels.
constexpr uint32_t TerrainTextureSize = 128;

// A size x size height field in [0, 1] that tiles across its edges: octaves of smoothed lattice noise from `seed`,
// the first with cells of size / `cells` texels.
std::vector<float> TilingNoise(uint32_t size, uint32_t cells, uint32_t octaves, uint32_t seed);
// Data-relative file name and bytes of the five ground textures and their maps, and of the frozen pond.
std::vector<std::pair<std::string, std::string>> TerrainTextureFiles();

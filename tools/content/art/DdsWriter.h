// Writes small uncompressed DDS images (32-bit ARGB, one level) for the game's own textures and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// pixels holds width x height packed ARGB values, row by row from the top.
std::string WriteDds(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
// A cube map of six square faces, in the order +x, -x, +y, -y, +z, -z.
std::string WriteCubeDds(uint32_t size, const std::array<std::vector<uint32_t>, 6>& faces);

// A width x height checker board of two colours in squares of cell pixels.
std::vector<uint32_t> CheckerPixels(uint32_t width, uint32_t height, uint32_t cell, uint32_t first, uint32_t second);

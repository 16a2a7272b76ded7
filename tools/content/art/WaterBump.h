// The water's bump map "water_bump.dds": ripples of many lengths running across each other, drawn from code.
#pragma once

#include <cstdint>
#include <vector>

// A size x size normal map of the ripples that repeats across its edges with no line or grid of its own: x and y of
// each normal in red and green around 128, up in blue.
std::vector<uint32_t> WaterBumpPixels(uint32_t size);

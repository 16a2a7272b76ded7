// The in-game panel's pictures of the roster's kinds of unit: each a small side view in light shapes on a dark
// ground inside a light frame, a few marks in colour, drawn from code.
#pragma once

#include <cstdint>
#include <vector>

// The picture of that number (PanelArt's `UnitPicture`; any other number gives a plain unit mark): IconWidth x
// IconHeight packed ARGB texels, row by row from the top.
std::vector<uint32_t> UnitPicturePixels(int32_t number);

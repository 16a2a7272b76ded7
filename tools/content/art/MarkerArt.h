// The move-order marker's atlas: sixteen frames of a green ring closing in on the target and fading, four by
// four cells of a square picture, frame k in column k mod 4 and row k div 4.
#pragma once

#include <cstdint>
#include <vector>

// side x side packed ARGB pixels, row by row from the top; side is a multiple of 4.
std::vector<uint32_t> MoveMarkerAtlas(uint32_t side);

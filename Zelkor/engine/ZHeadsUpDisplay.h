// What the heads-up display works out before it draws (the texts and places of the special options' timer lines,
// the colour of each tile of the dynamic-obstacle overlay and the part of the overlay that a quadrant shows) and
// the flat boxes that it and the tooltips draw.
#pragma once

#include "Platform/Win/WinTypes.h"
#include "Zelkor/core/maths/ZRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IDirect3DDevice9;
class ZDynamicMap;
class ZEntity;

namespace ZHeadsUpDisplay {

// The overlay's side in tiles and texels.
constexpr int32_t ObstacleSide = 512;

struct TimerLine {
    std::u16string Text;
    RECT Rect;
};

// "Satellite: mm:ss" for the satellite reconnaissance and "Intelligence: mm:ss" for the intelligence activity,
// each given by its remaining seconds when it runs, right-aligned above the interface panel; the first line drawn
// lies lowest, the next one line height higher.
std::vector<TimerLine> TimerLines(std::optional<float> satellite, std::optional<float> intelligence, float scaleX,
                                  float scaleY, int32_t lineHeight);

// The A4R4G4B4 texel of a tile word and the entity on the tile (null for none).
uint16_t ObstacleTexel(uint32_t word, const ZEntity* occupant);
// The overlay's texels for every tile of the grid's first 512 columns and rows (row-major, 512 a row); tiles
// outside the grid, or every tile without a grid, are empty ground.
void ObstacleTexels(const ZDynamicMap* grid, std::vector<uint16_t>& texels);
// The overlay's source rectangle for a quadrant (1 to 4); any other value shows the whole overlay.
ZRect ObstacleSource(int32_t quadrant);

// Untextured drawing of pre-transformed coloured vertices, alpha-blended, culling and the depth test off: the states
// of the selection rectangle and the tooltips.
void SetFlatStates(IDirect3DDevice9* d3d);
// The box filled with one colour as a strip of two triangles through its corners as its fields give them, then its
// four edges in another.
void DrawFramedBox(IDirect3DDevice9* d3d, const RECT& box, uint32_t fill, uint32_t frame);

} // namespace ZHeadsUpDisplay

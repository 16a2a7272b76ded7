// The reload clocks over the in-game panel's special-option buttons: while an option that has a running time is
// not ready, a fan over a square of 48 x 48 base units around its button is drawn with as many of its 89 wedges as
// the time left allows, so the wipe shrinks as the time runs out.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <vector>

namespace ZSpecialOptionOverlay {

constexpr int32_t Wedges = 89;
constexpr uint32_t CentreColour = 0x80AA0000, RimColour = 0x4F00AA00;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// The wedges to draw: 89 x (1 - elapsed / duration), truncated; none while the option is ready or has no time.
int32_t WedgesLeft(uint32_t elapsed, uint32_t duration, int32_t state);
// The fan around the centre (in pixels): the centre, then rim points on the square's sides at steps of pi / 44
// clockwise from the top, the square's half side 24 base units scaled to the screen.
std::vector<Vertex> Fan(float x, float y, float scaleX, float scaleY);
// Draws that many wedges of the fan, untextured and blended, leaving the device's states as they were.
void Draw(IDirect3DDevice9* device, const std::vector<Vertex>& fan, int32_t wedges);

} // namespace ZSpecialOptionOverlay

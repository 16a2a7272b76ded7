// A D3DX matrix, as the camera and the device hand them out, taken as the engine's own: both lay out their sixteen
// floats alike, row by row.
#pragma once

#include "Platform/D3DX9/D3DX9Math.h"
#include "Zelkor/core/maths/ZMatrix4.h"

#include <cstring>

inline ZMatrix4 EngineMatrix(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

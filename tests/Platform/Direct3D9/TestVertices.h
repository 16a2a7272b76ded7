// Vertex layouts the device tests draw with: pre-transformed screen vertices (with and without one texture
// coordinate) and coloured world vertices.
#pragma once

#include "Platform/Direct3D9/D3D9Types.h"

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

struct TexturedScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

struct WorldVertex {
    float x, y, z;
    D3DCOLOR color;
};

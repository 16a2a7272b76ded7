// The vertex of decal meshes: position, an upward normal and two texture-coordinate pairs. Single-draw decals
// repeat the texture coordinates in the second pair; batched decals carry their opacity in its first component.
#pragma once

#include <cstdint>

struct ZVERTEXDECAL {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(ZVERTEXDECAL) == 40);

// Engine vertex-format code of ZVERTEXDECAL: position, normal, two texture sets.
constexpr uint32_t ZVERTEXDECAL_FORMAT = 133;
// Direct3D vertex format of ZVERTEXDECAL: position, normal, two texture sets.
constexpr uint32_t ZVERTEXDECAL_FVF = 0x212;

// The vertex of the batch manager's decal batch: position, normal, texture coordinates and the decal's opacity.
struct ZDecalBatchVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float opacity;
};
static_assert(sizeof(ZDecalBatchVertex) == 36);

// The values the generated fixed-function programs read, computed once per state change on the CPU, so that each
// vertex does none of the work a whole draw shares.
#pragma once

#include "Platform/Direct3D9/Device/DeviceState.h"
#include "Platform/Direct3D9/Pipeline/FixedFunction.h"

namespace D3D9 {

// Object space straight to OpenGL's clip space (row-vector form, as Direct3D stores matrices): world, view and
// projection, then Direct3D's rules carried over to OpenGL's, half a pixel up and left so that pixel centres fall
// on whole coordinates, rows top first and depth from 0..1 to -1..1.
D3DMATRIX ClipFromObject(const D3DMATRIX& worldViewProj, const D3DVIEWPORT9& viewport);

// Inverse transpose of the upper 3x3 (row-vector form), for transforming normals.
D3DMATRIX NormalMatrix(const D3DMATRIX& m);

// A D3DCOLOR as red, green, blue and alpha from 0 to 1.
void ColorOf(D3DCOLOR color, float out[4]);

// The light arrays of a program, in view space, for the lights CollectLights gives, and the colour every vertex
// starts from. Where the key's lighting takes its ambient, diffuse and emissive colours from the material alone,
// the material is folded in: diffuse and ambient hold each light's colour times the material's, and the base
// colour holds the emissive colour plus the global ambient and the directional lights' ambient times the
// material's ambient (in its alpha, the material's diffuse alpha), so that a vertex adds each light's share only.
struct FixedLightUniforms {
    UINT count = 0;
    float direction[kMaxFixedLights][4] = {}, diffuse[kMaxFixedLights][4] = {}, specular[kMaxFixedLights][4] = {},
          ambient[kMaxFixedLights][4] = {}, position[kMaxFixedLights][4] = {}, attenuation[kMaxFixedLights][4] = {},
          spot[kMaxFixedLights][4] = {}, cone[kMaxFixedLights][4] = {};
    float baseColor[4] = {};
};

FixedLightUniforms MakeFixedLightUniforms(const DeviceState& state, bool materialFolded);

// Light directions (view space, as MakeFixedLightUniforms gives them) in the object space of a program that takes
// the normal as the vertex gives it: each through the transpose of the normal matrix, so that its dot product with
// the untransformed normal equals the one of the view-space direction with the transformed normal.
void ObjectSpaceDirections(const D3DMATRIX& normalMatrix, const float view[][4], UINT count, float out[][4]);

} // namespace D3D9

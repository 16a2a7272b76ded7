// The fixed-function pipeline as generated GLSL: the state that shapes a program, and its source.
#pragma once

#include "Platform/Direct3D9/Device/DeviceState.h"
#include "Platform/Direct3D9/Resources/VertexLayout.h"

#include <cstddef>
#include <string>

namespace D3D9 {

constexpr UINT kMaxFixedLights = 8;

enum class TextureKind : uint8_t { None, Flat, Cube, Shadow };
enum class FogKind : uint8_t { None, Vertex, Pixel, FromSpecular };

struct FixedStageKey {
    uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t resultArg;
    uint8_t texCoordIndex;
    uint8_t texGen; // D3DTSS_TCI_* >> 16
    uint8_t transformCount;
    uint8_t projected;
    TextureKind texture;
};

// Everything that changes the generated program; compared and hashed as bytes.
struct FixedFunctionKey {
    uint8_t pretransformed, hasNormal, hasColor0, hasColor1;
    uint8_t lighting, lightCount, specular, localViewer, normalizeNormals;
    uint8_t lightTypes[kMaxFixedLights]; // D3DLIGHTTYPE of each light the program uses
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
    FogKind fog;
    uint8_t fogMode;
    uint8_t rangeFog;
    uint8_t alphaFunc;    // D3DCMP_*, 0 when the test is off
    uint8_t clipDistance; // clip distance 0 is on: the program must write it
    uint8_t clipPlane0;   // and it comes from the clip plane (not for screen-space vertices)
    uint8_t flatShading;
    uint8_t points, pointSprite, pointScale; // point lists only
    uint8_t texCoordSize[8];
    FixedStageKey stages[kFixedFunctionStages];

    bool operator==(const FixedFunctionKey& other) const { return __builtin_memcmp(this, &other, sizeof(*this)) == 0; }
};

struct FixedFunctionKeyHash {
    size_t operator()(const FixedFunctionKey& key) const;
};

// The key of the current state; textures give each stage's texture kind, points whether a point list is drawn.
FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const VertexLayout& layout,
                                      const TextureKind textures[kFixedFunctionStages], bool points);

// Whether the key's lighting takes its ambient, diffuse and emissive colours from the material alone: its program
// then reads the material folded into the light colours and a base colour (see MakeFixedLightUniforms).
bool MaterialFolded(const FixedFunctionKey& key);

// Whether the key's lighting reads the normal only for directional lights' diffuse shares: its program then takes
// the normal as the vertex gives it and the lights' directions in object space (see ObjectSpaceDirections), which
// spares every vertex the normal's transform.
bool LightsInObjectSpace(const FixedFunctionKey& key);

// The programs' sources. The vertex stage computes and passes on only what the fragment stage of the same key
// reads: the texture coordinates of the stages that sample, the specular colour where it is added or an
// argument, the fog factor or eye depth where fog is on; its light code is written for each light's type.
std::string FixedVertexShader(const FixedFunctionKey& key);
std::string FixedFragmentShader(const FixedFunctionKey& key);

// The enabled lights the program uses, in index order (at most kMaxFixedLights).
UINT CollectLights(const DeviceState& state, const D3DLIGHT9* out[kMaxFixedLights]);

} // namespace D3D9

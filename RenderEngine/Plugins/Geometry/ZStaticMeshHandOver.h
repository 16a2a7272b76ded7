// The steps that the static-mesh importers share once their reader holds the geometry: a new engine mesh with
// the positions, normals, texture coordinates and triangles, the scene's concatenation matrix as its placement, and
// a material with the "Default" shader and the textures that could be loaded.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class ZObject;
class ZSceneManager;

struct ZStaticMeshSource {
    const float* Points = nullptr; // x, y, z at every PointStride bytes
    uint32_t PointCount = 0;
    uint32_t PointStride = 0;       // 0 means 12
    const float* Normals = nullptr; // x, y, z at every NormalStride bytes; null leaves the normals zero
    uint32_t NormalStride = 0;
    ZVECTORSWIZZLE Swizzle = ZVS_YXZ;   // the axis order the mesh is told the points and normals come in
    bool FlipNormals = false;           // the mesh negates the normals
    const float* TexCoords = nullptr;   // u, v pairs, one per point; null leaves them zero
    const int32_t* Triangles = nullptr; // three 32-bit point indices at every TriangleStride bytes
    uint32_t TriangleCount = 0;
    uint32_t TriangleStride = 0;
    // Material stage and texture name of every texture to load; with none the mesh gets no material unless
    // AlwaysMaterial is set.
    std::vector<std::pair<int32_t, std::u16string>> Textures;
    bool AlwaysMaterial = false;
};

// 0 with the new mesh in *out; 0x80004005 with no object when the engine refuses the geometry.
int32_t ZHandOverStaticMesh(const ZStaticMeshSource& source, ZSceneManager* scene, ZObject** out);

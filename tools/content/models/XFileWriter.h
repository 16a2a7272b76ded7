// Writes .x files in any of the four encodings from a model given with its polygons (not yet triangulated) and,
// per mesh, optional normals, texture coordinates, materials and skin weights.
#pragma once

#include "Platform/D3DX9/Animation/XFileModel.h"

#include <cstdint>
#include <string>
#include <vector>

struct XSourceMesh {
    std::string Name;
    std::vector<float> Positions;                   // x, y, z per vertex
    std::vector<std::vector<uint32_t>> Faces;       // vertex indices per polygon
    std::vector<float> Normals;                     // x, y, z per normal, or empty
    std::vector<std::vector<uint32_t>> NormalFaces; // normal indices per polygon
    std::vector<float> TexCoords;                   // u, v per vertex, or empty
    std::vector<XMaterial> Materials;               // none: no material list
    std::vector<uint32_t> FaceMaterials;            // one per polygon
    std::vector<XSkinWeights> Skin;
};

struct XSourceFrame {
    std::string Name;
    std::array<float, 16> Transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<XSourceMesh> Meshes;
    std::vector<XSourceFrame> Children;
};

struct XSourceFile {
    std::vector<XSourceFrame> Frames;
    std::vector<XAnimationSet> AnimationSets;
    uint32_t TicksPerSecond = 4800;
};

enum class XEncoding { Text, Binary, CompressedText, CompressedBinary };

// The whole file as bytes; a template definition and an object of a template no reader knows are written too.
std::string WriteXFile(const XSourceFile& source, XEncoding encoding);

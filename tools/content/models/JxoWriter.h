// Writes .jxo model files: the 108-byte header with the record counts, then one chunk per non-empty array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JxoSource {
    std::vector<float> Points;              // x, y, z per point
    std::vector<float> Normals;             // x, y, z per point
    std::vector<float> TexCoords;           // u, v per point, as stored in the file
    std::vector<int32_t> Triangles;         // three point indices per triangle
    std::vector<int32_t> TriangleMaterials; // one material index per triangle; 0 for missing entries
    std::vector<int16_t> MaterialImages;    // one image index per material record
    std::vector<std::string> Images;        // one file name per image record
};

// The whole file as bytes.
std::string WriteJxo(const JxoSource& source);

// The contents of one .jxo model file, the engine's own static model format: a 108-byte header with the
// record counts ("JXOB" first), then chunks of points, triangles, texture coordinates, normals, materials and
// images, little-endian throughout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZFile;

struct JxoModel {
    static constexpr int32_t HeaderSize = 108;
    static constexpr int32_t PolygonFields = 4; // material index, then three point indices
    static constexpr int32_t MaterialRecordSize = 96;
    static constexpr int32_t ImageRecordSize = 128;

    std::vector<float> Points;      // x, y, z per point
    std::vector<int32_t> Polygons;  // PolygonFields per triangle
    std::vector<float> TexCoords;   // u, v per point
    std::vector<float> Normals;     // x, y, z per point
    std::vector<uint8_t> Materials; // MaterialRecordSize per material
    std::vector<uint8_t> Images;    // ImageRecordSize per image
    int32_t NumPoints = 0;
    int32_t NumPolygons = 0;
    int32_t NumTexCoords = 0;
    int32_t NumNormals = 0;
    int32_t NumMaterials = 0;
    int32_t NumImages = 0;

    // The image file name of the first triangle's material, as stored; empty when the model has no
    // material or image records.
    std::string FirstImageName() const;
};

enum class JxoReadResult {
    Ok,
    CantOpen, // missing, empty or unreadable file
    BadMagic, // not a .jxo file
    BadData,  // counts or indices that the data doesn't hold
};

// Reads the file named by the ZFile (opened for reading and closed again). A chunk that is missing leaves its
// records empty and its count zero (a file cut short inside its chunks is refused); a present chunk must hold as many
// records as the header counts; every triangle's point indices must name points, and the first triangle's material and
// image indices must name records. On failure the model is empty and why, when given, says what was wrong.
JxoReadResult ReadJxo(ZFile& file, JxoModel& model, std::string* why = nullptr);

/*
 * Serialises a JxoSource as a zeroed 108-byte header starting "JXOB" with little-endian counts at
 * fixed offsets. Chunks follow, each a four-byte id, a little-endian 32-bit length and the data.
 * Arrays are copied in the machine's byte order, while materials and image names go into
 * zero-filled fixed-size records.
 */
#include "tools/content/models/JxoWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t HeaderSize = 108;
constexpr size_t MaterialRecordSize = 96;
constexpr size_t MaterialImageAt = 92;
constexpr size_t ImageRecordSize = 128;
constexpr size_t ImageNameAt = 14;
// 14 + 113 = 127, so byte 127 of each 128-byte image record stays zero after even the longest
// name.
constexpr size_t MaxImageName = 113;

void PutInt(std::string& out, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(uint32_t(value) >> (8 * i));
}

void AppendChunk(std::string& out, const char* id, const std::string& data) {
    // An empty array writes no chunk at all, so a model without normals has no NMAP.
    if (data.empty())
        return;
    out.append(id, 4);
    size_t at = out.size();
    out.append(4, '\0');
    PutInt(out, at, int32_t(data.size()));
    out += data;
}

template <class T> std::string Bytes(const std::vector<T>& values) {
    std::string bytes(values.size() * sizeof(T), '\0');
    // memcpy is skipped when the vector is empty, as data() may then be null.
    if (!values.empty())
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

} // namespace

std::string WriteJxo(const JxoSource& source) {
    std::string out(HeaderSize, '\0');
    out.replace(0, 4, "JXOB");
    size_t triangles = source.Triangles.size() / 3;
    PutInt(out, 12, int32_t(source.MaterialImages.size()));
    PutInt(out, 16, int32_t(source.Points.size() / 3));
    PutInt(out, 24, int32_t(triangles));
    PutInt(out, 28, int32_t(source.TexCoords.size() / 2));
    PutInt(out, 32, int32_t(source.Images.size()));
    PutInt(out, 36, int32_t(source.Normals.size() / 3));

    std::vector<int32_t> polygons;
    for (size_t t = 0; t < triangles; ++t) {
        // Each POLY record is four int32s, the material and then three point indices; a triangle
        // beyond the end of TriangleMaterials gets material 0.
        polygons.push_back(t < source.TriangleMaterials.size() ? source.TriangleMaterials[t] : 0);
        polygons.insert(polygons.end(), source.Triangles.begin() + 3 * t, source.Triangles.begin() + 3 * t + 3);
    }
    std::string materials(source.MaterialImages.size() * MaterialRecordSize, '\0');
    for (size_t m = 0; m < source.MaterialImages.size(); ++m) {
        // The image index goes little-endian into bytes 92 and 93 of its material record.
        materials[m * MaterialRecordSize + MaterialImageAt] = char(uint16_t(source.MaterialImages[m]));
        materials[m * MaterialRecordSize + MaterialImageAt + 1] = char(uint16_t(source.MaterialImages[m]) >> 8);
    }
    std::string images(source.Images.size() * ImageRecordSize, '\0');
    for (size_t i = 0; i < source.Images.size(); ++i)
        images.replace(i * ImageRecordSize + ImageNameAt, std::min(source.Images[i].size(), MaxImageName),
                       source.Images[i].substr(0, MaxImageName));

    AppendChunk(out, "PNTS", Bytes(source.Points));
    AppendChunk(out, "POLY", Bytes(polygons));
    AppendChunk(out, "TMAP", Bytes(source.TexCoords));
    AppendChunk(out, "NMAP", Bytes(source.Normals));
    AppendChunk(out, "MTRL", materials);
    AppendChunk(out, "TIMG", images);
    return out;
}

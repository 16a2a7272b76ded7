/*
 * Assembles LightWave objects from big-endian numbers, NUL-padded strings and evenly padded chunks
 * inside a FORM. WriteLwo2 writes the surface names as TAGS, then each layer, then a CLIP per
 * image numbered from 1, then the surfaces; the polygon tags index the TAGS list and the surfaces'
 * clip numbers index the CLIPs. WriteLwob writes only the first layer, with two-byte point indices
 * and surfaces counted from 1.
 */
#include "tools/content/models/LwoWriter.h"

#include <cstring>

namespace {

// FLAG value for a surface whose smoothing angle is above 0; other surfaces get 0.
constexpr uint16_t LwobSmoothing = 4;

std::string SurfaceNames(const LwoSource& source) {
    std::string names;
    for (const LwoSurfaceSource& surface : source.Surfaces)
        names += LwoString(surface.Name);
    return names;
}

std::string Points(const LwoLayerSource& layer) {
    std::string points;
    for (float value : layer.Points)
        points += LwoF4(value);
    return points;
}

std::string Lwo2Layer(const LwoLayerSource& layer, uint16_t number, bool surfaces) {
    // Layer number, flags 0, pivot at the origin and an empty name.
    std::string chunks = LwoChunk("LAYR", LwoU2(number) + LwoU2(0) + LwoVector(0, 0, 0) + LwoString(""));
    chunks += LwoChunk("PNTS", Points(layer));
    if (!layer.Uvs.empty()) {
        // A two-dimensional TXUV map, written only when there are Uvs; point p takes Uvs pair p.
        std::string map = std::string("TXUV") + LwoU2(2) + LwoString(layer.UvMapName);
        for (size_t p = 0; p < layer.Uvs.size() / 2; ++p)
            map += LwoIndex(uint32_t(p)) + LwoF4(layer.Uvs[p * 2]) + LwoF4(layer.Uvs[p * 2 + 1]);
        chunks += LwoChunk("VMAP", map);
    }
    std::string polygons = "FACE", tags = "SURF";
    for (size_t p = 0; p < layer.Polygons.size(); ++p) {
        polygons += LwoU2(uint16_t(layer.Polygons[p].size()));
        for (uint32_t point : layer.Polygons[p])
            polygons += LwoIndex(point);
        // Each PTAG entry pairs a polygon's index with its surface, which is an index into the
        // TAGS list built from Surfaces; a polygon without an entry gets surface 0.
        tags += LwoIndex(uint32_t(p)) + LwoU2(p < layer.PolygonSurfaces.size() ? layer.PolygonSurfaces[p] : 0);
    }
    chunks += LwoChunk("POLS", polygons);
    if (!surfaces)
        return chunks;
    return chunks + LwoChunk("PTAG", tags);
}

std::string Lwo2Surface(const LwoSurfaceSource& surface) {
    std::string data = LwoString(surface.Name) + LwoString("");
    data += LwoSubChunk("COLR", LwoVector(0.8f, 0.8f, 0.8f) + LwoIndex(0));
    data += LwoSubChunk("DIFF", LwoF4(1.0f) + LwoIndex(0));
    data += LwoSubChunk("SMAN", LwoF4(surface.SmoothingAngle));
    if (surface.Clip) {
        // The block header selects the colour channel and enables the map.
        std::string header = LwoString("\x80") + LwoSubChunk("CHAN", "COLR") + LwoSubChunk("ENAB", LwoU2(1));
        std::string mapping = LwoSubChunk("CNTR", LwoVector(0, 0, 0) + LwoIndex(0)) +
                              LwoSubChunk("SIZE", LwoVector(1, 1, 1) + LwoIndex(0)) +
                              LwoSubChunk("ROTA", LwoVector(0, 0, 0) + LwoIndex(0));
        std::string block = LwoSubChunk("IMAP", header) + LwoSubChunk("TMAP", mapping) + LwoSubChunk("PROJ", LwoU2(5)) +
                            LwoSubChunk("AXIS", LwoU2(2)) + LwoSubChunk("IMAG", LwoIndex(surface.Clip)) +
                            LwoSubChunk("WRAP", LwoU2(1) + LwoU2(1)) +
                            LwoSubChunk("VMAP", LwoString(surface.UvMapName));
        data += LwoSubChunk("BLOK", block);
    }
    return LwoChunk("SURF", data);
}

std::string LwobSurface(const LwoSurfaceSource& surface, const LwoSource& source) {
    std::string data = LwoString(surface.Name);
    data += LwoSubChunk("COLR", std::string("\xC0\xC0\xC0\x00", 4));
    data += LwoSubChunk("FLAG", LwoU2(surface.SmoothingAngle > 0.0f ? LwobSmoothing : 0));
    data += LwoSubChunk("DIFF", LwoU2(256));
    if (surface.SmoothingAngle > 0.0f)
        data += LwoSubChunk("SMAN", LwoF4(surface.SmoothingAngle));
    // A clip outside 1 to Images.size() leaves the surface without a texture.
    if (surface.Clip && surface.Clip <= source.Images.size()) {
        data += LwoSubChunk("CTEX", LwoString("Planar Image Map"));
        data += LwoSubChunk("TIMG", LwoString(source.Images[surface.Clip - 1]));
        data += LwoSubChunk("TFLG", LwoU2(2));
        data += LwoSubChunk("TSIZ", LwoVector(1, 1, 1));
        data += LwoSubChunk("TWRP", LwoU2(2) + LwoU2(2));
    }
    return LwoChunk("SURF", data);
}

} // namespace

std::string LwoU2(uint16_t value) {
    // Most significant byte first: 0x1234 gives 0x12 then 0x34.
    return {char(value >> 8), char(value)};
}

std::string LwoU4(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string LwoF4(float value) {
    uint32_t bits;
    // The float's bit pattern goes out as a big-endian 32-bit word.
    std::memcpy(&bits, &value, sizeof bits);
    return LwoU4(bits);
}

std::string LwoVector(float x, float y, float z) {
    return LwoF4(x) + LwoF4(y) + LwoF4(z);
}

std::string LwoIndex(uint32_t value) {
    // 300 gives 01 2C, while 70000 (0x11170) gives FF 01 11 70, a leading byte that no two-byte
    // form can have.
    return value < 0xFF00 ? LwoU2(uint16_t(value)) : LwoU4(0xFF000000 | value);
}

std::string LwoString(const std::string& text) {
    std::string out = text;
    out.push_back('\0');
    // "ab" becomes a, b, NUL and one pad byte; an empty string gives two NULs.
    if (out.size() % 2)
        out.push_back('\0');
    return out;
}

std::string LwoChunk(const char* id, const std::string& data) {
    std::string out = std::string(id, 4) + LwoU4(uint32_t(data.size())) + data;
    // The pad byte is not counted in the length.
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

std::string LwoSubChunk(const char* id, const std::string& data) {
    std::string out = std::string(id, 4) + LwoU2(uint16_t(data.size())) + data;
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

std::string LwoForm(const char* type, const std::string& chunks) {
    // The length counts the four-byte type and the chunks, not "FORM" or the length field itself.
    return "FORM" + LwoU4(uint32_t(chunks.size() + 4)) + std::string(type, 4) + chunks;
}

std::string WriteLwo2(const LwoSource& source) {
    std::string chunks = LwoChunk("TAGS", SurfaceNames(source));
    for (size_t l = 0; l < source.Layers.size(); ++l)
        chunks += Lwo2Layer(source.Layers[l], uint16_t(l), !source.Surfaces.empty());
    for (size_t i = 0; i < source.Images.size(); ++i)
        chunks += LwoChunk("CLIP", LwoU4(uint32_t(i + 1)) + LwoSubChunk("STIL", LwoString(source.Images[i])));
    for (const LwoSurfaceSource& surface : source.Surfaces)
        chunks += Lwo2Surface(surface);
    return LwoForm("LWO2", chunks);
}

std::string WriteLwob(const LwoSource& source) {
    std::string chunks;
    const LwoLayerSource empty;
    // With no layers, empty PNTS and POLS chunks are written.
    const LwoLayerSource& layer = source.Layers.empty() ? empty : source.Layers.front();
    chunks += LwoChunk("PNTS", Points(layer));
    chunks += LwoChunk("SRFS", SurfaceNames(source));
    std::string polygons;
    for (size_t p = 0; p < layer.Polygons.size(); ++p) {
        polygons += LwoU2(uint16_t(layer.Polygons[p].size()));
        for (uint32_t point : layer.Polygons[p])
            polygons += LwoU2(uint16_t(point));
        // Surfaces count from 1.
        polygons += LwoU2(uint16_t((p < layer.PolygonSurfaces.size() ? layer.PolygonSurfaces[p] : 0) + 1));
    }
    chunks += LwoChunk("POLS", polygons);
    for (const LwoSurfaceSource& surface : source.Surfaces)
        chunks += LwobSurface(surface, source);
    return LwoForm("LWOB", chunks);
}

// Writes LightWave objects: the LWO2 form with layers, UV maps, surfaces and image clips, and the older LWOB form.
// The chunk pieces are there for callers that put files together by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Big-endian pieces.
std::string LwoU2(uint16_t value);
std::string LwoU4(uint32_t value);
std::string LwoF4(float value);
std::string LwoVector(float x, float y, float z);
// A variable-length index: two bytes below 0xFF00, else four.
std::string LwoIndex(uint32_t value);
// NUL-terminated and padded to an even length.
std::string LwoString(const std::string& text);
// A chunk (32-bit length) or sub-chunk (16-bit length), with a pad byte when the data's length is odd.
std::string LwoChunk(const char* id, const std::string& data);
std::string LwoSubChunk(const char* id, const std::string& data);
// "FORM", the length, the type and the chunks.
std::string LwoForm(const char* type, const std::string& chunks);

struct LwoLayerSource {
    std::vector<float> Points;                   // x, y, z per point
    std::vector<std::vector<uint32_t>> Polygons; // point indices, in LightWave's order (clockwise seen from the front)
    std::vector<uint16_t> PolygonSurfaces;       // surface of every polygon (0 for missing entries)
    std::string UvMapName;
    std::vector<float> Uvs; // u, v per point; none when empty
};

struct LwoSurfaceSource {
    std::string Name;
    float SmoothingAngle = 0.0f; // radians
    uint32_t Clip = 0;           // the clip (from 1) of its colour image map; none when 0
    std::string UvMapName;       // the image map's UV map
};

struct LwoSource {
    std::vector<LwoLayerSource> Layers;
    std::vector<LwoSurfaceSource> Surfaces;
    std::vector<std::string> Images; // clip i + 1 shows image i
};

// The whole LWO2 file: the surface names as tags, each layer with its points, UV map, polygons and (when there are
// surfaces) surface tags, then the clips and the surfaces.
std::string WriteLwo2(const LwoSource& source);
// The whole LWOB file of the first layer: points, surface names, polygons and surfaces, a surface with a clip
// getting a planar colour image map of that image.
std::string WriteLwob(const LwoSource& source);

// The mesh of a road: for each control point a cross-section between the strip's two edges (along the bisector of
// its bend), and for each segment between two control points one cross-section a world unit of length, whose
// vertices are Catmull-Rom interpolated through the guide points of four neighbouring cross-sections and laid on
// the terrain. Vertices run across the strip (outer) and along the segment (inner); the texture spans the strip's
// width once in u and repeats once per width of length in v.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstdint>
#include <vector>

class ZTerrain;

struct ZRoadStrip {
    std::vector<ZVERTEXDECAL> Vertices;
    std::vector<uint32_t> Indices;
    // The truncated bounds of the vertices.
    int32_t X1 = 0, Z1 = 0, X2 = 0, Z2 = 0;
};

// Roads wider than this, or with a point (ground height included) beyond this distance from the map's origin,
// are not built.
constexpr uint32_t ZROAD_MAX_WIDTH = 512;
constexpr float ZROAD_MAX_COORDINATE = 4096.0f;

// The strip through the points (y already on the ground). Fewer than two points build nothing; a point where the
// road runs straight on keeps the full width across it; a segment shorter than half a unit adds no vertices.
ZRoadStrip ZBuildRoadStrip(const std::vector<ZVector3>& points, uint32_t width, bool horizontal,
                           const ZTerrain* terrain);

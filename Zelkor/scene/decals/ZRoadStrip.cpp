/*
 * Turns a road's control points into a triangle mesh. BuildEdges places two edge points at each
 * control point, plus one extra pair beyond each end. For every segment, ZBuildRoadStrip then
 * lerps guide points across the width at four consecutive cross-sections and runs a Catmull-Rom
 * curve through them, one vertex per unit step along the segment. Each vertex is lifted to the
 * terrain and given a normal, u across the width and v along the distance. Vertices are stored row
 * by row across the strip, two triangles are added per grid cell, and the running x and z bounds
 * become the strip's bounds.
 */
#include "Zelkor/scene/decals/ZRoadStrip.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float StripStep = 1.0f;
constexpr float RoadHeightAboveGround = 0.05f;
// Below this the two directions at a point cancel: the road runs straight on (or back) there.
constexpr float Straight = 1.0e-4f;

ZVector3 Flat(ZVector3 v) {
    v.y = 0.0f;
    return v;
}

ZVector3 Unit(ZVector3 v) {
    v.Normalize();
    return v;
}

// The horizontal unit direction of the segment from a to b; the fallback when they share x and z.
ZVector3 SegmentDirection(const ZVector3& a, const ZVector3& b, const ZVector3& fallback) {
    const ZVector3 d = Flat(b - a);
    return d.Length() > 0.0f ? Unit(d) : fallback;
}

// The unit vector to the strip's first edge for a road running in direction d.
ZVector3 Across(const ZVector3& d) {
    // The direction rotated a quarter turn in the ground plane: (1,0,0) gives (0,0,1).
    return ZVector3(-d.z, 0.0f, d.x);
}

float Sample(const ZTerrain* terrain, int32_t x, int32_t z) {
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

struct Edges {
    std::vector<ZVector3> First;
    std::vector<ZVector3> Second;
};

// One point per control point plus one extra at each end, so that every segment has four guide points.
Edges BuildEdges(const std::vector<ZVector3>& p, float half) {
    // Needs at least two points, because it reads p[1] and p[n - 2]; ZBuildRoadStrip ensures this.
    const size_t n = p.size();
    Edges edges;
    edges.First.resize(n + 2);
    edges.Second.resize(n + 2);
    // The direction a degenerate point falls back to: the first segment that has one, else +x.
    ZVector3 direction(1.0f, 0.0f, 0.0f);
    for (size_t k = 0; k + 1 < n; ++k)
        if (Flat(p[k + 1] - p[k]).Length() > 0.0f) {
            direction = SegmentDirection(p[k], p[k + 1], direction);
            break;
        }
    for (size_t k = 0; k < n; ++k) {
        ZVector3 toFirst;
        if (k == 0 || k + 1 == n) {
            direction = k == 0 ? SegmentDirection(p[0], p[1], direction) : SegmentDirection(p[k - 1], p[k], direction);
            toFirst = Across(direction);
        } else {
            // a points to the next point and b to the previous one, so their sum points along the
            // bisector, to the inside of the bend.
            const ZVector3 a = Unit(Flat(p[k + 1] - p[k])), b = Unit(Flat(p[k - 1] - p[k]));
            if (a.Length() > 0.0f)
                direction = a;
            else if (b.Length() > 0.0f)
                direction = -b;
            const ZVector3 sum = a + b;
            if (a.Length() == 0.0f || b.Length() == 0.0f || sum.Length() < Straight) {
                toFirst = Across(direction);
            } else {
                ZVector3 m = Unit(sum);
                // Flips the bisector so that toFirst lands on the same side as Across of the
                // travel direction. With the previous point at (-1,0,0), this point at the origin
                // and the next at (0,0,1), toFirst comes to (-0.707,0,0.707).
                if (m.x * b.z - b.x * m.z > 0.0f)
                    m = -m;
                toFirst = -m;
            }
        }
        edges.First[k + 1] = p[k] + toFirst * half;
        edges.Second[k + 1] = p[k] - toFirst * half;
    }
    // The end edges are pushed one segment further on, in the direction of the end segment, so the
    // first and last segments also get four guide points.
    const ZVector3 before = p[0] - p[1], beyond = p[n - 1] - p[n - 2];
    edges.First[0] = edges.First[1] + before;
    edges.Second[0] = edges.Second[1] + before;
    edges.First[n + 1] = edges.First[n] + beyond;
    edges.Second[n + 1] = edges.Second[n] + beyond;
    return edges;
}

bool IsUsablePoint(const ZVector3& p) {
    // The comparisons are strict, and any NaN coordinate also fails them.
    return std::fabs(p.x) < ZROAD_MAX_COORDINATE && std::fabs(p.z) < ZROAD_MAX_COORDINATE &&
           std::fabs(p.y) < ZROAD_MAX_COORDINATE;
}

} // namespace

ZRoadStrip ZBuildRoadStrip(const std::vector<ZVector3>& points, uint32_t width, bool horizontal,
                           const ZTerrain* terrain) {
    ZRoadStrip strip;
    if (points.size() < 2 || width == 0 || width > ZROAD_MAX_WIDTH ||
        !std::all_of(points.begin(), points.end(), IsUsablePoint))
        return strip;
    const float w = static_cast<float>(width);
    const Edges edges = BuildEdges(points, w * 0.5f);
    // Width 12 gives 13 vertices across, which matches ZRoad::GetAcross.
    const auto across = static_cast<uint32_t>(w / StripStep) + 1;
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    float travelled = 0.0f;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const float length = (points[k + 1] - points[k]).Length();
        // Rounds to whole unit steps, so a segment 0.4 long gets 0 steps and is skipped, though
        // its length still counts toward v.
        const auto steps = static_cast<uint32_t>(length / StripStep + 0.5f);
        if (steps == 0) {
            travelled += length;
            continue;
        }
        // The last row of a segment lies at the same place, with the same v, as the first row of
        // the next segment, because both come from the shared control point's edges.
        const uint32_t along = steps + 1;
        const auto base = static_cast<uint32_t>(strip.Vertices.size());
        for (uint32_t a = 0; a < across; ++a) {
            const float f = static_cast<float>(a) / static_cast<float>(across - 1);
            D3DXVECTOR2 guide[4];
            for (int g = 0; g < 4; ++g) {
                const ZVector3 q =
                    edges.First[k + size_t(g)] + (edges.Second[k + size_t(g)] - edges.First[k + size_t(g)]) * f;
                guide[g] = D3DXVECTOR2(q.x, q.z);
            }
            for (uint32_t t = 0; t < along; ++t) {
                const float s = static_cast<float>(t) / static_cast<float>(steps);
                D3DXVECTOR2 at;
                D3DXVec2CatmullRom(&at, &guide[0], &guide[1], &guide[2], &guide[3], s);
                // The normal uses forward height differences at the truncated integer cell, while
                // y below uses the height at the exact position.
                const auto cx = static_cast<int32_t>(at.x), cz = static_cast<int32_t>(at.y);
                const float h = Sample(terrain, cx, cz);
                ZVector3 normal(Sample(terrain, cx + 1, cz) - h, -1.0f, Sample(terrain, cx, cz + 1) - h);
                normal.Normalize();
                // u runs from 1 at the first edge to 0 at the second.
                const float u = static_cast<float>(across - 1 - a) / static_cast<float>(across - 1);
                // v is the distance travelled divided by the width, so the texture repeats once
                // per width of road.
                const float v = (travelled + s * length) / w;
                const float y = (terrain ? terrain->GetHeight(at.x, at.y) : 0.0f) + RoadHeightAboveGround;
                strip.Vertices.push_back({at.x, y, at.y, normal.x, normal.y, normal.z, u, v, u, v});
                minX = std::min(minX, at.x);
                maxX = std::max(maxX, at.x);
                minZ = std::min(minZ, at.y);
                maxZ = std::max(maxZ, at.y);
            }
        }
        if (horizontal)
            for (uint32_t t = 0; t < along; ++t) {
                // Each row across takes the height of its middle vertex. With 13 vertices across,
                // that is index 6.
                const float level = strip.Vertices[base + (across / 2) * along + t].y;
                for (uint32_t a = 0; a < across; ++a)
                    strip.Vertices[base + a * along + t].y = level;
            }
        for (uint32_t a = 0; a + 1 < across; ++a)
            for (uint32_t t = 0; t + 1 < along; ++t) {
                const uint32_t v = base + a * along + t;
                // Vertex v is at column a and row t, v + 1 is the next row, and v + along is the
                // next column, so each cell becomes two triangles.
                strip.Indices.insert(strip.Indices.end(), {v, v + along + 1, v + 1, v, v + along, v + along + 1});
            }
        travelled += length;
    }
    if (!strip.Vertices.empty()) {
        // The casts truncate toward zero. With no vertices, the bounds stay 0.
        strip.X1 = static_cast<int32_t>(minX);
        strip.Z1 = static_cast<int32_t>(minZ);
        strip.X2 = static_cast<int32_t>(maxX);
        strip.Z2 = static_cast<int32_t>(maxZ);
    }
    return strip;
}

// Picking on the map: a ray against the height field, narrowed down square by square.
#include "Zelkor/level/map/ZMap.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <algorithm>
#include <cmath>

namespace {

// The search starts from one square this large at the origin, covering the largest map side.
constexpr int32_t SearchSize = 512;
// Larger than any searched square, so the first square the ray meets is always recorded.
constexpr int32_t NoBestSize = 1024;
// A square smaller than this that the ray meets counts as a hit when no single tile is hit.
constexpr int32_t CoarseHitSize = 65;

D3DXVECTOR3 ToD3DX(const ZVector3& v) {
    D3DXVECTOR3 out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    return out;
}

} // namespace

bool ZMap::IntersectRayTile(const ZVector3& origin, const ZVector3& direction, int32_t& tx, int32_t& tz,
                            ZVector3& point, int32_t) {
    // Reset on each call; IntersectSquare lowers BestSize whenever it meets a smaller square.
    BestSize = NoBestSize;
    BestPoint = ZVector3();
    BestTileX = 0;
    BestTileZ = 0;
    if (!Vertices.empty() && IntersectSquare(origin, direction, 0, 0, SearchSize, tx, tz, point))
        return true;
    // When the fine search finds no tile, the centre of the smallest square met still counts, if
    // that square is 64 or smaller.
    if (!Vertices.empty() && BestSize < CoarseHitSize) {
        tx = BestTileX;
        tz = BestTileZ;
        point = BestPoint;
        return true;
    }
    tx = 0;
    tz = 0;
    point = ZVector3();
    return false;
}

bool ZMap::IntersectSquare(const ZVector3& origin, const ZVector3& direction, int32_t x0, int32_t z0, int32_t size,
                           int32_t& tx, int32_t& tz, ZVector3& point) {
    // The corners, read inside the map and pushed outward a little so that neighbouring squares overlap.
    auto corner = [this](int32_t x, int32_t z) {
        // Corners beyond the map, such as x0 + size past the width, read the height at the nearest
        // edge tile.
        const ZVERTEXMAP& v = Vertices[TileIndex(std::clamp(x, 0, Width - 1), std::clamp(z, 0, Height - 1))];
        return ZVector3{float(x), v.y, float(z)};
    };
    ZVector3 c[4] = {corner(x0, z0), corner(x0 + size, z0), corner(x0, z0 + size), corner(x0 + size, z0 + size)};
    // The margin is 10% of the diagonal plus 0.1. For a flat 1-tile square the diagonal is about
    // 1.414, so the margin is about 0.24 on each side.
    const float margin = ((c[3] - c[0]).Length() + 1.0f) * 0.1f;
    c[0].x -= margin;
    c[0].z -= margin;
    c[1].x += margin;
    c[1].z -= margin;
    c[2].x -= margin;
    c[2].z += margin;
    c[3].x += margin;
    c[3].z += margin;
    const D3DXVECTOR3 p[4] = {ToD3DX(c[0]), ToD3DX(c[1]), ToD3DX(c[2]), ToD3DX(c[3])};
    const D3DXVECTOR3 from = ToD3DX(origin), along = ToD3DX(direction);
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    const D3DXVECTOR3* hitTriangle[3] = {nullptr, nullptr, nullptr};
    // The quad is split into the triangles p0 p1 p2 and p1 p3 p2, which together cover it.
    if (D3DXIntersectTri(&p[0], &p[1], &p[2], &from, &along, &u, &v, &distance)) {
        hitTriangle[0] = &p[0];
        hitTriangle[1] = &p[1];
        hitTriangle[2] = &p[2];
    } else if (D3DXIntersectTri(&p[1], &p[3], &p[2], &from, &along, &u, &v, &distance)) {
        hitTriangle[0] = &p[1];
        hitTriangle[1] = &p[3];
        hitTriangle[2] = &p[2];
    } else {
        return false;
    }
    // Keeps the smallest square met so far, with its centre tile and its centre point, for the
    // coarse fallback.
    if (size < BestSize) {
        BestSize = size;
        BestTileX = x0 + size / 2;
        BestTileZ = z0 + size / 2;
        BestPoint = (c[0] + c[3]) * 0.5f;
    }
    // A square of size 1 is one tile. The point is a + u(b - a) + v(d - a) on the triangle that
    // was hit, which includes the margin.
    if (size == 1) {
        const D3DXVECTOR3& a = *hitTriangle[0];
        const D3DXVECTOR3& b = *hitTriangle[1];
        const D3DXVECTOR3& d = *hitTriangle[2];
        point = {a.x + u * (b.x - a.x) + v * (d.x - a.x), a.y + u * (b.y - a.y) + v * (d.y - a.y),
                 a.z + u * (b.z - a.z) + v * (d.z - a.z)};
        tx = x0;
        tz = z0;
        return true;
    }
    // The quarters, nearest centre first.
    const int32_t half = size / 2;
    struct Quarter {
        int32_t X, Z;
        float Distance;
    } quarters[4];
    for (int32_t i = 0; i < 4; ++i) {
        // Bit 0 of i picks the right half and bit 1 the far half, so i runs through near-left,
        // near-right, far-left and far-right.
        const int32_t qx = x0 + (i & 1) * half, qz = z0 + (i >> 1) * half;
        // Measured at the origin's height, so the ordering uses horizontal distance only.
        const ZVector3 centre{float(qx) + float(half) * 0.5f, origin.y, float(qz) + float(half) * 0.5f};
        quarters[i] = {qx, qz, centre.SquaredDistance(origin)};
    }
    // When the ray crosses several quarters, the one nearer the origin is searched first and
    // returns first.
    std::sort(std::begin(quarters), std::end(quarters),
              [](const Quarter& a, const Quarter& b) { return a.Distance < b.Distance; });
    // Quarters that start beyond the map are skipped; a quarter that is only partly outside is
    // still searched, with clamped corners.
    for (const Quarter& quarter : quarters)
        if (quarter.X < Width && quarter.Z < Height &&
            IntersectSquare(origin, direction, quarter.X, quarter.Z, half, tx, tz, point))
            return true;
    return false;
}

// Rays against the terrain: clipped to the map's height box, then marched in steps that grow with the height
// above the ground.
#include "Zelkor/scene/world/ZTerrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t RAY_FAIL_RESULT = static_cast<int32_t>(0x80004005u);

// The ray's entry into and exit from a box by the slab method; false when it misses.
bool ClipToBox(const ZVector3& origin, const ZVector3& direction, const ZVector3& min, const ZVector3& max,
               ZVector3& entry, ZVector3& exit) {
    float nearT = 0.0f;
    float farT = FLT_MAX;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 0.0001f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        nearT = std::max(nearT, t1);
        farT = std::min(farT, t2);
        if (nearT > farT)
            return false;
    }
    entry = origin + direction * nearT;
    exit = origin + direction * farT;
    return true;
}

} // namespace

int32_t ZTerrain::IntersectTerrain(const ZVector3& origin, const ZVector3& rayDirection, ZVector3& hit) const {
    const ZVector3 direction = rayDirection.Normalized();
    ZVector3 entry;
    ZVector3 exit;
    if (!ClipToBox(origin, direction, ZVector3(0.0f, Lowest, 0.0f), ZVector3(float(Width), Highest, float(Depth)),
                   entry, exit))
        return RAY_FAIL_RESULT;
    ZVector3 p = entry;
    float budget = (exit - entry).Length() + 4.0f;
    while (budget >= 0.0f) {
        const float above = p.y - GetHeight(int32_t(p.x), int32_t(p.z));
        if (above < 0.0f) {
            hit = p;
            return 0;
        }
        const float step = above > 12.0f ? 2.5f : above > 3.0f ? 1.0f : 0.5f;
        p += direction * step;
        budget -= step;
    }
    return RAY_FAIL_RESULT;
}

int32_t ZTerrain::GetTileIntersectedByRay(const ZVector3& origin, const ZVector3& direction, ZVector3& cellMin,
                                          ZVector3& cellMax, ZVector3& entry, ZVector3& exit) const {
    const int32_t cx = int32_t(origin.x / float(ZTERRAIN_INFO_CELL_SIZE));
    const int32_t cz = int32_t(origin.z / float(ZTERRAIN_INFO_CELL_SIZE));
    if ((cx < 0 && direction.x <= 0.0f) || (cx >= ZTERRAIN_INFO_CELLS && direction.x >= 0.0f) ||
        (cz < 0 && direction.z <= 0.0f) || (cz >= ZTERRAIN_INFO_CELLS && direction.z >= 0.0f))
        return -1;
    if (cx < 0 || cz < 0 || cx >= ZTERRAIN_INFO_CELLS || cz >= ZTERRAIN_INFO_CELLS || TileInfo.empty())
        return 0;
    const TILE_INFO& cell = TileInfo[size_t(cz) * ZTERRAIN_INFO_CELLS + size_t(cx)];
    const float size = float(ZTERRAIN_INFO_CELL_SIZE);
    cellMin = ZVector3(float(cx) * size, cell.Lowest, float(cz) * size);
    cellMax = ZVector3(float(cx + 1) * size, cell.Highest, float(cz + 1) * size);
    if (!ClipToBox(origin, direction, cellMin, cellMax, entry, exit))
        return 0;
    if (entry.y < cellMin.y && exit.y < cellMin.y)
        return 0;
    return entry.y <= cellMax.y || exit.y <= cellMax.y ? 1 : 0;
}

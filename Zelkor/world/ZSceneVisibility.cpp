// The scene's line-of-sight test over the terrain's cells.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include <cstdlib>

// Returns false without tracing when there is no terrain or dynamic map, when an endpoint lies
// outside the terrain, or when both points share a cell. Returns true at once when the start cell
// holds no entity. Otherwise it steps cell by cell between the endpoints, endpoints excluded, and
// fails on the first cell where the ray is under the ground or meets a tall enough occupant.
bool ZSceneManager::Visible(const ZVector3& from, const ZVector3& to, ZEntity** blocker, bool rocket) {
    const ZTerrain* terrain = GetMap();
    if (!terrain)
        return false;
    const ZDynamicMap* map = terrain->GetDynamicMap();
    const int32_t x0 = static_cast<int32_t>(from.x), z0 = static_cast<int32_t>(from.z);
    const int32_t x1 = static_cast<int32_t>(to.x), z1 = static_cast<int32_t>(to.z);
    const float y0 = static_cast<float>(static_cast<int32_t>(from.y) + 1);
    const float y1 = static_cast<float>(static_cast<int32_t>(to.y) + 1);
    // A shared cell also keeps span below from being zero.
    if (x0 == x1 && z0 == z1)
        return false;
    const auto outside = [terrain](int32_t x, int32_t z) {
        return x < 0 || z < 0 || x >= static_cast<int32_t>(terrain->GetWidth()) ||
               z >= static_cast<int32_t>(terrain->GetDepth());
    };
    if (outside(x0, z0) || outside(x1, z1) || !map)
        return false;
    ZEntity* viewer = nullptr;
    if (!map->GetObstacle(x0, z0, &viewer) || !viewer)
        return true;
    ZEntity* target = nullptr;
    if (!map->GetObstacle(x1, z1, &target))
        target = nullptr;
    // Ties go to z. Example: from (0,0) to (4,2) steps along x with step 1 and span 4. minorStep
    // is 0.5 and heightStep is a quarter of y1 - y0, and the loop visits x = 1, 2 and 3.
    const bool alongX = std::abs(x1 - x0) > std::abs(z1 - z0);
    const int32_t majorStart = alongX ? x0 : z0, majorEnd = alongX ? x1 : z1;
    const int32_t minorStart = alongX ? z0 : x0, minorEnd = alongX ? z1 : x1;
    const int32_t step = majorEnd > majorStart ? 1 : -1;
    const float span = static_cast<float>(majorEnd - majorStart);
    const float minorStep = static_cast<float>(minorEnd - minorStart) / span * static_cast<float>(step);
    const float heightStep = (y1 - y0) / span * static_cast<float>(step);
    float minor = static_cast<float>(minorStart);
    float height = y0;
    // Anything but a soldier fires from above the heads of those standing around it.
    if (viewer->GetEntityID() != ENTID_HUMAN)
        rocket = true;
    for (int32_t major = majorStart + step; major != majorEnd; major += step) {
        minor += minorStep;
        height += heightStep;
        // Ground is sampled at the rounded minor coordinate, but the occupant cell below uses the
        // truncated one.
        const int32_t roundedMinor = static_cast<int32_t>(minor + 0.5f);
        const float ground = alongX ? terrain->GetHeight(major, roundedMinor) : terrain->GetHeight(roundedMinor, major);
        if (height + 2.5f <= ground)
            return false;
        const int32_t cellMinor = static_cast<int32_t>(minor);
        const int32_t x = alongX ? major : cellMinor, z = alongX ? cellMinor : major;
        ZEntity* occupant = nullptr;
        if (!map->GetObstacle(x, z, &occupant) || !occupant || occupant->IsBulletPass())
            continue;
        if (rocket && RocketGranadePass(occupant))
            continue;
        // Entities are compared by object ID, so the viewer's and the target's own entities never
        // block.
        if (occupant->GetObjID() == viewer->GetObjID() || (target && occupant->GetObjID() == target->GetObjID()))
            continue;
        // An occupant blocks only when its cell's ground plus 2 reaches the ray's height; it is
        // then reported through blocker, if one was given.
        if (terrain->GetHeight(x, z) + 2.0f >= height) {
            if (blocker)
                *blocker = occupant;
            return false;
        }
    }
    return true;
}

/*
 * Checks whether a point lies on or near a map, against given sides or the scene terrain's, so
 * that positions read from damaged files can be refused before any conversion to cells.
 */
#include "Zelkor/scene/world/ZMapReach.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <cmath>

bool IsNearAMap(const ZVector3& point, float width, float depth) {
    // Any comparison with NaN is false, so a NaN on any axis fails; for width 256, x passes from
    // -256 up to 512.
    return std::isfinite(point.y) && std::fabs(point.y) <= ZMAP_FARTHEST_HEIGHT && point.x >= -width &&
           point.x <= 2.0f * width && point.z >= -depth && point.z <= 2.0f * depth;
}

bool IsNearTheMap(const ZVector3& point) {
    const ZSceneManager* scene = ZSceneManager::GetExistingInstance();
    const auto* terrain = scene ? dynamic_cast<const ZTerrain*>(scene->GetTerrain()) : nullptr;
    const float width = terrain && terrain->GetWidth() ? float(terrain->GetWidth()) : float(ZTerrain::MaxSide);
    const float depth = terrain && terrain->GetDepth() ? float(terrain->GetDepth()) : float(ZTerrain::MaxSide);
    return IsNearAMap(point, width, depth);
}

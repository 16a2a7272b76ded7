// Picking: the entity and the ground point along a ray, the nodes taken from the quadtree cells the ray passes
// over, and the line tests of bullets.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Only nodes whose place the local side has uncovered are hit.
constexpr uint32_t UncoveredBit = ZEF_EFFECTS_SHOWN;
// How far above the ground a pickable node may reach (aircraft fly below it).
constexpr float PickHeight = 64.0f;
// The longest stretch of a ray that meets no ground which is searched, in world units.
constexpr float LongestRay = 1024.0f;
constexpr int32_t PickListRoom = 500;
constexpr float NoCandidate = 3.4e38f;

// The nearest hit node by the squared distance of its position to the ray's origin; the first of equals stays.
struct Candidate {
    ZNode* Node = nullptr;
    float DistanceSq = NoCandidate;
};

// The part of the ray, as distances along its unit direction, where a node standing on the ground can meet it.
struct RaySpan {
    float Near = 0.0f;
    float Far = 0.0f;
};

RaySpan SpanOf(const ZVector3& origin, const ZVector3& direction, const ZTerrain* terrain, const ZVector3* ground) {
    const float bottom = ground ? ground->y : terrain ? terrain->GetLowestHeight() : 0.0f;
    const float top = (terrain ? std::max(terrain->GetHighestHeight(), bottom) : bottom) + PickHeight;
    RaySpan span;
    if (direction.y < 0.0f) {
        span.Near = std::max(0.0f, (origin.y - top) / -direction.y);
        span.Far = std::max(span.Near, (origin.y - bottom) / -direction.y);
    } else {
        span.Far = origin.y <= top ? LongestRay : 0.0f;
    }
    // A node's box may reach a little beyond where the ray meets the ground.
    span.Far = std::min(span.Far + 2.0f, span.Near + LongestRay);
    return span;
}

// Visits each cell of the tree that the ray's ground track crosses between the span's ends, in order, once.
template <class Visit>
void ForEachCellOnRay(const ZQuadTree& tree, const ZVector3& origin, const ZVector3& direction, RaySpan span,
                      Visit visit) {
    constexpr float MapSize = 512.0f;
    const int32_t n = tree.CellsPerSide();
    if (n <= 0)
        return;
    const float cell = MapSize / float(n);
    float x = origin.x + direction.x * span.Near, z = origin.z + direction.z * span.Near;
    const float endX = origin.x + direction.x * span.Far, endZ = origin.z + direction.z * span.Far;
    const float dx = endX - x, dz = endZ - z;
    int32_t ix = int32_t(std::floor(x / cell)), iz = int32_t(std::floor(z / cell));
    const int32_t lastX = int32_t(std::floor(endX / cell)), lastZ = int32_t(std::floor(endZ / cell));
    const int32_t stepX = dx > 0.0f ? 1 : -1, stepZ = dz > 0.0f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float deltaX = dx != 0.0f ? cell / std::fabs(dx) : inf, deltaZ = dz != 0.0f ? cell / std::fabs(dz) : inf;
    float nextX = dx != 0.0f ? ((stepX > 0 ? float(ix + 1) * cell - x : x - float(ix) * cell) / std::fabs(dx)) : inf;
    float nextZ = dz != 0.0f ? ((stepZ > 0 ? float(iz + 1) * cell - z : z - float(iz) * cell) / std::fabs(dz)) : inf;
    for (int32_t guard = 0; guard <= 4 * n; ++guard) {
        if (ix >= 0 && iz >= 0 && ix < n && iz < n)
            visit(ZRect(int32_t(float(ix) * cell + cell * 0.5f), int32_t(float(iz) * cell + cell * 0.5f),
                        int32_t(float(ix) * cell + cell * 0.5f), int32_t(float(iz) * cell + cell * 0.5f)));
        if ((ix == lastX && iz == lastZ) || (nextX > 1.0f && nextZ > 1.0f))
            return;
        if (nextX < nextZ) {
            ix += stepX;
            nextX += deltaX;
        } else {
            iz += stepZ;
            nextZ += deltaZ;
        }
    }
}

// Tests the uncovered nodes of the tree's cells along the ray against their bounding volumes; every hit node is
// also handed to `hitNode`.
template <class OnHit>
void PickInTree(const ZQuadTree& tree, const ZVector3& origin, const ZVector3& direction, RaySpan span, Candidate& best,
                OnHit hitNode) {
    std::array<ZNode*, 1024> nodes;
    ForEachCellOnRay(tree, origin, direction, span, [&](const ZRect& cell) {
        const int32_t count = tree.GetObjectsInTiles(cell, nodes.data(), int32_t(nodes.size()));
        for (int32_t i = 0; i < count; ++i) {
            ZNode* node = nodes[size_t(i)];
            const ZBoundVolume* volume = node->GetBoundingVolume();
            ZVector3 hit;
            if (!node->IsFlagSet(UncoveredBit) || !volume || !volume->IntersectOBB(origin, direction, hit))
                continue;
            hitNode(node);
            const float distanceSq = (node->GetPosition() - origin).LengthSquared();
            if (distanceSq < best.DistanceSq) {
                best.Node = node;
                best.DistanceSq = distanceSq;
            }
        }
    });
}

ZEntity* OccupantOf(const ZTerrain& terrain, int32_t x, int32_t z) {
    const ZDynamicMap* map = terrain.GetDynamicMap();
    ZEntity* occupant = nullptr;
    if (map && map->GetObstacle(x, z, &occupant))
        return occupant;
    return nullptr;
}

// How far along the ray it first meets the node's box; false when it misses the box.
bool PickRayMeetsBox(const ZNode& node, const ZVector3& origin, const ZVector3& direction, float& distance) {
    const ZBoundVolume* volume = node.GetBoundingVolume();
    ZVector3 hit;
    if (!volume || !volume->IntersectOBB(origin, direction, hit))
        return false;
    distance = (hit - origin).Length();
    return true;
}

// The node the ray met stands in front of the occupant of the ground cell where the ray ends: the ray misses the
// occupant's box or meets it farther on. A soldier standing against a building's wall, seen from the building's
// side, is clicked on his body while the ray goes on to the ground on the building's footprint.
bool PickStandsBefore(const ZEntity& candidate, const ZEntity& occupant, const ZVector3& origin,
                      const ZVector3& direction) {
    float candidateDistance = 0.0f, occupantDistance = 0.0f;
    if (&candidate == &occupant || !PickRayMeetsBox(candidate, origin, direction, candidateDistance))
        return false;
    return !PickRayMeetsBox(occupant, origin, direction, occupantDistance) || candidateDistance < occupantDistance;
}

bool MineOnCell(const ZLandMine& mine, int32_t x, int32_t z) {
    const ZVector3 at = mine.GetPosition();
    return mine.IsVisible() && !mine.IsRemoved() && at.x == float(x + 1) && at.z == float(z + 1);
}

} // namespace

ZEntity* ZSceneManager::CollideRay(int32_t x, int32_t y) {
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    ZVector3 origin, direction;
    if (!window || window->Unproject(float(x), float(y), origin, direction) != 0)
        return nullptr;
    ZVector3 hit;
    return CollideRay(origin, direction, hit, 0);
}

ZEntity* ZSceneManager::CollideRay(const ZVector3& origin, const ZVector3& rayDirection, ZVector3& hit, int32_t) {
    const ZVector3 direction = rayDirection.Normalized();
    auto* terrain = dynamic_cast<ZTerrain*>(Terrain);
    ZVector3 ground;
    const bool onGround = terrain && terrain->IntersectTerrain(origin, direction, ground) == 0;
    const RaySpan span = SpanOf(origin, direction, terrain, onGround ? &ground : nullptr);
    Candidate best;
    const auto ignore = [](ZNode*) {};
    PickInTree(ZQuadTreeDynamic::Instance(), origin, direction, span, best, ignore);
    if (!best.Node || ZGlobal::ApplicationID == ZGlobal::APPLICATION_EDITOR)
        PickInTree(ZQuadTreeStatic::Instance(), origin, direction, span, best, ignore);
    auto* candidate = dynamic_cast<ZEntity*>(best.Node);
    if (!terrain)
        return candidate;
    if (onGround) {
        hit = ground;
        PositionUnderMouse = ground;
    }
    // What stands on the ground where the ray ends is the answer, unless the ray met a node in front of it.
    const int32_t cellX = int32_t(hit.x), cellZ = int32_t(hit.z);
    if (ZEntity* occupant = OccupantOf(*terrain, cellX, cellZ);
        occupant && !(candidate && PickStandsBefore(*candidate, *occupant, origin, direction)))
        return occupant;
    if (candidate)
        return candidate;
    if (ZLandMineManager* mines = ZLandMineManager::GetExistingInstance())
        for (int32_t i = 0; i < mines->GetMineCount(); ++i)
            if (ZLandMine* mine = mines->GetMineIndexed(i); mine && MineOnCell(*mine, cellX, cellZ))
                return mine;
    return nullptr;
}

ZEntity* ZSceneManager::PickObjects(const ZVector3& origin, const ZVector3& rayDirection, ZVector3& hit, ZEntity** list,
                                    int32_t& count) {
    count = 0;
    const ZVector3 direction = rayDirection.Normalized();
    auto* terrain = dynamic_cast<ZTerrain*>(Terrain);
    ZVector3 ground;
    const bool onGround = terrain && terrain->IntersectTerrain(origin, direction, ground) == 0;
    const RaySpan span = SpanOf(origin, direction, terrain, onGround ? &ground : nullptr);
    Candidate best;
    const auto append = [&](ZEntity* entity) {
        if (entity && count < PickListRoom)
            list[count++] = entity;
    };
    const auto listNode = [&](ZNode* node) { append(dynamic_cast<ZEntity*>(node)); };
    PickInTree(ZQuadTreeStatic::Instance(), origin, direction, span, best, listNode);
    PickInTree(ZQuadTreeDynamic::Instance(), origin, direction, span, best, listNode);
    auto* candidate = dynamic_cast<ZEntity*>(best.Node);
    if (!terrain)
        return candidate;
    if (onGround)
        hit = ground;
    const int32_t cellX = int32_t(hit.x), cellZ = int32_t(hit.z);
    if (ZEntity* occupant = OccupantOf(*terrain, cellX, cellZ))
        return occupant;
    if (ZLandMineManager* mines = ZLandMineManager::GetExistingInstance())
        for (int32_t i = 0; i < mines->GetMineCount(); ++i) {
            ZLandMine* mine = mines->GetMineIndexed(i);
            if (!mine || !mine->IsVisible() || mine->IsRemoved())
                continue;
            if (MineOnCell(*mine, cellX, cellZ))
                return candidate ? candidate : mine;
            append(mine);
        }
    return candidate;
}

ZEntity* ZSceneManager::GetEntityUnderMouse() {
    ZObject* object = EntityUnderMouse ? GetObjectW(EntityUnderMouse) : nullptr;
    if (!object)
        return nullptr;
    object->Release();
    return dynamic_cast<ZEntity*>(object);
}

void ZSceneManager::UpdateCursorPick(int32_t x, int32_t y) {
    ZProfileManager::StartProfile(u"CollideRay");
    const ZEntity* entity = CollideRay(x, y);
    EntityUnderMouse = entity ? entity->GetObjID() : 0;
    ZProfileManager::StopProfile();
}

bool ZSceneManager::VisibleForBullet(const ZVector3& from, const ZVector3& to) {
    const float distance = (to - from).Length();
    if (distance <= 0.0f)
        return true;
    const ZTerrain* terrain = dynamic_cast<ZTerrain*>(Terrain);
    const ZVector3 step = (to - from) / distance;
    for (float t = 0.0f; t < distance; t += 1.0f) {
        const ZVector3 p = from + step * t;
        const int32_t x = int32_t(p.x + 0.5f), z = int32_t(p.z + 0.5f);
        const bool inside =
            terrain && x >= 0 && z >= 0 && x < int32_t(terrain->GetWidth()) && z < int32_t(terrain->GetDepth());
        if (p.y + 1.5f < (inside ? terrain->GetHeight(x, z) : 0.0f))
            return false;
    }
    return true;
}

bool ZSceneManager::RocketGranadePass(const ZEntity* entity) {
    const int32_t type = entity ? entity->GetEntityID() : -1;
    return type == ENTID_HUMAN || type == ENTID_CAR || type == ENTID_TANK || type == ENTID_CANNON;
}

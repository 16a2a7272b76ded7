#include "Zelkor/units/detours/NoviPathManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/movement/ZMovableEntity.h"

namespace {

// The application kind that rebuilds the scenery map before each search, since its scenery may change.
constexpr int32_t SceneryChangingApplication = 1;
// The units' map, rebuilt over the window of every search, reaches as far as the search's clearances tell apart.
constexpr int UnitsLevel = 1;
constexpr int UnitsReach = 1;
// Crossings of a cell's two edges nearer together than this share of the way count as a corner point: distinct
// crossings of ways within a search window lie much farther apart.
constexpr float CornerTie = 1e-5f;

// Whether `fit(x, z)` holds for every cell that the segment from `from` to `to` meets, both ends included, and for
// both cells beside a corner point it passes through.
template <typename Fit> bool EveryCellMetFits(const ZVector2& from, const ZVector2& to, const Fit& fit) {
    int x = static_cast<int>(std::floor(from.x));
    int z = static_cast<int>(std::floor(from.y));
    const int endX = static_cast<int>(std::floor(to.x));
    const int endZ = static_cast<int>(std::floor(to.y));
    const float dx = to.x - from.x;
    const float dz = to.y - from.y;
    const int stepX = dx > 0.0f ? 1 : -1;
    const int stepZ = dz > 0.0f ? 1 : -1;
    constexpr float Never = std::numeric_limits<float>::infinity();
    // The share of the way at which the segment crosses the next column's and the next row's edge, and how much
    // that share grows per cell.
    const float deltaX = dx != 0.0f ? 1.0f / std::fabs(dx) : Never;
    const float deltaZ = dz != 0.0f ? 1.0f / std::fabs(dz) : Never;
    float nextX = dx > 0.0f   ? (static_cast<float>(x + 1) - from.x) * deltaX
                  : dx < 0.0f ? (from.x - static_cast<float>(x)) * deltaX
                              : Never;
    float nextZ = dz > 0.0f   ? (static_cast<float>(z + 1) - from.y) * deltaZ
                  : dz < 0.0f ? (from.y - static_cast<float>(z)) * deltaZ
                              : Never;
    if (!fit(x, z))
        return false;
    while (x != endX || z != endZ) {
        // A column or row already at its end is not left again, whatever the rounding of the crossings says.
        const bool corner = x != endX && z != endZ && std::fabs(nextX - nextZ) <= CornerTie;
        if (corner) {
            if (!fit(x + stepX, z) || !fit(x, z + stepZ))
                return false;
            x += stepX;
            z += stepZ;
            nextX += deltaX;
            nextZ += deltaZ;
        } else if (z == endZ || (x != endX && nextX < nextZ)) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
        if (!fit(x, z))
            return false;
    }
    return true;
}

} // namespace

void NoviPathManager::LoadFromZMap(ZTerrain* terrain) {
    Worker.Clear();
    Terrain = terrain;
    for (int level = 0; level < LEVELS; ++level) {
        Maps[level].reset();
        if (!terrain)
            continue;
        Maps[level].reset(new (std::nothrow)
                              ZDistanceMap(terrain, level, level == UnitsLevel ? UnitsReach : ZDistanceMap::RADIUS));
        if (Maps[level])
            Maps[level]->BuildAll();
    }
}

bool NoviPathManager::FindPathSynchronous(ZPathRequest* request, ZPath* path) {
    NoviPathManager* manager = GetInstancePtr();
    if (!manager || !request || !path || !manager->Maps[0] || !manager->Maps[1])
        return false;
    if (!manager->Finder)
        manager->Finder.reset(new (std::nothrow) NoviPathFinder);
    if (!manager->Finder)
        return false;
    const bool rebuild = static_cast<int32_t>(ZGlobal::ApplicationID) == SceneryChangingApplication;
    return manager->Finder->PathFind(request->From, request->To, request->Entity, *manager->Maps[0], *manager->Maps[1],
                                     rebuild, request->Corner1, request->Corner2, path);
}

bool NoviPathManager::IsWayClear(const ZMovableEntity* entity, const ZVector2& from, const ZVector2& to) {
    NoviPathManager* manager = GetInstancePtr();
    if (!manager || !entity || !manager->Maps[0] || !manager->Maps[1] ||
        static_cast<int32_t>(ZGlobal::ApplicationID) == SceneryChangingApplication)
        return false;
    const ZDistanceMap& scenery = *manager->Maps[0];
    const ZDistanceMap& units = *manager->Maps[1];
    const int clearance = NoviPathFinder::ClearanceOf(entity->GetWidth());
    // A way with an end off the map is never clear (its cells there are not fit).
    const auto within = [](float v, int size) { return std::isfinite(v) && v >= 0.0f && v < static_cast<float>(size); };
    if (!within(from.x, scenery.GetWidth()) || !within(to.x, scenery.GetWidth()) ||
        !within(from.y, scenery.GetHeight()) || !within(to.y, scenery.GetHeight()))
        return false;
    return EveryCellMetFits(from, to, [&](int x, int z) {
        return scenery.Get(x, z) >= clearance && units.HoldsClearanceNow(x, z, entity, clearance);
    });
}

bool NoviPathManager::StartPFThread() {
    return Worker.Start();
}

void NoviPathManager::StopPFThread() {
    Worker.Stop();
}

bool NoviPathManager::FindPath(std::unique_ptr<ZPathRequest> request) {
    if (!request || !request->Entity || !Maps[0] || !Maps[1] || !Worker.IsRunning())
        return false;
    NoviPathWorker::Job job;
    const ZPathRequest& r = *request;
    const int x0 = std::min(r.Corner1.x, r.Corner2.x), x1 = std::max(r.Corner1.x, r.Corner2.x);
    const int z0 = std::min(r.Corner1.z, r.Corner2.z), z1 = std::max(r.Corner1.z, r.Corner2.z);
    // The worker builds both maps over the window from what the grid holds now (the units without the routed one):
    // the maps of this manager are the game thread's and go with the level.
    Maps[0]->Sample(x0, z0, x1, z1, nullptr, job.Scenery);
    Maps[1]->Sample(x0, z0, x1, z1, r.Entity, job.Units);
    job.Clearance = NoviPathFinder::ClearanceOf(r.Entity->GetWidth());
    const ZVector3 at = r.Entity->GetPosition();
    job.First = ZFTileIndex{static_cast<int16_t>(at.x), static_cast<int16_t>(at.z)};
    job.Width = Maps[0]->GetWidth();
    job.Height = Maps[0]->GetHeight();
    job.Request = std::move(request);
    return Worker.Post(std::move(job));
}

bool NoviPathManager::CancelFindPath(const ZPathRequest* request) {
    return Worker.Cancel(request);
}

void NoviPathManager::Withdraw(const ZMovableEntity* entity) {
    Worker.Withdraw(entity);
}

#include "Zelkor/units/detours/NoviPathManager.h"

#include <algorithm>
#include <cmath>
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
    // Steps of at most one cell along the longer axis, both ends included.
    const ZVector2 way = to - from;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(way.x), std::fabs(way.y)))));
    int lastX = -1, lastZ = -1;
    for (int i = 0; i <= steps; ++i) {
        const ZVector2 at = from + way * (static_cast<float>(i) / static_cast<float>(steps));
        const int x = static_cast<int>(at.x);
        const int z = static_cast<int>(at.y);
        if (x == lastX && z == lastZ)
            continue;
        lastX = x;
        lastZ = z;
        if (at.x < 0.0f || at.y < 0.0f || scenery.Get(x, z) < clearance ||
            !units.HoldsClearanceNow(x, z, entity, clearance))
            return false;
    }
    return true;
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

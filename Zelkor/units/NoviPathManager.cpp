#include "Zelkor/units/NoviPathManager.h"

#include <new>

#include "Zelkor/core/engine/ZGlobal.h"
#include "Zelkor/scene/world/ZTerrain.h"

namespace {

// The application kind that rebuilds the scenery map before each search, since its scenery may change.
constexpr int32_t SceneryChangingApplication = 1;

} // namespace

void NoviPathManager::LoadFromZMap(ZTerrain* terrain) {
    Terrain = terrain;
    for (int level = 0; level < LEVELS; ++level) {
        Maps[level].reset();
        if (!terrain)
            continue;
        Maps[level].reset(new (std::nothrow) ZDistanceMap(terrain, level));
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

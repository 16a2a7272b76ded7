// The detour finder: short searches that the movement code runs to the end at once on the game thread, over
// clearance maps of the terrain's movement grid (levels 0, 1 and 2). Loaded once per level after the movement
// grids are filled; the level's clearing deletes it. It also offers a worker thread that runs posted searches and
// hands each found path to its entity (see NoviPathWorker); a level change drops the worker's jobs.
#pragma once

#include <memory>

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/units/detours/NoviPathFinder.h"
#include "Zelkor/units/detours/NoviPathWorker.h"
#include "Zelkor/units/detours/ZDistanceMap.h"
#include "Zelkor/units/pathmanager/ZPathRequest.h"

class ZMovableEntity;
class ZPath;
class ZTerrain;

class NoviPathManager : public ZSingleton<NoviPathManager> {
public:
    static constexpr int LEVELS = 3;

    NoviPathManager() = default;
    virtual ~NoviPathManager() = default;

    // Keeps the terrain and rebuilds the three clearance maps over the whole map.
    void LoadFromZMap(ZTerrain* terrain);
    // Runs the search of the request with the level-0 and level-1 maps and appends it to the path. False when the
    // manager is not loaded or the search cannot start.
    static bool FindPathSynchronous(ZPathRequest* request, ZPath* path);
    // Whether the entity could drive the straight way between the two points now as a search would let it: every
    // cell met holds the entity's clearance in the scenery map and among the units that stand on the movement grid
    // at this moment (read from the grid, not from the units' map of the last search). False when the manager is
    // not loaded or rebuilds its scenery map before each search.
    static bool IsWayClear(const ZMovableEntity* entity, const ZVector2& from, const ZVector2& to);

    // The worker thread (game thread calls). Start: true when it runs. FindPath posts the request's search with
    // what it reads of the movement grid now; false when no worker runs or the manager is not loaded. Cancel drops
    // the request's search; false when no worker runs. Withdraw drops the searches of an entity about to be freed.
    [[nodiscard]] bool StartPFThread();
    void StopPFThread();
    bool FindPath(std::unique_ptr<ZPathRequest> request);
    bool CancelFindPath(const ZPathRequest* request);
    void Withdraw(const ZMovableEntity* entity);

    ZDistanceMap* GetMap(int level) const { return Maps[level].get(); }
    ZTerrain* GetTerrain() const { return Terrain; }

private:
    ZTerrain* Terrain = nullptr;
    std::unique_ptr<ZDistanceMap> Maps[LEVELS];
    std::unique_ptr<NoviPathFinder> Finder;
    NoviPathWorker Worker;
};

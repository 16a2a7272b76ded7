// A square level (512 x 512 unless told) for the path manager and movement tests: ground and aircraft movement grids
// with walls of fixed obstacles, the grid path manager loaded from them, and units that report every path handed to
// them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"

// A unit that keeps a copy of each path handed to it and lets a test wait for them.
class RecordingUnit : public ZMovableEntity {
public:
    RecordingUnit(int32_t typeCode, uint32_t objectId, float x, float z, float width = 1.0f);

    void HandOverPath(ZPath* path) override;
    void HandOverFirstLeg(ZPath* path) override;
    // How fast the unit turns, in radians a second (the unit classes' own rates are not built).
    void SetTurnRate(float rate) { SetMaxRotAngle(rate); }
    // Going close to what it enters or repairs, as the unit's own states set it.
    using ZMovableEntity::SetGoingClose;
    // Waits until `count` paths have arrived (false when they have not after a generous deadline).
    bool WaitForPaths(size_t count);
    std::vector<std::vector<ZTerrainPoint>> Received() const;
    // The first legs handed over while the whole path was searched.
    std::vector<std::vector<ZTerrainPoint>> FirstLegs() const;
    // When the last whole path arrived, counted over every unit (0: none yet).
    int GetStamp() const { return Stamp; }
    // When the last whole path arrived, by the clock (its epoch: none yet).
    std::chrono::steady_clock::time_point ArrivalTime() const;

private:
    inline static std::atomic<int> Stamps{0};
    mutable std::mutex Lock;
    std::condition_variable Arrived;
    std::vector<std::vector<ZTerrainPoint>> Paths;
    std::vector<std::vector<ZTerrainPoint>> Legs;
    std::atomic<int> Stamp{0};
    std::chrono::steady_clock::time_point Arrival;
};

class PathWorld {
public:
    static constexpr int SIZE = 512;

    explicit PathWorld(int size = SIZE);
    // Fixed obstacles over the rectangle (inclusive).
    void Wall(int x0, int z0, int x1, int z1);
    bool Blocked(int x, int z) const;
    // Captures the grids and loads the manager from them on this thread.
    void Load(ZPathManager& manager) const;
    ZPathMapSource Source() const;
    // Whether every cell a straight walk from a to b meets is free, between the cells' centres and between their
    // corners.
    bool SegmentFree(const ZTerrainPoint& a, const ZTerrainPoint& b) const;
    // The shortest 8-connected length from a to b without cutting corners; negative when unreachable.
    double OptimalLength(int ax, int az, int bx, int bz) const;
    static double Length(const std::vector<ZTerrainPoint>& path);

    int Size;
    std::unique_ptr<ZDynamicMap> Ground;
    std::unique_ptr<ZDynamicMap> Air;
};

// A seeded maze of corridors one cell wide over a level of `size` cells: the cells of odd coordinates are open and
// joined by a depth-first walk, so that every cell reaches every other by one winding way.
void BuildMaze(PathWorld& world, int size, uint32_t seed);

// Runs the manager's passes on this thread while a slot is pending or a job runs.
void RunPathPasses(ZPathManager& manager);

// The grid path manager and the detour finder loaded from the scene's terrain, for units that walk the scene; false
// when the scene has no terrain or the manager refuses it.
[[nodiscard]] bool LoadScenePaths();
// Deletes both again.
void UnloadScenePaths();
// One frame of `step` seconds in such a scene: messages, the path manager's passes on this thread, the scene.
void RunSceneFrame(float step);

// The map cell (x, z) as the path manager takes it.
inline ZTerrainPoint MapCell(int x, int z) {
    ZTerrainPoint p;
    p.x = x;
    p.z = z;
    return p;
}

// The object id of entity `index` of side 2.
constexpr uint32_t UnitId(uint32_t index) {
    return (index << 12) | (2u << 9) | 22u;
}

// A list of path points that the path finders write and units follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/paths/ZRegionWaypoint.h"

class ZMovableEntity;
class ZPathManager;
class ZRenderDevice;

class ZPath {
public:
    static constexpr int GROW_STEP = 100;

    ZPath();
    explicit ZPath(int n); // room for n zeroed points
    ZPath(const ZPath& other);
    ZPath& operator=(const ZPath& other);
    virtual ~ZPath();

    // Appends a point; the segment length from the previous point is added to the total.
    // A full path grows by GROW_STEP points; when that fails the point is not added.
    void AddPoint(uint32_t x, uint32_t z);
    // Appends other's points from index `from`, skipping a first point equal to this path's last one.
    // False only when memory runs out.
    bool Merge(ZPath& other, uint32_t from);
    // Empties the path and its corridor, keeping the point array.
    void Clear();
    void Release() { Clear(); }

    int GetCount() const { return Count; }
    int GetCapacity() const { return Capacity; }
    const ZTerrainPoint& GetPoint(int i) const { return Points[i]; }
    ZTerrainPoint* GetPoints() { return Points; }
    float GetLength() const { return Length; }
    // Draws each segment as a green world-space line 0.2 above the scene terrain's ground; nothing while the
    // shadow map is drawn.
    void Render(ZRenderDevice* device) const;

    ZMovableEntity* GetEntity() const { return Entity; }
    void SetEntity(ZMovableEntity* entity) { Entity = entity; }
    bool IsInUse() const { return InUse != 0; }
    void SetInUse(bool inUse) { InUse = inUse ? 1 : 0; }
    ZPathManager* GetOwner() const { return Owner; }
    void SetOwner(ZPathManager* owner) { Owner = owner; }

    // The corridor of region waypoints the path follows, as long as the way needs.
    std::vector<ZRegionWaypoint>& GetCorridorList() { return Corridor; }
    ZRegionWaypoint* GetCorridor() { return Corridor.data(); }
    const ZRegionWaypoint* GetCorridor() const { return Corridor.data(); }
    int GetCorridorCount() const { return static_cast<int>(Corridor.size()); }
    // Keeps the first `count` records, adding zeroed ones up to it.
    void SetCorridorCount(int count) { Corridor.resize(static_cast<size_t>(count)); }
    uint32_t GetManagerWord() const { return ManagerWord; }
    void SetManagerWord(uint32_t word) { ManagerWord = word; }

private:
    friend class ZPathFinder;

    // Replaces the point array by a zeroed one of `capacity` points holding the first `keep` points.
    bool Reallocate(int capacity, int keep);
    void RecomputeLengths();

    ZTerrainPoint* Points = nullptr;
    uint32_t Reserved[2] = {0, 0};
    int32_t Count = 0;
    int32_t Capacity = 0;
    ZMovableEntity* Entity = nullptr;
    uint8_t InUse = 0;
    ZPathManager* Owner = nullptr;
    std::vector<ZRegionWaypoint> Corridor;
    uint32_t ManagerWord = 0;
    float Length = 0.0f;
};

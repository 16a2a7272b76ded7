// One search job of the grid path manager: it walks the corridor of region waypoints that the region graph gave
// for its request, joining windowed grid searches leg by leg, and once finished shortens the joined path by line
// of sight. When the legs end short of a goal that the map does reach, a plain grid search over the whole map
// takes their place.
#pragma once

#include <cstdint>
#include <memory>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/ZPath.h"
#include "Zelkor/units/ZPathMover.h"
#include "Zelkor/units/ZPoint.h"

class ZPathFinder;
class ZPathGridView;
class ZPathManager;
class ZRoadMap;

class RMPathFinder {
public:
    static constexpr int FINISHED = 8;
    // A leg that starts this near the goal (Manhattan) first tries the goal itself.
    static constexpr int DIRECT_RANGE = 160;

    explicit RMPathFinder(ZPathManager* owner);
    virtual ~RMPathFinder();
    RMPathFinder(const RMPathFinder&) = delete;
    RMPathFinder& operator=(const RMPathFinder&) = delete;

    // Sets the job up for a request; `request` holds the corridor (count 0: none).
    void Setup(const ZPathMover& mover, ZPoint start, ZPoint goal, ZPath* request, ZRoadMap* roadMap);
    // One leg: 0 while legs remain (the request path then holds the leg), FINISHED when done.
    int Step();
    // Removes the points between any two that see each other, the farthest first.
    void Shorten(ZPath& path) const;
    // Whether a path ending there serves the request; else the plain search over the whole map is tried, and its
    // path replaces the result when it reaches the goal. True when it did.
    bool FallBack();
    bool LineOfSight(const ZTerrainPoint& a, const ZTerrainPoint& b) const;

    bool Busy = false;
    ZPath Result;
    ZPath* Request = nullptr;
    ZPathMover Mover;
    ZPoint Start{0, 0};
    ZPoint Goal{0, 0};
    int CorridorIndex = -1;
    ZPoint LastReached{-1, -1};

private:
    const ZPathGridView& View() const;
    void Straighten(int k);
    bool IsFree(int x, int z) const;

    ZPathManager* Owner;
    ZRoadMap* RoadMap = nullptr;
    std::unique_ptr<ZPathFinder> Finder;
    ZBitArray FallbackBits;
    // The plain search's path, made on the first fallback: a way across the whole map may turn many times.
    std::unique_ptr<ZPath> FallbackPath;
};

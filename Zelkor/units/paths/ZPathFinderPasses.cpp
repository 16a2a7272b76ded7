// The two multi-pass searches: generalised A* (shrinking goal radius) and region-guided A*.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZRoadMap.h"

bool ZPathFinder::StartGeneralisedPass() {
    const int distance = std::abs(FinalGoal.x - Start.x) + std::abs(FinalGoal.z - Start.z);
    const int k = PassesLeft;
    return AstarInit((k - 1) * distance / k, Accumulated);
}

// A failed pass, the last one too, gives way to one plain search from the first start; its own failure is
// final. A later pass fails when obstacles that changed between slices wall in the cell where it starts.
void ZPathFinder::StartFallbackSearch() {
    FallbackSearch = true;
    Start = FirstStart;
    Goal = FinalGoal;
    Accumulated = 0;
    AstarInit(0, 0);
}

ePathFindRV ZPathFinder::GAstarUpdate(int budget) {
    int grown = 0;
    for (;;) {
        const ePathFindRV r = AstarUpdate(budget, grown);
        if (r == PF_NOT_FINISHED)
            return r;
        if (r == PF_FOUND) {
            Accumulated = Path->Count;
            if (FallbackSearch || PassesLeft == 1 || Reached == FinalGoal)
                break;
            Start = Reached;
            --PassesLeft;
            StartGeneralisedPass();
            continue;
        }
        if (FallbackSearch) {
            Start = FirstStart;
            return r;
        }
        StartFallbackSearch();
    }
    Path->Count = Accumulated;
    Start = FirstStart;
    return PF_FOUND;
}

// Builds the region graph unless the bits and bridges it was built from are unchanged.
void ZPathFinder::PrepareRoadMap() {
    if (!RoadMap)
        RoadMap = std::make_unique<ZRoadMap>();
    const ZBitArray* bits = SearchBits();
    const int words = bits->GetWordCount();
    const uint32_t sizeWord = static_cast<uint32_t>(Width) << 16 | static_cast<uint32_t>(Height);
    const bool same = !BridgesChanged && RoadMap->IsBuilt() && RoadMapBits.size() == static_cast<size_t>(words) + 2 &&
                      RoadMapBits[0] == sizeWord && RoadMapBits[1] == static_cast<uint32_t>(bits->GetBitCount()) &&
                      std::memcmp(RoadMapBits.data() + 2, bits->GetWords(), sizeof(uint32_t) * words) == 0;
    if (!same) {
        RoadMap->Build(Bridges, Width, Height, *bits);
        RoadMapBits.assign(2, 0);
        RoadMapBits[0] = sizeWord;
        RoadMapBits[1] = static_cast<uint32_t>(bits->GetBitCount());
        RoadMapBits.insert(RoadMapBits.end(), bits->GetWords(), bits->GetWords() + words);
        BridgesChanged = false;
    }
}

ePathFindRV ZPathFinder::RAstarInit() {
    PrepareRoadMap();
    ZPoint goal = FinalGoal;
    const ZROADMAPRV r = RoadMap->Search(Start, goal, Waypoints);
    WaypointCount = static_cast<int>(Waypoints.size());
    if (r != ZRM_FOUND && r != ZRM_UNREACHABLE)
        return PF_OUT_OF_MEMORY;
    FinalGoal = Goal = goal;
    WaypointIndex = 0;
    StartNextLeg(); // none when the goal is the start: the update answers at once
    return PF_FOUND;
}

// Starts the search toward the next waypoint that differs from the current start (the goal after
// the last one). False when no leg is left.
bool ZPathFinder::StartNextLeg() {
    while (WaypointIndex <= WaypointCount) {
        const ZPoint target =
            WaypointIndex < WaypointCount ? ZPoint{Waypoints[WaypointIndex].x, Waypoints[WaypointIndex].z} : FinalGoal;
        ++WaypointIndex;
        if (target == Start)
            continue;
        Goal = target;
        return AstarInit(0, Accumulated);
    }
    return false;
}

ePathFindRV ZPathFinder::RAstarUpdate(int budget) {
    int grown = 0;
    for (;;) {
        const ePathFindRV r = AstarUpdate(budget, grown);
        if (r == PF_NOT_FINISHED)
            return r;
        if (r == PF_FOUND) {
            Accumulated = Path->Count;
            if (FallbackSearch)
                break;
            Start = Reached;
            if (!StartNextLeg())
                break;
            continue;
        }
        if (FallbackSearch) {
            Start = FirstStart;
            Goal = FinalGoal;
            return r;
        }
        StartFallbackSearch();
    }
    Path->Count = Accumulated;
    Start = FirstStart;
    Goal = FinalGoal;
    return PF_FOUND;
}

// The two multi-pass searches: generalised A* (shrinking goal radius) and region-guided (a jump search over the
// region graph's corridor).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

// Blocks around each cell of the corridor and of the straight line that the guided pass may also enter, on each side.
constexpr int CORRIDOR_BAND = 1;
// A block of the band opens whole when it holds at most this many large regions (open ground, or a wall with a way
// through); in a maze only its regions on the corridor open, so that the pass does not run into dead ends.
constexpr int FEW_LARGE_REGIONS = 2;

} // namespace

bool ZPathFinder::StartGeneralisedPass() {
    const int distance = std::abs(FinalGoal.x - Start.x) + std::abs(FinalGoal.z - Start.z);
    const int k = PassesLeft;
    return AstarInit((k - 1) * distance / k, Accumulated);
}

// A failed pass, the last one too, gives way to one plain search from the first start; its own failure is
// final. A later pass fails when obstacles that changed between slices wall in the cell where it starts.
void ZPathFinder::StartFallbackSearch() {
    FallbackSearch = true;
    GuidedPass = false;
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
    // Only the guided pass records the cells its jumps came from.
    if (!Parents) {
        Parents.reset(new (std::nothrow) uint32_t[GRID * GRID]);
        if (Parents)
            std::fill(Parents.get(), Parents.get() + GRID * GRID, 0);
    }
    const ZBitArray* bits = SearchBits();
    const int words = bits->GetWordCount();
    const uint32_t sizeWord = static_cast<uint32_t>(Width) << 16 | static_cast<uint32_t>(Height);
    const bool same = !BridgesChanged && RoadMap->IsBuilt() && RoadMapBits.size() == static_cast<size_t>(words) + 2 &&
                      RoadMapBits[0] == sizeWord && RoadMapBits[1] == static_cast<uint32_t>(bits->GetBitCount()) &&
                      std::memcmp(RoadMapBits.data() + 2, bits->GetWords(), sizeof(uint32_t) * words) == 0;
    if (!same) {
        RoadMap->Build(Bridges, Width, Height, *bits);
        RoadMap->MeasureLandmarks();
        if (JumpGrid.Build(*bits, Width, Height) && JumpTable.Build(JumpGrid, Width, Height))
            JumpGrid.ReadRegions(*RoadMap);
        RoadMapBits.assign(2, 0);
        RoadMapBits[0] = sizeWord;
        RoadMapBits[1] = static_cast<uint32_t>(bits->GetBitCount());
        RoadMapBits.insert(RoadMapBits.end(), bits->GetWords(), bits->GetWords() + words);
        BridgesChanged = false;
        TrialCredit = TRIAL_CREDIT;
        TrialsSkipped = 0;
    }
}

ePathFindRV ZPathFinder::RAstarInit() {
    PrepareRoadMap();
    // Across open ground the octile way is often free: it is then the shortest, and neither the region graph nor the
    // guided pass is asked.
    DirectWay = FindDirectWay();
    if (DirectWay)
        return PF_FOUND;
    if (!Parents)
        return PF_OUT_OF_MEMORY;
    GuidedPass = true;
    OpenTrial = !Grid && JumpGrid.IsBuilt() && JumpTable.IsBuilt() && WantsTrial();
    if (!OpenTrial)
        return StartCorridorPass();
    JumpGrid.CloseAll();
    const int distance = std::max(std::abs(FinalGoal.x - Start.x), std::abs(FinalGoal.z - Start.z));
    TrialEnd = Expanded + static_cast<uint64_t>(TRIAL_NODES_PER_CELL * distance + TRIAL_NODES);
    return AstarInit(0, 0) ? PF_FOUND : PF_OUT_OF_MEMORY;
}

// The guided pass along the region graph's corridor (to the reached region nearest the goal when the goal cannot be
// reached).
ePathFindRV ZPathFinder::StartCorridorPass() {
    ZPoint goal = FinalGoal;
    const ZROADMAPRV r = RoadMap->Search(Start, goal, Waypoints);
    if (r != ZRM_FOUND && r != ZRM_UNREACHABLE)
        return PF_OUT_OF_MEMORY;
    FinalGoal = Goal = goal;
    OpenCorridor();
    GuidedPass = true;
    return AstarInit(0, 0) ? PF_FOUND : PF_OUT_OF_MEMORY;
}

// Where searches without the corridor mostly find their way within their budget (open ground, rooms, scattered
// obstacles) they are tried first; where they mostly run out (a maze, whose corridor keeps a search out of its dead
// ends) one in TRIAL_PROBE still is, so that the finder notices when its grid's obstacles change.
bool ZPathFinder::WantsTrial() {
    if (TrialCredit > 0)
        return true;
    if (++TrialsSkipped < TRIAL_PROBE)
        return false;
    TrialsSkipped = 0;
    return true;
}

void ZPathFinder::EndTrial(bool found) {
    OpenTrial = false;
    TrialCredit = found ? std::min(TrialCredit + 1, TRIAL_CREDIT) : std::max(TrialCredit - 2, 0);
}

// Opens the corridor to the guided pass: the regions it passes through, and the blocks around them and around the
// straight line from the start to the goal, since the region graph counts block steps only and the shortest way may
// pass beside the corridor's own regions.
void ZPathFinder::OpenCorridor() {
    const int perSide = RoadMap->GetBlocksPerSide();
    JumpGrid.CloseAll();
    // The blocks whose band is open already (a corridor's records mostly lie in blocks met before).
    std::array<bool, ZRoadMap::MAX_GRID / ZRoadMap::BLOCK_CELLS*(ZRoadMap::MAX_GRID / ZRoadMap::BLOCK_CELLS)> banded{};
    auto band = [&](int x, int z) {
        const int bx = x / ZRoadMap::BLOCK_CELLS;
        const int bz = z / ZRoadMap::BLOCK_CELLS;
        if (bx < 0 || bz < 0 || bx >= perSide || bz >= perSide || banded[static_cast<size_t>(bx * perSide + bz)])
            return;
        banded[static_cast<size_t>(bx * perSide + bz)] = true;
        for (int i = std::max(0, bx - CORRIDOR_BAND); i <= std::min(perSide - 1, bx + CORRIDOR_BAND); ++i)
            for (int j = std::max(0, bz - CORRIDOR_BAND); j <= std::min(perSide - 1, bz + CORRIDOR_BAND); ++j)
                if (JumpGrid.GetLargeRegions(i * perSide + j) <= FEW_LARGE_REGIONS)
                    JumpGrid.OpenBlock(i * perSide + j);
    };
    auto region = [&](int x, int z) {
        band(x, z);
        if (RoadMap->Inside(x, z) && RoadMap->GetRegionValue(x, z) < ZRoadMap::UNASSIGNED)
            JumpGrid.OpenRegion(RoadMap->BlockOf(x, z), RoadMap->GetRegionValue(x, z));
    };
    const int steps =
        std::max(std::abs(FinalGoal.x - Start.x), std::abs(FinalGoal.z - Start.z)) / ZRoadMap::BLOCK_CELLS + 1;
    for (int i = 0; i <= steps; ++i)
        band(Start.x + (FinalGoal.x - Start.x) * i / steps, Start.z + (FinalGoal.z - Start.z) * i / steps);
    region(Start.x, Start.z);
    region(FinalGoal.x, FinalGoal.z);
    for (const ZRegionWaypoint& w : Waypoints) {
        region(w.FromX, w.FromZ);
        region(w.x, w.z);
        // A step across a corner of blocks passes between the two cells beside it.
        if (w.Kind == ZRW_CROSSING && w.FromX != w.x && w.FromZ != w.z) {
            region(w.FromX, w.z);
            region(w.x, w.FromZ);
        }
    }
}

// The guided pass jumps over the corridor's cells; with a movement grid, whose tiles the jump grid does not hold, it
// is a plain search. A trial without the corridor that fails gives way to the corridor's pass, a failed corridor pass
// to one plain search over the whole grid.
ePathFindRV ZPathFinder::RAstarUpdate(int budget) {
    if (DirectWay)
        return WriteDirectWay();
    int grown = 0;
    for (;;) {
        const ePathFindRV r = GuidedPass && !Grid && JumpGrid.IsBuilt() && JumpTable.IsBuilt()
                                  ? JumpUpdate(budget, grown)
                                  : AstarUpdate(budget, grown);
        if (r == PF_NOT_FINISHED)
            return r;
        if (OpenTrial) {
            EndTrial(r == PF_FOUND);
            if (r == PF_FOUND)
                break;
            if (const ePathFindRV corridor = StartCorridorPass(); corridor != PF_FOUND)
                return corridor;
            continue;
        }
        if (r == PF_FOUND)
            break;
        if (FallbackSearch) {
            Start = FirstStart;
            Goal = FinalGoal;
            return r;
        }
        StartFallbackSearch();
    }
    Start = FirstStart;
    Goal = FinalGoal;
    return PF_FOUND;
}

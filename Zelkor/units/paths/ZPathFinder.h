// Time-sliced A* over a grid of at most 512 x 512 cells: plain, generalised (several passes with a
// shrinking goal radius) and region-guided (one jump search kept to a corridor of the region graph), with a
// fallback to the touched cell nearest the goal and straight or turning-arc smoothing of the result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathFinderLandmarks.h"
#include "Zelkor/units/paths/ZPathJumpGrid.h"
#include "Zelkor/units/paths/ZPathJumpTable.h"
#include "Zelkor/units/paths/ZPathOpenList.h"
#include "Zelkor/units/paths/ZPoint.h"
#include "Zelkor/units/paths/ZRegionWaypoint.h"

class ZBitArray;
class ZMovementGrid;
class ZRoadMap;
struct ZPathBridge;

enum ePathFindRV : int32_t {
    PF_FOUND = 0,
    PF_BAD_POINT = 1, // start or goal outside the grid, start blocked, or no free cell near the goal
    PF_NO_PATH = 2,   // the open list ran empty
    PF_UNKNOWN_ALGORITHM = 3,
    PF_PATH_FULL = 4,       // the path's capacity is too small
    PF_OUT_OF_MEMORY = 5,   // also: a window search without finder or above its size
    PF_NOT_FINISHED = 6,    // call again
    PF_NOT_INITIALISED = 7, // also: a window search whose start or goal lies outside the window
};

enum ePathFindingAlg : int32_t { Astar = 0, GAstar = 1, RAstar = 2 };

class ZPathFinder {
public:
    static constexpr int GRID = 512;
    static constexpr int GENERALISED_PASSES = 5;
    static constexpr int NO_DIRECTION = -1;
    // Node word: direction from the parent (8 = start), closed, unvisited, cost so far from bit 6.
    static constexpr uint32_t NODE_DIRECTION = 0x0F;
    static constexpr uint32_t NODE_START = 8;
    static constexpr uint32_t NODE_CLOSED = 0x10;
    static constexpr uint32_t NODE_UNVISITED = 0x20;
    static constexpr int NODE_COST_SHIFT = 6;
    static constexpr int STRAIGHT_COST = 10;
    static constexpr int DIAGONAL_COST = 14;
    // Bits of the estimate in a sort key, below f's 24 (a cost plus an estimate on a 512 x 512 grid stays below
    // 2^24); a larger estimate only orders ties.
    static constexpr int REST_BITS = 22;
    // The region-guided search's weight on the octile estimate (its corridor already keeps it near the shortest way).
    static constexpr int GUIDED_WEIGHT_NUM = 3;
    static constexpr int GUIDED_WEIGHT_DEN = 2;
    // The region-guided search first tries its jump search over the whole grid, without asking the region graph,
    // until it has taken TRIAL_NODES_PER_CELL nodes a cell of the distance to the goal and TRIAL_NODES more.
    static constexpr int TRIAL_NODES_PER_CELL = 2;
    static constexpr int TRIAL_NODES = 32;
    // Trials are made while they find their way: each found way adds one to a credit of at most TRIAL_CREDIT, each
    // failed one takes two; without credit, every TRIAL_PROBE-th search tries again.
    static constexpr int TRIAL_CREDIT = 4;
    static constexpr int TRIAL_PROBE = 16;

    static constexpr const auto& DX = ZPathJumpTable::DX;
    static constexpr const auto& DZ = ZPathJumpTable::DZ;

    ZPathFinder();
    ZPathFinder(const ZPathFinder&) = delete;
    ZPathFinder& operator=(const ZPathFinder&) = delete;
    virtual ~ZPathFinder();

    // Cost map and bits are indexed x * height + z. The search tests `searchObstacles` when given,
    // else `obstacles`; smoothing always tests `obstacles`. A size outside 1..512 answers PF_BAD_POINT.
    // Prepares all the memory the searches use and, unless told not to (a finder that never runs the
    // region-guided search), the region graph of the search bits.
    ePathFindRV Init(int width, int height, const uint8_t* costMap, const ZBitArray* obstacles,
                     const ZBitArray* searchObstacles = nullptr, bool prepareRegions = true);
    // With a movement grid, occupied tiles block in place of the bits.
    void SetDynamicObstaclesMap(const ZMovementGrid* grid) { Grid = grid; }
    void SetAdditionalCost(const uint8_t* extraCost) { ExtraCost = extraCost; }
    // How the search estimates the rest of the way: 10 x Manhattan distance (the default, quick but greedy where
    // diagonal steps pay); the octile distance, which never overestimates and so finds shortest ways; or 5/4 of it,
    // which finds ways at most 5/4 of the shortest (close to it in practice) through far fewer cells. With the octile
    // estimates, of two cells with the same total the one nearer the goal leaves the open list first. The
    // region-guided search estimates with the octile distance when that is chosen and with 3/2 of it otherwise.
    enum class Estimate : uint8_t { Manhattan, Octile, WeightedOctile };
    void SetEstimate(Estimate estimate) { EstimateKind = estimate; }
    // With the octile estimates on a square grid of the landmarks' stride: the larger of the octile distance and the
    // landmarks' bound (none: the octile distance alone). The landmarks must be built from obstacles that the search
    // bits include.
    void SetLandmarks(const ZPathFinderLandmarks* landmarks) { Landmarks = landmarks; }

    ePathFindRV FindPathInit(ZPoint start, int startDirection, ZPoint goal, int goalDirection, uint8_t turningRadius,
                             uint8_t flag, uint8_t arcTolerance, uint8_t smoothing, uint8_t costShift, ZPath* path,
                             ePathFindingAlg algorithm);
    // One slice of at most `budget` grown nodes (-1: no limit).
    ePathFindRV FindPathUpdate(int budget);
    ePathFindRV GetPathToClosestNode();
    void GetClosestNode(ZPoint* out) const;
    ZPath* GetFinalPath() const { return Path; }
    bool AddBridge(const ZTerrainPoint& a, const ZTerrainPoint& b, const ZTerrainPoint& c, const ZTerrainPoint& d);

    // The goal after relocation and the cell the last search reached ((-1, -1) when none).
    ZPoint GetGoal() const { return FinalGoal; }
    ZPoint GetReachedCell() const { return Reached; }
    // Nodes taken from the open list since construction.
    uint64_t GetExpandedNodes() const { return Expanded; }

private:
    // Search state.
    bool IsOccupied(int x, int z, const ZBitArray* bits) const;
    bool IsSearchOccupied(int x, int z) const { return IsOccupied(x, z, SearchBits()); }
    const ZBitArray* SearchBits() const { return SearchObstacles ? SearchObstacles : Obstacles; }
    // f = g + the estimate to the goal, then x, then z; with the octile estimates f, then the estimate, then the cell.
    uint64_t SortKey(uint32_t cost, int x, int z) const {
        const auto rest = static_cast<uint64_t>(Rest(x, z));
        const uint64_t f = cost + rest;
        const uint64_t cell = static_cast<uint64_t>(x) * GRID + static_cast<uint64_t>(z);
        if (PassEstimate == Estimate::Manhattan)
            return (f << ZPathOpenList::CELL_BITS) | cell;
        const uint64_t tie = rest < (1u << REST_BITS) ? rest : (1u << REST_BITS) - 1;
        return (f << (ZPathOpenList::CELL_BITS + REST_BITS)) | (tie << ZPathOpenList::CELL_BITS) | cell;
    }
    // The estimate of the rest of the way from (x, z) to the goal.
    int Rest(int x, int z) const {
        const int dx = x > Goal.x ? x - Goal.x : Goal.x - x;
        const int dz = z > Goal.z ? z - Goal.z : Goal.z - z;
        if (PassEstimate == Estimate::Manhattan)
            return STRAIGHT_COST * (dx + dz);
        int h = STRAIGHT_COST * (dx > dz ? dx : dz) + (DIAGONAL_COST - STRAIGHT_COST) * (dx > dz ? dz : dx);
        if (UseLandmarks) {
            const int bound = Landmarks->Estimate(x * Height + z, GoalLandmarks);
            h = bound > h ? bound : h;
        }
        return PassEstimate == Estimate::Octile ? h
               : GuidedPass                     ? h * GUIDED_WEIGHT_NUM / GUIDED_WEIGHT_DEN
                                                : h * 5 / 4;
    }
    bool RelocateGoal();
    bool AstarInit(int radius, int offset);
    ePathFindRV AstarUpdate(int budget, int& grown);
    template <bool UseGrid> ePathFindRV AstarLoop(int budget, int& grown);
    ePathFindRV MakePath();
    ZPoint ClosestNode() const;
    void ResetNodes();

    // Multi-pass algorithms.
    ePathFindRV GAstarUpdate(int budget);
    bool StartGeneralisedPass();
    void PrepareRoadMap();
    ePathFindRV RAstarInit();
    ePathFindRV RAstarUpdate(int budget);
    ePathFindRV StartCorridorPass();
    bool WantsTrial();
    void EndTrial(bool found);
    void OpenCorridor();
    bool FindDirectWay();
    ePathFindRV WriteDirectWay();
    ePathFindRV JumpUpdate(int budget, int& grown);
    ePathFindRV MakeJumpPath(uint32_t goalCell);
    void StartFallbackSearch();
    ePathFindRV Finish(ePathFindRV result);

    // Smoothing.
    bool Walkable(const ZTerrainPoint& a, const ZTerrainPoint& b) const;
    ePathFindRV Smooth();
    bool WritePoint(int x, int z);
    static int SegmentHeading(const ZTerrainPoint& a, const ZTerrainPoint& b);
    bool TurnAt(const ZTerrainPoint& p, int fromHeading, int toHeading, const ZTerrainPoint* next);
    bool FlushArc();

    struct Arc {
        float CentreX = 0, CentreZ = 0;
        int Heading = 0;    // position on the circle where the arc starts
        int EndHeading = 0; // and where it ends
        int Side = 0;       // +1 or -1: the direction in which the heading steps
        bool Pending = false;
    };

    int Width = 0;
    int Height = 0;
    const uint8_t* CostMap = nullptr;
    const uint8_t* ExtraCost = nullptr;
    const ZBitArray* Obstacles = nullptr;
    const ZBitArray* SearchObstacles = nullptr;
    const ZMovementGrid* Grid = nullptr;
    Estimate EstimateKind = Estimate::Manhattan;
    Estimate PassEstimate = Estimate::Manhattan; // of the current pass
    const ZPathFinderLandmarks* Landmarks = nullptr;
    // Whether the current pass uses them, and the goal's row.
    bool UseLandmarks = false;
    ZPathFinderLandmarks::Goal GoalLandmarks;

    ZPoint Start, Goal; // of the current pass
    int StartDirection = NO_DIRECTION;
    int GoalDirection = NO_DIRECTION;
    ZPoint Reached{-1, -1};
    int GoalRadius = 0;
    int WriteOffset = 0;

    std::unique_ptr<uint32_t[]> Nodes;
    ZPathOpenList Open;
    std::vector<uint32_t> Touched; // cells whose node word differs from unvisited
    // The same cells as bits (32 KiB, which stays in the cache where the node words do not): the jump search asks
    // these before it reads a node word, so that a cell met for the first time costs no read of a cold word.
    std::unique_ptr<uint64_t[]> TouchedBits;
    void Touch(uint32_t cell) {
        Touched.push_back(cell);
        TouchedBits[cell >> 6] |= uint64_t{1} << (cell & 63);
    }
    bool IsTouched(uint32_t cell) const { return (TouchedBits[cell >> 6] >> (cell & 63)) & 1u; }

    uint8_t TurningRadius = 0;
    uint8_t Flag = 0;
    uint8_t ArcTolerance = 0;
    uint8_t Smoothing = 0;
    uint8_t CostShift = 0;

    ZPath* Path = nullptr;
    ePathFindingAlg Algorithm = Astar;
    bool Initialised = false;
    bool Running = false;
    bool Finished = false;
    ePathFindRV Result = PF_NOT_FINISHED;

    ZPoint FirstStart, FinalGoal;
    int Accumulated = 0;
    int PassesLeft = 0;
    bool FallbackSearch = false;
    std::vector<ZRegionWaypoint> Waypoints;
    bool GuidedPass = false; // the region-guided search's jump pass, along its corridor or on trial without one
    bool OpenTrial = false;  // the jump pass is the trial without the corridor
    uint64_t TrialEnd = 0;   // the count of taken nodes at which the trial gives up
    int TrialCredit = TRIAL_CREDIT;
    int TrialsSkipped = 0;
    // The cells outside the corridor the pass has met, kept aside until the corridor's own cells run out.
    std::vector<uint32_t> OutsideCorridor;
    bool OutsideOpened = false;
    // The region-guided search's octile way, free in the search bits: it needs no search (the corner between its
    // diagonal and its straight steps).
    bool DirectWay = false;
    ZPoint DirectCorner;
    ZPathJumpGrid JumpGrid;              // the search bits, their runs' stops and the corridor view
    ZPathJumpTable JumpTable;            // the diagonal runs of the search bits
    std::unique_ptr<uint32_t[]> Parents; // per cell the guided pass reached: the cell it jumped from
    std::unique_ptr<ZRoadMap> RoadMap;
    std::vector<uint32_t> RoadMapBits; // the bits the region graph was last built from
    bool BridgesChanged = true;
    ZPathBridge* Bridges = nullptr;

    std::vector<ZTerrainPoint> SmoothCopy;
    int Written = 0;
    Arc PendingArc;

    uint64_t Expanded = 0;
};

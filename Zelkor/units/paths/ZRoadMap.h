// A coarse graph over an obstacle grid of up to 512 x 512 cells: blocks of 32 x 32 cells (16 x 16 of them on the
// largest grid), each cut into regions
// (connected free areas inside the block), linked where free cells of neighbouring blocks touch.
// A search over the graph gives a corridor of region waypoints for the fine grid searches to follow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/paths/ZPoint.h"
#include "Zelkor/units/paths/ZRegionWaypoint.h"

class ZBitArray;

// A bridge: four points from one end to the other, kept in a list (newest first).
struct ZPathBridge {
    ZTerrainPoint Points[4];
    ZPathBridge* Next = nullptr;
};

// Results of ZRoadMap::Search.
enum ZROADMAPRV : int32_t {
    ZRM_FOUND = 0,
    ZRM_BAD_POINT = 1,   // start or goal outside the grid, or in a blocked cell that cannot be moved
    ZRM_UNREACHABLE = 2, // the corridor leads to the reached region nearest the goal instead
    ZRM_NOT_BUILT = 7,
};

class ZRoadMap {
public:
    static constexpr int MAX_GRID = 512;
    static constexpr int BLOCK_CELLS = 32;
    static constexpr uint16_t BLOCKED = 0xFFFF;
    static constexpr uint16_t UNASSIGNED = 0xFFFE;

    enum LinkKind : int32_t { LINK_BORDER = 1, LINK_BRIDGE = 2 };
    enum RegionState : int32_t { REGION_OPEN = 0, REGION_CLOSED = 1, REGION_NEW = 2 };

    // A region's seed cell; its search state lies in a flat array over all regions (see Searched).
    struct Region {
        int32_t SeedX, SeedZ;
    };
    struct Link {
        int32_t Region; // on this side
        int32_t x, z;   // cell on this side
        int32_t OtherBlock, OtherRegion;
        int32_t OtherX, OtherZ;
        int32_t Kind;
    };
    // A block's regions and links, as many as its cells give (the graph is built at load and never saved).
    struct Block {
        std::vector<Region> Regions;
        std::vector<Link> Links;
        // The links of region r, in link order: RegionLinks[RegionLinkStart[r]] up to RegionLinkStart[r + 1].
        std::vector<int32_t> RegionLinks;
        std::vector<int32_t> RegionLinkStart;
    };

    ZRoadMap();
    virtual ~ZRoadMap();

    // Cuts the grid (width x height cells, at most MAX_GRID a side, bits indexed x * height + z, set = blocked)
    // into regions and links; every region and every link the cells give is kept. The graph covers the longer side
    // rounded up to whole blocks, a square whose cells beyond the grid are blocked.
    void Build(const ZPathBridge* bridges, int width, int height, const ZBitArray& obstacles);
    // Measures the costs from a few landmark regions to every region of the graph as it is now built (a later build
    // drops them). While they are kept, a search adds to its block-distance estimate the landmarks' lower bound of the
    // way left, so that in mazes and rooms it leaves aside the regions that lead away; a search without them orders
    // its regions by cost and block distance alone.
    void MeasureLandmarks();
    bool HasLandmarks() const { return !LandmarkCosts.empty(); }
    // Finds a corridor from the start's region to the goal's region (a blocked goal is moved toward the
    // start and written back); `corridor` receives its records, as many as the way crosses. On
    // ZRM_UNREACHABLE the corridor leads to the reached region whose block is nearest the goal's block and
    // that region's seed cell is written back as the goal.
    ZROADMAPRV Search(ZPoint start, ZPoint& goal, std::vector<ZRegionWaypoint>& corridor);

    bool IsBuilt() const { return Built; }
    // Cells and blocks a side of the square the graph covers (0 before the first build).
    int GetSide() const { return Side; }
    int GetBlocksPerSide() const { return BlocksPerSide; }
    bool Inside(int x, int z) const { return x >= 0 && x < Side && z >= 0 && z < Side; }
    // Region number of a cell within its block, UNASSIGNED or BLOCKED; (x, z) inside the square.
    uint16_t GetRegionValue(int x, int z) const { return Grid[x * Side + z]; }
    const Block& GetBlock(int index) const { return Blocks[index]; }
    int BlockOf(int x, int z) const { return (x / BLOCK_CELLS) * BlocksPerSide + z / BLOCK_CELLS; }
    // Blocks between two blocks: |difference of block rows| + |difference of block columns|.
    int BlockDistance(int a, int b) const {
        const int rows = BlockRow[static_cast<size_t>(a)] - BlockRow[static_cast<size_t>(b)];
        const int cols = BlockColumn[static_cast<size_t>(a)] - BlockColumn[static_cast<size_t>(b)];
        return (rows < 0 ? -rows : rows) + (cols < 0 ? -cols : cols);
    }

private:
    struct Step {
        int32_t Block;
        int32_t Region;
    };

    void FillRegions(int block);
    void LinkBlock(int block);
    void AddLink(int block, int x, int z, int ox, int oz, int32_t kind);
    void AddBridges();
    static void IndexLinks(Block& block);

    // A region's search state (indexed by its number over the whole graph), and its neighbours in link order.
    struct Searched {
        uint64_t Key;   // while open: the key it was last queued with
        int32_t Cost;   // cost so far
        int32_t Prev;   // the region it was reached from (-1: none)
        uint32_t Stamp; // the search that last set the fields above
        int32_t State;
    };
    struct Edge {
        int32_t To;   // region number over the whole graph
        int32_t Cost; // 10 x the block distance
    };
    // The region as the current search sees it: not reached yet unless this search reached it.
    Searched& SearchRegion(int32_t id);
    int32_t IdOf(Step s) const { return RegionBase[static_cast<size_t>(s.Block)] + s.Region; }
    Step StepOfId(int32_t id) const { return Steps[static_cast<size_t>(id)]; }
    void IndexRegions();
    // Lower bound of the cost from a region to the goal's region by the landmarks (0 without them).
    int32_t LandmarkEstimate(int32_t id, const int32_t* goalCosts) const;
    Step StepOf(int x, int z) const { return Step{BlockOf(x, z), Grid[x * Side + z]}; }
    const Link* FindLink(Step later, Step earlier) const;
    const ZPathBridge* FindBridge(int ax, int az, int bx, int bz, bool& reversed) const;
    ZROADMAPRV WriteCorridor(Step target, ZPoint start, ZPoint goal, std::vector<ZRegionWaypoint>& corridor) const;

    int Side = 0;
    int BlocksPerSide = 0;
    std::unique_ptr<Block[]> Blocks;
    std::unique_ptr<uint16_t[]> Grid;
    const ZPathBridge* Bridges = nullptr;
    bool Built = false;
    std::vector<uint64_t> OpenHeap;
    std::vector<int32_t> FloodStack;
    int RegionTotal = 0;
    uint32_t SearchStamp = 0;
    std::vector<int32_t> BlockRow, BlockColumn;
    // Regions numbered over the whole graph: a block's first number, each region's block and number in it.
    std::vector<int32_t> RegionBase;
    std::vector<Step> Steps;
    std::vector<Searched> States;
    std::vector<int32_t> EdgeStart; // a region's edges: Edges[EdgeStart[id]] up to Edges[EdgeStart[id + 1]]
    std::vector<Edge> Edges;
    static constexpr int LANDMARKS = 8;
    static constexpr int32_t UNREACHED = INT32_MAX;
    std::vector<int32_t> LandmarkCosts; // LANDMARKS per region, UNREACHED where the landmark does not reach
};

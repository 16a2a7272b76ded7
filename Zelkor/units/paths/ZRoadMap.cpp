/*
 * Cuts an obstacle grid into regions, one flood fill per block. It links regions whose cells touch
 * across block borders or at bridge ends, then numbers all regions in one flat graph with weighted
 * edges. Build must run before MeasureLandmarks or Search; it rebuilds everything, drops the
 * landmark costs and resets the per-region search states. Search runs a best-first search over the
 * flat graph, resetting states lazily by a stamp, and WriteCorridor walks the Prev chain back from
 * the target region to emit waypoint records. Grid cells hold the region number within their
 * block, so a Step (block, region) names a region and IdOf turns it into a flat index.
 */
#include "Zelkor/units/paths/ZRoadMap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Zelkor/core/maths/ZBitArray.h"

namespace {

// Cost a region holds until the current search reaches it; the search tests State, not this value,
// to tell reached regions apart.
constexpr int32_t UNREACHED_COST = 10000;
constexpr int GOAL_RUN = 3; // steps per axis in one run of moving a blocked goal

// Sign of v as -1, 0 or 1, used to step a blocked goal one cell toward the start.
int RoadSign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// The flood stack never needs more than one block's cells: FillRegions marks each cell before
// pushing it, so no cell is pushed twice and 32 x 32 entries suffice.
ZRoadMap::ZRoadMap() : FloodStack(BLOCK_CELLS * BLOCK_CELLS) {}

ZRoadMap::~ZRoadMap() = default;

// Lazy reset: a region whose stamp is not the current search's gets fresh fields here, so no
// search has to clear the whole States array first.
ZRoadMap::Searched& ZRoadMap::SearchRegion(int32_t id) {
    Searched& r = States[static_cast<size_t>(id)];
    if (r.Stamp != SearchStamp) {
        r.Stamp = SearchStamp;
        r.State = REGION_NEW;
        r.Cost = UNREACHED_COST;
        r.Prev = -1;
    }
    return r;
}

void ZRoadMap::Build(const ZPathBridge* bridges, int width, int height, const ZBitArray& obstacles) {
    Bridges = bridges;
    width = std::clamp(width, 0, MAX_GRID);
    height = std::clamp(height, 0, MAX_GRID);
    // The block count covers the longer grid side, rounded up. For example, 300 x 200 gives (300 +
    // 31) / 32 = 10 blocks and a 320-cell square, and an empty grid still gets one block.
    const int blocks = std::max(1, (std::max(width, height) + BLOCK_CELLS - 1) / BLOCK_CELLS);
    // Arrays are reallocated only on the first build or when the block count changes; otherwise
    // they are reused, because every Grid cell, region list and link list is rewritten below.
    if (blocks != BlocksPerSide || !Grid) {
        Built = false;
        BlocksPerSide = blocks;
        Side = blocks * BLOCK_CELLS;
        Blocks.reset(new Block[static_cast<size_t>(blocks * blocks)]());
        Grid.reset(new uint16_t[static_cast<size_t>(Side) * static_cast<size_t>(Side)]());
        BlockRow.resize(static_cast<size_t>(blocks * blocks));
        BlockColumn.resize(static_cast<size_t>(blocks * blocks));
        for (int b = 0; b < blocks * blocks; ++b) {
            // Block b lies at row b / blocks (its x band) and column b % blocks (its z band),
            // matching BlockOf.
            BlockRow[static_cast<size_t>(b)] = b / blocks;
            BlockColumn[static_cast<size_t>(b)] = b % blocks;
        }
    }
    for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
            // Cells past width or height are blocked padding; inside the grid, the obstacle bit
            // index uses the grid's own height, not Side.
            const bool free = x < width && z < height && !obstacles.IsEnabled(x * height + z);
            Grid[x * Side + z] = free ? UNASSIGNED : BLOCKED;
        }
    RegionTotal = 0;
    // Regions never cross a block border, because FillRegions floods only within its block; each
    // block numbers its regions from 0.
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b) {
        FillRegions(b);
        RegionTotal += static_cast<int>(Blocks[b].Regions.size());
    }
    // Links need every block's regions first, because AddLink reads the neighbour block's region
    // number from Grid.
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b) {
        Blocks[b].Links.clear();
        LinkBlock(b);
    }
    // Bridge links come after border links, so FindLink, which takes the first match, prefers a
    // border link when both join the same two regions. IndexLinks has to follow every link
    // addition.
    AddBridges();
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b)
        IndexLinks(Blocks[b]);
    // IndexRegions renumbers the regions, so landmark costs from an earlier build no longer match
    // and are dropped.
    IndexRegions();
    LandmarkCosts.clear();
    // Room for an entry per region, made here so that the searches do not pay for it.
    OpenHeap.reserve(static_cast<size_t>(RegionTotal) * 4);
    Built = true;
}

// Floods each still-unassigned free cell of the block with the next region number, over four-way
// neighbours; the first cell found in x-then-z order becomes the region's seed. A block has at
// most 1024 cells, so region numbers stay below UNASSIGNED and BLOCKED.
void ZRoadMap::FillRegions(int block) {
    Block& blk = Blocks[block];
    blk.Regions.clear();
    const int x0 = (block / BlocksPerSide) * BLOCK_CELLS;
    const int z0 = (block % BlocksPerSide) * BLOCK_CELLS;
    for (int x = x0; x < x0 + BLOCK_CELLS; ++x)
        for (int z = z0; z < z0 + BLOCK_CELLS; ++z) {
            if (Grid[x * Side + z] != UNASSIGNED)
                continue;
            const auto number = static_cast<uint16_t>(blk.Regions.size());
            blk.Regions.push_back(Region{x, z});
            int top = 0;
            FloodStack[top++] = x * Side + z;
            // The seed is marked before it is pushed, like the neighbours below, which keeps the
            // stack to one entry per cell.
            Grid[x * Side + z] = number;
            while (top > 0) {
                const int cell = FloodStack[--top];
                const int cx = cell / Side;
                const int cz = cell % Side;
                const int next[4][2] = {{cx - 1, cz}, {cx + 1, cz}, {cx, cz - 1}, {cx, cz + 1}};
                for (const auto& n : next) {
                    // Neighbours outside this block are left for that block's own fill.
                    if (n[0] < x0 || n[0] >= x0 + BLOCK_CELLS || n[1] < z0 || n[1] >= z0 + BLOCK_CELLS)
                        continue;
                    uint16_t& value = Grid[n[0] * Side + n[1]];
                    if (value == UNASSIGNED) {
                        value = number;
                        FloodStack[top++] = n[0] * Side + n[1];
                    }
                }
            }
        }
}

// Adds a directed link from (x, z) to the neighbour (ox, oz), skipped when the neighbour is
// outside the square or either cell is blocked. Only one link is kept per region, other block,
// other region and kind, and it keeps the first cell pair found, so a long shared border yields
// one link at its first touching cell.
void ZRoadMap::AddLink(int block, int x, int z, int ox, int oz, int32_t kind) {
    if (!Inside(ox, oz))
        return;
    const uint16_t here = Grid[x * Side + z];
    const uint16_t there = Grid[ox * Side + oz];
    if (here == BLOCKED || there == BLOCKED)
        return;
    Block& blk = Blocks[block];
    const int other = BlockOf(ox, oz);
    for (const Link& l : blk.Links)
        if (l.Region == here && l.OtherBlock == other && l.OtherRegion == there && l.Kind == kind)
            return;
    blk.Links.push_back(Link{here, x, z, other, there, ox, oz, kind});
}

// Links are only added outward from this block; the neighbour's own LinkBlock adds the reverse
// link, so each touching pair gives two directed links.
void ZRoadMap::LinkBlock(int block) {
    const int x0 = (block / BlocksPerSide) * BLOCK_CELLS;
    const int z0 = (block % BlocksPerSide) * BLOCK_CELLS;
    const int x1 = x0 + BLOCK_CELLS - 1;
    const int z1 = z0 + BLOCK_CELLS - 1;
    for (int z = z0; z <= z1; ++z)
        AddLink(block, x0, z, x0 - 1, z, LINK_BORDER);
    for (int z = z0; z <= z1; ++z)
        AddLink(block, x1, z, x1 + 1, z, LINK_BORDER);
    for (int x = x0; x <= x1; ++x)
        AddLink(block, x, z0, x, z0 - 1, LINK_BORDER);
    for (int x = x0; x <= x1; ++x)
        AddLink(block, x, z1, x, z1 + 1, LINK_BORDER);
    // Only the four corner cells link diagonally, to the corner cell of the diagonal block, and
    // the edge for such a link costs 20.
    AddLink(block, x0, z0, x0 - 1, z0 - 1, LINK_BORDER);
    AddLink(block, x0, z1, x0 - 1, z1 + 1, LINK_BORDER);
    AddLink(block, x1, z0, x1 + 1, z0 - 1, LINK_BORDER);
    AddLink(block, x1, z1, x1 + 1, z1 + 1, LINK_BORDER);
}

// Groups the block's link indices by region with a counting sort. For example, two regions and
// links of regions 1, 0, 1 give RegionLinkStart [0, 1, 3] and RegionLinks [1, 0, 2], each region
// keeping its links in link order.
void ZRoadMap::IndexLinks(Block& block) {
    const size_t regions = block.Regions.size();
    block.RegionLinkStart.assign(regions + 1, 0);
    for (const Link& l : block.Links)
        ++block.RegionLinkStart[static_cast<size_t>(l.Region) + 1];
    for (size_t r = 0; r < regions; ++r)
        block.RegionLinkStart[r + 1] += block.RegionLinkStart[r];
    block.RegionLinks.resize(block.Links.size());
    std::vector<int32_t> next(block.RegionLinkStart.begin(), block.RegionLinkStart.end() - 1);
    for (size_t i = 0; i < block.Links.size(); ++i)
        block.RegionLinks[static_cast<size_t>(next[static_cast<size_t>(block.Links[i].Region)]++)] =
            static_cast<int32_t>(i);
}

// Numbers every region over the whole graph, block by block, and builds flat edge lists that
// follow each region's links. Each edge costs 10 per block of distance: 10 for a side neighbour,
// 20 for a diagonal corner, and 0 for a bridge whose ends share a block.
void ZRoadMap::IndexRegions() {
    const int blocks = BlocksPerSide * BlocksPerSide;
    RegionBase.assign(static_cast<size_t>(blocks) + 1, 0);
    for (int b = 0; b < blocks; ++b)
        RegionBase[static_cast<size_t>(b) + 1] =
            RegionBase[static_cast<size_t>(b)] + static_cast<int32_t>(Blocks[b].Regions.size());
    Steps.clear();
    EdgeStart.assign(1, 0);
    Edges.clear();
    for (int b = 0; b < blocks; ++b) {
        const Block& block = Blocks[b];
        for (size_t r = 0; r < block.Regions.size(); ++r) {
            Steps.push_back(Step{b, static_cast<int32_t>(r)});
            for (int32_t i = block.RegionLinkStart[r]; i < block.RegionLinkStart[r + 1]; ++i) {
                const Link& l = block.Links[static_cast<size_t>(block.RegionLinks[static_cast<size_t>(i)])];
                Edges.push_back(Edge{IdOf(Step{l.OtherBlock, l.OtherRegion}), 10 * BlockDistance(b, l.OtherBlock)});
            }
            EdgeStart.push_back(static_cast<int32_t>(Edges.size()));
        }
    }
    // All stamps are 0 and so is SearchStamp; the first Search raises the stamp to 1, so every
    // region starts unreached.
    States.assign(Steps.size(), Searched{0, UNREACHED_COST, -1, 0, REGION_NEW});
    SearchStamp = 0;
}

// Takes the largest |cost from landmark to region − cost from landmark to goal| over the landmarks
// that reach both; for example, costs 70 and 30 give 40.
int32_t ZRoadMap::LandmarkEstimate(int32_t id, const int32_t* goalCosts) const {
    const int32_t* costs = LandmarkCosts.data() + static_cast<size_t>(id) * LANDMARKS;
    int32_t best = 0;
    for (int k = 0; k < LANDMARKS; ++k) {
        if (costs[k] == UNREACHED || goalCosts[k] == UNREACHED)
            continue;
        best = std::max(best, std::abs(costs[k] - goalCosts[k]));
    }
    return best;
}

// Landmark costs stay empty when the graph is not built, has no regions, or its largest connected
// part has fewer than two regions; HasLandmarks then reports false.
void ZRoadMap::MeasureLandmarks() {
    LandmarkCosts.clear();
    const auto regions = static_cast<int32_t>(Steps.size());
    if (!Built || regions == 0)
        return;
    // Costs from one region to every other over the graph's edges.
    std::vector<int32_t> cost(static_cast<size_t>(regions));
    std::vector<uint64_t> heap;
    // Dijkstra from source over Edges, leaving its results in cost; heap entries pack the cost in
    // the upper 32 bits and the region id in the lower, so the min-heap pops the cheapest first.
    auto measure = [&](int32_t source) {
        std::fill(cost.begin(), cost.end(), UNREACHED);
        cost[static_cast<size_t>(source)] = 0;
        heap.assign(1, static_cast<uint64_t>(source));
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            const uint64_t top = heap.back();
            heap.pop_back();
            const auto id = static_cast<int32_t>(top & 0xFFFFFFFFu);
            const auto c = static_cast<int32_t>(top >> 32);
            // A stale entry: the region was improved after this entry was pushed.
            if (c != cost[static_cast<size_t>(id)])
                continue;
            for (int32_t e = EdgeStart[static_cast<size_t>(id)]; e < EdgeStart[static_cast<size_t>(id) + 1]; ++e) {
                const Edge edge = Edges[static_cast<size_t>(e)];
                const int32_t through = c + edge.Cost;
                if (through < cost[static_cast<size_t>(edge.To)]) {
                    cost[static_cast<size_t>(edge.To)] = through;
                    heap.push_back(static_cast<uint64_t>(through) << 32 | static_cast<uint32_t>(edge.To));
                    std::push_heap(heap.begin(), heap.end(), std::greater<>());
                }
            }
        }
    };
    // The landmarks lie in the largest connected part of the graph: the first one farthest from a region of it,
    // each next one farthest from those chosen, so that ways across the map run away from some and toward others.
    std::vector<int32_t> part(static_cast<size_t>(regions), -1);
    int32_t seed = 0, largest = 0;
    // Labels connected parts by depth-first search, marking each region with its part's first
    // region, and keeps the first region of the largest part as seed.
    for (int32_t r = 0; r < regions; ++r) {
        if (part[static_cast<size_t>(r)] >= 0)
            continue;
        std::vector<int32_t> stack{r};
        part[static_cast<size_t>(r)] = r;
        int32_t size = 0;
        while (!stack.empty()) {
            const int32_t id = stack.back();
            stack.pop_back();
            ++size;
            for (int32_t e = EdgeStart[static_cast<size_t>(id)]; e < EdgeStart[static_cast<size_t>(id) + 1]; ++e) {
                const int32_t to = Edges[static_cast<size_t>(e)].To;
                if (part[static_cast<size_t>(to)] < 0) {
                    part[static_cast<size_t>(to)] = r;
                    stack.push_back(to);
                }
            }
        }
        if (size > largest) {
            largest = size;
            seed = r;
        }
    }
    if (largest < 2)
        return;
    LandmarkCosts.assign(static_cast<size_t>(regions) * LANDMARKS, UNREACHED);
    std::vector<int32_t> nearest(static_cast<size_t>(regions), UNREACHED);
    // Returns the reached region with the largest value in from, or seed when none is larger;
    // regions outside the seed's part are UNREACHED and skipped.
    auto farthest = [&](const std::vector<int32_t>& from) {
        int32_t best = seed;
        for (int32_t r = 0; r < regions; ++r)
            if (from[static_cast<size_t>(r)] != UNREACHED && from[static_cast<size_t>(r)] > from[static_cast<size_t>(best)])
                best = r;
        return best;
    };
    measure(seed);
    int32_t source = farthest(cost);
    for (int k = 0; k < LANDMARKS; ++k) {
        measure(source);
        for (int32_t r = 0; r < regions; ++r) {
            LandmarkCosts[static_cast<size_t>(r) * LANDMARKS + static_cast<size_t>(k)] = cost[static_cast<size_t>(r)];
            // nearest keeps each region's cost to its closest chosen landmark, so the next source
            // is the region farthest from all the landmarks chosen so far.
            nearest[static_cast<size_t>(r)] = std::min(nearest[static_cast<size_t>(r)], cost[static_cast<size_t>(r)]);
        }
        source = farthest(nearest);
    }
}

// Links the end cells (points 0 and 3) of each bridge to each other in both directions. Bridges
// with an end outside the square are skipped here, and AddLink drops those with a blocked end.
void ZRoadMap::AddBridges() {
    for (const ZPathBridge* b = Bridges; b; b = b->Next) {
        const ZTerrainPoint& a = b->Points[0];
        const ZTerrainPoint& d = b->Points[3];
        if (!Inside(a.x, a.z) || !Inside(d.x, d.z))
            continue;
        AddLink(BlockOf(a.x, a.z), a.x, a.z, d.x, d.z, LINK_BRIDGE);
        AddLink(BlockOf(d.x, d.z), d.x, d.z, a.x, a.z, LINK_BRIDGE);
    }
}

ZROADMAPRV ZRoadMap::Search(ZPoint start, ZPoint& goal, std::vector<ZRegionWaypoint>& corridor) {
    corridor.clear();
    if (!Built)
        return ZRM_NOT_BUILT;
    if (!Inside(start.x, start.z) || !Inside(goal.x, goal.z))
        return ZRM_BAD_POINT;
    if (Grid[start.x * Side + start.z] == BLOCKED)
        return ZRM_BAD_POINT;

    ZPoint target = goal;
    // A blocked goal walks toward the start in runs: up to GOAL_RUN cells in x, then up to
    // GOAL_RUN in z, repeating. For example, with start (0, 0) and goal (10, 4), x goes 9, 8, 7
    // while blocked, then z goes 3, 2, 1. Every pass moves unless the target equals the start,
    // which is free.
    while (Grid[target.x * Side + target.z] == BLOCKED) {
        bool moved = false;
        for (int i = 0; i < GOAL_RUN && target.x != start.x && Grid[target.x * Side + target.z] == BLOCKED; ++i) {
            target.x += RoadSign(start.x - target.x);
            moved = true;
        }
        for (int i = 0; i < GOAL_RUN && target.z != start.z && Grid[target.x * Side + target.z] == BLOCKED; ++i) {
            target.z += RoadSign(start.z - target.z);
            moved = true;
        }
        if (!moved)
            return ZRM_BAD_POINT;
    }
    goal = target;

    // Every region starts this search unreached; a region takes that state when the search first looks at it.
    if (++SearchStamp == 0) {
        for (Searched& r : States)
            r.Stamp = 0;
        SearchStamp = 1;
    }
    const Step from = StepOf(start.x, start.z);
    const Step to = StepOf(goal.x, goal.z);
    const int32_t fromId = IdOf(from);
    const int32_t toId = IdOf(to);
    SearchRegion(fromId).Cost = 0;
    // The same region returns found with an empty corridor; goal may still have been moved.
    if (fromId == toId)
        return ZRM_FOUND;

    // Open regions leave in the order of (cost + estimate, block, region), the estimate being 10 x the block distance
    // to the goal (or the landmarks' bound where larger); an entry whose region was closed or improved since is
    // skipped.
    const int32_t* goalCosts =
        LandmarkCosts.empty() ? nullptr : LandmarkCosts.data() + static_cast<size_t>(toId) * LANDMARKS;
    // Ties go to the smaller block, then the smaller region; a block index fits 16 bits (at most
    // 256 blocks) and a region number stays below 1024.
    auto order = [](Step s) { return (static_cast<uint64_t>(s.Block) << 16) | static_cast<uint64_t>(s.Region); };
    auto key = [&](int32_t id, Step s, int32_t cost) {
        int32_t estimate = 10 * BlockDistance(s.Block, to.Block);
        if (goalCosts)
            estimate = std::max(estimate, LandmarkEstimate(id, goalCosts));
        const uint64_t priority = static_cast<uint64_t>(cost) + static_cast<uint64_t>(estimate);
        return (priority << 32) | order(s);
    };
    auto open = [&](Searched& r, uint64_t k) {
        r.Key = k;
        OpenHeap.push_back(k);
        std::push_heap(OpenHeap.begin(), OpenHeap.end(), std::greater<>());
    };
    // The reached region nearest the goal's block, for an unreachable goal.
    Step nearest = from;
    auto consider = [&](Step s) {
        const int d = BlockDistance(s.Block, to.Block);
        const int best = BlockDistance(nearest.Block, to.Block);
        if (d < best || (d == best && order(s) < order(nearest)))
            nearest = s;
    };

    OpenHeap.clear();
    Searched& first = SearchRegion(fromId);
    first.State = REGION_OPEN;
    open(first, key(fromId, from, 0));
    while (!OpenHeap.empty()) {
        std::pop_heap(OpenHeap.begin(), OpenHeap.end(), std::greater<>());
        const uint64_t top = OpenHeap.back();
        OpenHeap.pop_back();
        const Step s{static_cast<int32_t>((top >> 16) & 0xFFFF), static_cast<int32_t>(top & 0xFFFF)};
        const int32_t id = IdOf(s);
        Searched& current = SearchRegion(id);
        // Skips entries of closed regions and entries superseded by a cheaper later push, whose
        // Key differs.
        if (current.State != REGION_OPEN || current.Key != top)
            continue;
        for (int32_t e = EdgeStart[static_cast<size_t>(id)]; e < EdgeStart[static_cast<size_t>(id) + 1]; ++e) {
            const Edge edge = Edges[static_cast<size_t>(e)];
            Searched& next = SearchRegion(edge.To);
            // The search ends at the first edge into the goal region from a popped region, before
            // the goal region is queued, so the corridor runs through that popped region.
            if (edge.To == toId) {
                next.Prev = id;
                return WriteCorridor(to, start, goal, corridor);
            }
            const int32_t cost = current.Cost + edge.Cost;
            // Closed regions are not reopened; only new regions and open regions with a lower cost
            // are queued again.
            if (next.State == REGION_NEW || (next.State == REGION_OPEN && cost < next.Cost)) {
                const Step n = StepOfId(edge.To);
                // A region becomes a fallback candidate only the first time it is reached.
                if (next.State == REGION_NEW)
                    consider(n);
                next.State = REGION_OPEN;
                next.Cost = cost;
                next.Prev = id;
                open(next, key(edge.To, n, cost));
            }
        }
        current.State = REGION_CLOSED;
    }

    // No edge reached the goal region, so goal becomes the seed cell of the reached region nearest
    // the goal's block. If that is the start region, the corridor is a single run from the start
    // to that seed.
    const Region& reached = Blocks[nearest.Block].Regions[static_cast<size_t>(nearest.Region)];
    goal = ZPoint{reached.SeedX, reached.SeedZ};
    const ZROADMAPRV written = WriteCorridor(nearest, start, goal, corridor);
    // A corridor that was written reports ZRM_UNREACHABLE; a failed walk passes its own result
    // through.
    return written == ZRM_FOUND ? ZRM_UNREACHABLE : written;
}

// Returns the first link, in link order, from the later region to the earlier one; its x, z lie on
// the later side and OtherX, OtherZ on the earlier side.
const ZRoadMap::Link* ZRoadMap::FindLink(Step later, Step earlier) const {
    const Block& block = Blocks[later.Block];
    for (int32_t i = block.RegionLinkStart[static_cast<size_t>(later.Region)];
         i < block.RegionLinkStart[static_cast<size_t>(later.Region) + 1]; ++i) {
        const Link& l = block.Links[static_cast<size_t>(block.RegionLinks[static_cast<size_t>(i)])];
        if (l.OtherBlock == earlier.Block && l.OtherRegion == earlier.Region)
            return &l;
    }
    return nullptr;
}

// Matches a bridge by its end points in either direction; reversed is set when a is the bridge's
// last point, so its inner points run 2 then 1 from a.
const ZPathBridge* ZRoadMap::FindBridge(int ax, int az, int bx, int bz, bool& reversed) const {
    for (const ZPathBridge* b = Bridges; b; b = b->Next) {
        const ZTerrainPoint& first = b->Points[0];
        const ZTerrainPoint& last = b->Points[3];
        if (first.x == ax && first.z == az && last.x == bx && last.z == bz) {
            reversed = false;
            return b;
        }
        if (first.x == bx && first.z == bz && last.x == ax && last.z == az) {
            reversed = true;
            return b;
        }
    }
    return nullptr;
}

// Walks Prev back from target to the start's region, pushing records goal-first and then reversing
// them. One border crossing gives start→a (REGION), a→b (CROSSING), b→goal (REGION); a bridge
// replaces the crossing with a→q1 (BRIDGE), q1→q2 (REGION), q2→b (BRIDGE). A broken chain clears
// the corridor.
ZROADMAPRV ZRoadMap::WriteCorridor(Step target, ZPoint start, ZPoint goal,
                                   std::vector<ZRegionWaypoint>& corridor) const {
    auto put = [&](int fromX, int fromZ, int x, int z, int32_t kind) {
        corridor.push_back(ZRegionWaypoint{fromX, fromZ, x, z, kind});
    };
    ZPoint next = goal;
    Step later = target;
    const Step first = StepOf(start.x, start.z);
    while (later.Block != first.Block || later.Region != first.Region) {
        // Every region on the chain had Prev set by the current search, so States is read here
        // without the stamp check.
        const int32_t prev = States[static_cast<size_t>(IdOf(later))].Prev;
        if (prev < 0) {
            corridor.clear();
            return ZRM_UNREACHABLE;
        }
        const Step earlier = StepOfId(prev);
        const Link* link = FindLink(later, earlier);
        if (!link) {
            corridor.clear();
            return ZRM_UNREACHABLE;
        }
        // b: the cell on the later region's side, a: the cell on the earlier region's side.
        const ZPoint b{link->x, link->z};
        const ZPoint a{link->OtherX, link->OtherZ};
        put(b.x, b.z, next.x, next.z, ZRW_REGION);
        bool bridgeReversed = false;
        const ZPathBridge* bridge =
            link->Kind == LINK_BRIDGE ? FindBridge(a.x, a.z, b.x, b.z, bridgeReversed) : nullptr;
        if (bridge) {
            // The bridge's points from a to b.
            const ZTerrainPoint* p = bridge->Points;
            const ZPoint q1 = bridgeReversed ? ZPoint{p[2].x, p[2].z} : ZPoint{p[1].x, p[1].z};
            const ZPoint q2 = bridgeReversed ? ZPoint{p[1].x, p[1].z} : ZPoint{p[2].x, p[2].z};
            put(q2.x, q2.z, b.x, b.z, ZRW_BRIDGE);
            put(q1.x, q1.z, q2.x, q2.z, ZRW_REGION);
            put(a.x, a.z, q1.x, q1.z, ZRW_BRIDGE);
        } else {
            put(a.x, a.z, b.x, b.z, ZRW_CROSSING);
        }
        // The earlier region's run ends at a, the cell where this step left it.
        next = a;
        later = earlier;
    }
    put(start.x, start.z, next.x, next.z, ZRW_REGION);
    std::reverse(corridor.begin(), corridor.end());
    return ZRM_FOUND;
}

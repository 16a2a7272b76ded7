#include "Zelkor/units/paths/ZRoadMap.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Zelkor/core/maths/ZBitArray.h"

namespace {

constexpr int32_t UNREACHED_COST = 10000;
constexpr int GOAL_RUN = 3; // steps per axis in one run of moving a blocked goal

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

ZRoadMap::ZRoadMap() : FloodStack(BLOCK_CELLS * BLOCK_CELLS) {}

ZRoadMap::~ZRoadMap() = default;

ZRoadMap::Region& ZRoadMap::SearchRegion(Step s) {
    Region& r = RegionAt(s);
    if (r.Stamp != SearchStamp) {
        r.Stamp = SearchStamp;
        r.State = REGION_NEW;
        r.Cost = UNREACHED_COST;
        r.PrevBlock = r.PrevRegion = -1;
    }
    return r;
}

void ZRoadMap::Build(const ZPathBridge* bridges, int width, int height, const ZBitArray& obstacles) {
    Bridges = bridges;
    width = std::clamp(width, 0, MAX_GRID);
    height = std::clamp(height, 0, MAX_GRID);
    const int blocks = std::max(1, (std::max(width, height) + BLOCK_CELLS - 1) / BLOCK_CELLS);
    if (blocks != BlocksPerSide || !Grid) {
        Built = false;
        BlocksPerSide = blocks;
        Side = blocks * BLOCK_CELLS;
        Blocks.reset(new Block[static_cast<size_t>(blocks * blocks)]());
        Grid.reset(new uint16_t[static_cast<size_t>(Side) * static_cast<size_t>(Side)]());
        BlockRow.resize(static_cast<size_t>(blocks * blocks));
        BlockColumn.resize(static_cast<size_t>(blocks * blocks));
        for (int b = 0; b < blocks * blocks; ++b) {
            BlockRow[static_cast<size_t>(b)] = b / blocks;
            BlockColumn[static_cast<size_t>(b)] = b % blocks;
        }
    }
    for (int x = 0; x < Side; ++x)
        for (int z = 0; z < Side; ++z) {
            const bool free = x < width && z < height && !obstacles.IsEnabled(x * height + z);
            Grid[x * Side + z] = free ? UNASSIGNED : BLOCKED;
        }
    RegionTotal = 0;
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b) {
        FillRegions(b);
        RegionTotal += static_cast<int>(Blocks[b].Regions.size());
    }
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b) {
        Blocks[b].Links.clear();
        LinkBlock(b);
    }
    AddBridges();
    for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b)
        IndexLinks(Blocks[b]);
    // Room for an entry per region, made here so that the searches do not pay for it.
    OpenHeap.reserve(static_cast<size_t>(RegionTotal) * 4);
    Built = true;
}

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
            blk.Regions.push_back(Region{x, z, -1, -1, REGION_NEW, UNREACHED_COST, 0});
            int top = 0;
            FloodStack[top++] = x * Side + z;
            Grid[x * Side + z] = number;
            while (top > 0) {
                const int cell = FloodStack[--top];
                const int cx = cell / Side;
                const int cz = cell % Side;
                const int next[4][2] = {{cx - 1, cz}, {cx + 1, cz}, {cx, cz - 1}, {cx, cz + 1}};
                for (const auto& n : next) {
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
    AddLink(block, x0, z0, x0 - 1, z0 - 1, LINK_BORDER);
    AddLink(block, x0, z1, x0 - 1, z1 + 1, LINK_BORDER);
    AddLink(block, x1, z0, x1 + 1, z0 - 1, LINK_BORDER);
    AddLink(block, x1, z1, x1 + 1, z1 + 1, LINK_BORDER);
}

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
    while (Grid[target.x * Side + target.z] == BLOCKED) {
        bool moved = false;
        for (int i = 0; i < GOAL_RUN && target.x != start.x && Grid[target.x * Side + target.z] == BLOCKED; ++i) {
            target.x += Sign(start.x - target.x);
            moved = true;
        }
        for (int i = 0; i < GOAL_RUN && target.z != start.z && Grid[target.x * Side + target.z] == BLOCKED; ++i) {
            target.z += Sign(start.z - target.z);
            moved = true;
        }
        if (!moved)
            return ZRM_BAD_POINT;
    }
    goal = target;

    // Every region starts this search unreached; a region takes that state when the search first looks at it.
    if (++SearchStamp == 0) {
        for (int b = 0; b < BlocksPerSide * BlocksPerSide; ++b)
            for (Region& reg : Blocks[b].Regions)
                reg.Stamp = 0;
        SearchStamp = 1;
    }
    const Step from = StepOf(start.x, start.z);
    const Step to = StepOf(goal.x, goal.z);
    SearchRegion(from).Cost = 0;
    if (from.Block == to.Block && from.Region == to.Region)
        return ZRM_FOUND;

    // Open regions leave in the order of (cost + 10 x block distance to the goal, block, region);
    // an entry whose region was closed or improved since is skipped.
    auto order = [](Step s) { return (static_cast<uint64_t>(s.Block) << 16) | static_cast<uint64_t>(s.Region); };
    auto key = [&](Step s, int32_t cost) {
        const uint64_t priority = static_cast<uint64_t>(cost + 10 * BlockDistance(s.Block, to.Block));
        return (priority << 32) | order(s);
    };
    auto open = [&](Step s, int32_t cost) {
        OpenHeap.push_back(key(s, cost));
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
    SearchRegion(from).State = REGION_OPEN;
    open(from, 0);
    while (!OpenHeap.empty()) {
        std::pop_heap(OpenHeap.begin(), OpenHeap.end(), std::greater<>());
        const uint64_t top = OpenHeap.back();
        OpenHeap.pop_back();
        const Step s{static_cast<int32_t>((top >> 16) & 0xFFFF), static_cast<int32_t>(top & 0xFFFF)};
        Region& current = SearchRegion(s);
        if (current.State != REGION_OPEN || key(s, current.Cost) != top)
            continue;
        // Returns true when the neighbour is the goal's region.
        auto reach = [&](Step n) {
            Region& next = SearchRegion(n);
            if (n.Block == to.Block && n.Region == to.Region) {
                next.PrevBlock = s.Block;
                next.PrevRegion = s.Region;
                return true;
            }
            const int32_t cost = current.Cost + 10 * BlockDistance(s.Block, n.Block);
            if (next.State == REGION_NEW || (next.State == REGION_OPEN && cost < next.Cost)) {
                if (next.State == REGION_NEW)
                    consider(n);
                next.State = REGION_OPEN;
                next.Cost = cost;
                next.PrevBlock = s.Block;
                next.PrevRegion = s.Region;
                open(n, cost);
            }
            return false;
        };
        const Block& block = Blocks[s.Block];
        for (int32_t i = block.RegionLinkStart[static_cast<size_t>(s.Region)];
             i < block.RegionLinkStart[static_cast<size_t>(s.Region) + 1]; ++i) {
            const Link& l = block.Links[static_cast<size_t>(block.RegionLinks[static_cast<size_t>(i)])];
            if (reach(Step{l.OtherBlock, l.OtherRegion}))
                return WriteCorridor(to, start, goal, corridor);
        }
        current.State = REGION_CLOSED;
    }

    const Region& reached = SearchRegion(nearest);
    goal = ZPoint{reached.SeedX, reached.SeedZ};
    const ZROADMAPRV written = WriteCorridor(nearest, start, goal, corridor);
    return written == ZRM_FOUND ? ZRM_UNREACHABLE : written;
}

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

ZROADMAPRV ZRoadMap::WriteCorridor(Step target, ZPoint start, ZPoint goal,
                                   std::vector<ZRegionWaypoint>& corridor) const {
    auto put = [&](int fromX, int fromZ, int x, int z, int32_t kind) {
        corridor.push_back(ZRegionWaypoint{fromX, fromZ, x, z, kind});
    };
    ZPoint next = goal;
    Step later = target;
    const Step first = StepOf(start.x, start.z);
    while (later.Block != first.Block || later.Region != first.Region) {
        const Region& reg = Blocks[later.Block].Regions[later.Region];
        const Step earlier{reg.PrevBlock, reg.PrevRegion};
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
        next = a;
        later = earlier;
    }
    put(start.x, start.z, next.x, next.z, ZRW_REGION);
    std::reverse(corridor.begin(), corridor.end());
    return ZRM_FOUND;
}

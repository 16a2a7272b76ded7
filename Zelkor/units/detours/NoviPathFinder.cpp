#include "Zelkor/units/detours/NoviPathFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Zelkor/units/detours/ZDistanceMap.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathSegment.h"

namespace {

constexpr float NoviDiagonal = 1.4142135f;
// A node farther from the goal than twice the start's distance and this much is not expanded.
constexpr float Slack = 30.0f;
constexpr int WideClearance = 6;
constexpr int WideFrom = 9;

// The open set's order: the smallest f first, and of equal f the one put in first.
struct Later {
    bool operator()(const NoviPathFinder::OpenEntry& a, const NoviPathFinder::OpenEntry& b) const {
        return a.Key > b.Key;
    }
};

uint64_t OpenKey(float f, uint32_t order) {
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | order;
}

float Distance(int ax, int az, int bx, int bz) {
    const float dx = static_cast<float>(ax - bx);
    const float dz = static_cast<float>(az - bz);
    return std::sqrt(dx * dx + dz * dz);
}

// The search window: the two corners' rectangle held within the grid.
struct SearchWindow {
    int x0, z0, x1, z1;
    SearchWindow(const ZTerrainPoint& a, const ZTerrainPoint& b)
        : x0(std::max(0, std::min(a.x, b.x))), z0(std::max(0, std::min(a.z, b.z))),
          x1(std::min(NoviPathFinder::GRID - 1, std::max(a.x, b.x))),
          z1(std::min(NoviPathFinder::GRID - 1, std::max(a.z, b.z))) {}
    bool Inside(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

} // namespace

NoviPathFinder::NoviPathFinder() : Nodes(static_cast<size_t>(GRID + 2) * (GRID + 2)) {}

int NoviPathFinder::ClearanceOf(float width) {
    const int r = static_cast<int>(std::sqrt(width * width));
    return r >= WideFrom ? WideClearance : r;
}

bool NoviPathFinder::Visible(ZFTileIndex a, ZFTileIndex b, const ZDistanceMap& scenery, const ZDistanceMap& units,
                             int clearance) {
    if (a == b)
        return true;
    // Units drive between the centres of the cells: every cell that line meets counts, and both cells beside a
    // corner point it passes through.
    return ZPathSegmentClear(ZPoint{a.x, a.z}, ZPoint{b.x, b.z}, [&](int x, int z) {
        return scenery.Get(x, z) < clearance || units.Get(x, z) < clearance;
    });
}

bool NoviPathFinder::PathFind(const ZTerrainPoint& from, const ZTerrainPoint& to, ZMovableEntity* entity,
                              ZDistanceMap& scenery, ZDistanceMap& units, bool rebuildScenery,
                              const ZTerrainPoint& corner1, const ZTerrainPoint& corner2, ZPath* path) {
    const SearchWindow window(corner1, corner2);
    if (Nodes.empty() || !path || !window.Inside(from.x, from.z))
        return false;
    if (rebuildScenery)
        scenery.Build(window.x0, window.z0, window.x1, window.z1);
    units.Build(window.x0, window.z0, window.x1, window.z1, entity);
    ZFTileIndex first{static_cast<int16_t>(from.x), static_cast<int16_t>(from.z)};
    if (entity) {
        const ZVector3 at = entity->GetPosition();
        first = ZFTileIndex{static_cast<int16_t>(at.x), static_cast<int16_t>(at.z)};
    }
    return Search(from, to, entity ? ClearanceOf(entity->GetWidth()) : 1, first, scenery, units, corner1, corner2,
                  path);
}

bool NoviPathFinder::Search(const ZTerrainPoint& from, const ZTerrainPoint& to, int r, ZFTileIndex first,
                            const ZDistanceMap& scenery, const ZDistanceMap& units, const ZTerrainPoint& corner1,
                            const ZTerrainPoint& corner2, ZPath* path) {
    const SearchWindow window(corner1, corner2);
    if (Nodes.empty() || !path || !window.Inside(from.x, from.z))
        return false;
    // The window's records lie together at the buffer's start, with room for a ring of cells around it, so that
    // the eight neighbours of a cell of the window are records at fixed offsets. A record is set up when the search
    // first meets its cell in this search (its stamp tells): a cell outside the window or one that the mover may not
    // enter is closed from the outset, so that the search never looks at its clearance again.
    WindowX0 = window.x0 - 1;
    WindowZ0 = window.z0 - 1;
    WindowDepth = window.z1 - window.z0 + 3;
    const int depth = WindowDepth;
    if (++Stamp == 0) {
        for (Node& node : Nodes)
            node.Stamp = 0;
        Stamp = 1;
    }
    auto meet = [&](int index, int x, int z) -> Node& {
        Node& node = Nodes[static_cast<size_t>(index)];
        if (node.Stamp != Stamp) {
            node = Node{};
            node.Stamp = Stamp;
            node.Unfit = !window.Inside(x, z) || scenery.Get(x, z) < r || units.Get(x, z) < r ? 1 : 0;
            node.Closed = node.Unfit;
        }
        return node;
    };
    // Neighbours in the order dx -1..1, then dz -1..1, with their step costs. A diagonal step passes the corner point
    // of the two straight neighbours beside it, as a straight piece of the path through a corner point does: it needs
    // both fit. The straight neighbours are the sides (-1, 0), (1, 0), (0, -1), (0, 1), one bit each; a step's mask
    // holds the sides it needs.
    constexpr int Neighbours = 8;
    constexpr int Sides = 4;
    const int sideOffsets[Sides] = {-depth, depth, -1, 1};
    constexpr int sideDxs[Sides] = {-1, 1, 0, 0};
    constexpr int sideDzs[Sides] = {0, 0, -1, 1};
    int offsets[Neighbours];
    float costs[Neighbours];
    int dxs[Neighbours], dzs[Neighbours];
    uint8_t sidesNeeded[Neighbours];
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dz == 0)
                continue;
            const bool diagonal = dx != 0 && dz != 0;
            offsets[n] = dx * depth + dz;
            costs[n] = diagonal ? NoviDiagonal : 1.0f;
            dxs[n] = dx;
            dzs[n] = dz;
            sidesNeeded[n] = diagonal ? static_cast<uint8_t>((dx < 0 ? 1 : 2) | (dz < 0 ? 4 : 8)) : 0;
            ++n;
        }

    const int startIndex = IndexOf(from.x, from.z);
    Node& start = meet(startIndex, from.x, from.z);
    start.Closed = 0;
    // A goal cell that the mover may not enter is never reached, and heading for it would flood the window: the
    // search heads for the open cell nearest the goal instead. Either way it ends, when its target cannot be
    // reached, at the reached cell nearest the goal.
    ZTerrainPoint target = to;
    int targetIndex = -1;
    if (window.Inside(to.x, to.z)) {
        targetIndex = IndexOf(to.x, to.z);
        if (meet(targetIndex, to.x, to.z).Closed) {
            // Rings of cells around the goal, out to where no cell can lie nearer than the best one found.
            int best = std::numeric_limits<int>::max();
            const int rings = std::max({to.x - window.x0, window.x1 - to.x, to.z - window.z0, window.z1 - to.z});
            for (int ring = 1; ring <= rings && ring * ring <= best; ++ring)
                for (int x = to.x - ring; x <= to.x + ring; ++x) {
                    const bool edge = x == to.x - ring || x == to.x + ring;
                    for (int z = to.z - ring; z <= to.z + ring; z += edge ? 1 : 2 * ring) {
                        const int squared = (x - to.x) * (x - to.x) + (z - to.z) * (z - to.z);
                        if (squared >= best || !window.Inside(x, z) || meet(IndexOf(x, z), x, z).Closed)
                            continue;
                        best = squared;
                        target = ZTerrainPoint{x, z};
                    }
                }
            targetIndex = IndexOf(target.x, target.z);
        }
    }
    const bool retargeted = target.x != to.x || target.z != to.z;
    const float startH = Distance(from.x, from.z, target.x, target.z);
    const float limit = 2.0f * startH + Slack;
    uint32_t order = 0;
    Open.clear();
    auto push = [&](float f, int index) {
        Open.push_back(OpenEntry{OpenKey(f, order++), static_cast<uint32_t>(index)});
        std::push_heap(Open.begin(), Open.end(), Later{});
    };
    start.g = 0.0f;
    start.h = startH;
    push(startH, startIndex);
    int nearest = startIndex;
    float nearestH = Distance(from.x, from.z, to.x, to.z);
    int end = nearest;
    bool reached = false;
    while (!Open.empty()) {
        std::pop_heap(Open.begin(), Open.end(), Later{});
        const int index = static_cast<int>(Open.back().Index);
        Open.pop_back();
        Node& node = Nodes[static_cast<size_t>(index)];
        if (node.Closed)
            continue;
        if (index == targetIndex) {
            end = index;
            reached = true;
            break;
        }
        node.Closed = 1;
        if (node.h > limit)
            continue;
        const ZFTileIndex cell = CellOf(index);
        uint8_t unfitSides = 0;
        for (int side = 0; side < Sides; ++side)
            if (meet(index + sideOffsets[side], cell.x + sideDxs[side], cell.z + sideDzs[side]).Unfit)
                unfitSides = static_cast<uint8_t>(unfitSides | (1 << side));
        for (int k = 0; k < Neighbours; ++k) {
            if (unfitSides & sidesNeeded[k])
                continue;
            const int nextIndex = index + offsets[k];
            const int nx = cell.x + dxs[k];
            const int nz = cell.z + dzs[k];
            Node& next = meet(nextIndex, nx, nz);
            if (next.Closed)
                continue;
            const float g = node.g + costs[k];
            const bool reachedBefore = next.Parent >= 0;
            if (reachedBefore && g >= next.g)
                continue;
            next.g = g;
            // A cell's distances to the target and the goal are measured when it is first reached.
            if (!reachedBefore) {
                next.h = Distance(nx, nz, target.x, target.z);
                const float toGoal = retargeted ? Distance(nx, nz, to.x, to.z) : next.h;
                if (toGoal < nearestH) {
                    nearestH = toGoal;
                    nearest = nextIndex;
                }
            }
            next.Parent = index;
            push(g + next.h, nextIndex);
        }
    }
    if (!reached)
        end = nearest;

    Chain.clear();
    for (int i = end;; i = Nodes[static_cast<size_t>(i)].Parent) {
        Chain.push_back(CellOf(i));
        if (i == startIndex)
            break;
    }
    std::reverse(Chain.begin(), Chain.end());
    ZFTileIndex last = first;
    path->AddPoint(static_cast<uint32_t>(last.x), static_cast<uint32_t>(last.z));
    for (size_t i = 0; i + 1 < Chain.size(); ++i)
        if (!Visible(last, Chain[i + 1], scenery, units, r)) {
            path->AddPoint(static_cast<uint32_t>(Chain[i].x), static_cast<uint32_t>(Chain[i].z));
            last = Chain[i];
        }
    const ZFTileIndex goal = CellOf(end);
    path->AddPoint(static_cast<uint32_t>(goal.x), static_cast<uint32_t>(goal.z));
    return true;
}

#include "Zelkor/units/detours/NoviPathFinder.h"

#include <algorithm>
#include <cmath>

#include "Zelkor/units/detours/ZDistanceMap.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"

namespace {

constexpr float Diagonal = 1.4142135f;
// A node farther from the goal than twice the start's distance and this much is not expanded.
constexpr float Slack = 30.0f;
constexpr int WideClearance = 6;
constexpr int WideFrom = 9;

// The open set's order: the smallest f first, and of equal f the one put in first.
struct Later {
    bool operator()(const NoviPathFinder::OpenEntry& a, const NoviPathFinder::OpenEntry& b) const {
        return a.f > b.f || (a.f == b.f && a.Order > b.Order);
    }
};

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

NoviPathFinder::NoviPathFinder() : Nodes(static_cast<size_t>(GRID) * GRID) {}

int NoviPathFinder::ClearanceOf(float width) {
    const int r = static_cast<int>(std::sqrt(width * width));
    return r >= WideFrom ? WideClearance : r;
}

bool NoviPathFinder::Visible(ZFTileIndex a, ZFTileIndex b, const ZDistanceMap& scenery, const ZDistanceMap& units,
                             int clearance) {
    if (a == b)
        return true;
    const float dx = static_cast<float>(b.x - a.x);
    const float dz = static_cast<float>(b.z - a.z);
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.z - a.z));
    // Units drive between the centres of the cells.
    float x = static_cast<float>(a.x) + 0.5f;
    float z = static_cast<float>(a.z) + 0.5f;
    for (int i = 0; i <= steps; ++i) {
        const int cx = static_cast<int>(x);
        const int cz = static_cast<int>(z);
        if (scenery.Get(cx, cz) < clearance || units.Get(cx, cz) < clearance)
            return false;
        x += dx / static_cast<float>(steps);
        z += dz / static_cast<float>(steps);
    }
    return true;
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
    const int x0 = window.x0, z0 = window.z0, x1 = window.x1, z1 = window.z1;
    auto inside = [&window](int x, int z) { return window.Inside(x, z); };
    // The window's records lie together at the buffer's start; a cell that the mover may not enter is closed
    // from the outset, so that the search never looks at its clearance again.
    WindowX0 = x0;
    WindowZ0 = z0;
    WindowDepth = z1 - z0 + 1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            Node& node = At(x, z);
            node = Node{};
            node.Closed = scenery.Get(x, z) < r || units.Get(x, z) < r ? 1 : 0;
        }

    const float startH = Distance(from.x, from.z, to.x, to.z);
    const float limit = 2.0f * startH + Slack;
    uint32_t order = 0;
    auto push = [&](float f, ZFTileIndex cell) {
        Open.push_back(OpenEntry{f, order++, cell});
        std::push_heap(Open.begin(), Open.end(), Later{});
    };
    Open.clear();
    Node& start = At(from.x, from.z);
    start.Closed = 0;
    start.g = 0.0f;
    start.h = startH;
    start.f = startH;
    push(start.f, ZFTileIndex{static_cast<int16_t>(from.x), static_cast<int16_t>(from.z)});
    ZFTileIndex nearest{static_cast<int16_t>(from.x), static_cast<int16_t>(from.z)};
    float nearestH = startH;
    ZFTileIndex end = nearest;
    bool reached = false;
    while (!Open.empty()) {
        std::pop_heap(Open.begin(), Open.end(), Later{});
        const ZFTileIndex cell = Open.back().Cell;
        Open.pop_back();
        Node& node = At(cell.x, cell.z);
        if (node.Closed)
            continue;
        if (cell.x == to.x && cell.z == to.z) {
            end = cell;
            reached = true;
            break;
        }
        node.Closed = 1;
        if (node.h > limit)
            continue;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const int nx = cell.x + dx;
                const int nz = cell.z + dz;
                if ((dx == 0 && dz == 0) || !inside(nx, nz))
                    continue;
                Node& next = At(nx, nz);
                if (next.Closed)
                    continue;
                const float g = node.g + (dx != 0 && dz != 0 ? Diagonal : 1.0f);
                const bool reachedBefore = next.Parent.x >= 0;
                if (reachedBefore && g >= next.g)
                    continue;
                next.g = g;
                // A cell's distance to the goal is measured when it is first reached.
                if (!reachedBefore)
                    next.h = Distance(nx, nz, to.x, to.z);
                next.f = g + next.h;
                next.Parent = cell;
                push(next.f, ZFTileIndex{static_cast<int16_t>(nx), static_cast<int16_t>(nz)});
                if (next.h < nearestH) {
                    nearestH = next.h;
                    nearest = ZFTileIndex{static_cast<int16_t>(nx), static_cast<int16_t>(nz)};
                }
            }
    }
    if (!reached)
        end = nearest;

    std::vector<ZFTileIndex> cells;
    for (ZFTileIndex c = end;; c = At(c.x, c.z).Parent) {
        cells.push_back(c);
        if (c.x == from.x && c.z == from.z)
            break;
    }
    std::reverse(cells.begin(), cells.end());
    ZFTileIndex last = first;
    path->AddPoint(static_cast<uint32_t>(last.x), static_cast<uint32_t>(last.z));
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        if (!Visible(last, cells[i + 1], scenery, units, r)) {
            path->AddPoint(static_cast<uint32_t>(cells[i].x), static_cast<uint32_t>(cells[i].z));
            last = cells[i];
        }
    path->AddPoint(static_cast<uint32_t>(end.x), static_cast<uint32_t>(end.z));
    return true;
}

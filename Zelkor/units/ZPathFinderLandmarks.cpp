#include "Zelkor/units/ZPathFinderLandmarks.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/ZPathFinder.h"

namespace {

constexpr int GRID = ZPathFinderLandmarks::GRID;
constexpr int CELLS = GRID * GRID;
constexpr uint32_t FAR = 0xFFFFFFFFu;
// Step costs stay below this: the open cells of one cost fit a ring of buckets.
constexpr int RING = 16;

// The free cell nearest (x, z) in rings of growing size, the first in x then z order on a ring; -1 when none.
int NearestFree(const std::vector<uint8_t>& free, int x, int z, int width, int height) {
    auto at = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < width && j < height && free[static_cast<size_t>(i * GRID + j)];
    };
    for (int r = 0; r < std::max(width, height); ++r)
        for (int i = x - r; i <= x + r; ++i) {
            const bool side = i == x - r || i == x + r;
            for (int j = z - r; j <= z + r; j += side || r == 0 ? 1 : 2 * r)
                if (at(i, j))
                    return i * GRID + j;
        }
    return -1;
}

// Costs from `source` to every free cell (FAR where none reaches), with the search's steps.
void Measure(const std::vector<uint8_t>& free, int source, std::vector<uint32_t>& cost) {
    std::fill(cost.begin(), cost.end(), FAR);
    std::vector<uint32_t> ring[RING];
    cost[static_cast<size_t>(source)] = 0;
    ring[0].push_back(static_cast<uint32_t>(source));
    size_t open = 1;
    for (uint32_t d = 0; open > 0; ++d) {
        std::vector<uint32_t>& bucket = ring[d % RING];
        // Cells added to this bucket while it is read are a full ring later, never the same cost.
        for (size_t k = 0; k < bucket.size(); ++k) {
            const uint32_t cell = bucket[k];
            --open;
            if (cost[cell] != d)
                continue;
            const int x = static_cast<int>(cell) / GRID;
            const int z = static_cast<int>(cell) % GRID;
            bool pass[8];
            for (int dir = 0; dir < 8; ++dir) {
                const int nx = x + ZPathFinder::DX[dir];
                const int nz = z + ZPathFinder::DZ[dir];
                pass[dir] = nx >= 0 && nz >= 0 && nx < GRID && nz < GRID && free[static_cast<size_t>(nx * GRID + nz)];
            }
            for (int dir = 0; dir < 8; ++dir) {
                const bool diagonal = (dir & 1) == 0;
                if (!pass[dir] || (diagonal && (!pass[(dir + 7) & 7] || !pass[(dir + 1) & 7])))
                    continue;
                const uint32_t next =
                    static_cast<uint32_t>((x + ZPathFinder::DX[dir]) * GRID + z + ZPathFinder::DZ[dir]);
                const uint32_t through = d + (diagonal ? ZPathFinder::DIAGONAL_COST : ZPathFinder::STRAIGHT_COST);
                if (through < cost[next]) {
                    cost[next] = through;
                    ring[through % RING].push_back(next);
                    ++open;
                }
            }
        }
        bucket.clear();
    }
}

} // namespace

bool ZPathFinderLandmarks::Build(const ZBitArray& obstacles, int width, int height) {
    Costs.reset();
    width = std::clamp(width, 0, GRID);
    height = std::clamp(height, 0, GRID);
    std::unique_ptr<uint16_t[]> costs(new (std::nothrow) uint16_t[static_cast<size_t>(CELLS) * COUNT]);
    if (!costs)
        return false;
    std::vector<uint8_t> free(CELLS, 0);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z)
            free[static_cast<size_t>(x * GRID + z)] = obstacles.IsEnabled(x * GRID + z) ? 0 : 1;
    // The corners and the middles of the sides: a way across the map runs away from some of them and toward
    // others, which is where their costs tell most.
    const int right = std::max(width - 1, 0);
    const int bottom = std::max(height - 1, 0);
    const int anchors[COUNT][2] = {{0, 0},          {right / 2, 0},      {right, 0},  {right, bottom / 2},
                                   {right, bottom}, {right / 2, bottom}, {0, bottom}, {0, bottom / 2}};
    std::vector<uint32_t> cost(CELLS);
    for (int k = 0; k < COUNT; ++k) {
        const int source = NearestFree(free, anchors[k][0], anchors[k][1], width, height);
        if (source < 0)
            std::fill(cost.begin(), cost.end(), FAR);
        else
            Measure(free, source, cost);
        for (size_t cell = 0; cell < static_cast<size_t>(CELLS); ++cell)
            costs[cell * COUNT + static_cast<size_t>(k)] =
                cost[cell] == FAR ? UNREACHED
                                  : static_cast<uint16_t>(std::min<uint32_t>(cost[cell] / UNIT, UNREACHED - 1));
    }
    Costs = std::move(costs);
    return true;
}

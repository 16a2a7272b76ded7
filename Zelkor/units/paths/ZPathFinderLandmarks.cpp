#include "Zelkor/units/paths/ZPathFinderLandmarks.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZPathFinder.h"

namespace {

constexpr uint32_t FAR = 0xFFFFFFFFu;
// Steps cost less than this: the open cells fit a ring of buckets, one per cost, and no step adds to the bucket read.
constexpr int RING = 16;

// The measuring grid has a blocked border one cell wide around the map's cells: no step needs a bounds check.
int Padded(int x, int z, int side) {
    return (x + 1) * side + z + 1;
}

// The free cell nearest (x, z) in rings of growing size, the first in x then z order on a ring, as a padded index;
// -1 when none.
int NearestFree(const std::vector<uint8_t>& free, int x, int z, int width, int height, int paddedSide) {
    auto at = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < width && j < height && free[static_cast<size_t>(Padded(i, j, paddedSide))];
    };
    for (int r = 0; r < std::max(width, height); ++r)
        for (int i = x - r; i <= x + r; ++i) {
            const bool side = i == x - r || i == x + r;
            for (int j = z - r; j <= z + r; j += side || r == 0 ? 1 : 2 * r)
                if (at(i, j))
                    return Padded(i, j, paddedSide);
        }
    return -1;
}

// Costs from `source` to every free cell (FAR where none reaches), with the search's steps; padded indices.
void Measure(const std::vector<uint8_t>& free, int source, int side, std::vector<uint32_t>& cost) {
    int offset[8];
    for (int dir = 0; dir < 8; ++dir)
        offset[dir] = ZPathFinder::DX[dir] * side + ZPathFinder::DZ[dir];
    std::fill(cost.begin(), cost.end(), FAR);
    std::vector<uint32_t> ring[RING];
    cost[static_cast<size_t>(source)] = 0;
    ring[0].push_back(static_cast<uint32_t>(source));
    size_t open = 1;
    for (uint32_t d = 0; open > 0; ++d) {
        std::vector<uint32_t>& bucket = ring[d % RING];
        open -= bucket.size();
        for (const uint32_t cell : bucket) {
            if (cost[cell] != d)
                continue;
            bool pass[8];
            for (int dir = 0; dir < 8; ++dir)
                pass[dir] = free[cell + static_cast<uint32_t>(offset[dir])] != 0;
            for (int dir = 0; dir < 8; ++dir) {
                const bool diagonal = (dir & 1) == 0;
                if (!pass[dir] || (diagonal && (!pass[(dir + 7) & 7] || !pass[(dir + 1) & 7])))
                    continue;
                const uint32_t next = cell + static_cast<uint32_t>(offset[dir]);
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

bool ZPathFinderLandmarks::Begin(const ZBitArray& obstacles, int width, int height, int stride) {
    Clear();
    if (stride < 1 || stride > MAX_GRID || obstacles.GetBitCount() < stride * stride)
        return false;
    width = std::clamp(width, 0, stride);
    height = std::clamp(height, 0, stride);
    const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(stride);
    std::unique_ptr<uint16_t[]> costs(new (std::nothrow) uint16_t[cells * COUNT]);
    if (!costs)
        return false;
    // Landmarks not measured yet reach nothing: the estimate passes them over.
    std::fill(costs.get(), costs.get() + cells * COUNT, UNREACHED);
    Stride = stride;
    const int side = stride + 2;
    const auto padded = static_cast<size_t>(side) * static_cast<size_t>(side);
    Free.assign(padded, 0);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z)
            Free[static_cast<size_t>(Padded(x, z, side))] = obstacles.IsEnabled(x * stride + z) ? 0 : 1;
    Nearest.assign(padded, FAR);
    Measuring.assign(padded, FAR);
    // The first landmark is the free cell nearest a corner, each next one the cell that lies farthest from those
    // chosen: a way across the map then runs away from some of them and toward others, which is where their costs
    // tell most.
    Source = NearestFree(Free, 0, 0, width, height, side);
    Measured = 0;
    Costs = std::move(costs);
    return true;
}

void ZPathFinderLandmarks::MeasureNext() {
    if (!Costs || IsComplete())
        return;
    std::vector<uint32_t>& cost = Measuring;
    const int side = Stride + 2;
    if (Source >= 0)
        Measure(Free, Source, side, cost);
    else
        std::fill(cost.begin(), cost.end(), FAR);
    Source = -1;
    uint32_t farthest = 0;
    const auto lane = static_cast<size_t>(Measured);
    for (int x = 0; x < Stride; ++x)
        for (int z = 0; z < Stride; ++z) {
            const auto cell = static_cast<size_t>(Padded(x, z, side));
            const uint32_t c = cost[cell];
            if (c == FAR)
                continue;
            Costs[static_cast<size_t>(x * Stride + z) * COUNT + lane] =
                static_cast<uint16_t>(std::min<uint32_t>(c / UNIT, UNREACHED - 1));
            Nearest[cell] = std::min(Nearest[cell], c);
            if (Nearest[cell] > farthest) {
                farthest = Nearest[cell];
                Source = static_cast<int>(cell);
            }
        }
    if (++Measured == COUNT) {
        std::vector<uint8_t>().swap(Free);
        std::vector<uint32_t>().swap(Nearest);
        std::vector<uint32_t>().swap(Measuring);
    }
}

#include "bench/maps/BenchMapGenerators.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <utility>

namespace {

constexpr double SQRT2 = 1.4142135623730951;
constexpr int SIDE = 512;

} // namespace

double OptimalLength(const BenchMap& map, int sx, int sz, int gx, int gz) {
    std::vector<double> dist(static_cast<size_t>(map.Width) * map.Height, 1e300);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[sx * map.Height + sz] = 0;
    open.push({0, sx * map.Height + sz});
    while (!open.empty()) {
        const auto [d, cell] = open.top();
        open.pop();
        const int x = cell / map.Height, z = cell % map.Height;
        if (d > dist[cell])
            continue;
        if (x == gx && z == gz)
            return d;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if ((dx == 0 && dz == 0) || !map.IsFree(x + dx, z + dz))
                    continue;
                if (dx != 0 && dz != 0 && (!map.IsFree(x + dx, z) || !map.IsFree(x, z + dz)))
                    continue;
                const double nd = d + (dx != 0 && dz != 0 ? SQRT2 : 1.0);
                const int n = (x + dx) * map.Height + z + dz;
                if (nd < dist[n]) {
                    dist[n] = nd;
                    open.push({nd, n});
                }
            }
    }
    return -1;
}

BenchMap EmptyMap(const std::string& name, int side) {
    BenchMap map;
    map.Name = name;
    map.Width = map.Height = side;
    map.Blocked.assign(static_cast<size_t>(map.Width) * map.Height, 0);
    return map;
}

BenchMap RandomMap(double density, std::mt19937& rng) {
    BenchMap map = EmptyMap("generated-random-" + std::to_string(static_cast<int>(density * 100)));
    std::bernoulli_distribution blocked(density);
    for (uint8_t& cell : map.Blocked)
        cell = blocked(rng);
    return map;
}

BenchMap MazeMap(std::mt19937& rng) {
    BenchMap map = EmptyMap("generated-maze");
    std::fill(map.Blocked.begin(), map.Blocked.end(), 1);
    const int side = map.Height;
    const int cells = (side - 1) / 2;
    auto open = [&](int x, int z) { map.Blocked[x * side + z] = 0; };
    std::vector<char> seen(cells * cells, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    open(1, 1);
    while (!stack.empty()) {
        const int c = stack.back();
        const int cx = c / cells, cz = c % cells;
        int options[4], n = 0;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const int nx = cx + steps[i][0], nz = cz + steps[i][1];
            if (nx >= 0 && nz >= 0 && nx < cells && nz < cells && !seen[nx * cells + nz])
                options[n++] = i;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int i = options[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        const int nx = cx + steps[i][0], nz = cz + steps[i][1];
        seen[nx * cells + nz] = 1;
        open(2 * cx + 1 + steps[i][0], 2 * cz + 1 + steps[i][1]);
        open(2 * nx + 1, 2 * nz + 1);
        stack.push_back(nx * cells + nz);
    }
    return map;
}

std::vector<BenchScenario> RandomScenarios(const BenchMap& map, int count, std::mt19937& rng) {
    std::vector<BenchScenario> out;
    std::uniform_int_distribution<int> xs(0, map.Width - 1), zs(0, map.Height - 1);
    while (static_cast<int>(out.size()) < count) {
        const int ax = xs(rng), az = zs(rng), bx = xs(rng), bz = zs(rng);
        if (!map.IsFree(ax, az) || !map.IsFree(bx, bz) || (ax == bx && az == bz))
            continue;
        const double optimal = OptimalLength(map, ax, az, bx, bz);
        if (optimal > 0)
            out.push_back(BenchScenario{static_cast<int>(optimal / BUCKET_LENGTH), ax, az, bx, bz, optimal});
    }
    return out;
}

std::vector<BenchScenario> SamplePerBucket(const std::vector<BenchScenario>& all, size_t most) {
    std::map<int, std::vector<size_t>> buckets;
    for (size_t i = 0; i < all.size(); ++i)
        buckets[all[i].Bucket].push_back(i);
    std::vector<size_t> kept;
    for (const auto& [bucket, indices] : buckets)
        for (size_t i = 0; i < std::min(most, indices.size()); ++i)
            kept.push_back(indices[i * indices.size() / std::min(most, indices.size())]);
    std::sort(kept.begin(), kept.end());
    std::vector<BenchScenario> out;
    for (size_t i : kept)
        out.push_back(all[i]);
    return out;
}

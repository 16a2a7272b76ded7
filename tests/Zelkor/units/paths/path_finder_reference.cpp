#include "tests/Zelkor/units/paths/path_finder_reference.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

namespace {

const int DX[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
const int DZ[8] = {1, 0, -1, -1, -1, 0, 1, 1};

struct Node {
    int Direction = 0;
    bool Closed = false;
    bool Unvisited = true;
    int Cost = 0;
};

} // namespace

ReferenceResult ReferenceAstar(const GridMap& map, ZPoint start, ZPoint goal, bool closestOnFailure) {
    ReferenceResult out;
    if (start == goal)
        return out;
    std::vector<Node> nodes(map.Width * map.Height);
    auto node = [&](int x, int z) -> Node& { return nodes[x * map.Height + z]; };
    auto f = [&](int x, int z) { return node(x, z).Cost + 10 * (std::abs(goal.x - x) + std::abs(goal.z - z)); };
    auto free = [&](int x, int z) { return x >= 0 && z >= 0 && x < map.Width && z < map.Height && !map.Blocked(x, z); };
    std::set<std::tuple<int, int, int>> open;

    node(start.x, start.z) = Node{8, false, false, 0};
    open.insert({f(start.x, start.z), start.x, start.z});
    ZPoint reached{-1, -1};
    while (!open.empty() && reached.x < 0) {
        const auto [cf, x, z] = *open.begin();
        for (int d = 0; d < 8 && reached.x < 0; ++d) {
            const int nx = x + DX[d];
            const int nz = z + DZ[d];
            if (!free(nx, nz))
                continue;
            if ((d & 1) == 0 && (!free(x, nz) || !free(nx, z)))
                continue;
            Node& n = node(nx, nz);
            if (nx == goal.x && nz == goal.z) {
                n.Direction = d;
                reached = goal;
                break;
            }
            const int cost = node(x, z).Cost + ((d & 1) ? 10 : 14);
            if (n.Unvisited) {
                n = Node{d, false, false, cost};
                open.insert({f(nx, nz), nx, nz});
            } else if (!n.Closed && cost < n.Cost) {
                open.erase({f(nx, nz), nx, nz});
                n.Cost = cost;
                n.Direction = d;
                open.insert({f(nx, nz), nx, nz});
            }
        }
        open.erase({cf, x, z});
        node(x, z).Closed = true;
    }
    out.Result = reached.x < 0 ? 2 : 0;
    if (reached.x < 0) {
        if (!closestOnFailure)
            return out;
        int best = -1;
        for (int x = 0; x < map.Width; ++x)
            for (int z = 0; z < map.Height; ++z)
                if (!node(x, z).Unvisited) {
                    const int distance = 10 * (std::abs(goal.x - x) + std::abs(goal.z - z));
                    if (best < 0 || distance < best) {
                        best = distance;
                        reached = ZPoint{x, z};
                    }
                }
    }
    std::vector<ZPoint> backward{reached};
    ZPoint cell = reached;
    while (cell != start) {
        const int direction = node(cell.x, cell.z).Direction;
        cell = ZPoint{cell.x - DX[direction], cell.z - DZ[direction]};
        if (cell != start && node(cell.x, cell.z).Direction != direction)
            backward.push_back(cell);
        if (cell == start)
            backward.push_back(cell);
    }
    out.Points.assign(backward.rbegin(), backward.rend());
    if (out.Points.size() == 1)
        out.Points.clear();
    return out;
}

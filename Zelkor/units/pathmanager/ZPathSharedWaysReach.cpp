/*
 * Runs a Dijkstra search over the grid from one cell. Costs are in thousandths of a cell per step.
 * Each cell the ends test accepts is recorded as an exit with its distance, and the search does
 * not continue past it. The stamp, cost and parent arrays persist between calls and are sized to
 * the map, and a fresh stamp marks which entries belong to the current search. WayBack reads the
 * parents left by the latest Explore, so it must follow that call on the same map.
 */
#include "Zelkor/units/pathmanager/ZPathSharedWaysReach.h"

#include <algorithm>
#include <functional>

namespace {

// The eight steps; the even ones straight, the odd ones diagonal.
constexpr int StepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int StepZ[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Costs in thousandths of a cell.
constexpr uint32_t ReachStraightCost = 1000;
// 1414 / 1000 stands for the square root of 2, so a diagonal step plus a straight step costs 2414,
// which becomes an exit distance of 2.414.
constexpr uint32_t Diagonal = 1414;

} // namespace

bool ZPathSharedWaysReach::Explore(int width, int height, ZPoint from, ZPoint avoid, int budget, const Step& step,
                                   const Ends& ends) {
    Exits.clear();
    Heap.clear();
    if (width <= 0 || height <= 0 || from.x < 0 || from.z < 0 || from.x >= width || from.z >= height)
        return false;
    From = from;
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Resizing sets every stamp to 0, and the increment below then gives 1, so no leftover entry
    // matches.
    if (width != Width || height != Height || Stamps.size() != cells) {
        Width = width;
        Height = height;
        Stamps.assign(cells, 0);
        Costs.assign(cells, 0);
        Parents.assign(cells, 0);
        Stamp = 0;
    }
    // After 2^32 - 1 searches the stamp wraps to 0, the value unstamped cells hold, so all stamps
    // are cleared and counting restarts at 1.
    if (++Stamp == 0) {
        std::fill(Stamps.begin(), Stamps.end(), 0);
        Stamp = 1;
    }
    if (ends(from)) {
        Exits.push_back(Exit{from, 0.0f});
        return true;
    }
    Stamps[Index(from)] = Stamp;
    Costs[Index(from)] = 0;
    Heap.push_back(Open{0, static_cast<uint32_t>(Index(from))});
    int expanded = 0;
    while (!Heap.empty()) {
        std::pop_heap(Heap.begin(), Heap.end(), std::greater<>{});
        const Open open = Heap.back();
        Heap.pop_back();
        // A cell is pushed again each time its cost drops, so an entry whose cost no longer
        // matches is stale.
        if (open.Cost != Costs[open.Cell])
            continue;
        const ZPoint cell{static_cast<int>(open.Cell / static_cast<uint32_t>(Height)),
                          static_cast<int>(open.Cell % static_cast<uint32_t>(Height))};
        if (cell == avoid)
            return false;
        if (!(cell == from) && ends(cell)) {
            // Exits leave the heap in nondecreasing distance, so the list comes out sorted, and
            // meeting a seventeenth exit fails.
            if (Exits.size() == MAX_EXITS)
                return false;
            Exits.push_back(Exit{cell, static_cast<float>(open.Cost) / static_cast<float>(ReachStraightCost)});
            continue;
        }
        // Exit cells are never counted against the budget.
        if (++expanded > budget)
            return false;
        for (int d = 0; d < 8; ++d) {
            const ZPoint next{cell.x + StepX[d], cell.z + StepZ[d]};
            if (next.x < 0 || next.z < 0 || next.x >= width || next.z >= height || !step(cell, next))
                continue;
            const uint32_t cost = open.Cost + (d % 2 ? Diagonal : ReachStraightCost);
            const size_t i = Index(next);
            // A cell is pushed again only at a strictly lower cost, so each exit is recorded at
            // most once.
            if (Stamps[i] == Stamp && Costs[i] <= cost)
                continue;
            Stamps[i] = Stamp;
            Costs[i] = cost;
            Parents[i] = static_cast<uint8_t>(d);
            Heap.push_back(Open{cost, static_cast<uint32_t>(i)});
            std::push_heap(Heap.begin(), Heap.end(), std::greater<>{});
        }
    }
    return true;
}

void ZPathSharedWaysReach::WayBack(ZPoint exit, std::vector<ZPoint>& cells) const {
    cells.clear();
    ZPoint cell = exit;
    cells.push_back(cell);
    // Each step undoes the stored parent direction by subtracting it. The parent of From is never
    // read.
    while (!(cell == From)) {
        const uint8_t d = Parents[Index(cell)];
        cell = ZPoint{cell.x - StepX[d], cell.z - StepZ[d]};
        cells.push_back(cell);
    }
}

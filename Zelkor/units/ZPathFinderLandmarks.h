// Distances from a few landmark cells spread over the map to every cell of a static obstacle grid, for the grid
// search's estimate of the rest of a way. The cost between two cells is at least the difference of their costs
// from any landmark (the triangle inequality), and obstacles that come later (units) only make ways longer, so the
// estimate never overestimates while it sees walls, rooms and maze corridors that the straight distance does not.
// Measured once per obstacle grid, one landmark at a time so that no search waits for all of them; the costs are
// those of the search (10 straight, 14 diagonal, no corner cutting).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class ZBitArray;

class ZPathFinderLandmarks {
public:
    static constexpr int GRID = 512;
    static constexpr int COUNT = 16;
    // Costs are kept in steps of UNIT, rounded down; UNREACHED marks a cell no landmark way reaches.
    static constexpr int UNIT = 16;
    static constexpr uint16_t UNREACHED = 0xFFFF;

    // Takes the first width x height cells of `obstacles` (index x * GRID + z, set = blocked; cells beyond are
    // blocked), with no landmark measured yet. False when memory runs out (the estimate then stays the straight one).
    [[nodiscard]] bool Begin(const ZBitArray& obstacles, int width, int height);
    // Measures the costs of the next landmark; nothing once all are measured.
    void MeasureNext();
    void Clear() {
        Costs.reset();
        Measured = 0;
    }
    bool IsBuilt() const { return Costs != nullptr; }
    bool IsComplete() const { return Measured == COUNT; }

    // What the estimate needs of a goal: its landmark costs, and which landmarks reach it (the others tell nothing).
    using Lanes = uint16_t __attribute__((vector_size(COUNT * sizeof(uint16_t))));
    struct Goal {
        Lanes Costs = {};
        Lanes Reached = {}; // 0xFFFF where the landmark reaches the goal, else 0
    };
    Goal GoalAt(int cell) const {
        Goal goal;
        for (int k = 0; k < COUNT; ++k) {
            goal.Costs[k] = Row(cell)[k];
            goal.Reached[k] = goal.Costs[k] == UNREACHED ? 0 : 0xFFFF;
        }
        return goal;
    }
    // A lower bound of the cost between the cell (index x * GRID + z) and the goal, 0 when no landmark applies. A
    // cell that a landmark which reaches the goal does not reach lies apart from the goal: it gets a large bound.
    int Estimate(int cell, const Goal& goal) const {
        // All lanes at once (the compiler's vector types), then the largest difference.
        Lanes a;
        std::memcpy(&a, Row(cell), sizeof a);
        const Lanes above = a > goal.Costs;
        const Lanes d = (((a - goal.Costs) & above) | ((goal.Costs - a) & ~above)) & goal.Reached;
        uint16_t best = 0;
        for (int k = 0; k < COUNT; ++k)
            best = d[k] > best ? d[k] : best;
        // Each stored cost lies up to UNIT - 1 below the true one.
        return best > 0 ? best * UNIT - (UNIT - 1) : 0;
    }

private:
    // The COUNT landmark costs of a cell.
    const uint16_t* Row(int cell) const { return Costs.get() + static_cast<size_t>(cell) * COUNT; }

    std::unique_ptr<uint16_t[]> Costs;
    int Measured = 0;
    // While measuring: the grid (padded by a blocked border), each cell's cost from its nearest landmark so far, and
    // the next landmark's cell (padded index; -1 when none).
    std::vector<uint8_t> Free;
    std::vector<uint32_t> Nearest;
    int Source = -1;
};

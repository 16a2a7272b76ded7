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
    static constexpr int MAX_GRID = 512;
    static constexpr int COUNT = 16; // the estimate folds two halves of eight lanes
    // Costs are kept in steps of UNIT, rounded down; UNREACHED marks a cell no landmark way reaches.
    static constexpr int UNIT = 16;
    static constexpr uint16_t UNREACHED = 0xFFFF;

    // Takes the first width x height cells of `obstacles` (a square of `stride` cells a side, at most MAX_GRID,
    // index x * stride + z, set = blocked; cells beyond are blocked), with no landmark measured yet. False when memory
    // runs out or the sizes do not fit (the estimate then stays the straight one).
    [[nodiscard]] bool Begin(const ZBitArray& obstacles, int width, int height, int stride);
    // Measures the costs of the next landmark; nothing once all are measured.
    void MeasureNext();
    void Clear() {
        Costs.reset();
        Measured = 0;
    }
    bool IsBuilt() const { return Costs != nullptr; }
    // The side of the square the costs cover (cell index x * stride + z).
    int GetStride() const { return Stride; }
    bool IsComplete() const { return Measured == COUNT; }

    // What the estimate needs of a goal: its landmark costs, and which landmarks reach it (the others tell nothing).
    // The lanes come in two halves of eight, the width of the machine's vector registers.
    static constexpr int HALF = COUNT / 2;
    using Lanes = uint16_t __attribute__((vector_size(HALF * sizeof(uint16_t))));
    using SignedLanes = int16_t __attribute__((vector_size(HALF * sizeof(int16_t))));
    struct Goal {
        Lanes Costs[2] = {};
        SignedLanes Biased[2] = {};
        Lanes Reached[2] = {}; // 0xFFFF where the landmark reaches the goal, else 0
    };
    Goal GoalAt(int cell) const {
        Goal goal;
        for (int k = 0; k < COUNT; ++k) {
            const uint16_t cost = Row(cell)[k];
            goal.Costs[k / HALF][k % HALF] = cost;
            goal.Reached[k / HALF][k % HALF] = cost == UNREACHED ? 0 : 0xFFFF;
        }
        for (int h = 0; h < 2; ++h)
            goal.Biased[h] = Bias(goal.Costs[h]);
        return goal;
    }
    // A lower bound of the cost between the cell (index x * stride + z) and the goal, 0 when no landmark applies. A
    // cell that a landmark which reaches the goal does not reach lies apart from the goal: it gets a large bound.
    int Estimate(int cell, const Goal& goal) const {
        // All lanes at once (the compiler's vector types), then the largest difference by halving.
        Lanes a[2];
        std::memcpy(a, Row(cell), sizeof a);
        SignedLanes m = Larger(Difference(a[0], goal, 0), Difference(a[1], goal, 1));
        m = Larger(m, __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3));
        m = Larger(m, __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5));
        m = Larger(m, __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6));
        const auto best = static_cast<uint16_t>(m[0] ^ INT16_MIN);
        // Each stored cost lies up to UNIT - 1 below the true one.
        return best > 0 ? best * UNIT - (UNIT - 1) : 0;
    }

private:
    // Biased by 0x8000, the machine's signed lane compares order unsigned costs.
    static SignedLanes Bias(Lanes v) { return reinterpret_cast<SignedLanes>(v ^ 0x8000); }
    static SignedLanes Larger(SignedLanes a, SignedLanes b) { return a > b ? a : b; }
    // The differences of one half of a cell's costs from the goal's where the landmark reaches the goal, biased.
    static SignedLanes Difference(Lanes a, const Goal& goal, int h) {
        const auto above = reinterpret_cast<Lanes>(Bias(a) > goal.Biased[h]);
        return Bias((((a - goal.Costs[h]) & above) | ((goal.Costs[h] - a) & ~above)) & goal.Reached[h]);
    }
    // The COUNT landmark costs of a cell.
    const uint16_t* Row(int cell) const { return Costs.get() + static_cast<size_t>(cell) * COUNT; }

    std::unique_ptr<uint16_t[]> Costs;
    int Measured = 0;
    int Stride = 0;
    // While measuring: the grid (padded by a blocked border), each cell's cost from its nearest landmark so far, the
    // costs from the landmark being measured (kept, so that each landmark does not pay for fresh memory), and the next
    // landmark's cell (padded index; -1 when none).
    std::vector<uint8_t> Free;
    std::vector<uint32_t> Nearest;
    std::vector<uint32_t> Measuring;
    int Source = -1;
};

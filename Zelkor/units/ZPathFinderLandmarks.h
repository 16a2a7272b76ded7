// Distances from a few landmark cells spread over the map to every cell of a static obstacle grid, for the grid
// search's estimate of the rest of a way. The cost between two cells is at least the difference of their costs
// from any landmark (the triangle inequality), and obstacles that come later (units) only make ways longer, so the
// estimate never overestimates while it sees walls, rooms and maze corridors that the straight distance does not.
// Built once per obstacle grid; the costs are those of the search (10 straight, 14 diagonal, no corner cutting).
#pragma once

#include <cstdint>
#include <memory>

class ZBitArray;

class ZPathFinderLandmarks {
public:
    static constexpr int GRID = 512;
    static constexpr int COUNT = 8;
    // Costs are kept in steps of UNIT, rounded down; UNREACHED marks a cell no landmark way reaches.
    static constexpr int UNIT = 16;
    static constexpr uint16_t UNREACHED = 0xFFFF;

    // Measures the landmarks' costs over the first width x height cells of `obstacles` (index x * GRID + z, set =
    // blocked; cells beyond are blocked). False when memory runs out (the estimate then stays the straight one).
    [[nodiscard]] bool Build(const ZBitArray& obstacles, int width, int height);
    void Clear() { Costs.reset(); }
    bool IsBuilt() const { return Costs != nullptr; }

    // The COUNT landmark costs of cell (x, z), index x * GRID + z.
    const uint16_t* Row(int cell) const { return Costs.get() + static_cast<size_t>(cell) * COUNT; }
    // A lower bound of the cost between the cells of the two rows (0 when no landmark reaches both).
    static int Estimate(const uint16_t* a, const uint16_t* b) {
        int best = 0;
        for (int k = 0; k < COUNT; ++k) {
            if (a[k] == UNREACHED || b[k] == UNREACHED)
                continue;
            const int d = a[k] > b[k] ? a[k] - b[k] : b[k] - a[k];
            best = d > best ? d : best;
        }
        // Each stored cost lies up to UNIT - 1 below the true one.
        return best > 0 ? best * UNIT - (UNIT - 1) : 0;
    }

private:
    std::unique_ptr<uint16_t[]> Costs;
};

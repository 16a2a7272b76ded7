// The diagonal runs of a jump grid measured once for every cell, so that a jump search crosses open ground in one
// look-up instead of taking both straight runs at every diagonal step. A diagonal run steps while both cells beside
// the step and the cell it enters are free, and ends at its first cell whose two straight runs (along the run's x and
// z) find a jump point. The goal is not in the table: the search checks it against a run's reach.
#pragma once

#include <cstdint>
#include <memory>

class ZPathJumpGrid;

class ZPathJumpTable {
public:
    static constexpr int SIDE = 512;
    // The eight directions, counter-clockwise from (-1, +1): odd ones straight, even ones diagonal.
    static constexpr int DX[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    static constexpr int DZ[8] = {1, 0, -1, -1, -1, 0, 1, 1};

    // Measures every diagonal run of the grid's width x height cells. False for a size outside 1..SIDE or when
    // memory runs out; the table is then empty.
    [[nodiscard]] bool Build(const ZPathJumpGrid& grid, int width, int height);
    bool IsBuilt() const { return Runs != nullptr; }

    // The diagonal run from (x, z) in the even direction d: n > 0, the run ends at its n-th cell; n <= 0, it meets no
    // such cell and may take -n steps before the next is blocked.
    int Diagonal(int x, int z, int d) const {
        return Runs[(static_cast<size_t>(x) * SIDE + static_cast<size_t>(z)) * 4 + static_cast<size_t>(d >> 1)];
    }

    // Asks the memory for the cell's runs ahead of a look-up that may follow.
    void Prefetch(int x, int z) const {
        __builtin_prefetch(Runs.get() + (static_cast<size_t>(x) * SIDE + static_cast<size_t>(z)) * 4);
    }

private:
    std::unique_ptr<int16_t[]> Runs; // per cell x * SIDE + z, the four diagonal directions
};

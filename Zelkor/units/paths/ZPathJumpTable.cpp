/*
 * Measures every diagonal run of a jump grid in two sweeps. The first fills a temporary table of
 * straight runs per odd direction; the second derives each diagonal run from the straight runs of
 * the cell it enters and from the next diagonal cell's run. Only the diagonal table is kept, and
 * the straight one is freed on return.
 */
#include "Zelkor/units/paths/ZPathJumpTable.h"

#include <new>
#include <utility>

#include "Zelkor/units/paths/ZPathJumpGrid.h"

bool ZPathJumpTable::Build(const ZPathJumpGrid& grid, int width, int height) {
    // Reset first, so any failure below leaves the table empty and IsBuilt false.
    Runs.reset();
    if (width < 1 || width > SIDE || height < 1 || height > SIDE)
        return false;
    const size_t cells = static_cast<size_t>(SIDE) * SIDE;
    // The straight runs' ends, as the diagonal runs need them: whether a straight run from the cell finds a jump point.
    std::unique_ptr<int16_t[]> straight(new (std::nothrow) int16_t[cells * 4]);
    std::unique_ptr<int16_t[]> runs(new (std::nothrow) int16_t[cells * 4]);
    if (!straight || !runs)
        return false;
    auto at = [](int16_t* table, int x, int z, int d) -> int16_t& {
        return table[(static_cast<size_t>(x) * SIDE + static_cast<size_t>(z)) * 4 + static_cast<size_t>(d >> 1)];
    };
    // Each run is measured from the next cell's run in the same direction, so cells are visited against the direction.
    auto eachCell = [&](int d, auto measure) {
        for (int i = 0; i < width; ++i) {
            const int x = DX[d] > 0 ? width - 1 - i : i;
            for (int j = 0; j < height; ++j)
                measure(x, DZ[d] > 0 ? height - 1 - j : j);
        }
    };
    // Extends the next cell's value by one step: 1 becomes 2, 0 becomes -1, -3 becomes -4.
    auto further = [](int next) { return static_cast<int16_t>(next > 0 ? next + 1 : next - 1); };
    for (int d = 1; d < 8; d += 2) {
        const int sx = DX[d];
        const int sz = DZ[d];
        // The side neighbours lie across the run.
        const int px = sz != 0 ? 1 : 0;
        const int pz = sx != 0 ? 1 : 0;
        eachCell(d, [&](int x, int z) {
            const int nx = x + sx;
            const int nz = z + sz;
            // Cells outside width x height read as blocked, so a free next cell is inside the grid
            // and its entry was measured earlier in the sweep.
            if (grid.IsBlocked(nx, nz)) {
                at(straight.get(), x, z, d) = 0;
                return;
            }
            // The next cell is a jump point when a side neighbour of it is free where the same
            // side of this cell is blocked.
            const bool jump = (!grid.IsBlocked(nx + px, nz + pz) && grid.IsBlocked(x + px, z + pz)) ||
                              (!grid.IsBlocked(nx - px, nz - pz) && grid.IsBlocked(x - px, z - pz));
            at(straight.get(), x, z, d) = jump ? int16_t{1} : further(at(straight.get(), nx, nz, d));
        });
    }
    for (int d = 0; d < 8; d += 2) {
        const int sx = DX[d];
        const int sz = DZ[d];
        // Directions 5 and 1 run along +x and -x, and 7 and 3 along +z and -z, matching the
        // diagonal's signs.
        const int alongX = sx > 0 ? 5 : 1;
        const int alongZ = sz > 0 ? 7 : 3;
        eachCell(d, [&](int x, int z) {
            const int nx = x + sx;
            const int nz = z + sz;
            if (grid.IsBlocked(nx, z) || grid.IsBlocked(x, nz) || grid.IsBlocked(nx, nz)) {
                at(runs.get(), x, z, d) = 0;
                return;
            }
            at(runs.get(), x, z, d) = at(straight.get(), nx, nz, alongX) > 0 || at(straight.get(), nx, nz, alongZ) > 0
                                          ? int16_t{1}
                                          : further(at(runs.get(), nx, nz, d));
        });
    }
    Runs = std::move(runs);
    return true;
}

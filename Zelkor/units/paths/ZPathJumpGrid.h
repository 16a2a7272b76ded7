// The obstacle cells of a grid of at most 512 x 512 cells in two bit layouts, one row of z cells per x and one row
// of x cells per z, with blocked cells around them, for jump searches that scan a straight run 32 cells at a time.
// A corridor view shows the free cells of chosen blocks of 32 x 32 cells, or of chosen regions of them, and no other.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Zelkor/units/paths/ZPoint.h"

class ZBitArray;
class ZRoadMap;

class ZPathJumpGrid {
public:
    static constexpr int SIDE = 512;
    static constexpr int BLOCK = 32;
    // A run that meets a blocked cell before a jump point.
    static constexpr int NONE = -1;

    // Reads the obstacles (index x * height + z, set = blocked; cells beyond width x height are blocked) and closes
    // the corridor view. False for a size outside 1..SIDE.
    bool Build(const ZBitArray& bits, int width, int height);
    bool IsBuilt() const { return !FullZ.empty(); }
    // Keeps the cells of every region of the graph (built from the same obstacles), so that regions open one by one.
    void ReadRegions(const ZRoadMap& roadMap);
    // Closes every block of the corridor view.
    void CloseAll();
    // Opens a whole block of the region graph, or only the cells of one of its regions.
    void OpenBlock(int block);
    void OpenRegion(int block, int region);
    // Regions of the block with at least LARGE_REGION cells (several: a maze or rooms, one: open ground with pockets).
    int GetLargeRegions(int block) const { return LargeRegions[static_cast<size_t>(block)]; }
    static constexpr int LARGE_REGION = 32;

    // Whether the cell is blocked; the cells one step outside the grid are.
    bool IsBlocked(int x, int z) const {
        const int at = z + 32;
        return (RowZ(x)[(at >> 5) * ROWS] >> (at & 31)) & 1u;
    }
    // Whether the corridor view shows the cell (free, in an opened block or region).
    bool InView(int x, int z) const {
        const int at = z + 32;
        return !((ViewZ[static_cast<size_t>(at >> 5) * ROWS + static_cast<size_t>(x + 1)] >> (at & 31)) & 1u);
    }
    // The first jump point of a straight run from (x, z) (the cell itself not included) along z (dir +1 or -1) or
    // along x: the goal, or a free cell whose side neighbour is free where the side neighbour of the cell before it
    // is blocked. Returns its coordinate along the run, or NONE when a blocked cell comes first.
    int RunAlongZ(int x, int z, int dir, ZPoint goal) const {
        return Run(RowZ(x), Stops(dir > 0 ? StopZ[0] : StopZ[1], x), z, dir, goal.x == x ? goal.z : NO_GOAL);
    }
    int RunAlongX(int x, int z, int dir, ZPoint goal) const {
        return Run(RowX(z), Stops(dir > 0 ? StopX[0] : StopX[1], z), x, dir, goal.z == z ? goal.x : NO_GOAL);
    }

private:
    // A blocked word before a row's cells, two after.
    static constexpr int ROW_WORDS = SIDE / 32 + 3;
    // A blocked row before and after the grid's rows. The words are stored by word of the row, then by row: word w of
    // row r at w * ROWS + r + 1, so that neighbouring rows' words, and a block's words, lie side by side.
    static constexpr int ROWS = SIDE + 2;

    const uint32_t* RowZ(int x) const { return FullZ.data() + x + 1; }
    const uint32_t* RowX(int z) const { return FullX.data() + z + 1; }
    // A goal coordinate that no run reaches.
    static constexpr int NO_GOAL = -128;

    // 32 cells of a row from the cell `at` on (bit k: the cell at + k); `at` from -32 to SIDE.
    static uint32_t Window(const uint32_t* row, int at) {
        const int bit = at + 32;
        const int word = bit >> 5;
        const uint64_t pair = static_cast<uint64_t>(row[(word + 1) * ROWS]) << 32 | row[word * ROWS];
        return static_cast<uint32_t>(pair >> (bit & 31));
    }
    // Scans the row from `from` in the direction `dir`, 32 cells a time, for its first stop (`stops`: the row's blocked
    // cells and its jump points in that direction). The blocked cells around the grid end every run.
    static int Run(const uint32_t* row, const uint32_t* stops, int from, int dir, int goalAt) {
        if (dir > 0) {
            for (int at = from + 1;; at += 32) {
                uint32_t stop = Window(stops, at);
                if (goalAt >= at && goalAt < at + 32)
                    stop |= 1u << (goalAt - at);
                if (stop) {
                    const int k = std::countr_zero(stop);
                    return (Window(row, at) >> k) & 1u ? NONE : at + k;
                }
            }
        }
        for (int last = from - 1;; last -= 32) {
            const int at = last - 31;
            uint32_t stop = Window(stops, at);
            if (goalAt >= at && goalAt <= last)
                stop |= 1u << (goalAt - at);
            if (stop) {
                const int k = 31 - std::countl_zero(stop);
                return (Window(row, at) >> k) & 1u ? NONE : at + k;
            }
        }
    }
    // Marks in `stops`, laid out as `rows`, each row's blocked cells and the cells where a run through it in the
    // direction `dir` meets a jump point (a side neighbour free where the one before it is blocked).
    static void MarkStops(const std::vector<uint32_t>& rows, int dir, std::vector<uint32_t>& stops);
    static const uint32_t* Stops(const std::vector<uint32_t>& stops, int row) { return stops.data() + row + 1; }
    // The index of a block's first word in the z layout; its other 31 follow.
    size_t FirstWordZ(int block) const {
        return static_cast<size_t>(block % PerSide + 1) * ROWS + static_cast<size_t>(block / PerSide * BLOCK + 1);
    }
    // Marks the block as touched by the view (closed again by the next CloseAll).
    void Touch(int block);
    // Per block: how much of it the view shows.
    enum : uint8_t { SHUT = 0, SOME_REGIONS = 1, WHOLE = 2 };

    std::vector<uint32_t> FullZ, FullX; // every cell as the obstacles give it
    // The stops of runs along each layout's rows: [0] toward higher coordinates, [1] toward lower ones.
    std::vector<uint32_t> StopZ[2], StopX[2];
    std::vector<uint32_t> ViewZ;   // the corridor view, in the z layout
    int PerSide = 0;               // blocks a side of the region graph
    std::vector<int> Opened;       // blocks touched by the view
    std::vector<uint8_t> IsOpened; // per block: SHUT, SOME_REGIONS or WHOLE
    // Per region of each block, its free cells in the z layout (BLOCK words), from RegionStart[block] on.
    std::vector<uint32_t> RegionCells;
    std::vector<int32_t> RegionStart;
    std::vector<uint8_t> LargeRegions; // per block
};

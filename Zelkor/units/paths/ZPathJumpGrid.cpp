/*
 * Builds a jump grid from an obstacle bit array and keeps a corridor view over it. Build clears
 * each free cell's bit in both layouts, whose words all start blocked, then derives the stop masks
 * that runs scan. ReadRegions, called after Build with a region graph of the same obstacles, keeps
 * each region's cells as 32 row masks and counts each block's large regions. CloseAll, OpenBlock
 * and OpenRegion change only ViewZ, and the Opened list lets CloseAll restore just the blocks they
 * touched.
 */
#include "Zelkor/units/paths/ZPathJumpGrid.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZRoadMap.h"

bool ZPathJumpGrid::Build(const ZBitArray& bits, int width, int height) {
    if (width < 1 || width > SIDE || height < 1 || height > SIDE)
        return false;
    const size_t words = static_cast<size_t>(ROWS) * ROW_WORDS;
    FullZ.assign(words, ~0u);
    FullX.assign(words, ~0u);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < height; ++z) {
            if (bits.IsEnabled(x * height + z))
                continue;
            // Cell z of row x sits at bit z + 32, after the blocked word 0: x = 3, z = 40 gives
            // atZ = 72, word 2, bit 8, stored at 2 * ROWS + 4.
            const int atZ = z + 32;
            const int atX = x + 32;
            FullZ[static_cast<size_t>(atZ >> 5) * ROWS + static_cast<size_t>(x + 1)] &= ~(1u << (atZ & 31));
            FullX[static_cast<size_t>(atX >> 5) * ROWS + static_cast<size_t>(z + 1)] &= ~(1u << (atX & 31));
        }
    for (int i = 0; i < 2; ++i) {
        MarkStops(FullZ, i == 0 ? 1 : -1, StopZ[i]);
        MarkStops(FullX, i == 0 ? 1 : -1, StopX[i]);
    }
    ViewZ.assign(words, ~0u);
    Opened.clear();
    // Every block reads SHUT again, matching the emptied Opened list; the size stays as
    // ReadRegions last set it.
    IsOpened.assign(IsOpened.size(), 0);
    return true;
}

void ZPathJumpGrid::MarkStops(const std::vector<uint32_t>& rows, int dir, std::vector<uint32_t>& stops) {
    // The border's words stop every run; the grid's rows' words from the second to the last but one hold their
    // cells from (w - 1) * 32 on.
    stops.assign(rows.size(), ~0u);
    for (int r = 0; r < SIDE; ++r) {
        const uint32_t* row = rows.data() + r + 1;
        const uint32_t* before = row - 1;
        const uint32_t* after = row + 1;
        for (int w = 1; w < ROW_WORDS - 1; ++w) {
            const int at = (w - 1) * 32;
            uint32_t stop = Window(row, at);
            for (const uint32_t* side : {before, after})
                stop |= Window(side, at - dir) & ~Window(side, at);
            stops[static_cast<size_t>(w) * ROWS + static_cast<size_t>(r) + 1] = stop;
        }
    }
}

void ZPathJumpGrid::ReadRegions(const ZRoadMap& roadMap) {
    PerSide = roadMap.GetBlocksPerSide();
    const int blocks = PerSide * PerSide;
    IsOpened.assign(static_cast<size_t>(blocks), 0);
    Opened.clear();
    // RegionStart is a prefix sum of region counts: block b owns regions RegionStart[b] to
    // RegionStart[b + 1] - 1, each with BLOCK words in RegionCells.
    RegionStart.assign(static_cast<size_t>(blocks) + 1, 0);
    for (int b = 0; b < blocks; ++b)
        RegionStart[static_cast<size_t>(b) + 1] =
            RegionStart[static_cast<size_t>(b)] + static_cast<int32_t>(roadMap.GetBlock(b).Regions.size());
    RegionCells.assign(static_cast<size_t>(RegionStart.back()) * BLOCK, 0);
    for (int b = 0; b < blocks; ++b) {
        const int x0 = b / PerSide * BLOCK;
        const int z0 = b % PerSide * BLOCK;
        for (int i = 0; i < BLOCK; ++i)
            for (int j = 0; j < BLOCK; ++j) {
                const uint16_t region = roadMap.GetRegionValue(x0 + i, z0 + j);
                if (region >= ZRoadMap::UNASSIGNED)
                    continue;
                // The region value serves as an index among the block's regions; word i is row x0
                // + i and bit j is cell z0 + j, the same bits as the block's words in ViewZ.
                RegionCells[static_cast<size_t>(RegionStart[static_cast<size_t>(b)] + region) * BLOCK +
                            static_cast<size_t>(i)] |= 1u << j;
            }
    }
    LargeRegions.assign(static_cast<size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b)
        for (int32_t r = RegionStart[static_cast<size_t>(b)]; r < RegionStart[static_cast<size_t>(b) + 1]; ++r) {
            int size = 0;
            for (int i = 0; i < BLOCK; ++i)
                size += std::popcount(RegionCells[static_cast<size_t>(r) * BLOCK + static_cast<size_t>(i)]);
            if (size >= LARGE_REGION && LargeRegions[static_cast<size_t>(b)] < 255)
                ++LargeRegions[static_cast<size_t>(b)];
        }
}

void ZPathJumpGrid::CloseAll() {
    // Only touched blocks are refilled, so closing costs 32 words per opened block, not the whole
    // view.
    for (int block : Opened) {
        uint32_t* z = ViewZ.data() + FirstWordZ(block);
        std::fill(z, z + BLOCK, ~0u);
        IsOpened[static_cast<size_t>(block)] = SHUT;
    }
    Opened.clear();
}

void ZPathJumpGrid::Touch(int block) {
    if (IsOpened[static_cast<size_t>(block)] == SHUT) {
        IsOpened[static_cast<size_t>(block)] = SOME_REGIONS;
        Opened.push_back(block);
    }
}

void ZPathJumpGrid::OpenBlock(int block) {
    // Before ReadRegions PerSide is 0 and every block is rejected; a WHOLE block already shows all
    // its free cells.
    if (block < 0 || block >= PerSide * PerSide || IsOpened[static_cast<size_t>(block)] == WHOLE)
        return;
    Touch(block);
    IsOpened[static_cast<size_t>(block)] = WHOLE;
    const size_t z = FirstWordZ(block);
    std::copy(FullZ.begin() + static_cast<std::ptrdiff_t>(z), FullZ.begin() + static_cast<std::ptrdiff_t>(z + BLOCK),
              ViewZ.begin() + static_cast<std::ptrdiff_t>(z));
}

void ZPathJumpGrid::OpenRegion(int block, int region) {
    if (block < 0 || block >= PerSide * PerSide || region < 0 ||
        RegionStart[static_cast<size_t>(block)] + region >= RegionStart[static_cast<size_t>(block) + 1] ||
        IsOpened[static_cast<size_t>(block)] == WHOLE)
        return;
    Touch(block);
    const uint32_t* cells =
        RegionCells.data() + static_cast<size_t>(RegionStart[static_cast<size_t>(block)] + region) * BLOCK;
    uint32_t* z = ViewZ.data() + FirstWordZ(block);
    // Region cells are free, so clearing their bits shows them while regions of the block opened
    // earlier stay shown.
    for (int i = 0; i < BLOCK; ++i)
        z[i] &= ~cells[i];
}

#include "Zelkor/units/paths/ZPathJumpGrid.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "Zelkor/core/maths/ZBitArray.h"
#include "Zelkor/units/paths/ZRoadMap.h"

uint32_t ZPathJumpGrid::Window(const uint32_t* row, int at) {
    const int bit = at + 32;
    const int word = bit >> 5;
    const uint64_t pair = static_cast<uint64_t>(row[(word + 1) * ROWS]) << 32 | row[word * ROWS];
    return static_cast<uint32_t>(pair >> (bit & 31));
}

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
            const int atZ = z + 32;
            const int atX = x + 32;
            FullZ[static_cast<size_t>(atZ >> 5) * ROWS + static_cast<size_t>(x + 1)] &= ~(1u << (atZ & 31));
            FullX[static_cast<size_t>(atX >> 5) * ROWS + static_cast<size_t>(z + 1)] &= ~(1u << (atX & 31));
        }
    ViewZ.assign(words, ~0u);
    ViewX.assign(words, ~0u);
    Opened.clear();
    IsOpened.assign(IsOpened.size(), 0);
    return true;
}

size_t ZPathJumpGrid::FirstWordZ(int block) const {
    return static_cast<size_t>(block % PerSide + 1) * ROWS + static_cast<size_t>(block / PerSide * BLOCK + 1);
}

size_t ZPathJumpGrid::FirstWordX(int block) const {
    return static_cast<size_t>(block / PerSide + 1) * ROWS + static_cast<size_t>(block % PerSide * BLOCK + 1);
}

void ZPathJumpGrid::ReadRegions(const ZRoadMap& roadMap) {
    PerSide = roadMap.GetBlocksPerSide();
    const int blocks = PerSide * PerSide;
    IsOpened.assign(static_cast<size_t>(blocks), 0);
    Opened.clear();
    RegionStart.assign(static_cast<size_t>(blocks) + 1, 0);
    for (int b = 0; b < blocks; ++b)
        RegionStart[static_cast<size_t>(b) + 1] =
            RegionStart[static_cast<size_t>(b)] + static_cast<int32_t>(roadMap.GetBlock(b).Regions.size());
    RegionCells.assign(static_cast<size_t>(RegionStart.back()) * 2 * BLOCK, 0);
    for (int b = 0; b < blocks; ++b) {
        const int x0 = b / PerSide * BLOCK;
        const int z0 = b % PerSide * BLOCK;
        for (int i = 0; i < BLOCK; ++i)
            for (int j = 0; j < BLOCK; ++j) {
                const uint16_t region = roadMap.GetRegionValue(x0 + i, z0 + j);
                if (region >= ZRoadMap::UNASSIGNED)
                    continue;
                uint32_t* cells =
                    RegionCells.data() + static_cast<size_t>(RegionStart[static_cast<size_t>(b)] + region) * 2 * BLOCK;
                cells[i] |= 1u << j;
                cells[BLOCK + j] |= 1u << i;
            }
    }
    LargeRegions.assign(static_cast<size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b)
        for (int32_t r = RegionStart[static_cast<size_t>(b)]; r < RegionStart[static_cast<size_t>(b) + 1]; ++r) {
            int size = 0;
            for (int i = 0; i < BLOCK; ++i)
                size += std::popcount(RegionCells[static_cast<size_t>(r) * 2 * BLOCK + static_cast<size_t>(i)]);
            if (size >= LARGE_REGION && LargeRegions[static_cast<size_t>(b)] < 255)
                ++LargeRegions[static_cast<size_t>(b)];
        }
}

void ZPathJumpGrid::CloseAll() {
    for (int block : Opened) {
        uint32_t* z = ViewZ.data() + FirstWordZ(block);
        uint32_t* x = ViewX.data() + FirstWordX(block);
        std::fill(z, z + BLOCK, ~0u);
        std::fill(x, x + BLOCK, ~0u);
        IsOpened[static_cast<size_t>(block)] = 0;
    }
    Opened.clear();
}

void ZPathJumpGrid::Touch(int block) {
    if (!IsOpened[static_cast<size_t>(block)]) {
        IsOpened[static_cast<size_t>(block)] = 1;
        Opened.push_back(block);
    }
}

void ZPathJumpGrid::OpenBlock(int block) {
    if (block < 0 || block >= PerSide * PerSide)
        return;
    Touch(block);
    const size_t z = FirstWordZ(block);
    const size_t x = FirstWordX(block);
    std::copy(FullZ.begin() + static_cast<std::ptrdiff_t>(z), FullZ.begin() + static_cast<std::ptrdiff_t>(z + BLOCK),
              ViewZ.begin() + static_cast<std::ptrdiff_t>(z));
    std::copy(FullX.begin() + static_cast<std::ptrdiff_t>(x), FullX.begin() + static_cast<std::ptrdiff_t>(x + BLOCK),
              ViewX.begin() + static_cast<std::ptrdiff_t>(x));
}

void ZPathJumpGrid::OpenRegion(int block, int region) {
    if (block < 0 || block >= PerSide * PerSide || region < 0 ||
        RegionStart[static_cast<size_t>(block)] + region >= RegionStart[static_cast<size_t>(block) + 1])
        return;
    Touch(block);
    const uint32_t* cells =
        RegionCells.data() + static_cast<size_t>(RegionStart[static_cast<size_t>(block)] + region) * 2 * BLOCK;
    uint32_t* z = ViewZ.data() + FirstWordZ(block);
    uint32_t* x = ViewX.data() + FirstWordX(block);
    for (int i = 0; i < BLOCK; ++i) {
        z[i] &= ~cells[i];
        x[i] &= ~cells[BLOCK + i];
    }
}

// Scans the row from `from` in the direction `dir`, 32 cells a time; `before` and `after` are the rows on either
// side. The blocked cells around the grid end every run.
int ZPathJumpGrid::Run(const uint32_t* row, const uint32_t* before, const uint32_t* after, int from, int dir,
                       int goalAt) {
    if (dir > 0) {
        for (int at = from + 1;; at += 32) {
            const uint32_t blocked = Window(row, at);
            uint32_t stop =
                blocked | (Window(before, at - 1) & ~Window(before, at)) | (Window(after, at - 1) & ~Window(after, at));
            if (goalAt >= at && goalAt < at + 32)
                stop |= 1u << (goalAt - at);
            if (stop) {
                const int k = std::countr_zero(stop);
                return (blocked >> k) & 1u ? NONE : at + k;
            }
        }
    }
    for (int last = from - 1;; last -= 32) {
        const int at = last - 31;
        const uint32_t blocked = Window(row, at);
        uint32_t stop =
            blocked | (Window(before, at + 1) & ~Window(before, at)) | (Window(after, at + 1) & ~Window(after, at));
        if (goalAt >= at && goalAt <= last)
            stop |= 1u << (goalAt - at);
        if (stop) {
            const int k = 31 - std::countl_zero(stop);
            return (blocked >> k) & 1u ? NONE : at + k;
        }
    }
}

int ZPathJumpGrid::RunAlongZ(int x, int z, int dir, ZPoint goal) const {
    return Run(RowZ(x), RowZ(x - 1), RowZ(x + 1), z, dir, goal.x == x ? goal.z : NONE - 64);
}

int ZPathJumpGrid::RunAlongX(int x, int z, int dir, ZPoint goal) const {
    return Run(RowX(z), RowX(z - 1), RowX(z + 1), x, dir, goal.z == z ? goal.x : NONE - 64);
}

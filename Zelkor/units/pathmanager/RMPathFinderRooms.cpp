/*
 * Measures, per layer, which cells a search may not enter: a block's bits are filled on first
 * touch by widening the blockers around it by the room, and Forget marks the measured blocks
 * blocked again. A block's Measured flag is 1 exactly while it is listed in MeasuredBlocks and its
 * bits hold measured values.
 */
#include "Zelkor/units/pathmanager/RMPathFinderRooms.h"

#include <algorithm>
#include <new>

#include "Zelkor/units/pathmanager/ZPathGridView.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

constexpr int ROOM_BLOCK = ZRoadMap::BLOCK_CELLS;

} // namespace

RMPathFinderRooms::Layer::Layer(ZPathGridView& view, const ZBitArray& statics, int room, int strength, int width,
                                int height, int stride)
    : View(&view), Statics(&statics), Room(room), Strength(strength), Width(width), Height(height), Stride(stride),
      BlocksPerSide(stride / ROOM_BLOCK), Bits(stride * stride),
      Measured(static_cast<size_t>(BlocksPerSide * BlocksPerSide), 0) {
    // Enabled means blocked: every cell reads blocked until its block is measured.
    Bits.EnableAll();
}

int RMPathFinderRooms::Layer::BlockX(int block) const {
    // Blocks are numbered x-major, block = bx * BlocksPerSide + bz, as Blocked computes it; with
    // four blocks per side, block 6 is bx 1, bz 2.
    return block / BlocksPerSide * ROOM_BLOCK;
}

int RMPathFinderRooms::Layer::BlockZ(int block) const {
    return block % BlocksPerSide * ROOM_BLOCK;
}

bool RMPathFinderRooms::Layer::Blocked(int x, int z) {
    // Tested before Ensure so that a cell off the square never indexes Measured.
    if (x < 0 || z < 0 || x >= Stride || z >= Stride)
        return true;
    Ensure((x / ROOM_BLOCK) * BlocksPerSide + z / ROOM_BLOCK);
    return Bits.IsEnabled(x * Stride + z) != 0;
}

void RMPathFinderRooms::Layer::MeasureRect(uint32_t moverId, int x0, int z0, int x1, int z1,
                                           std::vector<uint8_t>& out) {
    View->SetMover(moverId);
    const int width = std::min(View->GetWidth(), Width);
    const int height = std::min(View->GetHeight(), Height);
    const int r = Room;
    const int sideX = x1 - x0 + 2 * r;
    const int sideZ = z1 - z0 + 2 * r;
    const int cellsZ = z1 - z0;
    // The blockers around the rectangle, then widened by the room along z and along x.
    Scratch.assign(static_cast<size_t>(sideX * sideZ + sideX * cellsZ), 0);
    uint8_t* blocker = Scratch.data();
    uint8_t* alongZ = blocker + sideX * sideZ;
    for (int i = 0; i < sideX; ++i)
        for (int j = 0; j < sideZ; ++j) {
            const int x = x0 - r + i;
            const int z = z0 - r + j;
            // Cells off the view count as blockers, so the map's edge widens like an obstacle.
            const bool outside = x < 0 || z < 0 || x >= width || z >= height;
            blocker[i * sideZ + j] = outside || View->IsBlocked(x, z, Strength) ? 1 : 0;
        }
    for (int i = 0; i < sideX; ++i)
        for (int j = 0; j < cellsZ; ++j) {
            uint8_t any = 0;
            for (int k = 0; k <= 2 * r; ++k)
                any |= blocker[i * sideZ + j + k];
            alongZ[i * cellsZ + j] = any;
        }
    out.assign(static_cast<size_t>((x1 - x0) * cellsZ), 0);
    // ORing 2r + 1 rows of the along-z pass blocks a cell that has a blocker within r in both x
    // and z: with r = 2, a blocker at (x0 + 5, z0 + 5) blocks x0 + 3 to x0 + 7 by z0 + 3 to z0 +
    // 7. This costs 2(2r + 1) reads per cell rather than (2r + 1)².
    for (int i = 0; i < x1 - x0; ++i)
        for (int j = 0; j < cellsZ; ++j) {
            uint8_t any = 0;
            for (int k = 0; k <= 2 * r; ++k)
                any |= alongZ[(i + k) * cellsZ + j];
            const int x = x0 + i;
            const int z = z0 + j;
            const bool inside = x >= 0 && z >= 0 && x < Stride && z < Stride;
            out[static_cast<size_t>(i * cellsZ + j)] = any || !inside || Statics->IsEnabled(x * Stride + z) ? 1 : 0;
        }
}

void RMPathFinderRooms::Layer::MeasureBlock(int block) {
    const int x0 = BlockX(block);
    const int z0 = BlockZ(block);
    // Mover id 0 exempts no unit's own cells, so every job can share the layer.
    MeasureRect(0, x0, z0, x0 + ROOM_BLOCK, z0 + ROOM_BLOCK, Cells);
    for (int i = 0; i < ROOM_BLOCK; ++i)
        for (int j = 0; j < ROOM_BLOCK; ++j)
            Bits.Set((x0 + i) * Stride + z0 + j, Cells[static_cast<size_t>(i * ROOM_BLOCK + j)]);
    Measured[static_cast<size_t>(block)] = 1;
    MeasuredBlocks.push_back(block);
}

void RMPathFinderRooms::Layer::Forget() {
    // Visits only the blocks measured since the last Forget.
    for (int block : MeasuredBlocks) {
        for (int x = BlockX(block); x < BlockX(block) + ROOM_BLOCK; ++x)
            for (int z = BlockZ(block); z < BlockZ(block) + ROOM_BLOCK; ++z)
                Bits.Enable(x * Stride + z);
        Measured[static_cast<size_t>(block)] = 0;
    }
    MeasuredBlocks.clear();
}

RMPathFinderRooms::Layer* RMPathFinderRooms::Get(ZPathGridView& view, const ZBitArray& statics, int room, int strength,
                                                 int width, int height, int stride) {
    // A layer matches on the addresses of view and statics, on room and on strength; width, height
    // and stride are not compared.
    for (auto& layer : Layers)
        if (layer->Matches(view, statics, room, strength))
            return layer.get();
    std::unique_ptr<Layer> layer(new (std::nothrow) Layer(view, statics, room, strength, width, height, stride));
    if (!layer || layer->GetBits().GetBitCount() != stride * stride)
        return nullptr;
    Layers.push_back(std::move(layer));
    return Layers.back().get();
}

void RMPathFinderRooms::Forget() {
    for (auto& layer : Layers)
        layer->Forget();
}

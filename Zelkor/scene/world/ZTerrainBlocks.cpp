// The terrain's geometry on the render device: six shared index buffers whose quad orders let a block draw any
// visible combination of its quarters with one range, and one vertex buffer per block rebuilt when dirty. The
// rebuild also marks slopes as fixed obstacles and sets entities standing on the block onto the ground.
#include "Zelkor/scene/world/ZTerrain.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// Side is the 129 vertices along a block's row or column. Half and Last split its 128 cells into
// the ranges 0 to 63 and 64 to 127.
constexpr uint16_t Side = uint16_t(ZTerrain::BlockSide);
constexpr int32_t Half = int32_t(ZTerrain::BlockCells) / 2;
constexpr int32_t Last = int32_t(ZTerrain::BlockCells) - 1;
// The texture repeats every 16 cells.
constexpr float TextureStep = 0.0625f;
// Ground whose normal leans further than this from straight up blocks movement.
constexpr float SteepNormalY = 0.9f;

// Appends the two triangles of the quad at column i, row j of a block.
void AddQuad(uint16_t*& out, int32_t i, int32_t j) {
    // Vertices are stored column by column at i * 129 + j, with i along x and j along z. The
    // highest index, 128 * 129 + 128 = 16640, fits in 16 bits. At i = 0, j = 0 the quad is 0, 129,
    // 1 and 1, 129, 130.
    const uint16_t v = uint16_t(i * Side + j);
    const uint16_t quad[6] = {
        v, uint16_t(v + Side), uint16_t(v + 1), uint16_t(v + 1), uint16_t(v + Side), uint16_t(v + Side + 1)};
    out = std::copy(quad, quad + 6, out);
}

// Quads over (outer, inner) ranges; `swap` makes the outer loop walk j.
void AddQuads(uint16_t*& out, int32_t outerFrom, int32_t outerTo, int32_t innerFrom, int32_t innerTo, bool swap) {
    // Both ranges are inclusive and may run downward, so (127, 64) walks 127, 126 and so on down
    // to 64.
    const int32_t outerStep = outerFrom <= outerTo ? 1 : -1;
    const int32_t innerStep = innerFrom <= innerTo ? 1 : -1;
    for (int32_t a = outerFrom;; a += outerStep) {
        for (int32_t b = innerFrom;; b += innerStep) {
            AddQuad(out, swap ? b : a, swap ? a : b);
            if (b == innerTo)
                break;
        }
        if (a == outerTo)
            break;
    }
}

// Each buffer holds all 16384 quads of a block (98304 indices) in its own order. Buffer 0 keeps
// the x halves contiguous and buffer 1 the z halves. Buffers 2 to 5 keep each quarter's 24576
// indices together, in these orders given as (x, z): 2 is low-low, high-low, low-high, high-high;
// 3 is low-low, low-high, high-low, high-high; 4 is high-high, low-high, low-low, high-low; 5 is
// high-high, high-low, low-low, low-high.
void FillIndexBuffer(uint32_t buffer, uint16_t* out) {
    switch (buffer) {
    case 0:
        AddQuads(out, 0, Last, 0, Last, false);
        break;
    case 1:
        AddQuads(out, 0, Last, 0, Last, true);
        break;
    case 2:
        AddQuads(out, 0, Last, 0, Half - 1, false);
        AddQuads(out, 0, Last, Half, Last, false);
        break;
    case 3:
        AddQuads(out, 0, Last, 0, Half - 1, true);
        AddQuads(out, 0, Last, Half, Last, true);
        break;
    case 4:
        AddQuads(out, Last, 0, Last, Half, false);
        AddQuads(out, 0, Last, Half - 1, 0, false);
        break;
    default:
        AddQuads(out, Last, 0, Last, Half, true);
        AddQuads(out, 0, Last, Half - 1, 0, true);
        break;
    }
}

} // namespace

void ZTerrain::CreateIndexBuffers() {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    if (!device)
        return;
    for (uint32_t b = 0; b < IndexBufferCount; ++b) {
        // A buffer the device refuses stays null and the other buffers are still tried. Without a
        // render device no buffer is made.
        if (device->CreateIndexBuffer(IndexCount, ZIDX_16, false, &IndexBuffers[b]) != 0 || !IndexBuffers[b]) {
            IndexBuffers[b] = nullptr;
            continue;
        }
        if (auto* indices = static_cast<uint16_t*>(device->LockIndexBuffer(IndexBuffers[b], false))) {
            FillIndexBuffer(b, indices);
            device->UnlockIndexBuffer(IndexBuffers[b]);
        }
    }
}

void ZTerrain::ReleaseIndexBuffers() {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    for (void*& buffer : IndexBuffers) {
        if (buffer && device)
            device->ReleaseIndexBuffer(buffer);
        // The pointers are cleared even without a device, so a later CreateIndexBuffers starts
        // from nothing.
        buffer = nullptr;
    }
}

int32_t ZTerrain::InvalidateTerrain() {
    // Valid depths start at 128, so a smaller depth means an empty terrain with no blocks to mark.
    if (Depth < BlockCells)
        return 0;
    for (ZTerrainBlock& block : Blocks)
        block.Dirty = true;
    return 0;
}

void ZTerrain::MarkBlocksDirty(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    // The block index is bx * 4 + bz, x first, the same layout UploadBlock decodes. For example,
    // samples 120 to 130 on x touch blocks 0 and 1.
    for (int32_t bx = x0 / int32_t(BlockCells); bx <= x1 / int32_t(BlockCells); ++bx)
        for (int32_t bz = z0 / int32_t(BlockCells); bz <= z1 / int32_t(BlockCells); ++bz) {
            const size_t index = size_t(bx) * BlocksPerSide + size_t(bz);
            if (index < Blocks.size())
                Blocks[index].Dirty = true;
        }
}

int32_t ZTerrain::UploadGeometry(bool regenerate) {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    bool rebuilt = false;
    for (uint32_t b = 0; b < Blocks.size(); ++b) {
        if (!Blocks[b].Dirty)
            continue;
        UploadBlock(Blocks[b], b, regenerate, device);
        rebuilt = true;
    }
    // Height information and the quadtree are rebuilt after any block changes, or when none exist
    // yet, so culling and ray tests follow the new heights.
    if (rebuilt || TileInfo.empty()) {
        FillTilesHeight(ZTERRAIN_INFO_CELLS);
        CreateQuadtree();
    }
    return 0;
}

void ZTerrain::UploadBlock(ZTerrainBlock& block, uint32_t index, bool regenerate, ZRenderDevice* device) {
    block.Dirty = false;
    block.Highest = 0.0f;
    const int32_t x0 = int32_t(index / BlocksPerSide * BlockCells);
    // For example, index 6 gives x0 = 128 and z0 = 256.
    const int32_t z0 = int32_t(index % BlocksPerSide * BlockCells);
    // Blocks beyond a terrain narrower than the sample space hold nothing.
    if (x0 >= int32_t(Width) || z0 >= int32_t(Depth))
        return;
    ZTerrainVertex* vertices = nullptr;
    if (device) {
        if (!block.VertexBuffer &&
            device->CreateVertexBuffer(VertexFormat, BlockVertexCount, false, &block.VertexBuffer) != 0)
            block.VertexBuffer = nullptr;
        if (block.VertexBuffer)
            vertices = static_cast<ZTerrainVertex*>(device->LockVertexBuffer(block.VertexBuffer, false));
    }
    const ZEntity* lastEntity = nullptr;
    for (int32_t i = 0; i < int32_t(BlockSide); ++i)
        for (int32_t j = 0; j < int32_t(BlockSide); ++j) {
            // A block reads 129 samples a side and shares its last row with the next block. At the
            // terrain's far edge the sample is clamped, so x0 = 384 with i = 128 reads x = 511.
            const int32_t x = std::min(x0 + i, int32_t(Width) - 1);
            const int32_t z = std::min(z0 + j, int32_t(Depth) - 1);
            // Neighbours wrap to 0 past the last sample, and the normal comes from forward
            // differences. A rise of 0.5 toward +x gives (-0.5, 1, 0), whose normalized y is
            // 0.894; that is below 0.9, so the tile is steep.
            const int32_t x1 = x + 1 == int32_t(Width) ? 0 : x + 1;
            const int32_t z1 = z + 1 == int32_t(Depth) ? 0 : z + 1;
            const float h = At(x, z);
            ZVector3 normal(h - At(x1, z), 1.0f, h - At(x, z1));
            normal.Normalize();
            block.Highest = std::max(block.Highest, h);
            if (vertices)
                vertices[i * int32_t(BlockSide) + j] = {float(x),
                                                        h - 0.1f,
                                                        float(z),
                                                        normal.x,
                                                        normal.y,
                                                        normal.z,
                                                        float(i) * TextureStep,
                                                        float(j) * TextureStep};
            ZDynamicMapTile& tile = GroundMap->TileAt(x, z);
            const uint32_t word = tile.Load();
            // A marked obstacle keeps its fixed flag unless regenerate is set. Every other tile
            // has the flag set or cleared by its slope alone.
            const bool steep = ((word & ZTILE_MARKED_OBSTACLE) && !regenerate) || normal.y <= SteepNormalY;
            tile.Store(steep ? word | ZTILE_FIXED_OBSTACLE : word & ~ZTILE_FIXED_OBSTACLE);
            ZEntity* entity = GroundMap->GetOccupant(tile);
            // Consecutive tiles under the same occupant are handled once. The entity is moved to
            // the sample height at its truncated position, except for water entities.
            if (entity && entity != lastEntity) {
                lastEntity = entity;
                const ZVector3 p = entity->GetPosition();
                const float ground = GetHeight(int32_t(p.x), int32_t(p.z));
                if (ground != p.y && entity->GetEntityID() != ENTID_WATER)
                    entity->SetPosition(ZVector3(p.x, ground, p.z));
            }
        }
    if (vertices)
        device->UnlockVertexBuffer(block.VertexBuffer);
}

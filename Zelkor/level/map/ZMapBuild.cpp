// The map's geometry build: index lists per texture slot and patch, the patches' vertex buffers, the index buffers,
// the movement grids' obstacles, the blend cells and their buffers.
#include "Zelkor/level/map/ZMap.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Zelkor/scene/world/ZDynamicMap.h"

#include <algorithm>
#include <cstring>

namespace {

// The six corners of a tile's two triangles as (x, z) offsets: in the index lists, and in the blend cells.
constexpr int32_t IndexCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
// Same corners as IndexCorners, but the second triangle is listed as (1,0), (1,1), (0,1); the
// atlas pairs in BlendCellsOfTile match these by index.
constexpr int32_t BlendCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
// The eight neighbours in the order their bits stand in a blend code.
constexpr int32_t Neighbours[8][2] = {{1, 1}, {0, 1}, {-1, 1}, {1, 0}, {-1, 0}, {1, -1}, {0, -1}, {-1, -1}};
// Side of one mask cell: 1/16, a 16 x 16 atlas addressed by an 8-bit neighbour code.
constexpr float AtlasCell = 0.0625f;
// Tiles this close to the border get no blend cells.
constexpr int32_t BlendMargin = 2;

} // namespace

// Each tile's two triangles go into the list of its own slot and patch; the last row and column
// hold no tile, since a tile needs the vertices at x + 1 and z + 1.
void ZMap::BuildIndexLists() {
    for (int32_t column = 0; column < PatchColumns; ++column) {
        for (int32_t row = 0; row < PatchRows; ++row) {
            const int32_t x0 = column * PatchTiles, z0 = row * PatchTiles;
            for (int32_t x = x0; x < std::min(x0 + PatchTiles, Width - 1); ++x)
                for (int32_t z = z0; z < std::min(z0 + PatchTiles, Height - 1); ++z) {
                    const int32_t key = Key(ZMapTileSlot(Tiles[TileIndex(x, z)]), column, row);
                    std::vector<uint16_t>& list = IndexLists[size_t(key)];
                    ZMapRange& range = IndexRanges[size_t(key)];
                    // First is set by the key's first tile and End moves with every tile, so the
                    // range spans that key's whole list.
                    if (range.Empty())
                        range.First = int32_t(list.size());
                    // Patch vertices are laid out column first, (x - x0) * 65 + (z - z0), as
                    // BuildPatchBuffers fills them; the largest index, 64 * 65 + 64 = 4224, fits
                    // 16 bits.
                    const auto base = uint16_t((x - x0) * PatchSide + (z - z0));
                    for (const auto& corner : IndexCorners)
                        list.push_back(uint16_t(base + corner[0] * PatchSide + corner[1]));
                    range.End = int32_t(list.size());
                }
        }
        // Progress runs 0 to 20 by column: with 4 columns it shows 0, 5, 10, 15.
        DrawBuildProgress(20 * column / PatchColumns);
    }
}

void ZMap::BuildPatchBuffers(ZRenderDevice* device) {
    for (int32_t column = 0; column < PatchColumns; ++column) {
        // Without a device no buffer is made, but the progress is still drawn.
        for (int32_t row = 0; row < PatchRows && device; ++row) {
            void*& buffer = PatchBuffers[size_t(column * MaxPatches + row)];
            if (device->CreateVertexBuffer(VertexFormat, PatchVertices, false, &buffer) != 0 || !buffer) {
                // A failed creation leaves the patch's handle null, which GetPatchVertexBuffer
                // then returns.
                buffer = nullptr;
                continue;
            }
            auto* out = static_cast<ZVERTEXMAP*>(device->LockVertexBuffer(buffer, false));
            if (!out)
                continue;
            for (int32_t a = 0; a < PatchSide; ++a)
                for (int32_t b = 0; b < PatchSide; ++b) {
                    // Clamping repeats the edge vertex where a patch runs past the map: with width
                    // 100, column 1 reads x 64 to 128, held at 99.
                    const int32_t x = std::min(column * PatchTiles + a, Width - 1);
                    const int32_t z = std::min(row * PatchTiles + b, Height - 1);
                    out[a * PatchSide + b] = Vertices[TileIndex(x, z)];
                }
            device->UnlockVertexBuffer(buffer);
        }
        DrawBuildProgress(20 + 20 * column / PatchColumns);
    }
}

void ZMap::BuildIndexBuffers(ZRenderDevice* device) {
    for (int32_t column = 0; column < PatchColumns; ++column) {
        for (int32_t row = 0; row < PatchRows && device; ++row)
            for (int32_t slot = 0; slot < TextureSlots; ++slot) {
                const int32_t key = Key(slot, column, row);
                const std::vector<uint16_t>& list = IndexLists[size_t(key)];
                // Only slots the level script gave a texture get index buffers; the lists of other
                // slots stay unused.
                if (!Textures[size_t(slot)] || list.empty())
                    continue;
                void*& buffer = IndexBuffers[size_t(key)];
                if (device->CreateIndexBuffer(uint32_t(list.size()), ZIDX_16, false, &buffer) != 0 || !buffer) {
                    buffer = nullptr;
                    continue;
                }
                if (void* out = device->LockIndexBuffer(buffer, false)) {
                    std::memcpy(out, list.data(), list.size() * sizeof(uint16_t));
                    device->UnlockIndexBuffer(buffer);
                }
            }
        DrawBuildProgress(40 + 20 * column / PatchColumns);
    }
}

// The ground grid is rebuilt from scratch with one static obstacle per blocked tile; the air grid
// is only cleared.
void ZMap::BuildObstacles() {
    GroundMap->Clear();
    for (int32_t z = 0; z < Height; ++z)
        for (int32_t x = 0; x < Width; ++x)
            if (ZMapTileBlocked(Tiles[TileIndex(x, z)]))
                GroundMap->PutStaticObstacle(x, z);
    AirMap->Clear();
}

void ZMap::BlendCellsOfTile(int32_t x, int32_t z,
                            std::vector<std::pair<int32_t, std::array<ZVERTEXMAPBLEND, 6>>>& out) const {
    // Reads all eight neighbours, and BlendCorners read x + 1 and z + 1, so the tile must lie at
    // least one tile inside the map.
    const int32_t own = ZMapTileSlot(Tiles[TileIndex(x, z)]);
    int32_t slots[8];
    for (int32_t i = 0; i < 8; ++i)
        slots[i] = ZMapTileSlot(Tiles[TileIndex(x + Neighbours[i][0], z + Neighbours[i][1])]);
    uint32_t handled = 0;
    for (int32_t i = 0; i < 8; ++i) {
        // Only neighbours of a higher slot fade over this tile; neighbours with an equal or lower
        // slot, and those already grouped, are skipped.
        if ((handled & (1u << i)) || own >= slots[i])
            continue;
        handled |= 1u << i;
        // All neighbours sharing slot i set their bits in one code, giving one cell per distinct
        // higher slot. Own slot 3 with slot 5 at neighbours 1 (0,1) and 6 (0,-1) gives code 2 | 64
        // = 66.
        uint32_t code = 1u << i;
        for (int32_t j = i + 1; j < 8; ++j)
            if (slots[j] == slots[i]) {
                code |= 1u << j;
                handled |= 1u << j;
            }
        // The low four bits pick the atlas column and the high four the row down from the top:
        // code 66 gives u 2/16 = 0.125 and v 1 - 4/16 = 0.75.
        const float ua = float(code & 15) * AtlasCell;
        const float va = 1.0f - float(code >> 4) * AtlasCell;
        const float atlas[6][2] = {{ua + AtlasCell, va},
                                   {ua, va},
                                   {ua + AtlasCell, va - AtlasCell},
                                   {ua, va},
                                   {ua, va - AtlasCell},
                                   {ua + AtlasCell, va - AtlasCell}};
        std::array<ZVERTEXMAPBLEND, 6> cell{};
        for (int32_t k = 0; k < 6; ++k) {
            // The cell copies the map's vertices at the tile's corners, so it lies on the terrain
            // with the same normals and first texture pair.
            cell[size_t(k)].Map = Vertices[TileIndex(x + BlendCorners[k][0], z + BlendCorners[k][1])];
            cell[size_t(k)].u2 = atlas[k][0];
            cell[size_t(k)].v2 = atlas[k][1];
        }
        // Filed under the neighbour's slot, the texture that fades in over this tile.
        out.emplace_back(slots[i], cell);
    }
}

void ZMap::BuildBlendGeometry() {
    std::vector<std::pair<int32_t, std::array<ZVERTEXMAPBLEND, 6>>> cells;
    for (int32_t column = 0; column < PatchColumns; ++column) {
        for (int32_t row = 0; row < PatchRows; ++row) {
            // Patches are clipped by the margin of 2, so every neighbour and corner read stays on
            // the map.
            const int32_t x0 = std::max(column * PatchTiles, BlendMargin);
            const int32_t z0 = std::max(row * PatchTiles, BlendMargin);
            const int32_t x1 = std::min((column + 1) * PatchTiles, Width - BlendMargin);
            const int32_t z1 = std::min((row + 1) * PatchTiles, Height - BlendMargin);
            for (int32_t x = x0; x < x1; ++x)
                for (int32_t z = z0; z < z1; ++z) {
                    cells.clear();
                    BlendCellsOfTile(x, z, cells);
                    for (const auto& [slot, vertices] : cells) {
                        // Cells go to the list of their slot within the patch that holds the tile.
                        std::vector<ZVERTEXMAPBLEND>& list = BlendLists[size_t(Key(slot, column, row))];
                        list.insert(list.end(), vertices.begin(), vertices.end());
                    }
                }
        }
        DrawBuildProgress(60 + 20 * column / PatchColumns);
    }
}

void ZMap::BuildBlendBuffers(ZRenderDevice* device) {
    // One vertex buffer per slot holds the cells of all patches back to back, columns outer and
    // rows inner.
    for (int32_t slot = 0; slot < TextureSlots; ++slot) {
        if (!Textures[size_t(slot)])
            continue;
        int32_t count = 0;
        for (int32_t column = 0; column < PatchColumns; ++column)
            for (int32_t row = 0; row < PatchRows; ++row)
                count += int32_t(BlendLists[size_t(Key(slot, column, row))].size());
        if (count == 0)
            continue;
        // Counts and ranges are kept even when there is no device or buffer; only the copy is
        // skipped.
        BlendVertexCounts[size_t(slot)] = count;
        void*& buffer = BlendBuffers[size_t(slot)];
        ZVERTEXMAPBLEND* out = nullptr;
        if (device && device->CreateVertexBuffer(BlendVertexFormat, uint32_t(count), false, &buffer) == 0 && buffer)
            out = static_cast<ZVERTEXMAPBLEND*>(device->LockVertexBuffer(buffer, false));
        else
            buffer = nullptr;
        int32_t at = 0;
        for (int32_t column = 0; column < PatchColumns; ++column)
            for (int32_t row = 0; row < PatchRows; ++row) {
                const std::vector<ZVERTEXMAPBLEND>& list = BlendLists[size_t(Key(slot, column, row))];
                if (list.empty())
                    continue;
                // Each patch's run in the slot buffer: if only patches (0,0) with 12 vertices and
                // (1,0) with 6 have cells, they get {0, 12} and {12, 18}.
                BlendRanges[size_t(Key(slot, column, row))] = {at, at + int32_t(list.size())};
                if (out)
                    std::copy(list.begin(), list.end(), out + at);
                at += int32_t(list.size());
            }
        if (out)
            device->UnlockVertexBuffer(buffer);
        // Drawn only for slots that have a texture and cells; other slots skip it.
        DrawBuildProgress(80 + 20 * slot / TextureSlots);
    }
    // The CPU-side lists are dropped once copied, those of slots without a texture included; the
    // table keeps KeyCount empty entries so Key() stays valid.
    BlendLists.assign(size_t(KeyCount), {});
}

void ZMap::ReleaseDeviceBuffers() {
    // Without a device nothing was created; each handle is nulled, so a second call releases
    // nothing twice.
    if (!Device)
        return;
    for (void*& buffer : PatchBuffers)
        if (buffer) {
            Device->ReleaseVertexBuffer(buffer);
            buffer = nullptr;
        }
    for (void*& buffer : IndexBuffers)
        if (buffer) {
            Device->ReleaseIndexBuffer(buffer);
            buffer = nullptr;
        }
    for (void*& buffer : BlendBuffers)
        if (buffer) {
            Device->ReleaseVertexBuffer(buffer);
            buffer = nullptr;
        }
}

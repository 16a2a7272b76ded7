/*
 * Owns a height-field terrain: the heights row by row (sample (x, z) at z * Width + x), the
 * textured blocks, the bounding box, a ground and an air movement map, the fog of war and the
 * minimap. Build needs Heights already filled with width x depth samples and makes everything else
 * from them. Clear releases the blocks, heights, maps, minimap and material, but keeps the fog and
 * only marks it changed. Heights are read by interpolating over each cell's two triangles, and
 * coarse per-cell height ranges feed the quadtree.
 */
#include "Zelkor/scene/world/ZTerrain.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t E_FAIL_RESULT = static_cast<int32_t>(0x80004005u);
constexpr const char16_t* BlockTextureName = u"terrain/grass_04.dds";
constexpr uint32_t MiniMapSize = 128;

// A sample index one side-length out of range brought back into 0 ... side - 1.
uint32_t Wrap(int64_t sum, uint32_t side) {
    // Only one side-length is corrected: with side 256, -1 becomes 255 and 257 becomes 1, so the
    // sum must lie between -side and 2 * side - 1.
    if (sum < 0)
        sum += side;
    else if (sum >= int64_t(side))
        sum -= side;
    return uint32_t(sum);
}

void ReleaseObject(ZObject* object) {
    if (object)
        object->Release();
}

} // namespace

ZTerrain::ZTerrain() : ZTerrain(SampleSpace, SampleSpace) {}

// Index buffers are made whatever the size; an invalid size stops debug builds at the assert, and
// in other builds leaves no heights, blocks or maps.
ZTerrain::ZTerrain(uint32_t width, uint32_t depth) {
    SetClassID(ZCLSID_MAP);
    CreateIndexBuffers();
    assert(IsValidSize(width, depth));
    if (IsValidSize(width, depth)) {
        Heights.assign(size_t(width) * depth, 0.0f);
        Build(width, depth);
    }
    Material = ZelkorMaterialFindByName(u"Terrain");
}

ZTerrain::~ZTerrain() {
    Clear();
    ReleaseIndexBuffers();
}

bool ZTerrain::IsValidSize(uint32_t width, uint32_t depth) {
    auto valid = [](uint32_t side) {
        return side >= uint32_t(MinSide) && side <= uint32_t(MaxSide) && side % BlockCells == 0;
    };
    return valid(width) && valid(depth);
}

// Blocks, bounding box and movement grids for heights already in place, then the first upload.
void ZTerrain::Build(uint32_t width, uint32_t depth) {
    Width = width;
    Depth = depth;
    CreateBlocks();
    Box = ZBoundAABB(ZVector3(0.0f, 0.0f, 0.0f), ZVector3(float(width), 0.0f, float(depth)));
    // The bound volume points into this object's own Box, and Clear sets it back to null.
    BoundVolume = &Box;
    GroundMap = std::make_unique<ZDynamicMap>(int32_t(width), int32_t(depth), this);
    AirMap = std::make_unique<ZDynamicMap>(int32_t(width), int32_t(depth), this);
    // The fog is kept when the size matches, so what was explored survives a reload of a same-size
    // map; the minimap below is always made anew, with its base picture never seen.
    if (!FogOfWar || FogOfWar->GetWidth() != width || FogOfWar->GetDepth() != depth)
        FogOfWar = std::make_unique<ZFogOfWar>(width, depth, ZRenderDriver::RenderDevice);
    MiniMap = std::make_unique<ZMiniMap>(MiniMapSize, ZRenderDriver::RenderDevice, this);
    UploadGeometry(false);
}

int32_t ZTerrain::Clear() {
    // Clear keeps the fog object but releases the material, so LoadFromData has to look the
    // material up again.
    ReleaseBlocks();
    Heights.clear();
    Heights.shrink_to_fit();
    GroundMap.reset();
    AirMap.reset();
    MiniMap.reset();
    BoundVolume = nullptr;
    Width = 0;
    Depth = 0;
    if (FogOfWar)
        FogOfWar->ClearMap();
    ReleaseObject(Material);
    Material = nullptr;
    return 0;
}

int32_t ZTerrain::LoadFromData(const float* data, uint32_t width, uint32_t depth) {
    // The size is checked before Clear, so a bad size leaves the current terrain in place.
    if (!data || !IsValidSize(width, depth)) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Terrain of %u x %u samples refused: each side must be 128, 256, 384 or 512",
                                    width, depth);
        return E_FAIL_RESULT;
    }
    Clear();
    if (!Material)
        Material = ZelkorMaterialFindByName(u"Terrain");
    Heights.assign(data, data + size_t(width) * depth);
    Build(width, depth);
    return 0;
}

int32_t ZTerrain::SaveToData(float* out) const {
    // out must hold Heights.size() floats; an empty terrain writes nothing and still answers 0.
    if (out && !Heights.empty())
        std::memcpy(out, Heights.data(), Heights.size() * sizeof(float));
    return 0;
}

bool ZTerrain::LoadTileHeightsInfo(ZFile& file) {
    const uint8_t* data = file.GetDataPtr();
    const int32_t at = file.Tell();
    const uint32_t size = file.Length();
    if (!data || at < 0 || uint32_t(at) > size)
        return false;
    const size_t length = TileHeightsBlockLength(data + at, size - uint32_t(at));
    if (length == 0)
        return false;
    // Only the block's length is used: the file is moved past the block, and the cell ranges are
    // computed from the current heights instead.
    file.Seek(int32_t(length), ZFSEEK_CURRENT);
    FillTilesHeight(ZTERRAIN_INFO_CELLS);
    return true;
}

// The argument is not used; the grid always has ZTERRAIN_INFO_CELLS cells a side.
void ZTerrain::FillTilesHeight(int32_t) {
    TileInfo.assign(size_t(ZTERRAIN_INFO_CELLS) * ZTERRAIN_INFO_CELLS, TILE_INFO{-FLT_MAX, FLT_MAX});
    for (int32_t z = 0; z < int32_t(SampleSpace); ++z)
        for (int32_t x = 0; x < int32_t(SampleSpace); ++x) {
            const float h = GetHeight(x, z);
            // Sample (x, z) goes to the cell at x / ZTERRAIN_INFO_CELL_SIZE and z /
            // ZTERRAIN_INFO_CELL_SIZE, and each cell keeps the highest and lowest height it has
            // seen.
            TILE_INFO& cell = TileInfo[size_t(z / ZTERRAIN_INFO_CELL_SIZE) * ZTERRAIN_INFO_CELLS +
                                       size_t(x / ZTERRAIN_INFO_CELL_SIZE)];
            cell.Highest = std::max(cell.Highest, h);
            cell.Lowest = std::min(cell.Lowest, h);
        }
}

TILE_INFO& ZTerrain::GetTileHeightsInfo(int32_t x, int32_t z) {
    if (TileInfo.empty())
        FillTilesHeight();
    // Coordinates are scaled from samples to cells and then clamped, so negative or too large ones
    // get an edge cell.
    const int32_t cx = std::clamp(ZTERRAIN_INFO_CELLS * x / int32_t(SampleSpace), 0, ZTERRAIN_INFO_CELLS - 1);
    const int32_t cz = std::clamp(ZTERRAIN_INFO_CELLS * z / int32_t(SampleSpace), 0, ZTERRAIN_INFO_CELLS - 1);
    return TileInfo[size_t(cz) * ZTERRAIN_INFO_CELLS + size_t(cx)];
}

void ZTerrain::GetMapHeightRange(float& lowest, float& highest) const {
    lowest = FLT_MAX;
    highest = -FLT_MAX;
    for (const TILE_INFO& cell : TileInfo) {
        lowest = std::min(lowest, cell.Lowest);
        highest = std::max(highest, cell.Highest);
    }
}

void ZTerrain::CreateQuadtree() {
    Quadtree.reset();
    if (TileInfo.empty())
        FillTilesHeight();
    GetMapHeightRange(Lowest, Highest);
    const float sampleSpace = float(SampleSpace);
    Quadtree =
        std::make_unique<ZTerrainQuadtree>(ZVector3(0.0f, std::trunc(Lowest), 0.0f),
                                           ZVector3(sampleSpace, std::trunc(Highest), sampleSpace), QuadtreeLevels);
    if (!Quadtree->SetTileHeights(TileInfo.data(), ZTERRAIN_INFO_CELLS) && Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Terrain quadtree of %d tiles a side refused %d height records a side",
                                Quadtree->TilesPerSide(), ZTERRAIN_INFO_CELLS);
    LastCameraPosition = LastLookAt = ZVector3(-1.0f, -1.0f, -1.0f);
}

void ZTerrain::SetTexture(uint32_t index, ZTexture* texture) {
    if (index >= Blocks.size())
        return;
    // The block holds one reference: the old texture's reference is given up and the new texture
    // gains one.
    ReleaseObject(Blocks[index].Texture);
    Blocks[index].Texture = texture;
    if (texture)
        texture->AddRef();
}

ZTexture* ZTerrain::GetTexture(uint32_t index) const {
    return index < Blocks.size() ? Blocks[index].Texture : nullptr;
}

int32_t ZTerrain::GetPolygonCount() {
    return int32_t(Blocks.size() * BlockTriangles);
}

float ZTerrain::GetHeight(float x, float z) const {
    // Checked as floats first: a point far off the grid (or not a number) has no integer cell.
    if (!(x > -1.0f) || !(z > -1.0f) || !(x < float(Width)) || !(z < float(Depth)))
        return 0.0f;
    const int32_t ix = int32_t(x);
    const int32_t iz = int32_t(z);
    const float fx = x - float(ix);
    const float fz = z - float(iz);
    const float* row = &Heights[size_t(iz) * Width + size_t(ix)];
    const float h00 = row[0];
    if (ix + 1 == int32_t(Width) || iz + 1 == int32_t(Depth))
        return h00 * (1.0f - fz) * (1.0f - fx);
    const float h11 = row[Width + 1];
    // Each cell is cut along its diagonal from (x, z) to (x + 1, z + 1); with h00 0, h10 4, h11 8,
    // fx 0.5 and fz 0.25, the lower triangle gives 2 and then 3.5.
    if (fx > fz) {
        const float a = h00 + fx * (row[1] - h00);
        return a + fz * (h11 - a);
    }
    const float b = h00 + fz * (row[Width] - h00);
    return b + fx * (h11 - b);
}

bool ZTerrain::IsOnTheMap(float x, float z, float& dx, float& dz) const {
    dx = 0.0f;
    dz = 0.0f;
    const float width = float(Width);
    const float depth = float(Depth);
    // Points on an edge count as on the map; dx and dz are the moves back onto it, e.g. x -3 gives
    // dx 3, and x Width + 2 gives dx -2.
    if (x > width || x < 0.0f)
        dx = width - x < 0.0f ? width - x : -x;
    if (z > depth || z < 0.0f)
        dz = depth - z < 0.0f ? depth - z : -z;
    return dx == 0.0f && dz == 0.0f;
}

uint32_t ZTerrain::WrapIdxX(uint32_t i, int32_t offset) const {
    return Wrap(int64_t(i) + offset, Width);
}

uint32_t ZTerrain::WrapIdxZ(uint32_t i, int32_t offset) const {
    return Wrap(int64_t(i) + offset, Depth);
}

void ZTerrain::CreateBlocks() {
    // Every block starts with the same grass texture from the class farm.
    Blocks.assign(BlockCount, ZTerrainBlock{});
    for (ZTerrainBlock& block : Blocks)
        block.Texture = dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, BlockTextureName));
}

void ZTerrain::ReleaseBlocks() {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    for (ZTerrainBlock& block : Blocks) {
        ReleaseObject(block.Texture);
        if (block.VertexBuffer && device)
            device->ReleaseVertexBuffer(block.VertexBuffer);
    }
    Blocks.clear();
}

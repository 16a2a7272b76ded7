// The level's ground: a grid of height samples one world unit apart, drawn as sixteen blocks of 128 x 128 cells
// through six shared index buffers, with the highest and lowest height of each 16 x 16 cell kept for culling and
// ray tests. It answers every height query of the engine, owns the level's ground and air movement grids, marks
// steep ground as fixed obstacles, owns the minimap, takes editing brushes, intersects picking rays and exports itself
// as OBJ.
//
// Width and depth are multiples of 128 from 128 to 512. Every grid the terrain owns addresses sample or tile
// (x, z) as z * width + x.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrainQuadtree.h"
#include "Zelkor/scene/world/ZTerrainTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZCamera;
class ZEntity;
class ZFile;
class ZMaterial;
class ZQuadTree;
class ZRenderDevice;
class ZShader;
class ZTexture;

// The vertex of a block (engine vertex format 0x45: position, normal, one texture pair).
struct ZTerrainVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(ZTerrainVertex) == 32);

struct ZTerrainBlock {
    ZTexture* Texture = nullptr;
    // The render device's vertex buffer; none until the first upload.
    void* VertexBuffer = nullptr;
    // The vertices must be rebuilt.
    bool Dirty = true;
    float Highest = 0.0f;
};

enum ZTERRAINMODIFYBRUSH : int32_t { ZTMB_HILL = 0, ZTMB_RAISE = 1, ZTMB_LEVEL = 2, ZTMB_SMOOTH = 3 };
enum ZTERRAINGRIDLINES : int32_t { ZTGL_NONE = 0, ZTGL_EVERY_FOURTH = 1, ZTGL_ALL = 2 };

class ZTerrain : public ZGeometryObject {
public:
    static constexpr uint32_t BlocksPerSide = 4;
    static constexpr uint32_t BlockCount = BlocksPerSide * BlocksPerSide;
    static constexpr uint32_t BlockCells = 128;
    static constexpr uint32_t BlockSide = BlockCells + 1;
    static constexpr uint32_t BlockVertexCount = BlockSide * BlockSide;
    static constexpr uint32_t BlockTriangles = BlockCells * BlockCells * 2;
    static constexpr uint32_t IndexBufferCount = 6;
    static constexpr uint32_t IndexCount = BlockCells * BlockCells * 6;
    static constexpr uint32_t VertexFormat = 0x45;
    // The sample space that blocks, height information and quadtree cover.
    static constexpr uint32_t SampleSpace = 512;
    static constexpr int32_t MinSide = 128;
    static constexpr int32_t MaxSide = 512;
    // 2^5 = 32 tiles a side, one a height-information cell.
    static constexpr int32_t QuadtreeLevels = 5;

    // 512 x 512 samples at height 0.
    ZTerrain();
    // Sides that are not multiples of 128 from 128 to 512 give an empty terrain (see IsValidSize).
    ZTerrain(uint32_t width, uint32_t depth);
    ~ZTerrain() override;
    ZTerrain(const ZTerrain&) = delete;
    ZTerrain& operator=(const ZTerrain&) = delete;

    static bool IsValidSize(uint32_t width, uint32_t depth);

    // Frees blocks, heights and movement grids; the terrain is then empty. 0.
    int32_t Clear();
    // Takes width x depth heights (rows of `width` samples) and rebuilds blocks and movement grids. A size that
    // IsValidSize refuses, or no data, fails with E_FAIL and a line in the error log, and the terrain stays as
    // it was.
    [[nodiscard]] int32_t LoadFromData(const float* data, uint32_t width, uint32_t depth);
    // Copies the width x depth heights to `out`; nothing without heights. 0.
    int32_t SaveToData(float* out) const;
    // Reads the height-information block of a level file (a count n, then n x n records) and recomputes the
    // cells from the heights. False, with the file where it was, when the block is short or n is not 32.
    [[nodiscard]] bool LoadTileHeightsInfo(ZFile& file);
    void FillTilesHeight(int32_t unused = 32);
    TILE_INFO& GetTileHeightsInfo(int32_t x, int32_t z);
    TILE_INFO* GetTileHeightsInfoPtr() { return TileInfo.data(); }
    void GetMapHeightRange(float& lowest, float& highest) const;
    float GetLowestHeight() const { return Lowest; }
    float GetHighestHeight() const { return Highest; }
    // Takes the map's height range from the height information and builds the tile quadtree over the 512 x 512
    // sample space (32 x 32 tiles) with the cells' height ranges, in place of the previous one.
    void CreateQuadtree();
    // Null until the first CreateQuadtree.
    const ZTerrainQuadtree* GetQuadtree() const { return Quadtree.get(); }

    void SetTexture(uint32_t index, ZTexture* texture);
    ZTexture* GetTexture(uint32_t index) const;

    uint32_t GetWidth() const { return Width; }
    uint32_t GetDepth() const { return Depth; }
    ZDynamicMap* GetDynamicMap() const { return GroundMap.get(); }
    ZDynamicMap* GetAirDynamicMap() const { return AirMap.get(); }
    // The fog of war of the terrain's size; it survives Clear and is made again for a terrain of another size.
    ZFogOfWar* GetFOW() const { return FogOfWar.get(); }
    // The minimap of 128 texels a side, made with the blocks and freed by Clear; null while the terrain is empty.
    ZMiniMap* GetMiniMap() const { return MiniMap.get(); }
    // Every step of the fog of war's update and of the minimap's, as a level or savegame load ends.
    void UpdateFogAndMiniMap();
    void ShowGridLines(ZTERRAINGRIDLINES mode) { GridLines = mode; }
    ZTERRAINGRIDLINES GetGridLines() const { return GridLines; }
    void ShowObstacles(bool show) { ShowObstacleTiles = show; }
    bool ShowObstacles() const { return ShowObstacleTiles; }
    void ShowMainAxes(bool show) { ShowAxes = show; }
    bool ShowMainAxes() const { return ShowAxes; }
    int32_t GetPolygonCount() override;
    const ZTerrainBlock& GetBlock(uint32_t index) const { return Blocks[index]; }
    void* GetIndexBuffer(uint32_t index) const { return IndexBuffers[index]; }

    // The sample, 0 outside the grid.
    float GetHeight(int32_t x, int32_t z) const {
        if (x < 0 || z < 0 || x >= static_cast<int32_t>(Width) || z >= static_cast<int32_t>(Depth))
            return 0.0f;
        return Heights[static_cast<uint32_t>(z) * Width + static_cast<uint32_t>(x)];
    }
    float GetVertexHeight(uint32_t x, uint32_t z) const {
        return x < Width && z < Depth ? Heights[z * Width + x] : 0.0f;
    }
    // The ground height at a point: interpolated toward the far corner of the cell; 0 off the grid.
    float GetHeight(float x, float z) const;
    // True when 0 <= x <= width and 0 <= z <= depth; else dx and dz move the point back onto the map.
    bool IsOnTheMap(float x, float z, float& dx, float& dz) const;
    // 0 with the first point under the ground along the ray, or E_FAIL when it misses.
    [[nodiscard]] int32_t IntersectTerrain(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const;
    // The height-information cell under the ray's origin: -1 when the ray has left the grid, 1 when the ray
    // passes through the cell's height range, else 0; the cell box and entry and exit points come back.
    int32_t GetTileIntersectedByRay(const ZVector3& origin, const ZVector3& direction, ZVector3& cellMin,
                                    ZVector3& cellMax, ZVector3& entry, ZVector3& exit) const;
    uint32_t WrapIdxX(uint32_t i, int32_t offset) const;
    uint32_t WrapIdxZ(uint32_t i, int32_t offset) const;

    // Sets one sample, which must lie inside the grid. 0.
    int32_t ModifyTerrain(int32_t x, int32_t z, float height);
    // Applies a brush at (x, z) and marks the blocks under it dirty. 0.
    int32_t ModifyTerrain(float x, float z, ZTERRAINMODIFYBRUSH brush, float strength, uint32_t size);
    // Marks every block dirty. 0.
    int32_t InvalidateTerrain();
    // Rebuilds the dirty blocks' vertices and the slope obstacles under them. 0.
    int32_t UploadGeometry(bool regenerate);
    // Marks steep ground, height jumps and the border as fixed obstacles of the ground grid. 0.
    int32_t RegenerateObstacles();
    // Writes the heights as a Wavefront OBJ file. False when the file cannot be written.
    [[nodiscard]] bool Export(const char16_t* path) const;

    // The visible tiles of the quadtree's last walk.
    std::vector<ZTerrainQuadtree::TILE_DATA> GetTileVisbilityArray() const;
    // Walks the quadtree with the camera, its tiles grown by what the trees file above and beyond the ground, then
    // collects the objects filed under the visible tiles: scenery from the static tree, entities from the dynamic
    // tree (aircraft apart), each once. Each count gives the room of its
    // array and comes back as the number written; all stay 0 without a quadtree.
    void GetVisibleObjects(const ZCamera& camera, const ZQuadTree* statics, ZNode** staticOut, int32_t& staticCount,
                           const ZQuadTree* dynamics, ZEntity** units, int32_t& unitCount, ZEntity** aircraft,
                           int32_t& aircraftCount);
    void GetVisibleStaticObjects(const ZQuadTree& statics, ZNode** out, int32_t& count);
    void GetVisibleDynamicsObjects(const ZQuadTree& dynamics, ZEntity** units, int32_t& unitCount, ZEntity** aircraft,
                                   int32_t& aircraftCount);
    // Draws the blocks' visible quarters with the terrain material's shader: 1 at once during the shadow pass,
    // else 0. The camera is the engine's active one; without it every block is drawn whole.
    int32_t Render(ZRenderDevice* device, ZMatrix4* matrix) override;
    // Draws every block whole with the fixed pipeline, its texture modulated by the lit vertex colour, into the
    // minimap's terrain picture. 0.
    int32_t RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) override;
    // The set of a block's quarters that the last frame left out (bit 0: x and z low, 1: x high, 2: z high).
    uint32_t GetHiddenQuarters(uint32_t block) const { return HiddenQuarters[block]; }
    // Frames drawn by all terrains.
    static uint32_t GetFrameCounter() { return FrameCounter; }

private:
    // What a block draws for a set of hidden quarters: how many quarters, from which, of which index buffer.
    struct BlockRange {
        uint32_t Quarters;
        uint32_t FirstQuarter;
        uint32_t Buffer;
    };
    static const BlockRange BlockRanges[16];
    static uint32_t FrameCounter;

    void CollectVisibleTiles(const ZCamera& camera, const ZTerrainQuadtree::Overhang* overhang = nullptr);
    void UpdateHiddenQuarters(ZRenderDevice* device);
    void SetFrameParameters(ZShader* shader) const;
    void DrawBlock(ZRenderDevice* device, ZShader* shader, uint32_t index);
    void Build(uint32_t width, uint32_t depth);
    void CreateBlocks();
    void ReleaseBlocks();
    void CreateIndexBuffers();
    void ReleaseIndexBuffers();
    void UploadBlock(ZTerrainBlock& block, uint32_t index, bool regenerate, ZRenderDevice* device);
    void MarkBlocksDirty(int32_t x0, int32_t z0, int32_t x1, int32_t z1);
    float& At(int32_t x, int32_t z) { return Heights[static_cast<uint32_t>(z) * Width + static_cast<uint32_t>(x)]; }
    bool Inside(int32_t x, int32_t z) const {
        return x >= 0 && z >= 0 && x < static_cast<int32_t>(Width) && z < static_cast<int32_t>(Depth);
    }

    void* IndexBuffers[IndexBufferCount] = {};
    uint32_t Width = 0;
    uint32_t Depth = 0;
    std::vector<float> Heights;
    std::vector<ZTerrainBlock> Blocks;
    ZMaterial* Material = nullptr;
    ZTERRAINGRIDLINES GridLines = ZTGL_NONE;
    bool ShowObstacleTiles = false;
    bool ShowAxes = false;
    std::unique_ptr<ZDynamicMap> GroundMap;
    std::unique_ptr<ZDynamicMap> AirMap;
    std::unique_ptr<ZFogOfWar> FogOfWar;
    std::unique_ptr<ZMiniMap> MiniMap;
    ZBoundAABB Box;
    std::vector<TILE_INFO> TileInfo;
    float Lowest = 0.0f;
    float Highest = 0.0f;
    std::unique_ptr<ZTerrainQuadtree> Quadtree;
    uint32_t HiddenQuarters[BlockCount] = {};
    ZVector3 LastCameraPosition{-1.0f, -1.0f, -1.0f};
    ZVector3 LastLookAt{-1.0f, -1.0f, -1.0f};
};

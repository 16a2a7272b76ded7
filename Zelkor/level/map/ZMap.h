// The map object: a level of its own read from a chunked map file (ZMapFile.h) by the map importer. A height
// field of up to 512 x 512 tiles cut into patches of 64 x 64 tiles with one vertex buffer each, textured by the
// terrain types that its level script adds (one index buffer per texture slot and patch, and one buffer per slot of
// the blend cells where a neighbouring tile's higher slot fades in through its type's mask atlas), with the two
// movement grids, a minimap and a loading screen drawn while it builds. Only the map importer makes one; the
// game's own levels go through the level loader into the terrain.
//
// Tile, vertex and grid lookups all address tile (x, z) as z * width + x.
#pragma once

#include "Zelkor/core/maths/ZPlane.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ZCamera;
class ZDynamicMap;
class ZFile;
class ZMaterial;
class ZMiniMap;
class ZRenderDevice;
class ZShader;
class ZSceneManager;
class ZTexture;

// The map's vertex: position, normal, one texture pair (engine vertex format 0x45).
struct ZVERTEXMAP {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(ZVERTEXMAP) == 32);

// A blend cell's vertex: the map vertex and a second texture pair into the mask atlas (engine vertex format 133).
struct ZVERTEXMAPBLEND {
    ZVERTEXMAP Map;
    float u2, v2;
};
static_assert(sizeof(ZVERTEXMAPBLEND) == 40);

enum EGridLines : int32_t { EGL_NONE = 0, EGL_EVERY_FOURTH = 1, EGL_ALL = 2 };

// A run of indices or vertices in a buffer: First -1 when empty.
struct ZMapRange {
    int32_t First = -1;
    int32_t End = -1;
    bool Empty() const { return First < 0; }
};

class ZMap : public ZGeometryObject {
public:
    static constexpr int32_t TerrainTypes = 16;
    static constexpr int32_t TexturesPerType = 8;
    static constexpr int32_t TextureSlots = TerrainTypes * TexturesPerType;
    static constexpr int32_t PatchTiles = 64;
    static constexpr int32_t PatchSide = PatchTiles + 1;
    static constexpr int32_t PatchVertices = PatchSide * PatchSide;
    // Patches per side of the largest map (512 tiles).
    static constexpr int32_t MaxPatches = 8;
    static constexpr int32_t KeyCount = TextureSlots * MaxPatches * MaxPatches;
    static constexpr uint32_t VertexFormat = 0x45;
    static constexpr uint32_t BlendVertexFormat = 133;

    // The terrain textures by slot (type x 8 + texture) and each type's blend-mask atlas, filled by the level
    // script; the cursor of the type and texture the script adds next (type -1 before the first).
    static std::array<ZTexture*, TextureSlots> Textures;
    static std::array<ZTexture*, TerrainTypes> AlphaTextures;
    static int32_t CurrentType;
    static int32_t CurrentTexture;
    // The level-script functions are registered by every construction unless this is set.
    static bool RegisteredMethods;
    // The ground box the camera sees, which limits the patches drawn.
    static ZVector3 FrustumMin;
    static ZVector3 FrustumMax;
    // Sets the ground box from the camera's footprint on the ground, each side kept within 0 to 511 (the culling
    // runs it every frame).
    static void SetVisibleBox(const ZCamera& camera);

    // Class id 23, an empty map; gives back the terrain statics' textures and registers the level-script functions.
    ZMap();
    ~ZMap() override;
    // The map's tables and device buffers belong to it alone.
    ZMap(const ZMap&) = delete;
    ZMap& operator=(const ZMap&) = delete;

    // Reads the map file whole by its name, adds the map to the scene, runs its level script (the file's name
    // followed by "en") and builds the geometry on the device (none without a device), drawing the loading screen.
    // 0; 0x80004005 when the file is not a map (no "ZK23") or is refused as damaged, the map staying empty.
    virtual int32_t Create(ZSceneManager* scene, ZFile* file, ZRenderDevice* device);

    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    bool IsMap() const override { return true; }

    int32_t GetWidth() const { return Width; }
    int32_t GetHeight() const { return Height; }
    ZDynamicMap* GetDynamicMap() const { return GroundMap.get(); }
    ZDynamicMap* GetAirDynamicMap() const { return AirMap.get(); }
    ZMiniMap* GetMiniMap() const { return MiniMap.get(); }
    float GetAverageHeight() const { return AverageHeight; }
    const ZPlane* GetMediumHeightPlane() const { return MediumHeightPlane.get(); }
    void ShowGridLines(EGridLines mode) { GridLines = mode; }
    EGridLines GetGridLines() const { return GridLines; }

    // The ground height between the four tile heights around the point (a tile off the map counts as step 255).
    float GetHeight(float x, float z) const;
    // False off the map; else `blocked` gets the tile's blocked bit.
    bool GetTile(int32_t x, int32_t z, bool& blocked) const;
    // The height step of the tile; 255 off the map.
    uint8_t GetTileHeight(int32_t x, int32_t z) const;
    // The tile's vertex; null off the map.
    const ZVERTEXMAP* GetTileVertex(int32_t x, int32_t z) const;
    // True when 0 <= x <= width and 0 <= z <= height; else dx and dz move the point back onto the map.
    bool IsOnTheMap(float x, float z, float& dx, float& dz) const;
    // The tile a ray hits and the point where it hits it; false (everything zeroed) when it misses the map.
    bool IntersectRayTile(const ZVector3& origin, const ZVector3& direction, int32_t& tx, int32_t& tz, ZVector3& point,
                          int32_t flag);

    // The build's tables, by texture slot and patch.
    static int32_t Key(int32_t slot, int32_t column, int32_t row) {
        return (slot * MaxPatches + column) * MaxPatches + row;
    }
    const std::vector<uint16_t>& GetIndexList(int32_t key) const { return IndexLists[size_t(key)]; }
    const ZMapRange& GetIndexRange(int32_t key) const { return IndexRanges[size_t(key)]; }
    const ZMapRange& GetBlendRange(int32_t key) const { return BlendRanges[size_t(key)]; }
    int32_t GetBlendVertexCount(int32_t slot) const { return BlendVertexCounts[size_t(slot)]; }
    int32_t GetPatchColumns() const { return PatchColumns; }
    int32_t GetPatchRows() const { return PatchRows; }
    void* GetPatchVertexBuffer(int32_t column, int32_t row) const {
        return PatchBuffers[size_t(column * MaxPatches + row)];
    }
    void* GetIndexBuffer(int32_t key) const { return IndexBuffers[size_t(key)]; }
    void* GetBlendVertexBuffer(int32_t slot) const { return BlendBuffers[size_t(slot)]; }

    // The blend cells that tile (x, z) adds, appended to `out` as (slot, six vertices) in the order made: one cell per
    // distinct neighbouring slot above the tile's own. Exposed for the build and its tests.
    void BlendCellsOfTile(int32_t x, int32_t z,
                          std::vector<std::pair<int32_t, std::array<ZVERTEXMAPBLEND, 6>>>& out) const;

private:
    bool OnMap(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < Width && z < Height; }
    size_t TileIndex(int32_t x, int32_t z) const { return size_t(z) * size_t(Width) + size_t(x); }
    // The loading screen's progress while the map builds (script part 100).
    void DrawBuildProgress(int32_t build);
    void RunLevelScript(ZFile& mapFile);
    // The tile's vertex position and texture pair from its height (the normal stays).
    void PlaceVertex(int32_t x, int32_t z);
    void FillVertices();
    void BuildIndexLists();
    void BuildPatchBuffers(ZRenderDevice* device);
    void BuildIndexBuffers(ZRenderDevice* device);
    void BuildObstacles();
    void BuildBlendGeometry();
    void BuildBlendBuffers(ZRenderDevice* device);
    void ReadSecondHeights(ZFile& mapFile);
    void ReleaseDeviceBuffers();
    void RenderPatches(ZRenderDevice* device, ZShader& shader);
    void RenderGridLines(ZRenderDevice* device);
    bool IntersectSquare(const ZVector3& origin, const ZVector3& direction, int32_t x0, int32_t z0, int32_t size,
                         int32_t& tx, int32_t& tz, ZVector3& point);
    static void ReleaseTerrainTextures();

    int32_t Width = 0;
    int32_t Height = 0;
    std::unique_ptr<ZDynamicMap> GroundMap;
    std::unique_ptr<ZDynamicMap> AirMap;
    std::vector<ZVERTEXMAP> Vertices;
    ZMaterial* Material = nullptr;
    uint32_t FrameCounter = 0;
    std::vector<std::vector<ZVERTEXMAPBLEND>> BlendLists;
    std::vector<std::vector<uint16_t>> IndexLists;
    std::vector<ZMapRange> IndexRanges;
    std::vector<ZMapRange> BlendRanges;
    std::array<void*, MaxPatches * MaxPatches> PatchBuffers{};
    std::vector<void*> IndexBuffers;
    std::array<void*, TextureSlots> BlendBuffers{};
    std::array<int32_t, TextureSlots> BlendVertexCounts{};
    std::vector<uint16_t> Tiles;
    // Normals of the map file, kept until the vertices take them.
    std::vector<float> FileNormals;
    float AverageHeight = 0.0f;
    EGridLines GridLines = EGL_NONE;
    std::unique_ptr<ZPlane> MediumHeightPlane;
    std::unique_ptr<ZMiniMap> MiniMap;
    int32_t PatchColumns = 0;
    int32_t PatchRows = 0;
    ZRenderDevice* Device = nullptr;
    // The best square of the ray search so far.
    int32_t BestSize = 0;
    ZVector3 BestPoint;
    int32_t BestTileX = 0;
    int32_t BestTileZ = 0;
};

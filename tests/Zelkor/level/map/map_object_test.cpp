// The map object: reading a chunked map into tiles, vertices and movement grids, the index lists, blend cells and
// device buffers of its build, its queries, picking and drawing.
#include "Platform/D3DX9/D3DX9Math.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/level/map/ZMapFile.h"
#include "Zelkor/level/map/ZMapLoadingScreen.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "tests/Zelkor/level/map/map_fixture.h"
#include "tests/support/StubRenderDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// A map of that size: every tile at height step (x + z) % 7 on slot 0, blocked where x == z.
ChunkedMap SlopedMap(int32_t width, int32_t height) {
    // Tiles go in row by row with z in the outer loop, so tile (x, z) sits at index z * width + x.
    // Later tests rely on this index to overwrite single tiles.
    ChunkedMap map;
    map.Width = width;
    map.Height = height;
    for (int32_t z = 0; z < height; ++z)
        for (int32_t x = 0; x < width; ++x) {
            // Tile (5, 3) gets height step (5 + 3) % 7 = 1 on slot 0. The third argument marks the
            // diagonal tiles as blocked.
            map.Tiles.push_back(MapTile(uint8_t((x + z) % 7), 0, x == z));
            // Three floats are stored per tile, with the tile's column as the third. The vertex
            // test expects ny 1 and nz -5 for column 5, which are the stored values negated.
            map.Normals.insert(map.Normals.end(), {0.0f, -1.0f, float(x)});
        }
    return map;
}

// Type Grass gets texture slots 0 and 1 and type Rock gets slot 8, which the textured-map test
// draws as the second type. The doubled escapes leave one backslash after both C++ and script
// unescaping.
const char* TwoTypesScript = "Z_AddTerrainType('Grass', 'Data\\\\Textures\\\\grass_mask.dds')\n"
                             "Z_AddTerrainTexture('Grass', 'Data\\\\Textures\\\\grass.dds')\n"
                             "Z_AddTerrainTexture('Grass', 'Data\\\\Textures\\\\grass2.dds')\n"
                             "Z_AddTerrainType('Rock', 'Data\\\\Textures\\\\rock_mask.dds')\n"
                             "Z_AddTerrainTexture('Rock', 'Data\\\\Textures\\\\rock.dds')\n";

using MapObjectTest = MapTest;

// A render driver that counts the frames begun and ended.
class FrameCountingDriver : public StubRenderDriver {
public:
    // The comma operator counts the call and then returns 0 as the result.
    int32_t RenderBegin(ZRect*) override { return ++Begun, 0; }
    int32_t RenderEnd() override { return ++Ended, 0; }

    // The loading-screen test compares these counts with each other and with the sprites drawn per
    // frame.
    int32_t Begun = 0;
    int32_t Ended = 0;
};

TEST_F(MapObjectTest, ReadsTilesIntoVerticesGridsAndTheScene) {
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(128, 64)));
    ZMap* map = nullptr;
    // No device is passed, so this test checks only the map's own data, not device buffers.
    ASSERT_EQ(Create("slope.map", map, nullptr), 0);
    EXPECT_EQ(ZSceneManager::GetInstance().GetTerrain(), map);
    EXPECT_EQ(map->GetWidth(), 128);
    EXPECT_EQ(map->GetHeight(), 64);
    const ZVERTEXMAP* vertex = map->GetTileVertex(5, 3);
    ASSERT_NE(vertex, nullptr);
    // Tile (5, 3) is height step (5 + 3) % 7 = 1, and each step is 0.2 world units.
    EXPECT_FLOAT_EQ(vertex->y, 1 * 0.2f);
    // Texture coordinates advance 1/16 per tile, so column 5 gives u = 0.3125 and row 3 gives v =
    // 0.1875.
    EXPECT_FLOAT_EQ(vertex->u, 5 * 0.0625f);
    EXPECT_FLOAT_EQ(vertex->v, 3 * 0.0625f);
    // The stored normal (0, -1, 5) comes back with both components negated.
    EXPECT_FLOAT_EQ(vertex->ny, 1.0f);
    EXPECT_FLOAT_EQ(vertex->nz, -5.0f);
    bool blocked = false;
    EXPECT_TRUE(map->GetTile(7, 7, blocked));
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(map->GetTile(8, 7, blocked));
    EXPECT_FALSE(blocked);
    // The file's blocked flag reaches the ground movement grid as a fixed obstacle.
    EXPECT_NE(map->GetDynamicMap()->GetTile(7, 7).Load() & ZTILE_FIXED_OBSTACLE, 0u);
    EXPECT_EQ(map->GetDynamicMap()->GetTile(8, 7).Load() & ZTILE_FIXED_OBSTACLE, 0u);
    // The air grid stays clear on the same blocked tile.
    EXPECT_EQ(map->GetAirDynamicMap()->GetTile(7, 7).Load(), 0u);
    // The expected average is the mean of every tile's height in world units. It is summed in
    // double so the 1e-4 tolerance measures the map, not the test.
    double sum = 0.0;
    for (int32_t z = 0; z < 64; ++z)
        for (int32_t x = 0; x < 128; ++x)
            sum += ((x + z) % 7) * 0.2;
    EXPECT_NEAR(map->GetAverageHeight(), sum / (128 * 64), 1e-4);
    // A point at the average height lies on the medium height plane, whatever its x and z.
    EXPECT_NEAR(map->GetMediumHeightPlane()->DistanceFromPoint({3.0f, map->GetAverageHeight(), 9.0f}), 0.0f, 1e-4);
    // This drops the test's reference, while the scene keeps its own reference to its terrain.
    map->Release();
}

TEST_F(MapObjectTest, QueriesOutsideTheMap) {
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(16, 8)));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("slope.map", map, nullptr), 0);
    // Seeded true so the check after the out-of-range calls shows that GetTile leaves the flag
    // untouched.
    bool blocked = true;
    EXPECT_FALSE(map->GetTile(16, 0, blocked));
    EXPECT_FALSE(map->GetTile(-1, 0, blocked));
    EXPECT_TRUE(blocked);
    // Row 8 lies outside an 8-row map, so the call returns 255. Tile (2, 1) inside returns (2 + 1)
    // % 7 = 3.
    EXPECT_EQ(map->GetTileHeight(0, 8), 255);
    EXPECT_EQ(map->GetTileHeight(2, 1), 3);
    EXPECT_EQ(map->GetTileVertex(0, -1), nullptr);
    // Each point is listed with whether IsOnTheMap accepts it and the offset it writes back. The
    // offset is zero when the point is on the map, otherwise the shift onto it. Width and height
    // themselves count as on the map: (16, 0) is accepted, and (20, 9.5) is pulled back by (-4,
    // -1.5) to (16, 8).
    const struct {
        float X, Z;
        bool On;
        float Dx, Dz;
    } points[] = {{16.0f, 0.0f, true, 0.0f, 0.0f},
                  {-1.0f, 0.0f, false, 1.0f, 0.0f},
                  {20.0f, 9.5f, false, -4.0f, -1.5f},
                  {3.5f, 8.0f, true, 0.0f, 0.0f},
                  {0.0f, -2.0f, false, 0.0f, 2.0f}};
    for (const auto& p : points) {
        // Seeded with 7 so every case shows that the call writes both offsets, zeros included.
        float dx = 7.0f, dz = 7.0f;
        EXPECT_EQ(map->IsOnTheMap(p.X, p.Z, dx, dz), p.On) << p.X << " " << p.Z;
        EXPECT_FLOAT_EQ(dx, p.Dx);
        EXPECT_FLOAT_EQ(dz, p.Dz);
    }
    // Between the steps 3 (2, 1), 4 (3, 1), 4 (2, 2) and 5 (3, 2).
    EXPECT_NEAR(map->GetHeight(2.0f, 1.0f), 0.6f, 1e-5);
    // The expectations interpolate along x on row z, then move toward the (x + 1, z + 1) corner by
    // the z fraction. At (2.5, 1.5) that is 3.5 + 0.5 × (5 − 3.5) = 4.25 steps.
    EXPECT_NEAR(map->GetHeight(2.5f, 1.5f), (3.5f + 0.5f * 1.5f) * 0.2f, 1e-5);
    // At (2.75, 1.25), row 1 gives 3.75, and 3.75 + 0.25 × (5 − 3.75) = 4.0625 steps.
    EXPECT_NEAR(map->GetHeight(2.75f, 1.25f), (3.75f + 1.25f * 0.25f) * 0.2f, 1e-5);
    // The far column counts as step 255.
    EXPECT_NEAR(map->GetHeight(15.5f, 0.0f), (1.0f + 0.5f * (255.0f - 1.0f)) * 0.2f, 1e-4);
    map->Release();
}

TEST_F(MapObjectTest, FileWithoutMapMarkStaysEmptyAndRunsNoScript) {
    // The file has a FETE chunk but no ZK23 chunk. A level script is written beside it so the test
    // can show the script never runs, since it would move the camera.
    WriteMap("plain.map", MapChunk("FETE", std::string(8, '\x10')), "Z_AddCameraPosition(1, 2, 3, 4, 5, 6)\n");
    const ZVector3 before = Camera.GetPosition();
    ZMap* map = nullptr;
    // Create fails, but the map object still exists and the test must release it.
    EXPECT_EQ(Create("plain.map", map, &Device), int32_t(0x80004005));
    EXPECT_TRUE(Logged("Map file plain.map refused: no chunk ZK23 marks it as a map"));
    EXPECT_EQ(map->GetWidth(), 0);
    EXPECT_EQ(map->GetTileVertex(0, 0), nullptr);
    // The camera is unchanged, which shows the level script was not run.
    EXPECT_EQ(Camera.GetPosition(), before);
    EXPECT_EQ(ZSceneManager::GetInstance().GetTerrain(), nullptr);
    // No device buffers were made, even though a device was passed.
    EXPECT_EQ(Device.LiveBuffers(), 0u);
    int32_t tx = 0, tz = 0;
    ZVector3 point;
    // Picking on the empty map finds no tile.
    EXPECT_FALSE(map->IntersectRayTile({1, 10, 1}, {0, -1, 0}, tx, tz, point, 0));
    map->Release();
}

TEST_F(MapObjectTest, DamagedMapIsRefusedWithALogLine) {
    // The FETE body declares 4 × 4 tiles, so TILE needs 4 × 4 × 2 = 32 bytes but holds only 31.
    // The log line names both counts.
    WriteMap("short.map", MapChunk("ZK23", "") + MapChunk("FETE", std::string("\x04\0\0\0\x04\0\0\0", 8)) +
                              MapChunk("TILE", std::string(31, 0)));
    ZMap* map = nullptr;
    EXPECT_EQ(Create("short.map", map, nullptr), int32_t(0x80004005));
    EXPECT_TRUE(Logged("Map file short.map refused: chunk TILE holds 31 bytes, 32 needed"));
    EXPECT_EQ(map->GetWidth(), 0);
    map->Release();
}

TEST_F(MapObjectTest, LargestMapHasEightByEightPatchesAndNoTrianglesInTheLastColumnOrRow) {
    WriteMap("big.map", WriteChunkedMap(SlopedMap(512, 512)));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("big.map", map, nullptr), 0);
    // 512 tiles at 64 per patch give 8 patches each way.
    EXPECT_EQ(map->GetPatchColumns(), 8);
    EXPECT_EQ(map->GetPatchRows(), 8);
    // Every tile is slot 0: a full patch holds 64 x 64 tiles, the last patch of a row or column one fewer.
    EXPECT_EQ(map->GetIndexList(ZMap::Key(0, 0, 0)).size(), 64u * 64u * 6u);
    // Patch column 7 covers x 448 to 511. Tile 511 has no vertex beyond it, so only 63 tile
    // columns draw.
    EXPECT_EQ(map->GetIndexList(ZMap::Key(0, 7, 0)).size(), 63u * 64u * 6u);
    EXPECT_EQ(map->GetIndexList(ZMap::Key(0, 7, 7)).size(), 63u * 63u * 6u);
    // No tile uses slot 1, so both its list and its range are empty.
    EXPECT_TRUE(map->GetIndexList(ZMap::Key(1, 0, 0)).empty());
    EXPECT_TRUE(map->GetIndexRange(ZMap::Key(1, 0, 0)).Empty());
    // Tile (65, 2) of patch (1, 0): local base (1 x 65 + 2).
    const std::vector<uint16_t>& list = map->GetIndexList(ZMap::Key(0, 1, 0));
    // In patch (1, 0), tile (65, 2) is local column 1, row 2. Tiles are listed as local column ×
    // 64 + local row, six indices each, so its indices start at (1 × 64 + 2) × 6 = 396.
    const size_t at = size_t(1 * 64 + 2) * 6;
    // Patch vertices are numbered local x × 65 + local z, which gives 67 here. The triangles are
    // (v, v+65, v+1) and (v+1, v+65, v+66), where +65 steps to the next column and +1 to the next
    // row.
    const uint16_t base = 1 * 65 + 2;
    EXPECT_EQ(std::vector<uint16_t>(list.begin() + at, list.begin() + at + 6),
              (std::vector<uint16_t>{base, uint16_t(base + 65), uint16_t(base + 1), uint16_t(base + 1),
                                     uint16_t(base + 65), uint16_t(base + 66)}));
    map->Release();
}

TEST_F(MapObjectTest, TinyAndUnevenMapsBuildInsideTheirTiles) {
    const struct {
        int32_t Width, Height;
        size_t Triangles;
    } sizes[] = {{1, 1, 0}, {2, 1, 0}, {5, 3, 4 * 2 * 2}, {70, 3, 69 * 2 * 2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height));
        WriteMap("tiny.map", WriteChunkedMap(SlopedMap(size.Width, size.Height)), TwoTypesScript);
        ZMap* map = nullptr;
        ASSERT_EQ(Create("tiny.map", map, &Device), 0);
        size_t indices = 0;
        // Summing over every possible patch counts each tile once, even on the 70-wide map split
        // between two patch columns.
        for (int32_t column = 0; column < ZMap::MaxPatches; ++column)
            for (int32_t row = 0; row < ZMap::MaxPatches; ++row)
                indices += map->GetIndexList(ZMap::Key(0, column, row)).size();
        EXPECT_EQ(indices, size.Triangles * 3);
        // (70 + 63) / 64 gives 2 patch columns, while 1 to 5 tiles give 1.
        EXPECT_EQ(map->GetPatchColumns(), (size.Width + 63) / 64);
        // The frustum box covers the largest map, so rendering with grid lines reaches the edges
        // of each small map.
        ZMap::FrustumMin = {0, 0, 0};
        ZMap::FrustumMax = {511, 0, 511};
        map->ShowGridLines(EGL_ALL);
        map->Render(&Device, nullptr);
        map->Release();
    }
}

TEST_F(MapObjectTest, BlendCellsForEachHigherNeighbourSlot) {
    ChunkedMap file = SlopedMap(8, 8);
    // Overwrites one tile with height 0, the given slot and no block, using the row-major index.
    auto slot = [&](int32_t x, int32_t z, uint8_t s) { file.Tiles[size_t(z * 8 + x)] = MapTile(0, s, false); };
    // Around (3, 3) of slot 2: (4, 4) and (2, 4) slot 5 (bits 0 and 2), (3, 2) slot 9 (bit 6), (2, 3) slot 1.
    slot(3, 3, 2);
    slot(4, 4, 5);
    slot(2, 4, 5);
    slot(3, 2, 9);
    slot(2, 3, 1);
    WriteMap("blend.map", WriteChunkedMap(file));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("blend.map", map, nullptr), 0);
    std::vector<std::pair<int32_t, std::array<ZVERTEXMAPBLEND, 6>>> cells;
    // Cells come only from neighbours with a higher slot, so slot 1 at (2, 3) adds none. The two
    // slot-5 neighbours combine their bits into a single cell.
    map->BlendCellsOfTile(3, 3, cells);
    ASSERT_EQ(cells.size(), 2u);
    // Here slot 5's cell comes before slot 9's.
    EXPECT_EQ(cells[0].first, 5);
    EXPECT_EQ(cells[1].first, 9);
    // Code 5: atlas cell (5 x 1/16, 1); code 64: (0, 1 - 4/16).
    const std::array<ZVERTEXMAPBLEND, 6>& first = cells[0].second;
    // Code 5 is column 5 of row 0 in the 16-wide atlas. Vertex 0 takes the cell's right edge, u =
    // 6/16, and vertex 4 takes u = 5/16, v = 1 − 1/16.
    EXPECT_FLOAT_EQ(first[0].u2, 6 * 0.0625f);
    EXPECT_FLOAT_EQ(first[0].v2, 1.0f);
    EXPECT_FLOAT_EQ(first[4].u2, 5 * 0.0625f);
    EXPECT_FLOAT_EQ(first[4].v2, 1.0f - 0.0625f);
    // Map.x and Map.z carry the world position of the corner, here (4, 4), the far corner of tile
    // (3, 3).
    EXPECT_FLOAT_EQ(first[4].Map.x, 4.0f);
    EXPECT_FLOAT_EQ(first[4].Map.z, 4.0f);
    // Code 64 = 4 × 16 + 0 selects atlas column 0 and row 4, so v drops by 4/16.
    EXPECT_FLOAT_EQ(cells[1].second[1].u2, 0.0f);
    EXPECT_FLOAT_EQ(cells[1].second[1].v2, 1.0f - 4 * 0.0625f);
    // The slot 9 tile itself sees only lower neighbours.
    cells.clear();
    // Every neighbour of the slot-9 tile has a lower slot, so it produces no cells.
    map->BlendCellsOfTile(3, 2, cells);
    EXPECT_TRUE(cells.empty());
    map->Release();
}

TEST_F(MapObjectTest, BlendCellsKeepTwoTilesFromTheBorder) {
    ChunkedMap file = SlopedMap(16, 16);
    for (uint16_t& tile : file.Tiles)
        tile = MapTile(0, 0, false);
    // Slot 1 in the middle (all eight neighbours blend), at the left border (its neighbours at x = 1 do not) and
    // one tile in from the right border (only its neighbours at x = 13 do).
    for (const int32_t x : {8, 0, 14})
        file.Tiles[size_t(8 * 16 + x)] = MapTile(0, 1, false);
    WriteMap("border.map", WriteChunkedMap(file), TwoTypesScript);
    ZMap* map = nullptr;
    ASSERT_EQ(Create("border.map", map, nullptr), 0);
    // Six vertices per cell: eight cells around the middle tile plus three around the tile at x =
    // 14.
    EXPECT_EQ(map->GetBlendVertexCount(1), (8 + 3) * 6);
    map->Release();
}

TEST_F(MapObjectTest, BuildsDeviceBuffersForTexturedSlotsAndDrawsTheVisiblePatches) {
    ChunkedMap file = SlopedMap(128, 128);
    // Slot 1 on a square of patch (1, 1), slot 8 (the second type) on one tile next to it; slot 3 has no texture.
    for (int32_t z = 70; z < 80; ++z)
        for (int32_t x = 70; x < 80; ++x)
            file.Tiles[size_t(z * 128 + x)] = MapTile(0, 1, false);
    // Tile (80, 75) lies just right of the slot-1 square.
    file.Tiles[size_t(75 * 128 + 80)] = MapTile(0, 8, false);
    // TwoTypesScript loads no texture for slot 3.
    file.Tiles[size_t(10 * 128 + 10)] = MapTile(0, 3, false);
    WriteMap("textured.map", WriteChunkedMap(file), TwoTypesScript);
    ZMap* map = nullptr;
    ASSERT_EQ(Create("textured.map", map, &Device), 0);
    // A 128-tile map needs 2 × 2 patches, and each gets its own vertex buffer.
    for (int32_t column = 0; column < 2; ++column)
        for (int32_t row = 0; row < 2; ++row)
            EXPECT_NE(map->GetPatchVertexBuffer(column, row), nullptr);
    // Slot 1 lies only in patch (1, 1), so only that key has an index buffer. Slot 3 has an index
    // list but no buffer.
    EXPECT_NE(map->GetIndexBuffer(ZMap::Key(1, 1, 1)), nullptr);
    EXPECT_EQ(map->GetIndexBuffer(ZMap::Key(1, 0, 0)), nullptr);
    EXPECT_FALSE(map->GetIndexList(ZMap::Key(3, 0, 0)).empty());
    EXPECT_EQ(map->GetIndexBuffer(ZMap::Key(3, 0, 0)), nullptr);
    // The patch buffer holds vertex (64 + a, 64 + b) at a x 65 + b, the last column repeating column 127.
    auto* patch = static_cast<MapTestDevice::Buffer*>(map->GetPatchVertexBuffer(1, 1));
    const auto* vertices = reinterpret_cast<const ZVERTEXMAP*>(patch->Bytes.data());
    // Each patch buffer holds PatchVertices vertices, 65 per side.
    EXPECT_EQ(patch->Count, uint32_t(ZMap::PatchVertices));
    // Index 2 × 65 + 3 is vertex (64 + 2, 64 + 3) = (66, 67).
    EXPECT_FLOAT_EQ(vertices[2 * 65 + 3].x, 66.0f);
    EXPECT_FLOAT_EQ(vertices[2 * 65 + 3].z, 67.0f);
    EXPECT_FLOAT_EQ(vertices[64 * 65 + 64].x, 127.0f);
    // Slot 1's blend cells come from the slot 0 tiles around its square, slot 8's from the tiles around its tile.
    EXPECT_GT(map->GetBlendVertexCount(1), 0);
    // Slot 8's single tile has eight slot-0 neighbours, each giving one cell of 6 vertices. Slot
    // 3, which has no texture, gets none.
    EXPECT_EQ(map->GetBlendVertexCount(8), 8 * 6);
    EXPECT_EQ(map->GetBlendVertexCount(3), 0);
    EXPECT_NE(map->GetBlendVertexBuffer(8), nullptr);
    // All eight cells fall in patch (1, 1), so the range spans their 48 vertices.
    const ZMapRange& range = map->GetBlendRange(ZMap::Key(8, 1, 1));
    EXPECT_EQ(range.End - range.First, 8 * 6);

    // This box covers only part of patch (1, 1), so only that patch is drawn.
    ZMap::FrustumMin = {70.0f, 0.0f, 70.0f};
    ZMap::FrustumMax = {90.0f, 0.0f, 90.0f};
    map->Render(&Device, nullptr);
    std::vector<ZTexture*> baseTextures, blendMasks;
    // Draws with indices are ground passes through the patch buffer. Draws without indices are
    // blend passes.
    for (const MapTestDevice::Draw& draw : Device.Draws) {
        if (draw.Indices) {
            EXPECT_EQ(draw.Vertices, map->GetPatchVertexBuffer(1, 1));
            EXPECT_EQ(draw.Technique, "Technique1") << "the ground through the terrain effect";
            baseTextures.push_back(draw.Texture);
        } else {
            EXPECT_EQ(draw.Technique, "Technique2") << "the blend cells through the terrain effect";
            blendMasks.push_back(draw.Mask);
        }
    }
    // The ground is drawn slot by slot, 0 then 1 then 8. The blend draws use the Grass mask for
    // slot 1 and the Rock mask for slot 8.
    EXPECT_EQ(baseTextures, (std::vector<ZTexture*>{ZMap::Textures[0], ZMap::Textures[1], ZMap::Textures[8]}));
    EXPECT_EQ(blendMasks, (std::vector<ZTexture*>{ZMap::AlphaTextures[0], ZMap::AlphaTextures[1]}));
    map->Release();
    // Clearing the scene drops its reference to the map, and only after that must every device
    // buffer be gone.
    ZSceneManager::GetInstance().Clear(false);
    EXPECT_EQ(Device.LiveBuffers(), 0u);
}

TEST_F(MapObjectTest, GridLinesOverTheSeenTiles) {
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(16, 16)));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("slope.map", map, &Device), 0);
    // With box (0, 0)-(8, 8), lines run over 8 rows and 8 columns of 8 vertices each: 16 strips of
    // 7 segments. Every fourth keeps rows and columns 0 and 4. A box past the map is cut to the 16
    // × 16 tiles: 32 strips of 15 segments.
    const struct {
        EGridLines Mode;
        ZVector3 Min, Max;
        size_t Strips;
        uint32_t Segments;
    } cases[] = {{EGL_NONE, {0, 0, 0}, {8, 0, 8}, 0, 0},
                 {EGL_ALL, {0, 0, 0}, {8, 0, 8}, 16, 7},
                 {EGL_EVERY_FOURTH, {0, 0, 0}, {8, 0, 8}, 4, 7},
                 {EGL_ALL, {-40, 0, -40}, {900, 0, 900}, 32, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // Strips pile up on the device across renders, so each case starts from empty.
        Device.Strips.clear();
        map->ShowGridLines(c.Mode);
        ZMap::FrustumMin = c.Min;
        ZMap::FrustumMax = c.Max;
        map->Render(&Device, nullptr);
        ASSERT_EQ(Device.Strips.size(), c.Strips);
        for (const MapTestDevice::Strip& strip : Device.Strips)
            EXPECT_EQ(strip.Segments, c.Segments);
    }
    // Rows first: row 0 on a multiple of four in blue, row 1 grey; each lifted over its first vertex.
    map->ShowGridLines(EGL_ALL);
    ZMap::FrustumMin = {0, 0, 0};
    ZMap::FrustumMax = {8, 0, 8};
    Device.Strips.clear();
    map->Render(&Device, nullptr);
    EXPECT_EQ(Device.Strips[0].Colour, 0xFF0000FFu);
    EXPECT_EQ(Device.Strips[1].Colour, 0xFFC0C0C0u);
    EXPECT_FLOAT_EQ(Device.Strips[1].FirstZ, 1.0f);
    // Tile (0, 1) is step 1, which is 0.2 high, and the line is raised 0.05 above it.
    EXPECT_FLOAT_EQ(Device.Strips[1].FirstY, 0.2f + 0.05f);
    // Strips 0 to 7 are rows, so strip 9 is column 1 and starts at x = 1.
    EXPECT_FLOAT_EQ(Device.Strips[9].FirstX, 1.0f);
    map->Release();
}

TEST_F(MapObjectTest, FailedVertexBuffersLeaveTheRestBuilt) {
    // Every vertex buffer request fails. Index buffers are still made, and Render issues no draws.
    Device.FailVertexBuffers = true;
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(128, 128)), TwoTypesScript);
    ZMap* map = nullptr;
    ASSERT_EQ(Create("slope.map", map, &Device), 0);
    EXPECT_EQ(map->GetPatchVertexBuffer(0, 0), nullptr);
    EXPECT_NE(map->GetIndexBuffer(ZMap::Key(0, 0, 0)), nullptr);
    map->Render(&Device, nullptr);
    EXPECT_TRUE(Device.Draws.empty());
    map->Release();
}

TEST_F(MapObjectTest, SecondHeightFileReplacesTheHeights) {
    WriteMap("twin.map", WriteChunkedMap(SlopedMap(16, 16)));
    ChunkedMap second = SlopedMap(16, 16);
    for (uint16_t& tile : second.Tiles)
        tile = MapTile(50, 0, false);
    // A .mapb file beside the map holds only a TILE chunk. Its bytes are taken from the written
    // map after its first 32 bytes, 16 × 16 tiles of two bytes each.
    WriteMap("twin.mapb", MapChunk("TILE", WriteChunkedMap(second).substr(8 + 8 + 8 + 8, 16 * 16 * 2)));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("twin.map", map, nullptr), 0);
    // The heights come from the second file: step 50 at 0.2 per step is 10 units, and no refusal
    // is logged.
    EXPECT_EQ(map->GetTileHeight(3, 4), 50);
    EXPECT_FLOAT_EQ(map->GetTileVertex(3, 4)->y, 10.0f);
    EXPECT_FALSE(Logged("refused"));
    map->Release();
}

TEST_F(MapObjectTest, RayFindsTheTileItHits) {
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(64, 64)));
    ZMap* map = nullptr;
    ASSERT_EQ(Create("slope.map", map, nullptr), 0);
    int32_t tx = -1, tz = -1;
    ZVector3 point;
    // A ray straight down from above (20.5, 30.25) hits tile (20, 30).
    ASSERT_TRUE(map->IntersectRayTile({20.5f, 50.0f, 30.25f}, {0.0f, -1.0f, 0.0f}, tx, tz, point, 0));
    EXPECT_EQ(tx, 20);
    EXPECT_EQ(tz, 30);
    EXPECT_NEAR(point.x, 20.5f, 1e-3);
    EXPECT_NEAR(point.z, 30.25f, 1e-3);
    // The hit point's height is checked only loosely against GetHeight.
    EXPECT_NEAR(point.y, map->GetHeight(20.5f, 30.25f), 0.3f);
    // A ray pointing up misses, and the call resets the outputs to zero.
    EXPECT_FALSE(map->IntersectRayTile({20.5f, 50.0f, 30.25f}, {0.0f, 1.0f, 0.0f}, tx, tz, point, 0));
    EXPECT_EQ(tx, 0);
    EXPECT_EQ(point, ZVector3());
    map->Release();
}

TEST_F(MapObjectTest, LoadingScreenFillsItsBarWhileTheMapBuilds) {
    FrameCountingDriver driver;
    // Loading-screen frames go through the engine's render driver, which counts them here.
    Engine.RenderDriver = &driver;
    WriteMap("slope.map", WriteChunkedMap(SlopedMap(128, 128)), "Z_AddTrigger('a')\nZ_AddTrigger('b')\n");
    ZMap* map = nullptr;
    ASSERT_EQ(Create("slope.map", map, &Device), 0);
    // More than four frames are drawn, and every frame begun is also ended.
    EXPECT_GT(driver.Begun, 4);
    EXPECT_EQ(driver.Ended, driver.Begun);
    // Each frame draws the picture whole, then the bar: half after the script's two lines, all of it at the end.
    ASSERT_EQ(Device.Sprites.size(), size_t(2 * driver.Begun));
    // These are the last frame's picture and bar.
    const MapTestDevice::Sprite& picture = Device.Sprites[Device.Sprites.size() - 2];
    EXPECT_STREQ(Win::Utf16ToUtf8(picture.Texture->GetName()).c_str(), "GUI/loading.DDS");
    EXPECT_EQ((std::array<int32_t, 4>{picture.Left, picture.Top, picture.Right, picture.Bottom}),
              (std::array<int32_t, 4>{0, 0, 1024, 768}));
    EXPECT_EQ(
        (std::array<int32_t, 4>{picture.SourceLeft, picture.SourceTop, picture.SourceRight, picture.SourceBottom}),
        (std::array<int32_t, 4>{0, 0, 1024, 768}));
    const MapTestDevice::Sprite& bar = Device.Sprites.back();
    EXPECT_EQ(bar.Texture, picture.Texture);
    // At full progress the bar is 688 wide on screen at (167, 418). Its source is the strip of the
    // texture below the picture, rows 768 to 800.
    EXPECT_EQ((std::array<int32_t, 4>{bar.Left, bar.Top, bar.Right, bar.Bottom}),
              (std::array<int32_t, 4>{167, 418, 167 + 688, 450}));
    EXPECT_EQ((std::array<int32_t, 4>{bar.SourceLeft, bar.SourceTop, bar.SourceRight, bar.SourceBottom}),
              (std::array<int32_t, 4>{0, 768, 688, 800}));
    // A frame at half progress draws a source width of 344, half of 688.
    const bool halfDrawn = std::any_of(Device.Sprites.begin(), Device.Sprites.end(), [](const auto& sprite) {
        return sprite.SourceTop == 768 && sprite.SourceRight == 344;
    });
    EXPECT_TRUE(halfDrawn);
    map->Release();

    // While the game menu is active only the menu's picture is drawn.
    Device.Sprites.clear();
    ZelkorGameMenuActivate(true);
    ZMap* second = nullptr;
    ASSERT_EQ(Create("slope.map", second, &Device), 0);
    ZelkorGameMenuActivate(false);
    ASSERT_FALSE(Device.Sprites.empty());
    for (const MapTestDevice::Sprite& sprite : Device.Sprites)
        EXPECT_STREQ(Win::Utf16ToUtf8(sprite.Texture->GetName()).c_str(), "GUI/loading2.DDS");
    second->Release();
    Engine.RenderDriver = nullptr;
}

TEST_F(MapObjectTest, UpdateDriftsTheSunsCloudsByItsTime) {
    ZSun sun;
    Engine.Sun = &sun;
    // No file is read here; Update is only run for its cloud drift.
    ZMap* map = new ZMap();
    for (const float dt : {0.5f, 0.25f})
        EXPECT_EQ(map->Update(dt, nullptr), 0);
    const ZVector4& shift = sun.GetCloudsUVShift();
    EXPECT_FLOAT_EQ(shift.x, 0.015f);
    EXPECT_FLOAT_EQ(shift.y, 0.015f);
    EXPECT_FLOAT_EQ(shift.z, 0.005f) << "the fourth value plus the last step";
    // Update must also run without a sun.
    Engine.Sun = nullptr;
    map->Update(1.0f, nullptr);
    map->Release();
}

TEST_F(MapObjectTest, CullingSetsTheVisibleBoxWithinTheMap) {
    const struct {
        ZVector3 Eye, At;
    } views[] = {{{64, 40, 44}, {64, 0, 64}}, {{-300, 40, -300}, {-200, 0, -200}}, {{600, 40, 300}, {700, 0, 300}}};
    for (const auto& v : views) {
        ZCamera camera;
        camera.SetPositionAndLookAt(v.Eye, v.At);
        // The same view and projection are built with D3DX and copied into the engine's matrices,
        // so the expected box uses the camera's own frustum.
        const D3DXVECTOR3 e(v.Eye.x, v.Eye.y, v.Eye.z), a(v.At.x, v.At.y, v.At.z), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &e, &a, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 300.0f);
        ZMatrix4 engineView, engineProjection;
        std::memcpy(engineView.m, &view, sizeof engineView.m);
        std::memcpy(engineProjection.m, &projection, sizeof engineProjection.m);
        // The frustum planes are set before GetBBox and CullGeometry read them.
        camera.UpdateFrustumPlanes(engineView, engineProjection);
        ZVector2 low, high;
        camera.GetBBox(low, high);
        // Culling sets the map's frustum box to the camera's box clamped to 0..511 on x and z,
        // with y 0.
        ZSceneManager::GetInstance().CullGeometry(&camera);
        SCOPED_TRACE(v.Eye.x);
        EXPECT_FLOAT_EQ(ZMap::FrustumMin.x, std::clamp(low.x, 0.0f, 511.0f));
        EXPECT_FLOAT_EQ(ZMap::FrustumMin.z, std::clamp(low.y, 0.0f, 511.0f));
        EXPECT_FLOAT_EQ(ZMap::FrustumMax.x, std::clamp(high.x, 0.0f, 511.0f));
        EXPECT_FLOAT_EQ(ZMap::FrustumMax.z, std::clamp(high.y, 0.0f, 511.0f));
        EXPECT_EQ(ZMap::FrustumMin.y, 0.0f);
        // A view over the map sees the point it looks at.
        if (v.Eye.x == 64.0f) {
            EXPECT_TRUE(ZMap::FrustumMin.x < 64.0f && 64.0f < ZMap::FrustumMax.x);
            EXPECT_TRUE(ZMap::FrustumMin.z < 64.0f && 64.0f < ZMap::FrustumMax.z);
        }
    }
}

TEST(MapLoadingScreenTest, BarWidthAndRepeatedPairs) {
    // The expected widths are the mean of the two percentages times 6.88, truncated. (33 + 0) / 2
    // = 16.5 % gives 113.52, which becomes 113.
    EXPECT_EQ(MapLoadingBarWidth(100, 100), 688);
    EXPECT_EQ(MapLoadingBarWidth(100, 0), 344);
    EXPECT_EQ(MapLoadingBarWidth(33, 0), 113);
    // The pair stored here is read back by GetMapLoadingProgress.
    DrawMapLoadingProgress(12, 34);
    int32_t a = 0, b = 0;
    GetMapLoadingProgress(a, b);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
}

} // namespace

/*
 * Tests ZTerrain's height grid through its public calls. These cover interpolated and whole-sample
 * height reads, map bounds and index wrapping, and loading and saving raw heights of the accepted
 * sizes. They also cover per-cell height ranges and the level file's height-info block, the
 * editing brushes, obstacle bits regenerated into the dynamic map, ray tests against the ground,
 * and export of the grid as an OBJ mesh. Most tests build their own terrain. The two height tests
 * share the 128 x 128 terrain from Numbered() and only read it, so neither can disturb the other.
 */
#include "Zelkor/scene/world/ZTerrain.h"

#include "Zelkor/core/files/ZFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// The Windows E_FAIL code as a signed 32-bit value, so it compares equal to what the terrain's
// calls return.
constexpr int32_t E_FAIL_RESULT = static_cast<int32_t>(0x80004005u);

// A 128 x 128 terrain whose sample (x, z) is x + 1000 z, so every sample says where it lies.
ZTerrain& Numbered() {
    // The terrain and its flag are static, so the heights are written only on the first call and
    // later callers get the same filled grid.
    static ZTerrain terrain(128, 128);
    static bool filled = false;
    if (!filled) {
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x)
                terrain.ModifyTerrain(x, z, float(x + 1000 * z));
        filled = true;
    }
    return terrain;
}

struct HeightCase {
    float X, Z, Expected;
};

TEST(TerrainHeight, InterpolatesTowardTheFarCornerAndAnswersZeroOffTheGrid) {
    const ZTerrain& t = Numbered();
    // h00 is the sample at (floor x, floor z), h10 and h01 are one step along x and z, and h11 is
    // the diagonal one. Samples past the last column or row count as 0, which is why (127.5, 3)
    // keeps only half of h00 = 3127.
    const HeightCase cases[] = {
        {5.0f, 7.0f, 7005.0f},              // on a sample
        {5.25f, 7.0f, 7005.25f},            // fx > fz: toward h10, then h11
        {5.5f, 7.25f, 7255.625f},           // a = 7005.5, then + 0.25 (8006 - a)
        {5.25f, 7.5f, 7630.25f},            // fx <= fz: b = 7505 toward h01, then + 0.25 (8006 - b)
        {5.5f, 7.5f, 7755.5f},              // the diagonal takes the second case
        {127.5f, 3.0f, 3127.0f * 0.5f},     // last column: h00 (1 - fz)(1 - fx)
        {3.0f, 127.25f, 127003.0f * 0.75f}, // last row
        {-0.5f, 2.0f, 1499.5f},             // column 0, fraction -0.5: b = 2000, then - 0.5 (3001 - b)
        {128.0f, 3.0f, 0.0f},
        {3.0f, -1.0f, 0.0f},
        {-1.0f, 3.0f, 0.0f},
        // Points with no cell at all: far off the grid or no number.
        {1e28f, 3.0f, 0.0f},
        {3.0f, -1e28f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 3.0f, 0.0f},
        {3.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const HeightCase& c : cases)
        EXPECT_FLOAT_EQ(t.GetHeight(c.X, c.Z), c.Expected) << c.X << ", " << c.Z;
    // The integer overload reads one sample directly: 127 + 1000 x 127.
    EXPECT_EQ(t.GetHeight(int32_t(127), int32_t(127)), 127127.0f);
    EXPECT_EQ(t.GetHeight(int32_t(128), int32_t(0)), 0.0f);
    EXPECT_EQ(t.GetHeight(int32_t(-1), int32_t(0)), 0.0f);
    // Row 128 lies one past the last row, and the unsigned read answers 0 there.
    EXPECT_EQ(t.GetVertexHeight(0u, 128u), 0.0f);
}

TEST(TerrainHeight, MapBoundsAndWrapping) {
    const ZTerrain& t = Numbered();
    float dx = 9.0f, dz = 9.0f;
    // An edge at 128 still counts as on the map. Off the map, dx and dz receive the offset back to
    // the nearest edge: x = -1 gives +1, while x = 130 and z = 140 give -2 and -12.
    EXPECT_TRUE(t.IsOnTheMap(128.0f, 128.0f, dx, dz));
    EXPECT_EQ(dx, 0.0f);
    EXPECT_FALSE(t.IsOnTheMap(-1.0f, 5.0f, dx, dz));
    EXPECT_EQ(dx, 1.0f);
    EXPECT_EQ(dz, 0.0f);
    EXPECT_FALSE(t.IsOnTheMap(130.0f, 140.0f, dx, dz));
    EXPECT_EQ(dx, -2.0f);
    EXPECT_EQ(dz, -12.0f);

    // Indices wrap modulo the grid size, 128 here: 126 + 2 = 128 becomes 0, and 0 - 1 becomes 127.
    EXPECT_EQ(t.WrapIdxX(5, 3), 8u);
    EXPECT_EQ(t.WrapIdxX(0, -1), 127u);
    EXPECT_EQ(t.WrapIdxX(126, 2), 0u);
    EXPECT_EQ(t.WrapIdxX(1, -1), 0u) << "a sum of 0 stays on the grid";
    EXPECT_EQ(t.WrapIdxZ(127, 1), 0u);
}

TEST(TerrainData, LoadsOnlySupportedSizesAndSavesWhatItHolds) {
    ZTerrain t(128, 128);
    // The value i % 97 differs between neighbours, so a wrong stride or a swapped axis in loading
    // or saving shows up.
    std::vector<float> data(256 * 384);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(i % 97);
    // Width and depth may differ. Loading resizes the terrain and both dynamic maps to the new
    // size, as the next lines check.
    ASSERT_EQ(t.LoadFromData(data.data(), 256, 384), 0);
    EXPECT_EQ(t.GetWidth(), 256u);
    EXPECT_EQ(t.GetDepth(), 384u);
    EXPECT_EQ(t.GetHeight(int32_t(10), int32_t(2)), data[2 * 256 + 10]);
    EXPECT_EQ(t.GetDynamicMap()->GetWidth(), 256);
    EXPECT_EQ(t.GetAirDynamicMap()->GetHeight(), 384);

    // Each of these sizes is refused, and after every refusal the heights and width from the 256 x
    // 384 load remain.
    for (auto [w, d] : {std::pair{600u, 600u}, {513u, 512u}, {127u, 128u}, {0u, 0u}, {640u, 128u}, {200u, 256u}}) {
        EXPECT_EQ(t.LoadFromData(data.data(), w, d), E_FAIL_RESULT) << w << " x " << d;
        EXPECT_EQ(t.GetWidth(), 256u) << "the terrain stays as it was";
        EXPECT_EQ(t.GetHeight(int32_t(10), int32_t(2)), data[2 * 256 + 10]);
    }
    EXPECT_EQ(t.LoadFromData(nullptr, 128, 128), E_FAIL_RESULT);

    std::vector<float> saved(256 * 384, -1.0f);
    // The saved array equals the loaded one sample for sample, in the same order.
    EXPECT_EQ(t.SaveToData(saved.data()), 0);
    EXPECT_EQ(saved, data);
    // After Clear, saving writes nothing, so the first value keeps its -1. Heights read 0 and no
    // polygons are counted.
    t.Clear();
    std::vector<float> untouched(4, -1.0f);
    EXPECT_EQ(t.SaveToData(untouched.data()), 0);
    EXPECT_EQ(untouched[0], -1.0f);
    EXPECT_EQ(t.GetHeight(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(t.GetPolygonCount(), 0);
}

TEST(TerrainData, TileHeightInfoFollowsTheHeights) {
    // Cells are 16 x 16 samples in a 512 x 512 sample space, so each row holds 32 cells. Samples
    // (17, 33) and (18, 34) both fall in cell (1, 2), at index 2 x 32 + 1, which therefore spans
    // -4 to 9.
    ZTerrain t(256, 128);
    t.ModifyTerrain(17, 33, 9.0f);
    t.ModifyTerrain(18, 34, -4.0f);
    t.FillTilesHeight();
    const TILE_INFO& cell = t.GetTileHeightsInfo(17, 33);
    EXPECT_EQ(cell.Highest, 9.0f);
    EXPECT_EQ(cell.Lowest, -4.0f);
    EXPECT_EQ(&cell, &t.GetTileHeightsInfoPtr()[2 * 32 + 1]);
    // Samples beyond the terrain count as height 0 in the 512 x 512 sample space.
    EXPECT_EQ(t.GetTileHeightsInfo(400, 400).Highest, 0.0f);
    float lowest = 0, highest = 0;
    // The range covers every sample: the two edited ones and the zeros around them.
    t.GetMapHeightRange(lowest, highest);
    EXPECT_EQ(lowest, -4.0f);
    EXPECT_EQ(highest, 9.0f);
}

TEST(TerrainData, ReadsTheHeightInfoBlockOfALevelFile) {
    // The block is a 4-byte count, here 32, followed by 32 x 32 records of 8 bytes. The records
    // stay all zero so that any nonzero cell range must come from the heights.
    std::string block(4 + 32 * 32 * 8, '\0');
    block[0] = 32;
    const std::string trailer = "NEXT";
    struct Case {
        std::string Bytes;
        bool Read;
        int32_t After;
    } cases[] = {
        {block + trailer, true, int32_t(block.size())},
        {block.substr(0, block.size() - 1), false, 0},
        {std::string("\x10\0\0\0", 4) + block.substr(4), false, 0},
        {std::string("\x20\0", 2), false, 0},
    };
    for (const Case& c : cases) {
        ZTerrain t(128, 128);
        // The block holds zeros, so a Highest of 6 at (3, 3) after reading shows the ranges are
        // rebuilt from the heights.
        t.ModifyTerrain(3, 3, 6.0f);
        ZFile file;
        ASSERT_TRUE(file.Open(u"unused", ZFM_WRITE));
        file.Write(c.Bytes.data(), uint32_t(c.Bytes.size()));
        file.Seek(0, ZFSEEK_START);
        EXPECT_EQ(t.LoadTileHeightsInfo(file), c.Read);
        EXPECT_EQ(file.Tell(), c.After);
        if (c.Read) {
            EXPECT_EQ(t.GetTileHeightsInfo(3, 3).Highest, 6.0f) << "recomputed from the heights";
        }
    }
}

TEST(TerrainEdit, Brushes) {
    ZTerrain t(128, 128);
    // A size-3 raise at (10, 20) adds 2 to the square x 10..12, z 20..22, which starts at the
    // brush point. x = 13 is left as it was.
    t.ModifyTerrain(10.0f, 20.0f, ZTMB_RAISE, 2.0f, 3);
    EXPECT_EQ(t.GetHeight(int32_t(10), int32_t(20)), 2.0f);
    EXPECT_EQ(t.GetHeight(int32_t(12), int32_t(22)), 2.0f);
    EXPECT_EQ(t.GetHeight(int32_t(13), int32_t(20)), 0.0f);
    // A size-5 brush at 126 would reach 130, and only samples inside the grid change.
    t.ModifyTerrain(126.0f, 126.0f, ZTMB_RAISE, 1.0f, 5); // clipped at the edge
    EXPECT_EQ(t.GetHeight(int32_t(127), int32_t(127)), 1.0f);

    t.ModifyTerrain(40.0f, 40.0f, ZTMB_HILL, 4.0f, 8);
    // For size 8, the centre is half the size from the brush point, at (44, 44), and gets 4
    // sin²(1.57).
    EXPECT_NEAR(t.GetHeight(int32_t(44), int32_t(44)), 4.0f * std::sin(1.57f) * std::sin(1.57f), 1e-5f);
    EXPECT_EQ(t.GetHeight(int32_t(40), int32_t(44)), 0.0f) << "the hill's rim stays";
    EXPECT_GT(t.GetHeight(int32_t(42), int32_t(43)), 0.0f);
    // A size-1 hill leaves the ground unchanged.
    t.ModifyTerrain(60.0f, 60.0f, ZTMB_HILL, 4.0f, 1);
    EXPECT_EQ(t.GetHeight(int32_t(60), int32_t(60)), 0.0f) << "too small for a hill";

    t.ModifyTerrain(80.0f, 80.0f, ZTMB_LEVEL, 7.0f, 6); // r = 3: the disc around (83, 83)
    EXPECT_EQ(t.GetHeight(int32_t(83), int32_t(83)), 7.0f);
    EXPECT_EQ(t.GetHeight(int32_t(81), int32_t(83)), 7.0f);
    EXPECT_EQ(t.GetHeight(int32_t(80), int32_t(83)), 0.0f) << "distance 3 is not inside the disc";
    // (81, 81) lies sqrt(8) ≈ 2.83 from the centre and is inside. (80, 81) lies sqrt(13) ≈ 3.6
    // away and is outside.
    EXPECT_EQ(t.GetHeight(int32_t(81), int32_t(81)), 7.0f);
    EXPECT_EQ(t.GetHeight(int32_t(80), int32_t(81)), 0.0f);

    ZTerrain s(128, 128);
    s.ModifyTerrain(5, 5, 10.0f);
    // The smoothing weights read off these numbers are 0.2 for the sample itself and 0.1 for each
    // neighbour, applied in place. (5, 5) becomes 0.2 x 10 = 2. The next sample sees that 2 and
    // gets 0.2, and (6, 5) sees both, giving 0.1 x (2 + 0.2) = 0.22.
    s.ModifyTerrain(5.0f, 5.0f, ZTMB_SMOOTH, 0.0f, 2);
    EXPECT_FLOAT_EQ(s.GetHeight(int32_t(5), int32_t(5)), 2.0f);
    // Later samples see the smoothed one: (6, 5) has the smoothed (5, 5) among its neighbours.
    EXPECT_FLOAT_EQ(s.GetHeight(int32_t(5), int32_t(6)), 0.2f);
    EXPECT_FLOAT_EQ(s.GetHeight(int32_t(6), int32_t(5)), (2.0f + 0.2f) * 0.1f);
    ZTerrain corner(128, 128);
    corner.ModifyTerrain(0, 0, 10.0f);
    corner.ModifyTerrain(0.0f, 0.0f, ZTMB_SMOOTH, 0.0f, 1);
    EXPECT_FLOAT_EQ(corner.GetHeight(int32_t(0), int32_t(0)), 2.0f) << "only neighbours inside the grid count";
}

uint32_t Word(const ZTerrain& t, int x, int z) {
    // Reads the tile's whole 32-bit word, so the tests can mask single bits out of it.
    return t.GetDynamicMap()->GetTile(x, z).Load();
}

TEST(TerrainEdit, RegeneratedObstaclesOnFlatGroundAreTheBorderOnly) {
    ZTerrain t(512, 512);
    t.RegenerateObstacles();
    for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x) {
            // On flat ground only the border is fixed: index 0 and index width - 3, which is 509
            // here. The rows and columns past 509 stay unmarked.
            const bool border = x == 0 || x == 509 || z == 0 || z == 509;
            ASSERT_EQ((Word(t, x, z) & ZTILE_FIXED_OBSTACLE) != 0, border) << x << ", " << z;
        }
}

TEST(TerrainEdit, RegeneratedObstaclesMarkJumpsAndSlopesWidenedByOneTile) {
    ZTerrain t(128, 128);
    t.ModifyTerrain(60, 60, 1.5f);   // a jump above 1.0 to its neighbours
    t.ModifyTerrain(30, 30, 0.9f);   // a bump below 1.0 but steep enough for the normal
    t.ModifyTerrain(90, 90, 0.25f);  // gentle: neither
    t.ModifyTerrain(100, 100, 1.0f); // exactly 1.0 is no jump; the normal is steep
    // Obstacles are recomputed from the heights just edited. Without this call, the dynamic map
    // would not reflect them.
    t.RegenerateObstacles();
    auto blocked = [&](int x, int z) { return (Word(t, x, z) & ZTILE_FIXED_OBSTACLE) != 0; };
    // The jump marks the sample and its eight neighbours; the dilation adds one more ring.
    for (int z = 57; z <= 63; ++z)
        for (int x = 57; x <= 63; ++x)
            EXPECT_EQ(blocked(x, z), std::abs(x - 60) <= 2 && std::abs(z - 60) <= 2) << x << ", " << z;
    EXPECT_TRUE(blocked(30, 30));
    EXPECT_TRUE(blocked(31, 31)) << "dilated";
    EXPECT_FALSE(blocked(32, 32));
    EXPECT_FALSE(blocked(90, 90));
    EXPECT_FALSE(blocked(89, 89));
    EXPECT_TRUE(blocked(100, 100));
    // Column 125 is width - 3 on this 128 grid and is fixed at any z.
    EXPECT_TRUE(blocked(125, 40)) << "column width - 3";
    EXPECT_FALSE(blocked(127, 40));

    // Without regeneration, tiles marked with bit 27 stay obstacles through an upload even on flat ground.
    ZTerrain flat(128, 128);
    ZDynamicMapTile& tile = flat.GetDynamicMap()->TileAt(20, 20);
    tile.Store(ZTILE_MARKED_OBSTACLE);
    flat.InvalidateTerrain();
    // An upload without regeneration adds the fixed bit to each tile carrying the marked bit. An
    // upload with regeneration leaves that tile with only the marked bit.
    flat.UploadGeometry(false);
    EXPECT_EQ(Word(flat, 20, 20), ZTILE_MARKED_OBSTACLE | ZTILE_FIXED_OBSTACLE);
    flat.InvalidateTerrain();
    flat.UploadGeometry(true);
    EXPECT_EQ(Word(flat, 20, 20), ZTILE_MARKED_OBSTACLE);
}

TEST(TerrainRay, FindsTheGroundOrMisses) {
    ZTerrain t(128, 128);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            t.ModifyTerrain(x, z, x >= 60 ? 10.0f : 0.0f);
    t.InvalidateTerrain();
    // The geometry is uploaded after the heights change and before any ray is cast.
    t.UploadGeometry(false);
    ZVector3 hit;
    // Straight down onto the plateau and onto the plain.
    ASSERT_EQ(t.IntersectTerrain({80.5f, 50.0f, 20.5f}, {0.0f, -1.0f, 0.0f}, hit), 0);
    EXPECT_LT(hit.y, 10.0f);
    EXPECT_GT(hit.y, 9.0f);
    EXPECT_FLOAT_EQ(hit.x, 80.5f);
    // The direction here is not of unit length and still finds the plain.
    ASSERT_EQ(t.IntersectTerrain({20.5f, 50.0f, 20.5f}, {0.0f, -2.0f, 0.0f}, hit), 0);
    EXPECT_LT(hit.y, 0.0f);
    // A slanting ray toward +x hits the plateau's wall.
    ASSERT_EQ(t.IntersectTerrain({40.0f, 5.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, hit), 0);
    EXPECT_NEAR(hit.x, 60.0f, 0.5f);
    // Below the surface: the entry point at once.
    ASSERT_EQ(t.IntersectTerrain({100.0f, 5.0f, 20.0f}, {0.0f, 1.0f, 0.0f}, hit), 0);
    EXPECT_EQ(hit.y, 5.0f);
    // Up into the sky and beside the map.
    EXPECT_EQ(t.IntersectTerrain({20.0f, 5.0f, 20.0f}, {0.0f, 1.0f, 0.0f}, hit), E_FAIL_RESULT);
    EXPECT_EQ(t.IntersectTerrain({-20.0f, 50.0f, 20.0f}, {0.0f, -1.0f, 0.0f}, hit), E_FAIL_RESULT);

    ZVector3 lo, hi, in, out;
    // Cell (3, 1) holds the plain and the plateau's edge: heights 0 to 10.
    EXPECT_EQ(t.GetTileIntersectedByRay({50.0f, 5.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, lo, hi, in, out), 1);
    EXPECT_EQ(lo.x, 48.0f);
    EXPECT_EQ(lo.y, 0.0f);
    EXPECT_EQ(hi.y, 10.0f);
    EXPECT_EQ(out.x, 64.0f);
    EXPECT_EQ(t.GetTileIntersectedByRay({50.0f, 50.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, lo, hi, in, out), 0)
        << "above the cell";
    EXPECT_EQ(t.GetTileIntersectedByRay({-20.0f, 5.0f, 20.0f}, {-1.0f, 0.0f, 0.0f}, lo, hi, in, out), -1);
    EXPECT_EQ(t.GetTileIntersectedByRay({600.0f, 5.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, lo, hi, in, out), -1);
}

TEST(TerrainExport, WritesEverySampleAndTwoFacesPerInnerCell) {
    ScratchFolder scratch;
    // 128 x 256 samples are written as one vertex (x, height, z) each. The vertex index is x x 256
    // + z, so sample (2, 1) is vertex 513.
    ZTerrain t(128, 256);
    t.ModifyTerrain(2, 1, 3.5f);
    const std::string path = scratch.Path("terrain.obj");
    // Each byte of the narrow path is widened to one char16_t.
    ASSERT_TRUE(t.Export(std::u16string(path.begin(), path.end()).c_str()));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "o Terrain exported from Zelkor");
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<long, 3>> faces;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            std::array<float, 3> v{};
            words >> v[0] >> v[1] >> v[2];
            vertices.push_back(v);
        } else if (kind == "f") {
            std::array<long, 3> f{};
            words >> f[0] >> f[1] >> f[2];
            faces.push_back(f);
        }
    }
    ASSERT_EQ(vertices.size(), 128u * 256u);
    EXPECT_EQ(vertices[2 * 256 + 1], (std::array<float, 3>{2.0f, 3.5f, 1.0f}));
    // Two triangles for each of 126 x 254 cells, which is 64008 faces.
    EXPECT_EQ(faces.size(), 2u * 126u * 254u);
    // Every face joins three samples of one cell.
    for (const auto& f : faces) {
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (long n : f) {
            ASSERT_GE(n, 1);
            ASSERT_LE(n, long(vertices.size()));
            const auto& v = vertices[size_t(n - 1)];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        ASSERT_EQ(maxX - minX, 1.0f);
        ASSERT_EQ(maxZ - minZ, 1.0f);
    }
    // A path into a folder that does not exist makes Export return false.
    EXPECT_FALSE(t.Export(u"/no/such/folder/terrain.obj"));
}

} // namespace

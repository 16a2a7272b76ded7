// The terrain's debug overlays on a recording device: which strips and tiles each switch draws over the visible
// box, at what heights and in which colours.
#include "Zelkor/scene/world/ZTerrainDebugOverlays.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZMovementGrid.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Kind = D3D9::RecordedCall::Kind;

// Read straight from the recorded draw bytes by memcpy, so the layout must match the overlay
// vertices: position first, then the packed colour.
struct OverlayVertex {
    float x, y, z;
    uint32_t Colour;
};

struct Draw {
    D3DPRIMITIVETYPE Type;
    std::vector<OverlayVertex> Vertices;
};

// A 128 x 128 terrain sloping up with x, on a recording device that stands in for the render driver's.
class TerrainOverlayTest : public ::testing::Test {
protected:
    // Publishing the recording device in ZRenderDevice::Device makes the overlay code draw onto
    // the recorder. Heights of x * 0.5 let every y check be written as v.x * 0.5 plus the
    // overlay's lift.
    void SetUp() override {
        D3d = TestSupport::CreateRecordingDirect3D(Recorder);
        ASSERT_NE(D3d, nullptr);
        Device = TestSupport::CreateRecordingDevice(D3d, 64, 64);
        ASSERT_NE(Device, nullptr);
        ZRenderDevice::Device = Device;
        for (int32_t z = 0; z < 128; ++z)
            for (int32_t x = 0; x < 128; ++x)
                ASSERT_EQ(Terrain.ModifyTerrain(x, z, float(x) * 0.5f), 0);
    }
    // Resets both globals so a later test sees neither a released device nor editor mode left on
    // by the main-axes test.
    void TearDown() override {
        ZRenderDevice::Device = nullptr;
        ZGlobal::EditorMode = false;
        Device->Release();
        D3d->Release();
    }

    // Clears earlier calls, including any from SetUp, so only this render's draws are returned.
    // Each draw's raw bytes become whole OverlayVertex records, and the integer division drops any
    // trailing bytes.
    std::vector<Draw> Overlays(const ZVector3& min, const ZVector3& max) {
        Recorder->calls.clear();
        ZRenderTerrainDebugOverlays(Terrain, min, max);
        std::vector<Draw> draws;
        for (const D3D9::RecordedCall* call : Recorder->Calls(Kind::Draw)) {
            Draw draw{call->draw.type, std::vector<OverlayVertex>(call->data.size() / sizeof(OverlayVertex))};
            std::memcpy(draw.Vertices.data(), call->data.data(), draw.Vertices.size() * sizeof(OverlayVertex));
            draws.push_back(std::move(draw));
        }
        return draws;
    }

    D3D9::RecordingBackend* Recorder = nullptr;
    IDirect3D9* D3d = nullptr;
    IDirect3DDevice9* Device = nullptr;
    ZTerrain Terrain{128, 128};
};

// The box from x 10.7 to 20.2 and z 30.9 to 34.5 holds the samples x 10 ... 19 and z 30 ... 33.
const ZVector3 BoxMin(10.7f, 0.0f, 30.9f), BoxMax(20.2f, 0.0f, 34.5f);

TEST_F(TerrainOverlayTest, GridLinesRunAlongTheVisibleSamplesInTheirColours) {
    const struct {
        ZTERRAINGRIDLINES Mode;
        std::vector<int32_t> Rows, Columns;
    } cases[] = {
        {ZTGL_ALL, {30, 31, 32, 33}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {ZTGL_EVERY_FOURTH, {32}, {12, 16}},
    };
    // Row strips come first, then column strips, each in increasing order. Rows carry 10 vertices
    // for x 10 ... 19, and columns carry 4 for z 30 ... 33. With every-fourth lines, only row 32
    // and columns 12 and 16 are multiples of 4 among them.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        Terrain.ShowGridLines(c.Mode);
        const std::vector<Draw> draws = Overlays(BoxMin, BoxMax);
        ASSERT_EQ(draws.size(), c.Rows.size() + c.Columns.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            const bool row = i < c.Rows.size();
            const int32_t line = row ? c.Rows[i] : c.Columns[i - c.Rows.size()];
            const Draw& strip = draws[i];
            EXPECT_EQ(strip.Type, D3DPT_LINESTRIP);
            ASSERT_EQ(strip.Vertices.size(), row ? 10u : 4u);
            for (size_t k = 0; k < strip.Vertices.size(); ++k) {
                const OverlayVertex& v = strip.Vertices[k];
                EXPECT_EQ(row ? v.z : v.x, float(line));
                EXPECT_EQ(row ? v.x : v.z, float(row ? 10 + int32_t(k) : 30 + int32_t(k)));
                // Lines float 0.1 above the ground, twice the tiles' 0.05 lift.
                EXPECT_FLOAT_EQ(v.y, v.x * 0.5f + 0.1f);
                // Lines on multiples of 4 get 0xFF0000FF, and all others get 0xFFC0C0C0.
                EXPECT_EQ(v.Colour, line % 4 == 0 ? 0xFF0000FFu : 0xFFC0C0C0u);
            }
        }
    }
    // A box whose truncated x ends are equal draws no rows; its columns are empty too.
    EXPECT_TRUE(Overlays(ZVector3(5.2f, 0.0f, 30.0f), ZVector3(5.9f, 0.0f, 40.0f)).empty());
}

TEST_F(TerrainOverlayTest, ObstacleTilesCoverBlockedTilesOneShortOfTheBoxsUpperEnds) {
    Terrain.ShowObstacles(true);
    ZDynamicMap& ground = *Terrain.GetDynamicMap();
    ASSERT_TRUE(ground.PutStaticObstacle(12, 31));
    ASSERT_TRUE(ground.PutStaticObstacle(18, 32));
    // Setting bit 27 in the tile's info changes that tile's colour from 0x4FFF0000 to 0x7FFF0000
    // in the table below.
    ground.TileAt(18, 32).Store(ground.GetTileInfo(18, 32) | 1u << 27);
    // Outside the tiles drawn: the last visible column and a tile beyond the box.
    ASSERT_TRUE(ground.PutStaticObstacle(19, 31));
    ASSERT_TRUE(ground.PutStaticObstacle(25, 31));
    const std::vector<Draw> draws = Overlays(BoxMin, BoxMax);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Type, D3DPT_TRIANGLELIST);
    ASSERT_EQ(draws[0].Vertices.size(), 12u);
    // Each tile is two triangles, (0,0)(1,0)(0,1) and (0,1)(1,0)(1,1), so six vertices per tile
    // and 12 for the two drawn tiles.
    const int32_t offsets[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    const struct {
        int32_t X, Z;
        uint32_t Colour;
    } tiles[] = {{12, 31, 0x4FFF0000u}, {18, 32, 0x7FFF0000u}};
    for (size_t t = 0; t < 2; ++t)
        for (size_t k = 0; k < 6; ++k) {
            const OverlayVertex& v = draws[0].Vertices[t * 6 + k];
            EXPECT_EQ(v.x, float(tiles[t].X + offsets[k][0]));
            EXPECT_EQ(v.z, float(tiles[t].Z + offsets[k][1]));
            EXPECT_FLOAT_EQ(v.y, v.x * 0.5f + 0.05f);
            EXPECT_EQ(v.Colour, tiles[t].Colour);
        }
}

TEST_F(TerrainOverlayTest, ManyObstacleTilesAreDrawnInBatches) {
    Terrain.ShowObstacles(true);
    for (int32_t z = 0; z < 64; ++z)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_TRUE(Terrain.GetDynamicMap()->PutStaticObstacle(x, z));
    // Max 63.5 truncates to 63, giving samples 0 ... 62 and tiles 0 ... 61. That is 62 * 62 * 6 =
    // 23064 vertices, and at no more than 2046 per draw it needs at least 12 draws.
    const std::vector<Draw> draws = Overlays(ZVector3(0.0f, 0.0f, 0.0f), ZVector3(63.5f, 0.0f, 63.5f));
    size_t vertices = 0;
    for (const Draw& draw : draws) {
        EXPECT_LE(draw.Vertices.size(), 2046u);
        vertices += draw.Vertices.size();
    }
    EXPECT_EQ(vertices, 62u * 62u * 6u);
    EXPECT_GT(draws.size(), 1u);
}

TEST_F(TerrainOverlayTest, MainAxesAreDrawnOnlyInTheEditor) {
    Terrain.ShowMainAxes(true);
    // EditorMode is false here because TearDown resets it after every test.
    EXPECT_TRUE(Overlays(ZVector3(10.0f, 0.0f, 20.0f), ZVector3(50.0f, 0.0f, 40.0f)).empty()) << "the game";
    ZGlobal::EditorMode = true;
    const std::vector<Draw> draws = Overlays(ZVector3(10.0f, 0.0f, 20.0f), ZVector3(50.0f, 0.0f, 40.0f));
    ASSERT_EQ(draws.size(), 2u);
    // Box x runs 10 ... 50 for 40 row vertices on z = 64, and z runs 20 ... 40 for 20 column
    // vertices on x = 64.
    ASSERT_EQ(draws[0].Vertices.size(), 40u);
    ASSERT_EQ(draws[1].Vertices.size(), 20u);
    for (const OverlayVertex& v : draws[0].Vertices)
        EXPECT_EQ(v.z, 64.0f) << "the row of half the depth";
    for (const OverlayVertex& v : draws[1].Vertices)
        EXPECT_EQ(v.x, 64.0f) << "the column of half the width";
    for (const Draw& draw : draws) {
        EXPECT_EQ(draw.Type, D3DPT_LINESTRIP);
        for (const OverlayVertex& v : draw.Vertices) {
            EXPECT_EQ(v.Colour, 0xFFFF0000u);
            EXPECT_FLOAT_EQ(v.y, v.x * 0.5f + 0.1f);
        }
    }
}

} // namespace

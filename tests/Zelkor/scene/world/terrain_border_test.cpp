// The terrain border band: its arguments, its geometry's counts, fade and height, and its buffers and draw on a
// recording device.
#include "Zelkor/scene/world/ZTerrainBorder.h"

#include "Zelkor/scene/world/ZTerrain.h"

#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Looks for the vertex with exactly this x and z and returns the top byte of its colour, the
// alpha. Exact float equality works because the band's coordinates are whole grid numbers. When no
// vertex matches, it records a non-fatal failure and returns 0, which is also the clear alpha, so
// only the failure message tells the two apart.
uint32_t AlphaAt(const std::vector<ZTerrainBorderVertex>& vertices, float x, float z) {
    for (const ZTerrainBorderVertex& v : vertices)
        if (v.x == x && v.z == z)
            return v.Colour >> 24;
    ADD_FAILURE() << "no vertex at " << x << ", " << z;
    return 0;
}

} // namespace

// Each pair of rows sits on one edge of an accepted range. Width 30 passes and 31 fails, and width
// 0 fails. X1 515 passes and 516 fails. With width 10 and X0 1, X1 22 passes while X1 21 or Z1 21
// fails.
TEST(TerrainBorder, ArgumentsOutOfRangeAreRefused) {
    const struct {
        int32_t Width, X0, Z0, X1, Z1;
        bool Accepted;
    } cases[] = {
        {10, 1, 1, 100, 100, true}, {0, 1, 1, 100, 100, false}, {31, 1, 1, 100, 100, false},
        {30, 1, 1, 100, 100, true}, {10, 1, 1, 515, 100, true}, {10, 1, 1, 516, 100, false},
        {10, 1, 1, 21, 100, false}, {10, 1, 1, 22, 100, true},  {10, 1, 1, 100, 21, false},
    };
    std::vector<ZTerrainBorderVertex> vertices;
    std::vector<uint16_t> indices;
    // The ground function is passed empty, so only the argument ranges are checked here. The
    // output vectors are shared across cases and never inspected.
    for (const auto& c : cases)
        EXPECT_EQ(ZTerrainBorder::MakeGeometry({}, 0xFF0000, c.Width, c.X0, c.Z0, c.X1, c.Z1, vertices, indices),
                  c.Accepted)
            << c.Width << " " << c.X1 << " " << c.Z1;
}

TEST(TerrainBorder, BandFadesFromTheOuterLinesToTheInnerEdgeAboveTheGround) {
    // A slope of 0.1 per step in both x and z gives each grid point its own height, so a vertex
    // that sampled the wrong point would fail the y check below.
    ZTerrain terrain(128, 128);
    for (int32_t z = 0; z < 128; ++z)
        for (int32_t x = 0; x < 128; ++x)
            ASSERT_EQ(terrain.ModifyTerrain(x, z, float(x + z) * 0.1f), 0);
    std::vector<ZTerrainBorderVertex> vertices;
    std::vector<uint16_t> indices;
    const int32_t width = 10, x0 = 8, z0 = 8, x1 = 119, z1 = 119;
    const auto ground = [&terrain](int32_t x, int32_t z) { return terrain.GetHeight(x, z); };
    ASSERT_TRUE(ZTerrainBorder::MakeGeometry(ground, 0xFF204080u, width, x0, z0, x1, z1, vertices, indices));
    // The band's outer lines start one before the box, at x0 - 1 = 7, which is why x = 7 counts as
    // coloured. Here sideX = sideZ = 119 - 7 = 112.
    const int32_t sideX = x1 - (x0 - 1), sideZ = z1 - (z0 - 1);
    // With width 10, sideX + sideZ - 2 * width - 2 = 224 - 22 = 202. That gives 2 * 12 * 202 =
    // 4848 vertices, which still fits 16-bit indices, and 3 * 4 * 11 * 202 = 26664 indices.
    EXPECT_EQ(vertices.size(), size_t(2 * (width + 2) * (sideX + sideZ - 2 * width - 2)));
    EXPECT_EQ(indices.size(), size_t(3 * 4 * (width + 1) * (sideX + sideZ - 2 * width - 2)));
    // The four outer grid lines are fully coloured; the inner edge, 11 lines in, is clear.
    for (float x : {7.0f, 8.0f, 9.0f, 10.0f})
        EXPECT_EQ(AlphaAt(vertices, x, 60.0f), 255u) << x;
    // 18 is 7 + 11, the inner edge on the low x side. 108 on the next line is the matching edge
    // counted in from 119.
    EXPECT_EQ(AlphaAt(vertices, 18.0f, 60.0f), 0u);
    EXPECT_EQ(AlphaAt(vertices, 119.0f - 11.0f, 60.0f), 0u);
    // z = 119 is the outer line on the far z side.
    EXPECT_EQ(AlphaAt(vertices, 60.0f, 119.0f), 255u);
    // x = 14 lies between the outer lines and the inner edge, so its alpha must be only partly
    // faded.
    EXPECT_LT(AlphaAt(vertices, 14.0f, 60.0f), 255u);
    for (const ZTerrainBorderVertex& v : vertices) {
        // Each vertex sits 0.05 above the ground at its truncated coordinates. The colour keeps
        // the given RGB bits, and only the alpha varies.
        EXPECT_FLOAT_EQ(v.y, terrain.GetHeight(int32_t(v.x), int32_t(v.z)) + 0.05f);
        EXPECT_EQ(v.Colour & 0xFFFFFFu, 0x204080u);
    }
    for (uint16_t index : indices)
        ASSERT_LT(index, vertices.size());
}

TEST(TerrainBorder, BuildsBuffersAndDrawsThemOnce) {
    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* d3d = TestSupport::CreateRecordingDirect3D(recorder);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* device = TestSupport::CreateRecordingDevice(d3d, 64, 64);
    ASSERT_NE(device, nullptr);
    {
        ZTerrainBorder border;
        // A null device and a width of 31 are both refused, and neither refusal leaves the border
        // built.
        EXPECT_EQ(border.Build(nullptr, {}, 0, 10, 1, 1, 100, 100), ZTerrainBorder::Failure);
        EXPECT_EQ(border.Build(device, {}, 0, 31, 1, 1, 100, 100), ZTerrainBorder::Failure);
        EXPECT_FALSE(border.IsBuilt());
        // Build returns 0 on success and Failure otherwise.
        ASSERT_EQ(border.Build(device, {}, 0xFF000000u, 10, 1, 1, 100, 100), 0);
        EXPECT_TRUE(border.IsBuilt());
        EXPECT_EQ(border.GetIndexCount(), 3 * border.GetTriangleCount());
        // Draws are counted before Render, so the check isolates Render's own draw.
        const size_t draws = recorder->Calls(D3D9::RecordedCall::Kind::Draw).size();
        border.Render();
        EXPECT_EQ(recorder->Calls(D3D9::RecordedCall::Kind::Draw).size(), draws + 1);
        // The inner block ends the border's lifetime before the device and the Direct3D object are
        // released.
        border.Release();
        EXPECT_FALSE(border.IsBuilt());
    }
    device->Release();
    d3d->Release();
}

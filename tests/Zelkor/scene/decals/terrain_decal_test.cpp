#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/debug/ZDebugMenu.h"
#include "Zelkor/scene/debug/ZDebugTool.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/decals/ZTerrainDecalCache.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "tests/support/StubRenderDevice.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class TerrainDecalTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x)
                Ground.ModifyTerrain(x, z, 5.0f + 3.0f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.2f));
        ZDecalManager::GetInstance().SetTerrain(&Ground);
        Texture->SetWidth(64);
        Texture->SetHeight(64);
    }
    void TearDown() override {
        ZDecalManager::DeleteInstance();
        Texture->Release();
        Alpha->Release();
    }

    std::unique_ptr<ZTerrainDecal> Make(ZVector3 p0, ZVector3 p1, bool alpha,
                                        ZTDECALORIENTATION orientation = ZTDO_ALIGNED) {
        auto decal = std::make_unique<ZTerrainDecal>(p0, p1, Texture, alpha ? Alpha : nullptr, false, orientation);
        decal->LockSize(false, false);
        decal->LockAlphaSize(false, false);
        return decal;
    }

    ZTerrain Ground{128, 128};
    ZTexture* Texture = new ZTexture("Terrain/rock.dds");
    ZTexture* Alpha = new ZTexture("Terrain/alpha.dds");
};

TEST_F(TerrainDecalTest, MeshSizesOfAlignedAndRotatedDecals) {
    struct Case {
        ZVector3 P0, P1;
        ZTDECALORIENTATION Orientation;
        uint32_t Vertices, Triangles;
    };
    const Case cases[] = {
        {{10.5f, 0, 12.7f}, {4.2f, 0, 20.5f}, ZTDO_ALIGNED, 56, 84},
        {{10, 0, 10}, {10, 0, 30}, ZTDO_ALIGNED, 0, 0},   // one column: no triangles
        {{20, 0, 20}, {20, 0, 24}, ZTDO_ROTATED, 17, 20}, // a = 2, b = 2
        {{20, 0, 20}, {21, 0, 24}, ZTDO_ROTATED, 24, 30}, // odd: P1 taken one unit further, a = 2, b = 3
        {{20, 0, 30}, {20, 0, 24}, ZTDO_ROTATED, 0, 0},   // P1 below P0: no diamond
    };
    for (const Case& c : cases) {
        auto decal = Make(c.P0, c.P1, false, c.Orientation);
        decal->Update();
        EXPECT_EQ(decal->GetVertexCount(), c.Vertices) << c.P0.x << "," << c.P0.z;
        EXPECT_EQ(decal->GetTriangleCount(), c.Triangles) << c.P0.x << "," << c.P0.z;
        for (const uint16_t index : decal->GetMeshIndices())
            ASSERT_LT(index, c.Vertices);
    }
    auto first = Make({10.5f, 0, 12.7f}, {4.2f, 0, 20.5f}, false);
    EXPECT_EQ(first->GetNumOfTriangles(), 84);
    first->Update();
    EXPECT_FLOAT_EQ(first->GetP0().x, 4.2f) << "corners are ordered";
    EXPECT_FLOAT_EQ(first->GetP1().z, 20.5f);
    const ZRect rect = first->GetRect();
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(rect.top, 12);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.bottom, 20);
}

TEST_F(TerrainDecalTest, VerticesSitOnTheSamplesWithTheirNormalsAndStretchedTexture) {
    auto decal = Make({10, 0, 20}, {14, 0, 23}, false);
    decal->SetRotation(180.0f, true); // turned by 0 degrees
    const std::vector<ZVERTEXDECAL>& v = decal->GetMeshVertices();
    ASSERT_EQ(v.size(), 20u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const ZVERTEXDECAL& p = v[size_t(r * 5 + c)];
            EXPECT_FLOAT_EQ(p.y, Ground.GetHeight(10 + c, 20 + r) + 0.001f);
            const float h = Ground.GetHeight(10 + c, 20 + r);
            ZVector3 n(Ground.GetHeight(11 + c, 20 + r) - h, -1.0f, Ground.GetHeight(10 + c, 21 + r) - h);
            n.Normalize();
            EXPECT_NEAR(p.nx, n.x, 1e-6f);
            EXPECT_NEAR(p.ny, n.y, 1e-6f);
            EXPECT_NEAR(p.u, float(c) / 4.0f, 1e-5f);
            EXPECT_NEAR(p.v, float(r) / 3.0f, 1e-5f);
        }
    decal->SetRotation(0.0f, true);
    EXPECT_NEAR(decal->GetMeshVertices()[0].u, 1.0f, 1e-5f) << "the default placement turns the texture by 180";
    EXPECT_NEAR(decal->GetMeshVertices()[0].v, 1.0f, 1e-5f);
}

TEST_F(TerrainDecalTest, CacheRecordsReadBackToTheSameBytes) {
    for (const bool alpha : {false, true}) {
        auto written = Make({30.3f, 0, 40.8f}, {41.6f, 0, 47.1f}, alpha);
        std::vector<uint8_t> bytes;
        written->WriteCacheRecords(bytes);
        ASSERT_EQ(bytes.size(), written->GetCacheLength());
        ASSERT_EQ(bytes.size(), size_t(12 * 7) * ZTERRAINDECAL_RECORD_SIZE);

        auto read = Make({30.3f, 0, 40.8f}, {41.6f, 0, 47.1f}, alpha);
        ASSERT_TRUE(read->UpdateAlignedMeshFromRecords(bytes.data(), bytes.size()));
        ASSERT_EQ(read->GetVertexCount(), 84u);
        for (size_t i = 0; i < 84; ++i) {
            EXPECT_NEAR(read->GetMeshVertices()[i].nx, written->GetMeshVertices()[i].nx, 0.5f / 127.0f);
            EXPECT_NEAR(read->GetMeshVertices()[i].nz, written->GetMeshVertices()[i].nz, 0.5f / 127.0f);
            if (alpha) {
                EXPECT_EQ(bytes[i * ZTERRAINDECAL_RECORD_SIZE + 19], 0) << "the pad byte is written as zero";
            }
        }
        std::vector<uint8_t> again;
        read->WriteCacheRecords(again);
        EXPECT_EQ(again, bytes) << "alpha " << alpha;
    }
}

TEST_F(TerrainDecalTest, AShortCacheIsRefusedAndLeavesNoMesh) {
    auto decal = Make({30, 0, 40}, {35, 0, 44}, true);
    std::vector<uint8_t> bytes;
    decal->WriteCacheRecords(bytes);
    auto read = Make({30, 0, 40}, {35, 0, 44}, true);
    EXPECT_FALSE(read->UpdateAlignedMeshFromRecords(bytes.data(), bytes.size() - 1));
    EXPECT_EQ(read->GetVertexCount(), 0u);
    EXPECT_FALSE(read->UpdateAlignedMeshFromRecords(nullptr, 0));

    auto thin = Make({30, 0, 40}, {30, 0, 44}, true);
    EXPECT_EQ(thin->GetCacheLength(), 0u) << "a decal without triangles keeps no records";
    EXPECT_TRUE(thin->UpdateAlignedMeshFromRecords(nullptr, 0));
}

TEST(TerrainDecalRecord, LayoutOfBothForms) {
    uint8_t out[ZTERRAINDECAL_RECORD_SIZE];
    ZTerrainDecalRecord record;
    record.U = 0.5f;
    record.V = -2.0f;
    record.AlphaU = 1.0f;
    record.AlphaV = 0.25f;
    record.Normal = ZVector3(0.0f, -1.0f, 0.0f);
    ZWriteTerrainDecalRecord(record, false, out);
    int32_t n[3];
    std::memcpy(n, out + 8, sizeof n);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], -127);
    EXPECT_EQ(n[2], 0);
    float uv[2];
    std::memcpy(uv, out, sizeof uv);
    EXPECT_EQ(uv[0], 0.5f);
    EXPECT_EQ(uv[1], -2.0f);
    ZWriteTerrainDecalRecord(record, true, out);
    float alpha[2];
    std::memcpy(alpha, out + 8, sizeof alpha);
    EXPECT_EQ(alpha[0], 1.0f);
    EXPECT_EQ(int8_t(out[17]), -127);
    EXPECT_EQ(out[19], 0);
    EXPECT_FLOAT_EQ(ZReadTerrainDecalNormal(out, true).y, -1.0f);
}

TEST_F(TerrainDecalTest, ABigDecalDrawsInBandsOf16BitIndices) {
    ZTerrain wide(512, 512);
    ZDecalManager::GetInstance().SetTerrain(&wide);
    for (const ZTDECALORIENTATION orientation : {ZTDO_ALIGNED, ZTDO_ROTATED}) {
        auto decal = orientation == ZTDO_ALIGNED ? Make({0, 0, 0}, {399, 0, 399}, false)
                                                 : Make({250, 0, 0}, {250, 0, 500}, false, ZTDO_ROTATED);
        decal->Update();
        ASSERT_GT(decal->GetVertexCount(), 65535u);
        ASSERT_GT(decal->GetBands().size(), 1u);
        uint32_t triangles = 0;
        for (const ZDecalMeshBand& band : decal->GetBands()) {
            EXPECT_LE(band.VertexCount, 65535u);
            EXPECT_LE(band.BaseVertex + band.VertexCount, decal->GetVertexCount());
            for (uint32_t i = band.FirstIndex; i < band.FirstIndex + band.TriangleCount * 3; ++i)
                ASSERT_LT(decal->GetMeshIndices()[i], band.VertexCount);
            triangles += band.TriangleCount;
        }
        EXPECT_EQ(triangles, decal->GetTriangleCount());
        EXPECT_EQ(triangles, orientation == ZTDO_ALIGNED ? 2u * 399 * 399 : (4u * 250 + 2) * 250);
    }
}

TEST_F(TerrainDecalTest, CornersFromABrokenFileBuildNothing) {
    for (const float bad : {NAN, INFINITY, 1.0e9f}) {
        auto decal = Make({0, 0, 0}, {bad, 0, 10}, true);
        decal->Update();
        EXPECT_EQ(decal->GetVertexCount(), 0u);
        auto rotated = Make({0, 0, 0}, {bad, 0, 10}, true, ZTDO_ROTATED);
        rotated->Update();
        EXPECT_EQ(rotated->GetVertexCount(), 0u);
    }
}

TEST_F(TerrainDecalTest, LockedDecalsIgnoreTheirSetters) {
    auto decal = Make({10, 0, 10}, {14, 0, 14}, false);
    decal->Lock(true);
    decal->SetRotation(45.0f, true);
    decal->SetPosition({0, 0, 0}, {2, 0, 2});
    decal->SetAlphaTexture(Alpha);
    EXPECT_EQ(decal->GetRotation(), 0.0f);
    EXPECT_EQ(decal->GetP1().x, 14.0f);
    EXPECT_EQ(decal->GetAlphaTexture(), nullptr);
}

TEST(TerrainDecalBorder, LinesJoinTheBorderVerticesOfTheGrid) {
    const struct {
        int32_t Columns, Rows;
        std::vector<uint16_t> Lines;
    } cases[] = {
        {2, 2, {0, 1, 2, 3, 0, 2, 1, 3}},
        {3, 2, {0, 1, 1, 2, 3, 4, 4, 5, 0, 3, 2, 5}},
        {2, 3, {0, 1, 4, 5, 0, 2, 2, 4, 1, 3, 3, 5}},
        {1, 5, {}},
        {5, 1, {}},
        {257, 256, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZTerrainDecal::BorderLines(c.Columns, c.Rows), c.Lines) << c.Columns << " x " << c.Rows;
    const std::vector<uint16_t> largest = ZTerrainDecal::BorderLines(256, 256);
    EXPECT_EQ(largest.size(), 4u * 255u * 2u) << "the largest grid 16-bit numbers reach";
    EXPECT_EQ(largest.back(), 65535u);
}

// An aligned decal in edit mode, selected, outlines its mesh's border from its own vertex buffer in one line list.
TEST_F(TerrainDecalTest, TheSelectedAlignedDecalsOutlineIsItsMeshBorder) {
    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* d3d = TestSupport::CreateRecordingDirect3D(recorder);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* device = TestSupport::CreateRecordingDevice(d3d, 64, 64);
    ASSERT_NE(device, nullptr);
    ZRenderDevice::Device = device;
    {
        TestSupport::StubRenderDevice stub(device);
        auto decal = std::make_unique<ZTerrainDecal>(ZVector3(10, 0, 20), ZVector3(14, 0, 23), Texture, nullptr, true,
                                                     ZTDO_ALIGNED);
        decal->Update();
        ASSERT_TRUE(decal->HasBuffers());
        auto lineLists = [recorder] {
            size_t count = 0, lines = 0;
            for (const D3D9::RecordedCall* call : recorder->Calls(D3D9::RecordedCall::Kind::Draw))
                if (call->draw.type == D3DPT_LINELIST && call->draw.indexed) {
                    ++count;
                    lines = call->draw.primitiveCount;
                }
            return std::pair{count, lines};
        };
        decal->RenderSelection(&stub);
        EXPECT_EQ(lineLists().first, 0u) << "not selected";
        decal->SetSelected(true);
        decal->RenderSelection(&stub);
        EXPECT_EQ(lineLists(), (std::pair<size_t, size_t>{1u, 2u * 4u + 2u * 3u}));
    }
    ZRenderDevice::Device = nullptr;
    device->Release();
    d3d->Release();
}

struct ToolLine {
    ZVector3 A, B;
};

// The lines the debug tool's stream holds, in order.
std::vector<ToolLine> ToolLines(const ZDebugTool& tool) {
    std::vector<ToolLine> lines;
    const std::vector<float>& stream = tool.Stream();
    ZVector3 first, second;
    for (size_t i = 0; i < tool.StreamLength();) {
        switch (int32_t(stream[i++])) {
        case ZDebugTool::OpColour:
            i += 3;
            break;
        case ZDebugTool::OpNamedColour:
            ++i;
            break;
        case ZDebugTool::OpFirst:
        case ZDebugTool::OpSecond:
            (int32_t(stream[i - 1]) == ZDebugTool::OpFirst ? first : second) =
                ZVector3(stream[i], stream[i + 1], stream[i + 2]);
            i += 3;
            break;
        case ZDebugTool::OpLine:
            lines.push_back({first, second});
            break;
        default:
            break;
        }
    }
    return lines;
}

// The debug drawing outlines the integer rectangle, and a rotated decal's diamond around its middle; the debug
// menu's flags leave out the rotated or the aligned decals.
TEST_F(TerrainDecalTest, DebugDrawingOutlinesTheRectangleAndTheDiamondUnlessHidden) {
    auto aligned = Make({10.3f, 0, 20.7f}, {15.8f, 0, 25.2f}, false);
    auto rotated = Make({20, 0, 20}, {20, 0, 24}, false, ZTDO_ROTATED);
    aligned->Update();
    rotated->Update();
    ZDebugMenu& menu = ZDebugMenu::GetInstance();
    bool hideRotated = false, hideAligned = false;
    menu.RegisterAttribute(menu.AddItem("Hide rotated", ZDMT_FLAGS, -1)->Id, "RD_HRTD", &hideRotated);
    menu.RegisterAttribute(menu.AddItem("Hide aligned", ZDMT_FLAGS, -1)->Id, "RD_HATD", &hideAligned);
    const struct {
        bool HideRotated, HideAligned;
        size_t AlignedLines, RotatedLines;
    } cases[] = {{false, false, 4, 8}, {true, false, 4, 0}, {false, true, 0, 8}, {true, true, 0, 0}};
    ZDebugTool& tool = ZDebugTool::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.HideRotated) + std::to_string(c.HideAligned));
        hideRotated = c.HideRotated;
        hideAligned = c.HideAligned;
        tool.Clear();
        aligned->DebugRender(ZDebugTool::Magenta);
        EXPECT_EQ(ToolLines(tool).size(), c.AlignedLines);
        tool.Clear();
        rotated->DebugRender(ZDebugTool::Magenta);
        EXPECT_EQ(ToolLines(tool).size(), c.RotatedLines);
    }
    hideRotated = hideAligned = false;
    tool.Clear();
    aligned->DebugRender(ZDebugTool::Magenta);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const ToolLine& line : ToolLines(tool))
        for (const ZVector3& p : {line.A, line.B}) {
            EXPECT_EQ(p.y, 0.0f);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(minZ, 20.0f);
    EXPECT_EQ(maxX, 15.0f);
    EXPECT_EQ(maxZ, 25.0f);
    tool.Clear();
    rotated->DebugRender(ZDebugTool::Magenta);
    const std::vector<ToolLine> lines = ToolLines(tool);
    ASSERT_EQ(lines.size(), 8u);
    const ZRect rect = rotated->GetRect();
    ZVector3 centre;
    for (size_t i = 4; i < 8; ++i)
        centre = centre + lines[i].A * 0.25f;
    EXPECT_FLOAT_EQ(centre.x, float(rect.left + rect.right) * 0.5f);
    EXPECT_FLOAT_EQ(centre.z, float(rect.top + rect.bottom) * 0.5f);
    tool.Clear();
    ZDebugMenu::DeleteInstance();
    ZDebugTool::Destroy();
}

} // namespace

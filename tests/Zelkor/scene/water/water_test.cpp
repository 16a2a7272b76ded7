// Water bodies: their grid, depth values, staying inside the map and shrugging off destruction.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/water/ZWater.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class WaterTest : public ::testing::Test {
protected:
    // Each test gets a fresh class farm with the texture manager registered and one texture named
    // "waves", the bump map that Make asks for by default.
    WaterTest() {
        ZClassFarm::GetInstance().Init();
        EXPECT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZTextureManager::GetInstancePtr()));
        auto* waves = new ZTexture;
        waves->SetName(u"waves");
        EXPECT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(waves));
    }
    // The water is released first, while the managers still exist.
    ~WaterTest() override {
        Water->Release();
        ZSceneManager::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
    }
    // Create without a device: the grid is laid out, then the buffers are refused.
    int32_t Make(const ZVector3& at, float width, float depth, const char16_t* bump = u"waves") {
        // Every call reuses the same water object, so a later Create lays out the grid again.
        return Water->Create(at, {0, 0, 1}, width, depth, 0, 0, bump, 4.0f, 20.0f, 0.6f, ZColorRGB(0.1f, 0.3f, 0.5f));
    }

    ZWater* Water = new ZWater;
};

TEST_F(WaterTest, GridOfTenUnitCellsWithDepthFromTheGround) {
    // With ten-unit cells, the side of 95 gives 9 cells across and the side of 40 gives 4, which
    // makes 10 x 5 = 50 vertices, 9 x 4 x 2 = 72 triangles and 3 x 72 = 216 indices.
    EXPECT_EQ(Make({100, 14, 100}, 95, 40), ZWater::Failure) << "no device for the buffers";
    EXPECT_EQ(Water->GetCellsX(), 9);
    EXPECT_EQ(Water->GetCellsZ(), 4);
    EXPECT_EQ(Water->GetVertexCount(), 50u);
    EXPECT_EQ(Water->GetTriangleCount(), 72u);
    EXPECT_EQ(Water->GetIndexCount(), 216u);
    std::vector<ZWaterVertex> vertices(Water->GetVertexCount());
    Water->BuildVertices(vertices.data());
    // The grid is centred on the body, so the first vertex's x is -95 / 2 and the last vertex's z
    // is 40 / 2; the tiling of 4 spans the longer side and the shorter side gets the same scale, 4
    // x 40 / 95.
    EXPECT_FLOAT_EQ(vertices.front().x, -47.5f);
    EXPECT_FLOAT_EQ(vertices.back().z, 20.0f);
    EXPECT_FLOAT_EQ(vertices.back().u, 4.0f) << "the longer side spans the tiling";
    EXPECT_NEAR(vertices.back().v, 4.0f * 40.0f / 95.0f, 1e-5f);
    EXPECT_FLOAT_EQ(vertices[7].Depth, 0.0f) << "14 units above flat ground is deep water";

    // Lowering the water onto the ground and rebuilding turns the same vertex's depth value into
    // -0.95.
    Water->SetPosition({100, 0, 100});
    Water->BuildVertices(vertices.data());
    EXPECT_FLOAT_EQ(vertices[7].Depth, -0.95f) << "at the shore";
}

// Indices of 16 bits address 65536 vertices: a grid of more (a side near the 4096 units a level may give) takes 32-bit
// indices, whose last cell names the grid's last vertex.
TEST_F(WaterTest, GridsBeyondSixteenBitIndicesTakeThirtyTwoBitOnes) {
    const struct {
        float Side;
        uint32_t Vertices;
        bool Wide;
    } cases[] = {{95.0f, 100u, false}, {2550.0f, 65536u, false}, {2560.0f, 66049u, true}, {4096.0f, 168100u, true}};
    for (const auto& c : cases) {
        // The result is ignored because, without a device, Create fails after the grid has been
        // laid out.
        SCOPED_TRACE(c.Side);
        (void)Make({100, 0, 100}, c.Side, c.Side);
        ASSERT_EQ(Water->GetVertexCount(), c.Vertices);
        EXPECT_EQ(Water->UsesWideIndices(), c.Wide);
        const auto last = [](const auto& indices) { return std::vector<uint32_t>(indices.end() - 6, indices.end()); };
        const uint32_t corner = c.Vertices - 1, row = uint32_t(Water->GetCellsX()) + 1;
        // These are the last cell's two triangles, with row = CellsX + 1 vertices per row; for 100
        // vertices, corner 99 and row 10 give 88, 99, 89 and 88, 98, 99.
        const std::vector<uint32_t> lastCell = {corner - row - 1, corner,     corner - row,
                                                corner - row - 1, corner - 1, corner};
        // Each branch builds into a buffer of the width that UsesWideIndices reports.
        if (c.Wide) {
            std::vector<uint32_t> indices(Water->GetIndexCount());
            Water->BuildIndices(indices.data());
            EXPECT_EQ(last(indices), lastCell);
        } else {
            std::vector<uint16_t> indices(Water->GetIndexCount());
            Water->BuildIndices(indices.data());
            EXPECT_EQ(last(indices), lastCell);
        }
    }
}

// Width 0 and depth 4 are both shorter than a cell yet give one cell each, and the zero side must
// produce no NaN position or texture coordinate.
TEST_F(WaterTest, SidesShorterThanACellStillMakeOneCell) {
    (void)Make({100, 0, 100}, 0, 4);
    EXPECT_EQ(Water->GetCellsX(), 1);
    EXPECT_EQ(Water->GetCellsZ(), 1);
    std::vector<ZWaterVertex> vertices(Water->GetVertexCount());
    Water->BuildVertices(vertices.data());
    for (const ZWaterVertex& vertex : vertices)
        EXPECT_FALSE(std::isnan(vertex.x) || std::isnan(vertex.u) || std::isnan(vertex.v));
}

// For this 40 x 40 body the centre's x and z are held between 20 and 491, on Create as well as on
// SetPosition.
TEST_F(WaterTest, StaysInsideTheMap) {
    (void)Make({5, 0, 500}, 40, 40);
    EXPECT_FLOAT_EQ(Water->GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(Water->GetPosition().z, 491.0f);
    Water->SetPosition({600, 0, -3});
    EXPECT_FLOAT_EQ(Water->GetPosition().x, 491.0f);
    EXPECT_FLOAT_EQ(Water->GetPosition().z, 20.0f);
}

TEST_F(WaterTest, MissingBumpMapFailsAndDestructionLeavesFullHealth) {
    // An empty bump name makes Create fail, and SetBumpMap succeeds only for a name the texture
    // manager holds.
    EXPECT_EQ(Make({100, 0, 100}, 40, 40, u""), ZWater::Failure);
    EXPECT_FALSE(Water->SetBumpMap(u"nothing"));
    EXPECT_TRUE(Water->SetBumpMap(u"waves"));
    Water->SetHealth(10.0f);
    // A packet with code 20 is handled, and afterwards health reads 100 instead of the 10 set just
    // before.
    ZMessagePacket destroyed{};
    destroyed.Code = 20;
    EXPECT_TRUE(Water->HandleMessage(&destroyed));
    EXPECT_EQ(Water->GetHealth(), 100.0f);
    // A null packet is refused, and Render with no device fails.
    EXPECT_FALSE(Water->HandleMessage(nullptr));
    EXPECT_EQ(Water->Render(nullptr, nullptr), ZWater::Failure) << "no shader";
}

} // namespace

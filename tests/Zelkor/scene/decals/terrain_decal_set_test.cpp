#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZBaseDecal.h"
#include "Zelkor/scene/decals/ZTerrainDecalSet.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A patch over a rectangle that counts its draws.
class Patch : public ZBaseDecal {
public:
    Patch(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t priority = 0) {
        X1 = x1;
        Z1 = z1;
        X2 = x2;
        Z2 = z2;
        Priority = priority;
        SetBoundingBox();
    }
    int32_t Render(ZRenderDevice*) override { return ++Draws, 0; }
    int32_t RenderForMinimap(ZRenderDevice*) override { return 0; }
    int32_t Update(float) override { return 0; }
    int Draws = 0;
};

TEST(BaseDecal, BoundsAndTextureReferences) {
    const Patch patch(0, 0, 6, 8);
    EXPECT_FLOAT_EQ(patch.GetCenter().x, 3.0f);
    EXPECT_FLOAT_EQ(patch.GetCenter().z, 4.0f);
    EXPECT_FLOAT_EQ(patch.GetBoundingRadius(), 5.0f);
    EXPECT_FLOAT_EQ(patch.GetSpecularExponent(), 23.0f);

    ZTexture* texture = new ZTexture("road.dds");
    {
        Patch holder(0, 0, 1, 1);
        holder.SetTexture(texture);
        holder.SetTexture(texture);
        EXPECT_EQ(texture->GetRefCount(), 2u) << "setting the held texture again keeps one reference";
        EXPECT_EQ(holder.GetNormalTexture(), nullptr);
    }
    EXPECT_EQ(texture->GetRefCount(), 1u);
    texture->Release();
}

class TerrainDecalSetTest : public ::testing::Test {
protected:
    Patch* Add(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
        auto patch = std::make_unique<Patch>(x1, z1, x2, z2, static_cast<int32_t>(Set.Count()));
        Patch* kept = patch.get();
        Set.Add(std::move(patch), false);
        return kept;
    }
    ZTerrainDecalSet Set;
};

TEST_F(TerrainDecalSetTest, DecalsAreFiledInEveryCellTheyTouchClampedToTheGrid) {
    const Patch* corner = Add(0, 0, 20, 20);
    const Patch* wide = Add(-50, 500, 900, 600);
    EXPECT_EQ(Set.GetCell(1, 1), std::vector<ZBaseDecal*>{const_cast<Patch*>(corner)});
    EXPECT_TRUE(Set.GetCell(2, 2).empty());
    EXPECT_EQ(Set.GetCell(0, 31).size(), 1u);
    EXPECT_EQ(Set.GetCell(31, 31).front(), wide);
    Set.UpdateDecal(const_cast<Patch*>(corner), false, true);
    EXPECT_TRUE(Set.GetCell(0, 0).empty());
    Set.ClearDistribution();
    EXPECT_TRUE(Set.GetCell(31, 31).empty());
}

TEST_F(TerrainDecalSetTest, VisibleCellsPickDecalsByPriorityAndIgnoreBadPriorities) {
    Patch* first = Add(0, 0, 20, 20);
    Patch* second = Add(16, 16, 30, 30);
    Patch* offMap = Add(300, 300, 310, 310);
    // Visible tiles: cell (1, 1) twice, one past the grid's east side, one west of it.
    const std::vector<ZTerrainQuadtree::TILE_DATA> cells = {
        {16, 16, 32, 32, 2}, {16, 16, 32, 32, 2}, {640, 32, 656, 48, 2}, {-16, 0, 0, 16, 2}};
    EXPECT_EQ(Set.GetVisible(cells), (std::vector<ZBaseDecal*>{first, second}));
    Set.Render(nullptr, cells);
    EXPECT_EQ(first->Draws, 1) << "once, though its cell is listed twice";
    EXPECT_EQ(offMap->Draws, 0);

    // Priorities read from a level file that do not match the order.
    second->SetPriority(99);
    first->SetPriority(-3);
    EXPECT_TRUE(Set.GetVisible(cells).empty());
    Set.SetPriorities();
    EXPECT_EQ(Set.GetVisible(cells).size(), 2u);
}

TEST_F(TerrainDecalSetTest, OrderChangesRenumberPriorities) {
    Patch* a = Add(0, 0, 1, 1);
    Patch* b = Add(0, 0, 1, 1);
    Patch* c = Add(0, 0, 1, 1);
    struct Step {
        Patch* Moved;
        bool TowardsEnd, AllTheWay;
        std::vector<Patch*> Order;
    } const steps[] = {
        {a, true, false, {b, a, c}},  {b, true, true, {a, c, b}},  {b, false, true, {b, a, c}},
        {b, false, false, {b, a, c}}, {c, true, false, {b, a, c}},
    };
    for (const Step& s : steps) {
        Set.Move(s.Moved, s.TowardsEnd, s.AllTheWay);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Set.Get(i), s.Order[i]) << i;
            EXPECT_EQ(Set.Get(i)->GetPriority(), static_cast<int32_t>(i));
        }
    }
    const Patch stranger(0, 0, 1, 1);
    Set.Move(&stranger, true, true);
    EXPECT_EQ(Set.Get(3), nullptr);
    EXPECT_FALSE(Set.Delete(3, true)) << "an index from a file past the end";
    EXPECT_TRUE(Set.Delete(0, true));
    EXPECT_EQ(Set.Count(), 2u);
    EXPECT_EQ(Set.Get(0)->GetPriority(), 0);
    EXPECT_TRUE(Set.GetCell(0, 0).size() == 2u);
}

} // namespace

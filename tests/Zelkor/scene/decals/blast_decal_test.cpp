#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZBlastDecal.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(BlastDecal, GridCoversTheTilesTheCircleTouches) {
    ZTerrain ground(128, 128);
    ground.ModifyTerrain(10, 20, 3.0f);
    ZBlastDecal decal;
    ASSERT_TRUE(decal.Create({10.5f, 20.5f}, 3.0f, nullptr, nullptr, &ground));
    EXPECT_EQ(decal.GetMinX(), 7);
    EXPECT_EQ(decal.GetMaxX(), 14);
    EXPECT_EQ(decal.GetMinZ(), 17);
    EXPECT_EQ(decal.GetMaxZ(), 24);
    EXPECT_EQ(decal.GetVertexCount(), 64u);
    EXPECT_EQ(decal.GetTriangleCount(), 98u);
    const ZBlastDecal::Vertex& raised = decal.GetVertices()[3 * 8 + 3];
    EXPECT_FLOAT_EQ(raised.X, 10.0f);
    EXPECT_FLOAT_EQ(raised.Y, 3.022f);
    EXPECT_FLOAT_EQ(raised.U, -0.5f);

    ZBlastDecal edge;
    ASSERT_TRUE(edge.Create({1.0f, 1.0f}, 2.0f, nullptr, nullptr, &ground));
    EXPECT_FLOAT_EQ(edge.GetVertices().front().Y, 0.022f) << "vertices off the terrain lie at height 0";

    for (const float bad : {NAN, -1.0f, INFINITY}) {
        ZBlastDecal refused;
        EXPECT_FALSE(refused.Create({10, 10}, bad, nullptr, nullptr, &ground)) << bad;
    }
    for (const float bad : {NAN, INFINITY, 1.0e9f}) {
        ZBlastDecal refused;
        EXPECT_FALSE(refused.Create({bad, 10}, 3.0f, nullptr, nullptr, &ground)) << bad;
    }
    ZBlastDecal huge;
    EXPECT_FALSE(huge.Create({10, 10}, 5000.0f, nullptr, nullptr, &ground)) << "a grid beyond a million vertices";
}

TEST(BlastDecal, GrowingDecalReachesItsRadiusAndFinishes) {
    ZBlastDecal decal;
    ASSERT_TRUE(decal.Create({50, 50}, 50.0f, nullptr, nullptr, nullptr));
    decal.SetRadius(50.0f, 0.0f);
    decal.SetSpeed(10.0f, 0.0f);
    int steps = 0;
    float opacity = 1.0f;
    while (decal.Update(0.1f)) {
        ASSERT_LE(decal.GetOpacity(), opacity) << "the mark fades as it grows";
        opacity = decal.GetOpacity();
        ASSERT_LT(++steps, 300) << "the growth rate never falls below a fifth of the speed";
    }
    EXPECT_GE(decal.GetRadius(), 50.0f);
}

TEST(BlastDecal, FadeTimingOfADecalThatDoesNotGrow) {
    struct Case {
        float Elapsed;
        bool Lives;
        float Opacity;
    };
    const Case cases[] = {{1.0f, true, 0.8f}, {2.5f, true, 0.5f}, {5.0f, true, 0.0f}, {5.1f, false, 0.0f}};
    for (const Case& c : cases) {
        ZBlastDecal decal;
        ASSERT_TRUE(decal.Create({50, 50}, 4.0f, nullptr, nullptr, nullptr));
        decal.SetRadius(4.0f, 0.0f);
        decal.SetSpeed(0.0f, 0.0f);
        decal.SetLifeTime(5.0f);
        EXPECT_EQ(decal.Update(c.Elapsed), c.Lives) << c.Elapsed;
        EXPECT_NEAR(decal.GetOpacity(), c.Opacity, 1e-5f) << c.Elapsed;
    }
    ZBlastDecal flat;
    ASSERT_TRUE(flat.Create({50, 50}, 0.0f, nullptr, nullptr, nullptr));
    flat.SetRadius(0.0f, 0.0f);
    flat.SetSpeed(10.0f, 0.0f);
    EXPECT_FALSE(flat.Update(0.1f)) << "a final radius of 0 finishes at once";
    EXPECT_FALSE(std::isnan(flat.GetOpacity()));
}

TEST(BlastDecal, KeepsItsTextureAliveUntilItGoes) {
    auto* texture = new ZTexture("scorch.dds");
    auto decal = std::make_unique<ZBlastDecal>();
    ASSERT_TRUE(decal->Create({10, 10}, 2.0f, texture, nullptr, nullptr));
    EXPECT_EQ(texture->GetRefCount(), 2u);
    // The kind and the texture manager let go of the texture, as a level change does.
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(texture->GetRefCount(), 1u) << "the live mark still draws with it";
    texture->AddRef();
    ASSERT_TRUE(decal->Create({20, 20}, 2.0f, nullptr, nullptr, nullptr));
    EXPECT_EQ(texture->GetRefCount(), 1u) << "a mark made anew lets go of its old texture";
    ASSERT_TRUE(decal->Create({20, 20}, 2.0f, texture, nullptr, nullptr));
    texture->Release();
    decal.reset();
}

TEST(BlastDecalObject, FiringAddsLiveDecalsThatTheManagerUpdatesAndClears) {
    ZBlastDecalObject kind;
    EXPECT_EQ(kind.GetClassID(), ZCLSID_BLASTDECAL);
    EXPECT_FLOAT_EQ(kind.GetFinalRadius(), 50.0f);
    EXPECT_FLOAT_EQ(kind.GetSpeed(), 10.0f);
    EXPECT_EQ(kind.GetBlend(), 0);
    ASSERT_TRUE(kind.SetProperty(u"Radijus", u"6", false));
    ASSERT_TRUE(kind.SetProperty(u"Speed", u"0", false));
    ASSERT_TRUE(kind.SetProperty(u"Time", u"2", false));
    ASSERT_TRUE(kind.Fire({30, 5, 40}));
    ASSERT_TRUE(kind.Fire({60, 5, 40}));
    const ZBlastDecalManager& manager = ZBlastDecalManager::GetInstance();
    ASSERT_EQ(manager.GetDecals().size(), 2u);
    EXPECT_EQ(manager.GetDecals()[0]->GetMinX(), 24);
    ZBlastDecalObject::UpdateBlastDecals(1.0f);
    EXPECT_EQ(manager.GetDecals().size(), 2u);
    ZBlastDecalObject::UpdateBlastDecals(1.5f);
    EXPECT_TRUE(manager.GetDecals().empty()) << "both outlived their two seconds";
    ASSERT_TRUE(kind.Fire({30, 5, 40}));
    ZBlastDecalObject::ClearBlastDecals();
    EXPECT_TRUE(manager.GetDecals().empty());
    ZBlastDecalManager::DeleteInstance();
    ZClassFarm::DeleteInstance();
}

} // namespace

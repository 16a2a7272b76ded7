/*
 * Exercises the decal manager on its own and through a recording decal batch. It checks which
 * circular decals are filed, and how a full pool and the per-texture lists evict and reuse. It
 * also checks how lifetimes fade, grow and remove decals. Last, it checks how RenderAllDecals
 * turns the decals in a camera's view into batch groups. The fixture keeps every texture it makes
 * and releases them only after destroying the manager they were given to.
 */
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "tests/Zelkor/scene/decals/RecordingDecalBatch.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Passed as the draw distance so that distance does not cull any decal in these tests.
constexpr float NoDistanceLimit = 1e12f;

class DecalManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The manager goes before the textures it was given are released.
        Manager.reset();
        for (ZTexture* texture : Textures)
            texture->Release();
    }
    // Every texture made here is kept for TearDown to release.
    ZTexture* Texture() { return Textures.emplace_back(new ZTexture("mark.dds")); }
    // Files a decal at (x, 100) with radius 1, angle 0, scale 1 and opacity 1; a lifetime of 0
    // keeps it until removed.
    bool Add(ZTexture* texture, float x, uint32_t lifetimeMs = 0, bool grow = false) {
        return Manager->AddDecal(x, 100.0f, 1.0f, texture, 0.0f, 1.0f, false, 1.0f, lifetimeMs, grow);
    }
    // A camera above (100, 50, 60) looking north over (100, 0, 110).
    static ZCamera LookingNorth() {
        // The frustum planes come from D3DX right-handed look-at and perspective matrices built
        // from the same eye, target and far plane of 400 given to the camera, so culling in
        // RenderAllDecals matches the camera.
        ZCamera camera;
        camera.SetPositionAndLookAt({100, 50, 60}, {100, 0, 110});
        D3DXVECTOR3 eye(100, 50, 60), at(100, 0, 110), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, camera.GetFOV(), camera.GetAspect(), camera.GetClipNear(), 400.0f);
        ZMatrix4 v, p;
        std::memcpy(v.m, &view, sizeof v.m);
        std::memcpy(p.m, &projection, sizeof p.m);
        camera.CalcFrustumPlanes(v, p);
        camera.UpdateFrustumPlanes(v, p);
        camera.SetClipFar(400.0f);
        return camera;
    }

    std::unique_ptr<ZDecalManager> Manager = std::make_unique<ZDecalManager>();
    std::vector<ZTexture*> Textures;
};

TEST_F(DecalManagerTest, CircularDecalsStayOffTheBorderAndWithinThePatterns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1.5 - 0.5 = 1.0 touches the low border and 509.5 + 0.5 = 510 the high one, and both are
    // refused, while 1.6 - 0.5 = 1.1 is filed. Radius times scale is bounded by the patterns: 21.4
    // at scale 1 is filed, but 10.75 at scale 2 gives 21.5 and is not.
    struct Case {
        const char* Name;
        float X, Radius, Scale;
        bool Filed;
    } const cases[] = {
        {"x - r on the low edge", 1.5f, 0.5f, 1.0f, false},
        {"x + r on the high edge", 509.5f, 0.5f, 1.0f, false},
        {"just inside", 1.6f, 0.5f, 1.0f, true},
        {"largest pattern", 100.0f, 21.4f, 1.0f, true},
        {"scaled past the patterns", 100.0f, 10.75f, 2.0f, false},
        {"negative radius", 100.0f, -3.0f, 1.0f, false},
        {"negative scale", 100.0f, 3.0f, -1.0f, false},
        {"centre not a number", nan, 1.0f, 1.0f, false},
    };
    ZTexture* texture = Texture();
    for (const Case& c : cases) {
        const uint32_t before = Manager->GetCount();
        EXPECT_EQ(Manager->AddDecal(c.X, 100.0f, c.Radius, texture, 0.0f, c.Scale, false, 1.0f, 0, false), c.Filed)
            << c.Name;
        // The count rises by one only when the decal was filed.
        EXPECT_EQ(Manager->GetCount(), before + (c.Filed ? 1 : 0)) << c.Name;
    }
    ZDecalCircle outside;
    outside.X = 1.5f;
    outside.Z = 100.0f;
    outside.Radius = 0.5f;
    // CreateDecal applies the same border rule and returns null; CreateDecalExt still builds the
    // decal.
    EXPECT_EQ(Manager->CreateDecal(outside, texture), nullptr);
    EXPECT_NE(Manager->CreateDecalExt(outside, texture), nullptr);
}

TEST_F(DecalManagerTest, PoolEvictsTheOldestOfTheSameTextureElseOfTheFirstList) {
    ZTexture* grass = Texture();
    ZTexture* mud = Texture();
    // 300 grass decals at x = 10 to 309 fill the pool.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(Add(grass, 10.0f + float(i)));
    // The 301st is filed by evicting the oldest grass decal, x = 10, so the list now starts at 11.
    ASSERT_TRUE(Add(grass, 400.0f));
    EXPECT_EQ(Manager->GetCount(), 300u);
    std::vector<const ZDecal*> decals = Manager->GetDecals(grass);
    ASSERT_EQ(decals.size(), 300u);
    EXPECT_FLOAT_EQ(decals.front()->GetX(), 11.0f) << "the oldest went";
    EXPECT_FLOAT_EQ(decals.back()->GetX(), 400.0f);

    // Mud has no decal of its own to lose, so the oldest of the first list, grass at 11, goes; two
    // lists are now in use.
    ASSERT_TRUE(Add(mud, 50.0f));
    EXPECT_EQ(Manager->GetCount(), 300u);
    EXPECT_EQ(Manager->GetDecals(grass).size(), 299u);
    EXPECT_FLOAT_EQ(Manager->GetDecals(grass).front()->GetX(), 12.0f);
    EXPECT_EQ(Manager->GetListsInUse(), 2u);
}

TEST_F(DecalManagerTest, ListsAreReusedWhenEmptyAndRefusedBeyond128Textures) {
    // One texture per list, each decal living 1000 ms.
    for (uint32_t i = 0; i < ZDecalManager::MaxLists; ++i)
        ASSERT_TRUE(Add(Texture(), 100.0f, 1000));
    // Every list is taken, so a decal of a new texture is refused.
    EXPECT_FALSE(Add(Texture(), 100.0f)) << "no list left for a new texture";
    EXPECT_EQ(Manager->GetCount(), ZDecalManager::MaxLists);
    // One second is the whole 1000 ms lifetime, so every decal expires.
    Manager->Update(1.0f);
    EXPECT_EQ(Manager->GetCount(), 0u);
    ZTexture* late = Texture();
    EXPECT_TRUE(Add(late, 100.0f)) << "an emptied list takes the new texture";
    // Still MaxLists, so the late texture took one of the emptied lists.
    EXPECT_EQ(Manager->GetListsInUse(), ZDecalManager::MaxLists);
}

TEST_F(DecalManagerTest, FullPoolWithEveryListTakenEvictsIntoTheListItEmpties) {
    ZTexture* first = Texture();
    // The first list holds a single decal, the oldest of all.
    ASSERT_TRUE(Add(first, 100.0f));
    for (uint32_t i = 1; i < ZDecalManager::MaxLists; ++i)
        ASSERT_TRUE(Add(Texture(), 100.0f));
    ZTexture* crowded = Textures.back();
    // The last texture fills the rest of the pool.
    while (Manager->GetCount() < ZDecalManager::MaxDecals)
        ASSERT_TRUE(Add(crowded, 100.0f));
    ZTexture* newcomer = Texture();
    // With the pool full and no list free, the oldest decal of the first list goes; that empties
    // the list, the newcomer takes it, and the count stays at MaxDecals.
    EXPECT_TRUE(Add(newcomer, 100.0f));
    EXPECT_TRUE(Manager->GetDecals(first).empty());
    EXPECT_EQ(Manager->GetDecals(newcomer).size(), 1u);
    EXPECT_EQ(Manager->GetCount(), ZDecalManager::MaxDecals);
}

TEST_F(DecalManagerTest, FadeTiming) {
    ZTexture* texture = Texture();
    // One decal lives 10 s, the other is permanent.
    ASSERT_TRUE(Add(texture, 100.0f, 10000));
    ASSERT_TRUE(Add(texture, 120.0f, 0));
    // The clock reaches 2.5, 5, 7.5, 9.5 and 10 s. The 10 s decal keeps full opacity for the first
    // half of its life, then fades linearly to 0: (10 - 7.5) / 5 = 0.5 and (10 - 9.5) / 5 = 0.1.
    // At 10 s it expires, leaving the permanent decal at the front with opacity 1.
    struct Step {
        float Dt;
        uint32_t Count;
        float Opacity;
    } const steps[] = {{2.5f, 2, 1.0f}, {2.5f, 2, 1.0f}, {2.5f, 2, 0.5f}, {2.0f, 2, 0.1f}, {0.5f, 1, 1.0f}};
    for (const Step& s : steps) {
        Manager->Update(s.Dt);
        // The clock is printed with any failure in the loop.
        SCOPED_TRACE(Manager->GetClock());
        ASSERT_EQ(Manager->GetCount(), s.Count);
        EXPECT_NEAR(Manager->GetDecals(texture).front()->GetColor().w, s.Opacity, 1e-4f);
    }
    // The removal shows in the count after the next Update, and the permanent decal survives it.
    Manager->RemoveDynamicDecals();
    Manager->Update(0.0f);
    EXPECT_EQ(Manager->GetCount(), 1u) << "a permanent decal survives";
}

TEST_F(DecalManagerTest, GrowAndFadeWidensFromRadiusOneToSix) {
    ZTexture* texture = Texture();
    // A growing decal with a 1000 ms lifetime.
    ASSERT_TRUE(Add(texture, 100.0f, 1000, true));
    Manager->Update(0.5f);
    const ZDecal* decal = Manager->GetDecals(texture).front();
    // Half way through its life the radius is half way from 1 to 6, that is 3.5, and the opacity
    // has fallen to 0.5.
    EXPECT_FLOAT_EQ(decal->GetRadius(), 3.5f);
    EXPECT_FLOAT_EQ(decal->GetColor().w, 0.5f);
    // The wider radius rebuilds the mesh as an 11 x 11 vertex grid.
    EXPECT_EQ(decal->GetVertexCount(), 121u) << "rebuilt on the wider grid";
    // A decal with a lifetime is removed, unlike the permanent one in FadeTiming.
    Manager->RemoveDynamicDecals();
    Manager->Update(0.0f);
    EXPECT_EQ(Manager->GetCount(), 0u);
}

TEST_F(DecalManagerTest, CountsDecalsMeetingARectangle) {
    ZTexture* texture = Texture();
    ASSERT_TRUE(Add(texture, 50.0f));
    ASSERT_TRUE(Add(texture, 200.0f));
    // Reaches x = 100, so it takes the decal at 50 but not the one at 200.
    const ZRect rect(0, 0, 100, 512);
    EXPECT_EQ(Manager->GetCount(&rect), 1u);
    EXPECT_EQ(Manager->GetCount(), 2u);
}

TEST_F(DecalManagerTest, BatchesOneGroupPerTextureOfTheDecalsInView) {
    const ZCamera camera = LookingNorth();
    ZTexture* grass = Texture();
    ZTexture* mud = Texture();
    ZTexture* hidden = Texture();
    RecordingDecalBatch batches;
    ASSERT_TRUE(batches.Ready());
    // With no decals nothing is drawn or recorded; the buffers are not even locked.
    EXPECT_EQ(Manager->RenderAllDecals(nullptr, *batches.Batches, camera, NoDistanceLimit), 0u);
    EXPECT_TRUE(batches.Recorder->calls.empty()) << "no decals, no lock";
    for (int i = 0; i < 5; ++i) {
        // Grass and mud are filed alternately, yet each texture ends in one group.
        ASSERT_TRUE(Manager->AddDecal(100.0f + float(i), 110.0f, 2.0f, grass, 0, 1, false, 1, 0, false));
        ASSERT_TRUE(Manager->AddDecal(100.0f, 115.0f + float(i), 2.0f, mud, 0, 1, false, 1, 0, false));
    }
    // z = 20 lies behind the camera at z = 60, which looks toward z = 110, so this decal yields no
    // group.
    ASSERT_TRUE(Manager->AddDecal(100.0f, 20.0f, 2.0f, hidden, 0, 1, false, 1, 0, false)) << "behind the camera";
    static_cast<void>(Manager->RenderAllDecals(nullptr, *batches.Batches, camera, NoDistanceLimit));
    const std::vector<ZBatchManager::DecalGroup>& groups = Manager->GetBatchGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Texture, grass);
    // A radius-2 decal is a 7 x 7 grid, 49 vertices and 6 x 6 x 2 = 72 triangles, so five give 245
    // vertices and 360 triangles.
    EXPECT_EQ(groups[0].VertexCount, 5u * 49u);
    EXPECT_EQ(groups[0].TriangleCount, 5u * 72u);
    EXPECT_EQ(groups[1].Texture, mud);
    // Mud follows grass in the same fill: base vertex 245, first index 360 x 3 = 1080.
    EXPECT_EQ(groups[1].BaseVertex, 5u * 49u);
    EXPECT_EQ(groups[1].FirstIndex, 5u * 72u * 3u);

    // A draw distance of 10 culls every decal.
    static_cast<void>(Manager->RenderAllDecals(nullptr, *batches.Batches, camera, 10.0f));
    EXPECT_TRUE(Manager->GetBatchGroups().empty()) << "beyond the draw distance";
    batches.Recorder->calls.clear();
    // A global flag, reset right after so later tests do not see it.
    ZRenderDevice::ShadowMappingInProgress = 1;
    EXPECT_EQ(Manager->RenderAllDecals(nullptr, *batches.Batches, camera, NoDistanceLimit), 0u);
    ZRenderDevice::ShadowMappingInProgress = 0;
    EXPECT_TRUE(batches.Recorder->calls.empty()) << "nothing during the shadow pass";
}

TEST_F(DecalManagerTest, LargeDecalsOfOneTextureSplitIntoGroupsAndFillTheBatchAgain) {
    const ZCamera camera = LookingNorth();
    ZTexture* texture = Texture();
    for (uint32_t i = 0; i < ZDecalManager::MaxDecals; ++i)
        ASSERT_TRUE(Manager->AddDecal(100.0f, 110.0f, 20.0f, texture, 0, 1, false, 1, 0, false));
    RecordingDecalBatch batches;
    ASSERT_TRUE(batches.Ready());
    static_cast<void>(Manager->RenderAllDecals(nullptr, *batches.Batches, camera, NoDistanceLimit));
    const std::vector<ZBatchManager::DecalGroup>& groups = Manager->GetBatchGroups();
    EXPECT_GT(groups.size(), 1u);
    uint64_t vertices = 0, triangles = 0;
    for (const ZBatchManager::DecalGroup& group : groups) {
        // No group exceeds the group limit or runs past the batch's vertex and index buffers.
        EXPECT_LE(group.VertexCount, ZDecalBatcher::MaxGroupVertices);
        EXPECT_LE(group.BaseVertex + group.VertexCount, ZBatchManager::DecalVertices);
        EXPECT_LE(group.FirstIndex + 3 * group.TriangleCount, ZBatchManager::DecalIndices);
        vertices += group.VertexCount;
        triangles += group.TriangleCount;
    }
    EXPECT_EQ(vertices, uint64_t(ZDecalManager::MaxDecals) * 43 * 43) << "every decal drawn";
    size_t fills = 0;
    uint64_t sent = 0;
    for (const D3D9::RecordedCall* write : batches.Recorder->Calls(D3D9::RecordedCall::Kind::WriteBuffer)) {
        // A discarding write to the index buffer marks the start of each fill.
        fills += write->discard && write->handle == batches.IndexHandle() ? 1 : 0;
        sent += write->size;
    }
    EXPECT_GT(fills, 1u) << "the batch was filled more than once";
    // Sent bytes must equal the vertices times the stride plus two bytes per index, so no write
    // carries unused buffer space.
    EXPECT_EQ(sent, vertices * ZBatchManager::DecalStride + triangles * 3 * sizeof(uint16_t))
        << "each fill sends the decals' own bytes, not the whole buffers";
}

} // namespace

// Particle systems: play states, the "Paused" property, emitter lists, the light flash, where their blast marks land
// and the render queue.
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZBlastDecal.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Each test gets a fresh system holding one emitter named "Sparks". The random table is seeded
// with 11 so that particle spawns come out the same on every run.
class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        FillRandomTable(11u);
        // With a detached run, a stopped system stays playing while its live particles finish. The
        // first test clears the flag to see it end.
        System->SetDetachedRun(true);
        Emiter->SetName(u"Sparks");
        // The system takes its own reference to the emitter, so the emitter's count reads 2 from
        // here on: one for the fixture and one for the system.
        EXPECT_TRUE(System->AddEmiter(Emiter));
    }
    // Both references are dropped, then the queue and effect manager singletons are deleted. This
    // way the light sources registered by one test's Play calls, and its queued groups, never
    // reach the next test.
    ~ParticleSystemTest() override {
        Emiter->Release();
        System->Release();
        ZParticleQueue::DeleteInstance();
        ZEffectManager::DeleteInstance();
    }

    ZParticleSystem* System = new ZParticleSystem;
    ZParticleEmiter* Emiter = new ZParticleEmiter;
};

TEST_F(ParticleSystemTest, StateFollowsPlayStopAndTheDetachedRunFlag) {
    EXPECT_EQ(System->GetState(), ZPS_FINISHED);
    System->Play(true);
    EXPECT_EQ(System->GetState(), ZPS_PLAYING);
    EXPECT_EQ(System->Update(0.01f, nullptr), ZPS_PLAYING);
    System->Pause();
    EXPECT_EQ(System->GetState(), ZPS_PAUSED);
    System->Continue();
    System->Stop();
    EXPECT_EQ(System->GetState(), ZPS_PLAYING) << "live particles finish their lives";
    System->SetDetachedRun(false);
    EXPECT_EQ(System->GetState(), ZPS_FINISHED);
    // Once the detached run is off and the system has finished, Update reports ZPS_DETACHED. The
    // result is compared as a plain number.
    EXPECT_EQ(static_cast<uint32_t>(System->Update(0.01f, nullptr)), ZPS_DETACHED);
}

// The property acts against its name. Setting "true" sets the emitters playing and reads back as
// false. Setting "false" stops them.
TEST_F(ParticleSystemTest, PausedPropertyTruePlaysAndFalseStops) {
    ASSERT_TRUE(System->SetProperty(u"Paused", u"true", true));
    EXPECT_EQ(Emiter->GetState(), ZPS_PLAYING);
    EXPECT_FALSE(*static_cast<bool*>(System->GetPropertyValue(u"Paused")));
    ASSERT_TRUE(System->SetProperty(u"Paused", u"false", true));
    EXPECT_EQ(Emiter->GetState(), ZPS_FINISHED);
}

TEST_F(ParticleSystemTest, EmitersAreAddedAndRemovedByName) {
    // A null emitter and an unknown name are both refused without touching the list.
    EXPECT_FALSE(System->AddEmiter(static_cast<ZParticleEmiter*>(nullptr)));
    EXPECT_FALSE(System->RemoveEmiter(u"nothing"));
    EXPECT_EQ(Emiter->GetRefCount(), 2u);
    // Names are matched regardless of case: "SPARKS" finds "Sparks". Removal drops the system's
    // reference, taking the count from 2 back to 1.
    EXPECT_TRUE(System->RemoveEmiter(u"SPARKS"));
    EXPECT_EQ(System->GetEmiterCount(), 0);
    EXPECT_EQ(Emiter->GetRefCount(), 1u);
}

// With a light time of 1 s, the time factor follows the flash table at elapsed / light time ×
// 1024. For example, 0.25 s gives index 256. Once the whole second has run, the factor is 0.
TEST_F(ParticleSystemTest, ExplosionsAreLightSourcesWhilePlayingAndTheFlashFades) {
    ASSERT_TRUE(System->SetProperty(u"IsExplosion", u"true", true));
    ASSERT_TRUE(System->SetProperty(u"LightTime", u"1", true));
    ZEffectManager& effects = ZEffectManager::GetInstance();
    System->Play(false);
    // Playing twice still registers the explosion as a single light source.
    System->Play(false);
    EXPECT_EQ(effects.GetLightSourceCount(), 1);
    EXPECT_FLOAT_EQ(System->GetTimeFactor(), ZEffectManager::FlashAt(0));
    System->Update(0.25f, nullptr);
    EXPECT_FLOAT_EQ(System->GetTimeFactor(), ZEffectManager::FlashAt(256));
    System->Update(0.75f, nullptr);
    EXPECT_EQ(System->GetTimeFactor(), 0.0f);
    System->Stop();
    EXPECT_EQ(effects.GetLightSourceCount(), 0);
}

// A system's blast marks are fired where its root node stands: a system carried by a unit marks the ground under the
// unit, not at its own offset on it.
TEST_F(ParticleSystemTest, BlastsLandUnderTheRootNode) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    farm.Init();
    ASSERT_TRUE(farm.RegisterManager(ZBlastDecalManager::GetInstancePtr()));
    auto* kind = new ZBlastDecalObject;
    kind->SetName(u"scorch");
    // A scorch of radius 6 reaches 6 units either side of where it lands. For example, x 100 gives
    // a MinX of 94.
    ASSERT_TRUE(kind->SetProperty(u"Radijus", u"6", false));
    ASSERT_TRUE(kind->SetProperty(u"Speed", u"0", false));
    // The decal kind is filed with the farm so that the systems' "Blasts" lists find it by the
    // name "scorch".
    farm.ForbidenAddObject(kind);

    // The carrier holds the system it carries.
    auto* carrier = new ZNode;
    carrier->SetPosition(ZVector3(100.0f, 0.0f, 200.0f));
    auto* carried = new ZParticleSystem;
    ASSERT_NE(carried->GetProperty(u"Blasts")->InsertObject(u"scorch"), nullptr);
    carried->SetPosition(ZVector3(3.0f, 2.0f, -4.0f));
    ASSERT_TRUE(carrier->AddChildren(carried));
    // The carrier now holds the only reference, and releasing the carrier at the end frees the
    // system with it.
    carried->Release();
    carried->Play(false);
    const auto& decals = ZBlastDecalManager::GetInstance().GetDecals();
    ASSERT_EQ(decals.size(), 1u);
    // The mark lands at 100 − 6 and 200 − 6, under the carrier. The system's own offset of (3, 2,
    // −4) plays no part.
    EXPECT_EQ(decals[0]->GetMinX(), 94);
    EXPECT_EQ(decals[0]->GetMinZ(), 194);

    // A system on its own marks the ground under itself.
    auto* alone = new ZParticleSystem;
    ASSERT_NE(alone->GetProperty(u"Blasts")->InsertObject(u"scorch"), nullptr);
    alone->SetPosition(ZVector3(30.0f, 0.0f, 40.0f));
    alone->Play(false);
    ASSERT_EQ(decals.size(), 2u);
    EXPECT_EQ(decals[1]->GetMinX(), 24);
    EXPECT_EQ(decals[1]->GetMinZ(), 34);
    alone->Release();
    carrier->Release();
    // The blast marks are cleared before the farm and the decal manager go.
    ZBlastDecalObject::ClearBlastDecals();
    ZClassFarm::DeleteInstance();
    ZBlastDecalManager::DeleteInstance();
}

// The flash starts slightly below zero, peaks early (0.538 at index 10) and decays towards zero at
// the last index, 1023.
TEST_F(ParticleSystemTest, FlashTableRisesThenDecays) {
    EXPECT_NEAR(ZEffectManager::FlashAt(0), -0.1f, 1e-3f);
    EXPECT_NEAR(ZEffectManager::FlashAt(10), 0.538f, 1e-3f);
    EXPECT_NEAR(ZEffectManager::FlashAt(256), 0.273f, 1e-3f);
    EXPECT_NEAR(ZEffectManager::FlashAt(1023), 0.005f, 1e-3f);
}

// Three emitters across two systems. The queue counts their reserved vertices even though none has
// a material.
TEST_F(ParticleSystemTest, QueueReservesForEverySystemAndGroupsByTextureAndBlend) {
    ZParticleSystem* second = new ZParticleSystem;
    second->SetDetachedRun(true);
    ZParticleEmiter* additive = new ZParticleEmiter;
    ASSERT_TRUE(additive->SetProperty(u"Blend Mode", u"1", true));
    second->AddEmiter(additive);
    ZParticleEmiter* alpha = new ZParticleEmiter;
    second->AddEmiter(alpha);
    System->Play(false);
    second->Play(false);
    System->Update(0.01f, nullptr);
    second->Update(0.01f, nullptr);

    ZParticleQueue& queue = ZParticleQueue::GetInstance();
    queue.Reset();
    System->Render(nullptr, nullptr);
    second->Render(nullptr, nullptr);
    EXPECT_EQ(queue.GetVertexTotal(), 4u * 8u * 3u);
    // No emitter has a texture, so all share one. The additive emitter alone forms the second
    // group.
    EXPECT_EQ(queue.GetGroupCount(), 2) << "two blend modes, one texture";
    queue.Batch();
    EXPECT_EQ(queue.GetBatchedVertexCount(), 0u) << "emitters without a material draw nothing";
    // Reset empties both the groups and the vertex count, ready for the next frame.
    queue.Reset();
    EXPECT_EQ(queue.GetGroupCount(), 0);
    EXPECT_EQ(queue.GetVertexTotal(), 0u);

    additive->Release();
    alpha->Release();
    second->Release();
}

// One particle of a four-frame 128 x 128 grid at its third frame, drawn as a camera-facing quad.
TEST_F(ParticleSystemTest, BatchWritesCameraFacingCornersWithFrameCoordinatesAndAgedColour) {
    // Four frames in a 128 × 128 texture form a 2 × 2 grid, so each frame spans half the texture
    // in u and in v.
    auto* texture = new ZTexture;
    texture->SetWidth(128);
    texture->SetHeight(128);
    auto* material = new ZMaterial;
    material->SetTexture(ZTT_DIFFUSE, texture);
    ZObject* held = material;
    Emiter->SetProperty(u"Material", &held, true);
    for (auto [name, value] : {std::pair{u"Animation Frames", u"4"},
                               {u"Life time", u"1"},
                               {u"Life offset", u"0"},
                               {u"Fire rate", u"1"},
                               {u"Fire time", u"100"},
                               {u"Initial force", u"0"},
                               {u"Start size", u"0.5"},
                               {u"End size", u"0.5"}})
        ASSERT_TRUE(Emiter->SetProperty(name, value, true));
    System->Play(false);
    // The first short step spawns the particle. The second ages it to about 0.5 of its 1 s life,
    // which puts it at frame 2 of 4, the third.
    System->Update(0.001f, nullptr);
    System->Update(0.5f, nullptr);

    ZParticleQueue& queue = ZParticleQueue::GetInstance();
    queue.Reset();
    queue.SetCorners(ZMatrix4());
    System->Render(nullptr, nullptr);
    queue.Batch();
    ASSERT_EQ(queue.GetBatchedVertexCount(), 4u);
    // The single quad is written as 4 vertices and 2 triangles.
    EXPECT_EQ(queue.GetRecord(0).PrimitiveCount, 2u);
    EXPECT_EQ(queue.GetRecord(0).Texture, texture);
    const ZParticleVertex* v = queue.GetVertices();
    // Corners run (+,+), (−,+), (+,−), (−,−). The third frame sits in the grid's lower-left cell,
    // so u spans 0 to 0.5 and v spans 0.5 to 1, with the top corners at v = 1.
    const float x[4] = {0.5f, -0.5f, 0.5f, -0.5f}, y[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    const float u[4] = {0.5f, 0.0f, 0.5f, 0.0f}, w[4] = {1.0f, 1.0f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, x[i], 1e-5f) << i;
        EXPECT_NEAR(v[i].y, y[i], 1e-5f) << i;
        EXPECT_FLOAT_EQ(v[i].u, u[i]) << i;
        EXPECT_FLOAT_EQ(v[i].v, w[i]) << i;
    }
    // At half its life the colour is key 2: green, opaque.
    EXPECT_EQ(v[0].Colour, 0xFF00FF00u);
    material->Release();
    texture->Release();
}

} // namespace

// The effect manager: fired effects in and out of view, their reaping, and the nearest-light queries.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZDynamicLights.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

ZMatrix4 Engine(const D3DXMATRIX& m) {
    ZMatrix4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

class EffectManagerTest : public ::testing::Test {
protected:
    EffectManagerTest() {
        FillRandomTable(3u);
        ZClassFarm::GetInstance().Init();
        EXPECT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZParticleSystemManager::GetInstancePtr()));
        EXPECT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZParticleEmiterManager::GetInstancePtr()));
        Camera.SetPositionAndLookAt({100, 50, 60}, {100, 0, 110});
        D3DXVECTOR3 eye(100, 50, 60), at(100, 0, 110), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, Camera.GetFOV(), Camera.GetAspect(), Camera.GetClipNear(), 150.0f);
        Camera.CalcFrustumPlanes(Engine(view), Engine(projection));
        Camera.UpdateFrustumPlanes(Engine(view), Engine(projection));
        Global = &Engine_;
        Global->Camera = &Camera;
        // Fired copies fetch their emitters by name from the emitter manager.
        auto* emiter = new ZParticleEmiter;
        Effect->AddEmiter(emiter);
        EXPECT_TRUE(ZParticleEmiterManager::GetInstance().ForbidenAddObject(emiter));
    }
    ~EffectManagerTest() override {
        Effect->Release();
        Global->Camera = nullptr;
        Global = nullptr;
        ZEffectManager::DeleteInstance();
        ZParticleQueue::DeleteInstance();
        ZClassFarm::DeleteInstance();
    }

    ZGlobal Engine_;
    ZCamera Camera;
    ZParticleSystem* Effect = new ZParticleSystem;
};

TEST_F(EffectManagerTest, FiredEffectsRunAsCopiesUntilTheyFinish) {
    ZEffectManager& effects = ZEffectManager::GetInstance();
    ZParticleEmiter* emiter = Effect->GetEmiter(0);
    ASSERT_TRUE(emiter->SetProperty(u"Loop", u"false", true));
    ASSERT_TRUE(emiter->SetProperty(u"Max. particles", u"4", true));
    ASSERT_TRUE(emiter->SetProperty(u"Life time", u"0.2", true));
    effects.Fire(Effect, {100, 0, 110});
    ASSERT_EQ(effects.GetRunningCount(), 1);
    ZParticleSystem* running = effects.GetRunning(0);
    EXPECT_NE(running, Effect);
    EXPECT_EQ(running->GetPosition(), ZVector3(100, 0, 110));
    EXPECT_EQ(running->GetState(), ZPS_PLAYING);
    for (int frame = 0; frame < 200 && effects.GetRunningCount() > 0; ++frame)
        effects.Update(0.01f);
    EXPECT_EQ(effects.GetRunningCount(), 0);
    EXPECT_EQ(effects.GetParticlePool().FreeCount(), ZParticlePool::RecordCount);
}

TEST_F(EffectManagerTest, EffectsOutsideTheViewAreNotStarted) {
    ZVector2 centre;
    float radiusSquared = 0;
    Camera.GetBoundCircle(centre, radiusSquared);
    const float outside = centre.x + std::sqrt(radiusSquared) + 0.5f;
    ZEffectManager& effects = ZEffectManager::GetInstance();
    effects.Fire(Effect, {outside, 0, centre.y});
    effects.Fire(Effect, {100, 0, 20});
    EXPECT_EQ(effects.GetRunningCount(), 0);
    effects.Fire(nullptr, {100, 0, 110});
    EXPECT_EQ(effects.GetRunningCount(), 0);
}

TEST_F(EffectManagerTest, AnEffectBelowAMovingParentIsDrawnRaisedAboveIt) {
    ZEffectManager& effects = ZEffectManager::GetInstance();
    effects.Fire(Effect, {100, 0, 110});
    ASSERT_EQ(effects.GetRunningCount(), 1);
    ZParticleSystem* running = effects.GetRunning(0);
    running->SetPosition({0, 0, 0});
    ZNode carrier;
    carrier.AddChildren(running);
    for (float x : {100.0f, 102.0f}) {
        carrier.SetPosition({x, 3, 110});
        effects.Update(0.02f);
        ZParticleQueue::GetInstance().Reset();
        effects.Render(nullptr);
        const ZVector3 place = running->GetEmiter(0)->GetHead() >= 0
                                   ? effects.GetParticlePool()[running->GetEmiter(0)->GetHead()].Position
                                   : ZVector3();
        EXPECT_GT(ZParticleQueue::GetInstance().GetVertexTotal(), 0u);
        EXPECT_EQ(running->GetWorldPosition(), ZVector3(x, 3.23f, 110)) << x;
        EXPECT_NEAR(place.y, 3.23f, 0.1f) << "emitted where it is drawn";
        EXPECT_NEAR(place.x, x, 0.5f);
    }
    carrier.RemAllChildren();
}

// Light sources at squared distances 9, 8, 7, 6, 5 and 4, in list order.
TEST_F(EffectManagerTest, ClosestLightsAreTheNearestFourNearestFirst) {
    ZEffectManager& effects = ZEffectManager::GetInstance();
    ZParticleSystem* out[4];
    EXPECT_EQ(effects.GetClosestLightSources({0, 0, 0}, out), 0);
    for (ZParticleSystem* entry : out)
        EXPECT_EQ(entry, nullptr);

    std::vector<ZParticleSystem*> sources;
    for (int i = 9; i >= 4; --i) {
        auto* source = new ZParticleSystem;
        ASSERT_TRUE(source->SetProperty(u"IsExplosion", u"true", true));
        source->SetPosition({std::sqrt(float(i)), 0, 0});
        source->Play(false);
        sources.push_back(source);
    }
    ASSERT_EQ(effects.GetLightSourceCount(), 6);
    EXPECT_EQ(effects.GetClosestLightSources({0, 0, 0}, out), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], sources[5 - k]) << k;
    ZParticleSystem* nearest = nullptr;
    EXPECT_TRUE(effects.GetClosestLightSource({0, 0, 0}, nearest));
    EXPECT_EQ(nearest, sources[5]);

    // Equal distances keep the list order.
    sources[0]->SetPosition({0, 0, 2});
    sources[1]->SetPosition({0, 2, 0});
    EXPECT_EQ(effects.GetClosestLightSources({0, 0, 0}, out), 4);
    EXPECT_EQ(out[0], sources[0]);
    EXPECT_EQ(out[1], sources[1]);

    ZDynamicLight lights[4];
    EXPECT_EQ(ZGetClosestLightSources({0, 0, 0}, lights, 4), 4);
    EXPECT_FLOAT_EQ(lights[0].Position.z, 2.0f);
    for (ZParticleSystem* source : sources)
        source->Release();
    EXPECT_EQ(effects.GetLightSourceCount(), 0);
    EXPECT_EQ(ZGetClosestLightSources({0, 0, 0}, lights, 4), 0);
}

} // namespace

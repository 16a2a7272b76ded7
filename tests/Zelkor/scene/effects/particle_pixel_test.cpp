// An explosion fired through the effect manager, drawn mid-flight: additive fire over a cloud of smoke.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "tests/Zelkor/scene/ScenePixelFixture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A soft round puff: white, its alpha falling from the centre to the rim.
uint32_t Puff(UINT x, UINT y) {
    const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
    const float alpha = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
    return uint32_t(alpha * 255.0f) << 24 | 0xFFFFFFu;
}

class ParticlePixelTest : public ScenePixelTest {
protected:
    void SetUp() override {
        ScenePixelTest::SetUp();
        FillRandomTable(21u);
        Global = &Engine;
        Engine.Camera = &Camera;
        ZClassFarm::GetInstance().Init();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZParticleSystemManager::GetInstancePtr()));
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZParticleEmiterManager::GetInstancePtr()));
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZMaterialManager::GetInstancePtr()));
        // The texture owns the device's texture.
        Texture->SetCustomData(MakeTexture(64, Puff));
        Texture->SetWidth(64);
        Texture->SetHeight(64);
        // Fired copies fetch their emitters' material by name from the material manager, which holds it.
        Material->SetName(u"Puff");
        Material->SetTexture(ZTT_DIFFUSE, Texture);
        ASSERT_TRUE(ZMaterialManager::GetInstance().ForbidenAddObject(Material));
        // The particles draw through the sprite batch of the scene's batch manager, made on this device.
        ZSceneManager::DeleteInstance();
        ZSceneManager::GetInstance().GetBatchManager().Init();
    }
    void TearDown() override {
        ZSceneManager::DeleteInstance();
        ZEffectManager::DeleteInstance();
        ZParticleQueue::DeleteInstance();
        ZClassFarm::DeleteInstance();
        ZMaterialManager::DeleteInstance();
        Texture->Release();
        Engine.Camera = nullptr;
        Global = nullptr;
        ScenePixelTest::TearDown();
    }

    // An emitter of the explosion, filed with the emitter manager so that fired copies find it by name.
    void AddEmiter(ZParticleSystem& system, const char16_t* name,
                   std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
        auto* emiter = new ZParticleEmiter;
        emiter->SetName(name);
        ZObject* held = Material;
        emiter->SetProperty(u"Material", &held, true);
        for (const auto& [property, value] : values)
            ASSERT_TRUE(emiter->SetProperty(property, value, true));
        emiter->ObjectLoaded();
        ASSERT_TRUE(ZParticleEmiterManager::GetInstance().ForbidenAddObject(emiter));
        system.AddEmiter(emiter);
    }

    ZGlobal Engine;
    ZCamera Camera;
    ZTexture* Texture = new ZTexture;
    ZMaterial* Material = new ZMaterial;
};

TEST_F(ParticlePixelTest, ExplosionMidFlightShowsFireOverSmoke) {
    LookAt({100, 14, 86}, {100, 1, 100}, &Camera);
    auto* explosion = new ZParticleSystem;
    AddEmiter(*explosion, u"Smoke",
              {{u"Loop", u"false"},
               {u"Max. particles", u"120"},
               {u"Fire rate", u"0"},
               {u"Initial force", u"3"},
               {u"Emiter Angle", u"-90,0,0"},
               {u"Position offset", u"5,1.5,2.5"},
               {u"Air slowdown", u"true"},
               {u"Start size", u"1.2"},
               {u"End size", u"2.5"},
               {u"Life time", u"3"},
               {u"Life offset", u"0.3"},
               {u"Color 0", u"0.4,0.4,0.4,0.9"},
               {u"Color 1", u"0.35,0.35,0.35,0.8"},
               {u"Color 2", u"0.3,0.3,0.3,0.5"},
               {u"Color 3", u"0.3,0.3,0.3,0"}});
    AddEmiter(*explosion, u"Fire",
              {{u"Loop", u"false"},
               {u"Max. particles", u"80"},
               {u"Fire rate", u"0"},
               {u"Initial force", u"4"},
               {u"Emiter Angle", u"-90,0,0"},
               {u"Position offset", u"2,1,1"},
               {u"Air slowdown", u"true"},
               {u"Start size", u"0.9"},
               {u"End size", u"0.3"},
               {u"Life time", u"1.2"},
               {u"Life offset", u"0.2"},
               {u"Blend Mode", u"1"},
               {u"Color 0", u"1,0.9,0.5,1"},
               {u"Color 1", u"1,0.6,0.1,1"},
               {u"Color 2", u"0.9,0.3,0.05,0.8"},
               {u"Color 3", u"0.5,0.1,0,0"}});
    ASSERT_TRUE(explosion->SetProperty(u"IsExplosion", u"true", true));

    ZEffectManager& effects = ZEffectManager::GetInstance();
    effects.Fire(explosion, {100, 0, 100});
    ASSERT_EQ(effects.GetRunningCount(), 1);
    for (int frame = 0; frame < 12; ++frame)
        effects.Update(1.0f / 30.0f);

    BeginFrame(0xFF203050);
    ZParticleQueue::GetInstance().Reset();
    effects.Render(nullptr);
    const std::vector<D3DCOLOR> pixels = EndFrame("particles_explosion_mid_flight");
    EXPECT_EQ(ZParticleQueue::GetInstance().GetGroupCount(), 2) << "one draw for the smoke, one for the fire";

    // The fire burns white-hot in its core and orange at its rim; the sky's corner stays untouched.
    int hot = 0, orange = 0;
    for (const D3DCOLOR c : pixels) {
        const int red = int((c >> 16) & 0xFF), blue = int(c & 0xFF);
        hot += Brightness(c) > 230;
        orange += red > 180 && red > blue + 80;
    }
    EXPECT_GT(hot, 10);
    EXPECT_GT(orange, 10);
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF203050u);
    ZParticleSystem* light = nullptr;
    EXPECT_TRUE(effects.GetClosestLightSource({100, 0, 100}, light));
    explosion->Release();
}

// Sparks added over smoke: the spark emitter comes first in its system, so its group is queued first, yet the
// additive groups draw after the alpha-blended ones and the spark glows through the opaque smoke.
TEST_F(ParticlePixelTest, AdditiveSparksDrawAfterSmoke) {
    LookAt({100, 14, 86}, {100, 1, 100}, &Camera);
    auto* system = new ZParticleSystem;
    AddEmiter(*system, u"Spark",
              {{u"Loop", u"false"},
               {u"Max. particles", u"1"},
               {u"Fire rate", u"0"},
               {u"Initial force", u"0"},
               {u"Start size", u"3"},
               {u"End size", u"3"},
               {u"Life time", u"10"},
               {u"Life offset", u"0"},
               {u"Blend Mode", u"1"},
               {u"Color 0", u"0.8,0.5,0.1,1"},
               {u"Color 1", u"0.8,0.5,0.1,1"},
               {u"Color 2", u"0.8,0.5,0.1,1"},
               {u"Color 3", u"0.8,0.5,0.1,1"}});
    AddEmiter(*system, u"Smoke",
              {{u"Loop", u"false"},
               {u"Max. particles", u"1"},
               {u"Fire rate", u"0"},
               {u"Initial force", u"0"},
               {u"Start size", u"3"},
               {u"End size", u"3"},
               {u"Life time", u"10"},
               {u"Life offset", u"0"},
               {u"Color 0", u"0.3,0.3,0.3,1"},
               {u"Color 1", u"0.3,0.3,0.3,1"},
               {u"Color 2", u"0.3,0.3,0.3,1"},
               {u"Color 3", u"0.3,0.3,0.3,1"}});

    ZEffectManager& effects = ZEffectManager::GetInstance();
    effects.Fire(system, {100, 1, 100});
    for (int frame = 0; frame < 3; ++frame)
        effects.Update(1.0f / 30.0f);

    BeginFrame(0xFF203050);
    ZParticleQueue::GetInstance().Reset();
    effects.Render(nullptr);
    const std::vector<D3DCOLOR> pixels = EndFrame("particles_sparks_after_smoke");
    ASSERT_EQ(ZParticleQueue::GetInstance().GetGroupCount(), 2);
    ASSERT_EQ(ZParticleQueue::GetInstance().GetRecord(0).BlendMode, 1) << "the sparks were queued first";
    // Drawn after the smoke, the spark adds its orange to the smoke's grey: red near full where both are dense.
    // Drawn before it, the opaque smoke would hide it and leave the red below half.
    int reddest = 0;
    for (const D3DCOLOR c : pixels)
        reddest = std::max(reddest, int((c >> 16) & 0xFF));
    EXPECT_GT(reddest, 220);
    system->Release();
}

} // namespace

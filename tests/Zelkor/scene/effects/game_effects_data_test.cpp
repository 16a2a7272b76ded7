// The game data's particle effects that the engine fires by name load through the engine's managers, with their
// emitters, materials and sprites, and a fired one throws particles.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "tests/support/StubRenderDevice.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Makes a texture for every file that exists.
class FileTextureDevice : public TestSupport::StubRenderDevice {
public:
    FileTextureDevice() : StubRenderDevice(nullptr) {}
    int32_t CreateTexture(ZFile* file, ZTexture** out) override {
        *out = file->Length() > 0 ? new ZTexture : nullptr;
        return *out ? 0 : E_FAIL;
    }
};

class GameEffectsDataTest : public ::testing::Test {
protected:
    GameEffectsDataTest() {
        FillRandomTable(9u);
        Files.RemovePaths();
        const std::string data = std::string(GAME_DATA_DIR) + "/";
        const std::pair<const char*, ZTFILESYSPATH> folders[] = {{"Effects/", ZFSP_PARTICLE_SYSTEMS},
                                                                 {"Effects/", ZFSP_PARTICLE_EMITTERS},
                                                                 {"Materials/", ZFSP_MATERIALS},
                                                                 {"Textures/", ZFSP_TEXTURES}};
        for (const auto& [folder, kind] : folders)
            Files.AddPath(Win::Utf8ToUtf16(data + folder).c_str(), kind);
        ZScript::FileSystem = &Files;
        Host = std::make_unique<ZScript>(true);
        ZRenderDriver::RenderDevice = &Device;
        ZClassFarm& farm = ZClassFarm::GetInstance();
        farm.Init();
        EXPECT_TRUE(farm.RegisterManager(ZTextureManager::GetInstancePtr()));
        EXPECT_TRUE(farm.RegisterManager(ZMaterialManager::GetInstancePtr()));
        EXPECT_TRUE(farm.RegisterManager(ZParticleEmiterManager::GetInstancePtr()));
        EXPECT_TRUE(farm.RegisterManager(ZParticleSystemManager::GetInstancePtr()));
    }
    ~GameEffectsDataTest() override {
        ZClassFarm::DeleteInstance();
        ZTextureManager::DeleteInstance();
        ZMaterialManager::DeleteInstance();
        ZEffectManager::DeleteInstance();
        ZParticleQueue::DeleteInstance();
        ZRenderDriver::RenderDevice = nullptr;
        Host.reset();
        ZScript::FileSystem = nullptr;
    }

    FileTextureDevice Device;
    ZFileSystem Files;
    std::unique_ptr<ZScript> Host;
};

TEST_F(GameEffectsDataTest, TheNamedEffectsLoadWithTheirEmittersAndSpritesAndBurst) {
    for (const char16_t* name : {u"exp_effect_1", u"exp_effect_big", u"exp_effect_2"}) {
        const std::string narrow = Win::Utf16ToUtf8(name);
        SCOPED_TRACE(narrow);
        auto* system =
            dynamic_cast<ZParticleSystem*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLESYSTEM, name));
        ASSERT_NE(system, nullptr);
        ASSERT_GE(system->GetEmiterCount(), 2);
        for (int32_t i = 0; i < system->GetEmiterCount(); ++i)
            EXPECT_NE(system->GetEmiter(i)->GetTexture(), nullptr) << "emitter " << i << " draws a sprite";
        EXPECT_TRUE(system->IsExplosion()) << "it lights its surroundings";

        system->SetDetachedRun(true);
        system->Play(false);
        EXPECT_EQ(system->Update(0.05f, nullptr), ZPS_PLAYING);
        int32_t live = 0;
        for (int32_t i = 0; i < system->GetEmiterCount(); ++i)
            live += system->GetEmiter(i)->GetLiveCount();
        EXPECT_GT(live, 10);
        int32_t frames = 0;
        while (system->Update(0.1f, nullptr) == ZPS_PLAYING && frames < 100)
            ++frames;
        EXPECT_LT(frames, 60) << "a burst that ends within a few seconds";
        system->SetDetachedRun(false);
        system->Release();
    }
}

// A vehicle's end burns and smokes for a while and then ends, so that the effect manager lets it go; a damaged
// engine's smoke goes on for as long as it plays and ends once stopped.
TEST_F(GameEffectsDataTest, AWrecksFireEndsAndAnEnginesSmokeLastsWhileItPlays) {
    const struct {
        const char16_t* Name;
        float LeastSeconds, MostSeconds; // how long it plays unstopped; 0: until stopped
    } effects[] = {{u"wreck_burn", 15.0f, 40.0f}, {u"engine_smoke", 0.0f, 0.0f}};
    for (const auto& effect : effects) {
        SCOPED_TRACE(Win::Utf16ToUtf8(effect.Name));
        auto* system =
            dynamic_cast<ZParticleSystem*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLESYSTEM, effect.Name));
        ASSERT_NE(system, nullptr);
        for (int32_t i = 0; i < system->GetEmiterCount(); ++i)
            EXPECT_NE(system->GetEmiter(i)->GetTexture(), nullptr) << "emitter " << i << " draws a sprite";
        system->SetDetachedRun(true);
        system->Play(false);
        float seconds = 0.0f;
        const float limit = effect.MostSeconds > 0.0f ? effect.MostSeconds + 1.0f : 60.0f;
        while (system->Update(0.1f, nullptr) == ZPS_PLAYING && seconds < limit)
            seconds += 0.1f;
        if (effect.MostSeconds > 0.0f) {
            EXPECT_GE(seconds, effect.LeastSeconds) << "it burns a while";
            EXPECT_LE(seconds, effect.MostSeconds) << "and ends";
        } else {
            EXPECT_GE(seconds, limit) << "it smokes as long as it plays";
            system->Stop();
            int32_t frames = 0;
            while (system->Update(0.1f, nullptr) == ZPS_PLAYING && frames < 100)
                ++frames;
            EXPECT_LT(frames, 100) << "and ends once stopped";
        }
        system->SetDetachedRun(false);
        system->Release();
    }
}

} // namespace

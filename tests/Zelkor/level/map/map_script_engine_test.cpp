// The level-script functions that act on the engine's central object: weather and special options.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/level/map/ZMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class MapScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine = &Zelkor::GetInstance();
        Host = std::make_unique<ZScript>(true);
        Map = new ZMap();
    }
    void TearDown() override {
        Map->Release();
        Host.reset();
        // Releasing the engine must return 0, and resetting the game state keeps this test's
        // settings from reaching later tests.
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
    void Run(const std::string& script) { ASSERT_EQ(Host->DoString(script.c_str()), 0) << script; }

    Zelkor* Engine = nullptr;
    std::unique_ptr<ZScript> Host;
    ZMap* Map = nullptr;
};

TEST_F(MapScriptEngineTest, WeatherIsSunAndOneKnownKindWhateverItsCase) {
    // These are the weather flag bits as the expectations read them.
    constexpr uint32_t Sun = 0x1, Rain = 0x2, Fog = 0x4, Clouds = 0x8, Thunder = 0x10;
    const struct {
        const char* Name;
        uint32_t Flags;
    } cases[] = {{"rain", Sun | Rain},       {"FOG", Sun | Fog}, {"Clouds", Sun | Clouds},
                 {"thunder", Sun | Thunder}, {"snow", Sun},      {"Sun", Sun}};
    // Each case clears the weather first. Sun is always added, and a known kind is added whatever
    // its case, so 'snow' adds only Sun.
    for (const auto& c : cases) {
        Engine->SetWeather(0u);
        Run(std::string("Z_AddWeather('") + c.Name + "')");
        EXPECT_EQ(Engine->GetWeather(), c.Flags) << c.Name;
    }
    Engine->SetWeather(0u);
    Run("Z_AddWeather(12)");
    EXPECT_EQ(Engine->GetWeather(), Sun) << "a number is a string to the script";
    Engine->SetWeather(0u);
    // A table is not a string, so the call adds nothing.
    Run("Z_AddWeather({})");
    EXPECT_EQ(Engine->GetWeather(), 0u);
}

TEST_F(MapScriptEngineTest, SpecialOptionsByTheirExactNames) {
    // Names must match exactly, so lowercase 'air strike' and 'Reinforcement ' with its trailing
    // space are ignored. Only options 2 and 7 end up on.
    Run("Z_AddSpecOpt('air strike')\nZ_AddSpecOpt('Laser bomb')\nZ_AddSpecOpt('Long range missile')\n"
        "Z_AddSpecOpt('Reinforcement ')\n");
    const bool expected[ZSPECIAL_OPTION_COUNT] = {false, false, true, false, false, false, false, true};
    for (int32_t option = 0; option < ZSPECIAL_OPTION_COUNT; ++option) {
        // Seeded with the opposite value so each check shows the call wrote it.
        bool enabled = !expected[option];
        Engine->SpecialOptionsIsEnabled(option, &enabled);
        EXPECT_EQ(enabled, expected[option]) << option;
    }
}

} // namespace

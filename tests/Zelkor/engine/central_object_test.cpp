/*
 * Exercises the engine's exported functions over its single instance: weather flags set by name or
 * by value, special option switches, numeric on and off flags, resource clearing that waits for
 * the path thread, and a repeated release. Each test ends with a release that must return 0.
 */
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"

#include "Platform/Win/Handle.h"
#include "Platform/Win/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CentralObjectTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(ZelkorEngineRelease(), 0); }
};

TEST_F(CentralObjectTest, WeatherNamesAddTheirFlagsOnlyWhenSpelledExactly) {
    const struct {
        const char16_t* Name;
        uint32_t Flags;
    } steps[] = {{u"Rain", 0x3}, {u"rain", 0x3},  {u"Thunder", 0x13}, {u"Clouds", 0x1B},
                 {u"Fog", 0x1F}, {u"Fog ", 0x1F}, {nullptr, 0x1F}};
    // Names OR their flag into the current set: starting from 0x1, Rain gives 0x3 and Thunder then
    // gives 0x13. "Fog " and null leave 0x1F as it is. SetWeatherL replaces the whole set, as the
    // final 0x4 shows.
    ZelkorSetWeatherL(0x1);
    for (const auto& step : steps) {
        ZelkorSetWeather(step.Name);
        EXPECT_EQ(Zelkor::GetInstance().GetWeather(), step.Flags);
    }
    ZelkorSetWeatherL(0x4);
    EXPECT_EQ(Zelkor::GetInstance().GetWeather(), 0x4u);
}

TEST_F(CentralObjectTest, SpecialOptionsCountUpButOneDisableEndsThem) {
    // Option 3 is enabled twice, yet one disable clears it. After DisableAll, 8 and -1 both read
    // as not enabled.
    ZelkorSpecialOptionsEnable(3);
    ZelkorSpecialOptionsEnable(3);
    ZelkorSpecialOptionsEnable(5);
    EXPECT_TRUE(ZelkorSpecialOptionsIsEnabled(3));
    ZelkorSpecialOptionsDisable(3);
    EXPECT_FALSE(ZelkorSpecialOptionsIsEnabled(3));
    EXPECT_TRUE(ZelkorSpecialOptionsIsEnabled(5));
    ZelkorSpecialOptionsDisableAll();
    EXPECT_FALSE(ZelkorSpecialOptionsIsEnabled(5));
    ZelkorSpecialOptionsEnable(8);
    EXPECT_FALSE(ZelkorSpecialOptionsIsEnabled(8));
    EXPECT_FALSE(ZelkorSpecialOptionsIsEnabled(-1));
}

TEST_F(CentralObjectTest, FlagsPassedAsNumbersAreOnOnlyForOne) {
    const struct {
        int32_t Value;
        bool On;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        ZelkorEngineShowDynamicObstacles(c.Value);
        EXPECT_EQ(ZelkorEngineDoesShowDynamicObstacles(), c.On) << c.Value;
    }
}

// The thread still works for longer than any fixed wait after its stop event: clearing the resources must wait
// for it all the same, since the scene it reads is cleared next.
TEST_F(CentralObjectTest, ClearingResourcesWaitsUntilThePathThreadHasEnded) {
    std::atomic<bool> ended = false;
    ZLevelPathThread& thread = Zelkor::GetInstance().GetPathThread();
    // The body polls its stop event every millisecond, then works 1.2 s more before marking itself
    // ended. The clear must return only after that, and a second clear with no thread running
    // still returns 0.
    ASSERT_TRUE(thread.Start([&ended](HANDLE stop) {
        while (WaitForSingleObject(stop, 1) == WAIT_TIMEOUT) {
        }
        Sleep(1200);
        ended = true;
    }));
    EXPECT_EQ(ZelkorEngineClearResources(), 0);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(ZelkorEngineClearResources(), 0);
}

TEST_F(CentralObjectTest, ReleaseTwiceDoesNothingTheSecondTime) {
    ZelkorEngineShowPause(true);
    EXPECT_TRUE(ZelkorEngineIsPaused());
    ASSERT_NE(Global, nullptr);
    // The release nulls Global; the second release, and TearDown's third, find nothing to release
    // and still return 0.
    EXPECT_EQ(ZelkorEngineRelease(), 0);
    EXPECT_EQ(Global, nullptr);
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

} // namespace

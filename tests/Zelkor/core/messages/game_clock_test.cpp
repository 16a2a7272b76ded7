#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"

#include <gtest/gtest.h>

namespace {

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkorGameEndBattleMode();
        ZelkorGameUpdate(-1.0f);
    }
    // Advances the clock to t in steps the clock accepts.
    static void RunTo(float t) {
        while (ZelkorGameGetTimeElapsed() + 2.5f < t)
            ZelkorGameUpdate(2.5f);
        ZelkorGameUpdate(t - ZelkorGameGetTimeElapsed());
    }
};

TEST_F(GameClockTest, StepsAboveThreeSecondsAreIgnoredAndNegativeStepsReset) {
    ZelkorGameUpdate(3.5f);
    EXPECT_EQ(ZelkorGameGetTimeElapsed(), 0.0f);
    ZelkorGameUpdate(3.0f);
    EXPECT_EQ(ZelkorGameGetTimeElapsed(), 3.0f);
    ZelkorGameEnableSpecialOption(SO_AIRSTRIKE, 100.0f);
    ZelkorGameUpdate(-1.0f);
    EXPECT_EQ(ZelkorGameGetTimeElapsed(), 0.0f);
    EXPECT_FALSE(ZelkorGameIsSpecialOptionInitiated());
}

TEST_F(GameClockTest, OptionEndsInTheFirstUpdatePastItsEndTime) {
    RunTo(5.0f);
    ZelkorGameEnableSpecialOption(SO_REINFORCEMENT, 10.0f);
    float remaining = 0.0f;
    EXPECT_TRUE(ZelkorGameIsSpecialOptionEnabled(SO_REINFORCEMENT, &remaining));
    EXPECT_FLOAT_EQ(remaining, 10.0f);
    RunTo(15.0f);
    EXPECT_TRUE(ZelkorGameIsSpecialOptionEnabled(SO_REINFORCEMENT, nullptr));
    ZelkorGameUpdate(0.01f);
    EXPECT_FALSE(ZelkorGameIsSpecialOptionEnabled(SO_REINFORCEMENT, nullptr));
    EXPECT_FALSE(ZelkorGameIsSpecialOptionInitiated());
}

TEST_F(GameClockTest, OptionNumbersOutsideTheTableAreRefused) {
    float remaining = 42.0f;
    for (int32_t option : {-1, 8, 1000}) {
        ZelkorGameEnableSpecialOption(option, 10.0f);
        EXPECT_FALSE(ZelkorGameIsSpecialOptionEnabled(option, &remaining));
    }
    EXPECT_FALSE(ZelkorGameIsSpecialOptionInitiated());
    EXPECT_EQ(remaining, 42.0f);
}

TEST_F(GameClockTest, IdleBattleEndsAndCountsDownFiveSeconds) {
    RunTo(10.0f);
    ZelkorGameStartBattleMode();
    RunTo(20.0f);
    EXPECT_FLOAT_EQ(ZelkorGameGetBattleModeStart(), 10.0f);
    RunTo(40.5f);
    // More than 30 s without activity: the battle ends now and the count-down starts from 5.
    EXPECT_FLOAT_EQ(ZelkorGameGetBattleModeStart(), 5.0f);
    RunTo(42.5f);
    EXPECT_FLOAT_EQ(ZelkorGameGetBattleModeStart(), 3.0f);
    RunTo(46.0f);
    EXPECT_EQ(ZelkorGameGetBattleModeStart(), 0.0f);
}

TEST(GameSettings, DifficultyKeepsOnlyOneToThree) {
    ZelkorGameSetCurrentPlayerDifficulty(2);
    for (int32_t ignored : {0, 4, -1})
        ZelkorGameSetCurrentPlayerDifficulty(ignored);
    EXPECT_EQ(ZelkorGameGetCurrentPlayerDifficulty(), 2);
    ZelkorGameSetCurrentPlayerDifficulty(3);
    EXPECT_EQ(ZelkorGameGetCurrentPlayerDifficulty(), 3);
}

} // namespace

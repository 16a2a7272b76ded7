/*
 * Checks game-state transitions through the exported setter and getter, and how the game timer
 * behaves when frozen and paused. The state test walks a table of transitions. After each one it
 * compares the current state, the previous state kept by ZGameState, the menu flag and the
 * engine's playing status, and it releases the engine at the end. Both timer tests use the one
 * timer returned by ZelkorGetGameTimer, so the second starts from whatever the first left. They
 * measure against real sleeps, with margins for thread scheduling.
 */
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(GameState, TransitionsSetAndClearTheMarks) {
    struct Step {
        int32_t State;
        int32_t Previous;
        bool MenuActive;
        bool Playing;
    };
    // Going through startup and then video makes the first row's previous state ZGS_VIDEO.
    ZelkorSetGameState(ZGS_STARTUP);
    ZelkorSetGameState(ZGS_VIDEO);
    const Step steps[] = {
        {ZGS_MENU, ZGS_VIDEO, true, false},           {ZGS_MENU, ZGS_VIDEO, true, false}, // same state: no change
        {ZGS_PLAYING, ZGS_MENU, false, true},         {ZGS_MENU_IN_GAME, ZGS_PLAYING, false, false},
        {ZGS_PLAYING, ZGS_MENU_IN_GAME, false, true}, {ZGS_LOADING, ZGS_PLAYING, false, false},
        {ZGS_STARTUP, ZGS_LOADING, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.State);
        EXPECT_EQ(ZelkorSetGameState(step.State), 0);
        EXPECT_EQ(ZelkorGetGameState(), step.State);
        EXPECT_EQ(ZGameState::GetPrevious(), step.Previous);
        EXPECT_EQ(ZGameState::IsMenuActive(), step.MenuActive);
        EXPECT_EQ(Zelkor::GetInstance().GetPlayingStatus(), step.Playing);
    }
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

TEST(GameTimer, FrozenStepIsZeroAndTheNextStepCountsOnlyFromThen) {
    ZTimer& timer = ZelkorGetGameTimer();
    timer.Reset();
    timer.Freeze(true);
    // While the timer is frozen, the 30 ms slept here must not show up as a step.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(timer.ElapsedTime(), 0.0f);
    timer.Freeze(false);
    // Once unfrozen, the next step counts only from the unfreeze, so it stays well under 30 ms,
    // yet Elapsed still covers the time since the reset.
    float step = timer.ElapsedTime();
    EXPECT_LT(step, 0.025f);
    EXPECT_GE(timer.Elapsed(), 0.03f);
}

TEST(GameTimer, PauseRestartsTheMeasurementAndClearsTheFrozenFlag) {
    ZTimer& timer = ZelkorGetGameTimer();
    timer.Freeze(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Pause is called while the timer is frozen. It must clear the flag and restart the
    // measurement, so Elapsed right after it stays below the 20 ms slept before.
    timer.Pause();
    EXPECT_FALSE(timer.IsFrozen());
    EXPECT_LT(timer.Elapsed(), 0.015f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This step counts the second 20 ms sleep from the pause. The one-second bound catches a step
    // that still counts from before the pause.
    float step = timer.ElapsedTime();
    EXPECT_GE(step, 0.02f);
    EXPECT_LT(step, 1.0f);
}

} // namespace

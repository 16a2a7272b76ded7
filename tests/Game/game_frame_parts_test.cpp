/*
 * Tests small parts of the game's frame loop on their own, with no window: the smoothing of the
 * measured frame step, the row where the playfield meets the panel, the clamping of the game's
 * pointer, and the test drive's command-line parsing with its fixed step and millisecond timer.
 * Each case builds a fresh object, so no state carries from one case to the next except the
 * drive's timer, which is read through a static call and is compared only as a difference.
 */
#include "Game/FrameStep.h"
#include "Game/GamePointer.h"
#include "Game/ProgramState.h"
#include "Game/TestDrive.h"

#include <gtest/gtest.h>

namespace {

// One long frame never gives a step above 0.5 s; each step leans three quarters on the one before.
TEST(FrameStepTest, SmoothsTheMeasuredStep) {
    // Kept is the step primed into a fresh FrameStep before the measured one arrives; zero means
    // no priming.
    const struct {
        float Kept, Measured, Expected;
    } cases[] = {
        {0.02f, 0.04f, 0.025f}, // (3 x 0.02 + 0.04) / 4
        {0.02f, 3.0f, 0.02f},   // a stall is replaced by the kept step
        {0.0f, 0.5f, 0.125f},   // 0.5 itself is taken as measured
        {0.0f, 0.51f, 0.0f},
    };
    for (const auto& test : cases) {
        FrameStep step;
        // From nothing kept, a measured 4k keeps k.
        if (test.Kept > 0.0f) {
            ASSERT_FLOAT_EQ(step.Smooth(4.0f * test.Kept), test.Kept);
        }
        // Traced: kept 0.02 and a measured 0.04 give (0.06 + 0.04) / 4 = 0.025; kept 0 and 0.5
        // give 0.125; 0.51 is over the limit, so the kept 0 stands.
        EXPECT_FLOAT_EQ(step.Smooth(test.Measured), test.Expected) << test.Kept << " " << test.Measured;
        // Kept() must report the value Smooth just returned, since the next frame's smoothing
        // leans on it.
        EXPECT_FLOAT_EQ(step.Kept(), test.Expected);
    }
}

// The playfield ends 592 rows into a 768-row window; 600 x 0.7708333 lies just below 462.5.
TEST(PlayfieldBottomTest, IsThePanelsTopRowRoundedHalfUp) {
    EXPECT_EQ(Game::PlayfieldBottomOf(768), 592);
    EXPECT_EQ(Game::PlayfieldBottomOf(600), 462);
    // A zero-row window gives a zero bottom rather than a negative or rounded-up row.
    EXPECT_EQ(Game::PlayfieldBottomOf(0), 0);
}

// The pointer moves within [min, max - 1] on each axis.
TEST(GamePointerTest, MovesWithinItsBounds) {
    GamePointer pointer;
    // The upper bounds are exclusive, so the largest position is 799 across and 599 down.
    pointer.SetBounds(0, 0, 800, 600);
    pointer.SetPosition(400.0f, 300.0f);
    const struct {
        int32_t Dx, Dy;
        float X, Y;
    } moves[] = {
        {10, -20, 410.0f, 280.0f}, {-1000, 0, 0.0f, 280.0f}, {5000, 5000, 799.0f, 599.0f}, {0, -9000, 799.0f, 0.0f}};
    for (const auto& move : moves) {
        pointer.Move(move.Dx, move.Dy);
        EXPECT_EQ(pointer.GetPosition().x, move.X);
        EXPECT_EQ(pointer.GetPosition().y, move.Y);
    }
    // SetPosition clamps as Move does: -5 becomes 0 and 900 becomes 599.
    pointer.SetPosition(-5.0f, 900.0f);
    EXPECT_EQ(pointer.GetPosition().x, 0.0f);
    EXPECT_EQ(pointer.GetPosition().y, 599.0f);
}

TEST(TestDriveTest, RefusesMalformedAndUnknownOptions) {
    // The cases show the rules kept: a leading field of 0 is refused, as are missing fields, level
    // paths that climb with ".." in either slash or are absolute, non-finite numbers, a zero
    // timeout, text to compose longer than 256 bytes, a step of 0, 501 or 2.5, and seeds outside 0
    // to 4294967295.
    const struct {
        std::vector<std::string> Arguments;
        bool Accepted;
    } cases[] = {
        {{"--frames", "10", "--key", "3:68", "--level", "ContentLevel.map"}, true},
        {{"--level"}, false},
        {{"--level", "../../etc/passwd"}, false},
        {{"--level", "/etc/passwd"}, false},
        {{"--level", "Missions/../../ContentLevel.map"}, false},
        {{"--level", "Missions\\..\\..\\x.map"}, false},
        {{"--level", "Missions/Mission1.map"}, true},
        {{"/skipintro", "--frames", "1"}, true},
        {{"--draw-shots-only", "--frames", "1"}, true},
        {{"--frames", "1", "--fullscreen"}, false},
        {{"-h"}, true},
        {{"--frames"}, false},
        {{"--frames", "0"}, false},
        {{"--frames", "12x"}, false},
        {{"--key", "3"}, false},
        {{"--key", "0:68"}, false},
        {{"--key", "3:256"}, false},
        {{"--click", "5:160:75", "--rclick", "9:0:0", "--drag", "12:10:20:30:40"}, true},
        {{"--click", "5:160"}, false},
        {{"--click", "0:160:75"}, false},
        {{"--rclick", "5:160:75:9"}, false},
        {{"--drag", "5:10:20:30"}, false},
        {{"--drag", "5:10:20:30:-4"}, false},
        {{"--swift-drag", "5:10:20:30:40"}, true},
        {{"--swift-drag", "5:10:20"}, false},
        {{"--skip-intro", "--text", "4:Name: with colon", "--press", "6:main_menu:ProfileID", "--shot", "9"}, true},
        {{"--until-dialog", "5:victory:3000", "--until-arrived", "7:62:32.5:10.5:2000"}, true},
        {{"--until-arrived", "5:10:20:0:100"}, false},
        {{"--until-arrived", "5:10:20:3"}, false},
        {{"--until-arrived", "5:nan:20:3:100"}, false},
        {{"--until-arrived", "5:10:-inf:3:100"}, false},
        {{"--until-arrived", "5:10:20:inf:100"}, false},
        {{"--until-dialog", "5:main_menu"}, false},
        {{"--until-dialog", "5::10"}, false},
        {{"--until-destroyed", "5:outpost_guard:600", "--until-objective", "9:Reach the outpost:600"}, true},
        {{"--until-destroyed", "5:outpost_guard"}, false},
        {{"--click-unit", "5:recruit_1", "--rclick-unit", "9:outpost_guard"}, true},
        {{"--rclick-unit", "5:"}, false},
        {{"--rclick-ground", "5:41:49.5"}, true},
        {{"--click-ground", "5:41:49.5"}, true},
        {{"--click-ground", "5:41"}, false},
        {{"--rclick-ground", "5:41"}, false},
        {{"--rclick-ground", "5:41:x"}, false},
        {{"--rclick-ground", "5:nan:49.5"}, false},
        {{"--rclick-ground", "5:41:infinity"}, false},
        {{"--click-unit", "0:recruit_1"}, false},
        {{"--click-unit", "recruit_1"}, false},
        {{"--until-destroyed", "5::600"}, false},
        {{"--until-objective", "0:Attack:600"}, false},
        {{"--until-objective", "5:Attack:0"}, false},
        {{"--until-shown", "5:target_1:300"}, true},
        {{"--until-shown", "5:target_1"}, false},
        {{"--press", "3:main_menu"}, false},
        {{"--text", "0:Tester"}, false},
        {{"--text", "Tester"}, false},
        {{"--compose", "5:\xE9\x9A\x8A\xE9\x95\xB7"}, true},
        {{"--compose", "0:x"}, false},
        {{"--compose", "5:"}, false},
        {{"--compose", "5:" + std::string(256, 'x')}, true},
        {{"--compose", "5:" + std::string(257, 'x')}, false},
        {{"--shot"}, false},
        {{"--shot", "-1"}, false},
        {{"--inside", "40"}, true},
        {{"--inside", "0"}, false},
        {{"--step", "50", "--frames", "3"}, true},
        {{"--step", "0"}, false},
        {{"--step", "501"}, false},
        {{"--step", "2.5"}, false},
        {{"--seed", "0"}, true},
        {{"--seed", "4294967295"}, true},
        {{"--seed", "4294967296"}, false},
        {{"--seed", "-1"}, false},
    };
    for (const auto& test : cases) {
        TestDrive drive;
        std::string error;
        // The last argument names the failing case in the message.
        EXPECT_EQ(drive.Parse(test.Arguments, error), test.Accepted) << test.Arguments.back();
        // A refusal always leaves a reason and an acceptance leaves none, so both outcomes are
        // checked.
        EXPECT_EQ(error.empty(), test.Accepted) << error;
    }
}

// A fixed step is the step of every frame, however long the frame took, and the drive's millisecond timer counts
// the steps taken; without one the measured step passes through and the timer stands.
TEST(TestDriveTest, AFixedStepGivesEveryFrameTheSameStepAndCountsIt) {
    TestDrive measured;
    std::string error;
    ASSERT_TRUE(measured.Parse({"--frames", "3"}, error)) << error;
    // The timer is shared by all drives, so only its change is compared.
    const uint32_t before = TestDrive::Milliseconds();
    EXPECT_FALSE(measured.HasFixedStep());
    EXPECT_EQ(measured.Step(0.7f), 0.7f);
    EXPECT_EQ(TestDrive::Milliseconds(), before);

    TestDrive fixed;
    ASSERT_TRUE(fixed.Parse({"--step", "40"}, error)) << error;
    EXPECT_TRUE(fixed.HasFixedStep());
    // The 40 of "--step 40" is taken as milliseconds: a frame of 1 ms, 40 ms or 2.5 s each gets
    // 0.04 s.
    for (const float frameTook : {0.001f, 0.04f, 2.5f})
        EXPECT_FLOAT_EQ(fixed.Step(frameTook), 0.04f);
    // Three fixed steps of 40 ms give 120; the measured drive above added nothing.
    EXPECT_EQ(TestDrive::Milliseconds() - before, 120u);
}

} // namespace

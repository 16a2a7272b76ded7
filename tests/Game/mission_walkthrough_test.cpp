// Every shipped mission played through the game program as a player plays it: won by doing what its briefing says,
// without a loss in the first minute when no order is given, not won by one order to its last goal, nor by a plan that
// leaves a goal undone.
#include "tests/Game/GameProgramFixture.h"
#include "tests/Game/Walkthroughs.h"
#include "tests/support/HostProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The screen of these runs, the frame step (five frames make a second of play, alike on any machine) and the seed
// of the game's chances, so that each run plays as the last one did.
constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;
constexpr const char* kStep = "200";
constexpr const char* kSeed = "1";
constexpr int32_t kFramesAMinute = 300;

class MissionPlayTest : public GameProgramTest {
protected:
    // The program with all of the game's data, on an 800 x 600 screen; the drive plays `level` with the fixed step,
    // the pointer resting in the middle of the first view (which keeps it from scrolling at the screen's edge). No
    // pixel is read but those of the frames kept: only those are drawn, and every other frame runs all of the
    // engine's steps without the drawing, which takes most of a frame's time where OpenGL renders in software.
    DriveScript PlayLevel(const char* level) {
        Scratch.Write("Game/bin/cfg.dat", TestSupport::ConfigFile({kScreenWidth, kScreenHeight, 512, 200, 60, 1, 1, 0,
                                                                   0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
        UseAllTheData();
        DriveScript drive;
        drive.Arguments.insert(drive.Arguments.end(),
                               {"--level", level, "--step", kStep, "--seed", kSeed, "--draw-shots-only"});
        drive.Await("ingame8", 3000);
        drive.Click(std::to_string(kScreenWidth / 2) + ":" + std::to_string(kScreenHeight * 3 / 8));
        return drive;
    }
};

class WalkthroughTest : public MissionPlayTest, public ::testing::WithParamInterface<Walkthrough> {};

template <class Case> std::vector<Case> BothCampaigns(std::vector<Case> (*first)(), std::vector<Case> (*second)()) {
    std::vector<Case> all = first();
    const std::vector<Case> more = second();
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The mission is left alone for its first minute, in which the player loses no unit (no enemy sees the start and
// reaches it unbidden), then played by the briefing's orders to the victory's dialog, with no line in the error log
// and no unit of the player's or the enemy's side standing outside the map's playable rectangle.
// The frame after the first minute and the victory's are kept under frames/.
TEST_P(WalkthroughTest, IsWonByTheBriefingsOrdersAfterAQuietFirstMinute) {
    const Walkthrough& walkthrough = GetParam();
    DriveScript drive = PlayLevel(walkthrough.Level);
    drive.NoLosses(kFramesAMinute);
    drive.F10();
    walkthrough.Play(drive);
    drive.Await("victory", 20 * kFramesAMinute);
    drive.Inside();
    drive.Shot();
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kMissionPlay);
    const std::vector<std::string> shots = ShotsOf(Scratch);
    for (size_t i = 0; i < shots.size(); ++i)
        KeepShot(shots[i], "walkthrough_" + std::string(walkthrough.Name) + "_" + std::to_string(i));
    EXPECT_TRUE(EndedCleanly(run));
    EXPECT_EQ(int32_t(shots.size()), drive.Shots) << run.Output;
}

INSTANTIATE_TEST_SUITE_P(EveryMission, WalkthroughTest,
                         ::testing::ValuesIn(BothCampaigns(VardaneWalkthroughs, VevedWalkthroughs)),
                         [](const ::testing::TestParamInfo<Walkthrough>& info) {
                             return std::string(info.param.Name);
                         });

// A plan that stops short of what the mission's objectives ask, played after the quiet first minute as its
// walkthrough plays it, does not win the mission in the two minutes that follow: it gets as far as its last order,
// and the victory's dialog does not come. The last frame is kept under frames/.
class UnfinishedPlanTest : public MissionPlayTest, public ::testing::WithParamInterface<Walkthrough> {};

TEST_P(UnfinishedPlanTest, DoesNotWinTheMission) {
    const Walkthrough& plan = GetParam();
    DriveScript drive = PlayLevel(plan.Level);
    drive.NoLosses(kFramesAMinute);
    plan.Play(drive);
    drive.Skip(2 * kFramesAMinute);
    drive.Shot();
    drive.Await("victory", 1);
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kMissionPlay);
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    EXPECT_NE(run.Output.find("the dialog \"victory\" did not come"), std::string::npos) << run.Output;
    const std::vector<std::string> shots = ShotsOf(Scratch);
    ASSERT_EQ(shots.size(), 1u) << run.Output;
    KeepShot(shots[0], std::string("unfinished_") + plan.Name);
}

INSTANTIATE_TEST_SUITE_P(EveryMission, UnfinishedPlanTest,
                         ::testing::ValuesIn(BothCampaigns(VardaneUnfinishedPlans, VevedUnfinishedPlans)),
                         [](const ::testing::TestParamInfo<Walkthrough>& info) {
                             return std::string(info.param.Name);
                         });

// A mission whose briefing asks for more than a walk: the whole force boxed in the first view and sent to the
// mission's last goal with one right click on the minimap, as a new player might, is not won within the minute that
// follows, where the force stands at the goal by then or has met the enemy on its way (the rush may cost the player
// units, or the mission). The last frame is kept under frames/.
class OneOrderTest : public MissionPlayTest, public ::testing::WithParamInterface<OneOrderCase> {};

TEST_P(OneOrderTest, DoesNotWinTheMissionWithinAMinute) {
    const OneOrderCase& c = GetParam();
    DriveScript drive = PlayLevel(c.Level);
    drive.Skip(20);
    drive.Drag(std::to_string(kScreenWidth / 40) + ":" + std::to_string(kScreenHeight / 30) + ":" +
               std::to_string(kScreenWidth * 39 / 40) + ":" + std::to_string(kScreenHeight * 11 / 15));
    drive.RightClickMap(c.GoalX, c.GoalZ);
    drive.Skip(kFramesAMinute - 5);
    // Taken in any state: a rush that lost the mission by then shows the defeat's dialog.
    drive.Shot();
    // The path thread answers in real time: on a busy machine the force may need more frames to get there, and a
    // mission that holds its goal a minute is not won on the force's arrival either.
    if (c.Near > 0.0f)
        drive.AwaitArrival(std::to_string(c.GoalX) + ":" + std::to_string(c.GoalZ) + ":" + std::to_string(c.Near),
                           2 * kFramesAMinute);
    drive.Await("victory", 1);
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(run.Exited) << run.Output;
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    EXPECT_NE(run.Output.find("the dialog \"victory\" did not come"), std::string::npos) << run.Output;
    EXPECT_TRUE(LoggedErrors(Scratch.Read("user/vardane/errors.log")).empty())
        << Scratch.Read("user/vardane/errors.log");
    const std::vector<std::string> shots = ShotsOf(Scratch);
    ASSERT_EQ(shots.size(), 1u) << run.Output;
    KeepShot(shots[0], std::string("one_order_") + c.Name);
}

INSTANTIATE_TEST_SUITE_P(EveryMission, OneOrderTest,
                         ::testing::ValuesIn(BothCampaigns(VardaneOneOrders, VevedOneOrders)),
                         [](const ::testing::TestParamInfo<OneOrderCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace

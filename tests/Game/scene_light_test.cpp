// The light of a mission's scene as the player sees it in the game's own frames, as its sun goes down.
#include "tests/Game/GameProgramFixture.h"
#include "tests/support/HostProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kRedValley = "Veved - Red Valley - Alpha.map";
// The height of the 3-D view above the in-game panel on the 1024 x 768 screen.
constexpr int32_t kViewHeight = 592;

// The mean brightness (the three channels' sum) of the view's pixels in the columns from `left` up to `right`.
double MeanBrightness(const std::string& bmp, int32_t left, int32_t right) {
    int64_t sum = 0, count = 0;
    for (int32_t y = 0; y < kViewHeight; y += 2)
        for (int32_t x = left; x < right; x += 2) {
            const TestSupport::Colour pixel = TestSupport::BmpPixel(bmp, x, y);
            sum += pixel.R + pixel.G + pixel.B;
            ++count;
        }
    return count ? double(sum) / double(count) : 0.0;
}

} // namespace

// Red Valley played with its sun going down from the afternoon to dusk. About a minute and a half in, the view moved
// up to the valley's head shows the valley's ground alike on both sides of the road up its middle: the outer quarters
// of the view differ in brightness by at most a fifth (a block of rock beside the dirt once split the view there into
// a dark and a light half, a third apart). After the sunset the view over the armour keeps at least a third of the
// first frame's brightness (the dusk once drew it at a quarter, nearly black). Of each pair of frames the second is
// read: the first draws the shadow map that the second samples. The frames are kept under frames/.
TEST_F(GameProgramTest, RedValleyReadsWithoutASeamAsItsSunGoesDown) {
    Scratch.Write("Game/bin/cfg.dat",
                  TestSupport::ConfigFile({1024, 768, 512, 200, 60, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0}));
    UseAllTheData();
    DriveScript drive;
    // Every frame steps 200 ms, the sun's course with it, whatever the machine's speed; only the frames kept are drawn.
    drive.Arguments.insert(drive.Arguments.end(),
                           {"--level", kRedValley, "--step", "200", "--seed", "1", "--draw-shots-only"});
    drive.Await("ingame8", 3000);
    drive.Skip(2);
    drive.Shot();
    drive.Shot();
    drive.Skip(430);
    drive.ClickMap(128.0f, 180.0f);
    drive.Skip(2);
    drive.Shot();
    drive.Shot();
    // Past the last key of the sun's course, four minutes in.
    drive.Skip(850);
    drive.ClickMap(124.0f, 36.0f);
    drive.Skip(2);
    drive.Shot();
    drive.Shot();
    drive.EndAfter(2);
    const RunResult run = Run(
        drive.Arguments, [](pid_t) {}, kLongPlay);
    ASSERT_TRUE(EndedCleanly(run));
    const std::vector<std::string> shots = ShotsOf(Scratch);
    ASSERT_EQ(int32_t(shots.size()), drive.Shots) << run.Output;
    const std::string& afternoon = shots[1];
    const std::string& valleyHead = shots[3];
    const std::string& dusk = shots[5];
    KeepShot(afternoon, "red_valley_afternoon");
    KeepShot(valleyHead, "red_valley_head");
    KeepShot(dusk, "red_valley_dusk");
    ASSERT_EQ(TestSupport::Read32(valleyHead, 18), 1024u);

    const double left = MeanBrightness(valleyHead, 0, 256), right = MeanBrightness(valleyHead, 768, 1024);
    EXPECT_LE(std::max(left, right), 1.2 * std::min(left, right)) << "left " << left << ", right " << right;
    const double noon = MeanBrightness(afternoon, 0, 1024), evening = MeanBrightness(dusk, 0, 1024);
    EXPECT_GE(3.0 * evening, noon) << "afternoon " << noon << ", dusk " << evening;
}

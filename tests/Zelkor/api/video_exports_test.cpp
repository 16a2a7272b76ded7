// The engine's own video playback into a window through the windowless mixing renderer.
#include "Zelkor/api/ZVideoExports.h"

#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"
#include "tests/Platform/DirectShow/VideoFixture.h"
#include "Platform/Win/WideString.h"

#include "Platform/DirectShow/DShowTypes.h"

#include <gtest/gtest.h>

namespace {

class VideoExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::NoteGlDrawing();
        window_ = TestSupport::CreateHiddenWindow(64, 48);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        // Stop must return 0 after every test, whether a video was played, refused or never given.
        EXPECT_EQ(ZelkorVideoStop(), 0);
        DestroyWindow(window_);
    }

    HWND window_ = nullptr;
};

// Names ending in .wmv, .asf or .wma fail with E_FAIL whatever their letter case, while a missing
// .mpg reports VFW_E_NOT_FOUND.
TEST_F(VideoExportsTest, WindowsMediaFilesAreRefusedWhateverTheCaseOfTheirName) {
    const struct {
        const char16_t* name;
        HRESULT expected;
    } cases[] = {
        {u"Intro.WMV", E_FAIL},
        {u"Data\\Videos\\logo.asf", E_FAIL},
        {u"music.Wma", E_FAIL},
        {u"Tamsel.mpg", VFW_E_NOT_FOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZelkorVideoPlay(window_, c.name), c.expected) << Win::Utf16ToUtf8(c.name);
}

TEST_F(VideoExportsTest, WithoutAVideoNothingPlaysAndStoppingOnlyReleases) {
    EXPECT_FALSE(ZelkorVideoIsPlaying());
    ZelkorVideoOnPaint();
    EXPECT_EQ(ZelkorVideoStop(), 0);
}

TEST_F(VideoExportsTest, AVideoPlaysIntoTheWindowUntilItEnds) {
    const std::u16string path = Win::Utf8ToUtf16(TestVideoPath("engine.webm"));
    ASSERT_EQ(ZelkorVideoPlay(window_, path.c_str()), 0);
    // Each question waits up to 23 ms for the end; a one-second video ends long before this bound.
    int passes = 0;
    // The loop is bounded at 2000 passes, so a video that never ends fails the test instead of
    // hanging; each pass paints and then asks again.
    for (; passes < 2000 && ZelkorVideoIsPlaying(); ++passes)
        ZelkorVideoOnPaint();
    EXPECT_LT(passes, 2000);
    // At least one pass shows that the video was still playing right after it started.
    EXPECT_GT(passes, 0);
    EXPECT_EQ(ZelkorVideoStop(), 0);
    EXPECT_FALSE(ZelkorVideoIsPlaying());
}

} // namespace

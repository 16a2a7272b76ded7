// The loading dialog's progress bar: a briefing that tools/content writes, its bar filled over its frame to a
// percentage and drawn (the frames kept as BMPs).
#include "Game/Menus/Pages/LoadingBar.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"

namespace {

// The bar and its frame on the 1024 x 768 base screen; probes keep clear of the ends, where the stretched skin
// pictures blend with their neighbours.
constexpr int BarLeft = 112, BarWidth = 800, BarMiddle = 672, BarBottom = 684, Margin = 32;

// The button-blue fill, and the dark blue-grey field of the empty frame (not the black behind the dialog).
bool Filled(D3DCOLOR c) {
    return (c & 0xFF) > 0x80;
}
bool Empty(D3DCOLOR c) {
    return (c & 0xFF) >= 0x10 && (c & 0xFF) < 0x38;
}

class LoadingBarPixelTest : public MenuPixelTest {
protected:
    void TearDown() override {
        MenuPixelTest::TearDown();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
};

TEST_F(LoadingBarPixelTest, TheBarFillsItsFrameToThePercentage) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    SetLoadingBar(50); // no dialog yet: nothing to fill
    ZGUIDialog* briefing = Menus.LoadGUI(u"briefing_a01", true);
    ASSERT_NE(briefing, nullptr);
    briefing->GetControlByID(u"ProgressBar1ID")->SetVisible(false);
    const auto hidden = DrawAndKeep("loading_bar_hidden");
    EXPECT_TRUE(Empty(At(hidden, BarLeft + BarWidth / 2, BarMiddle))) << "only the empty frame before a report";

    struct Case {
        int Percent;
        int FilledTo;
    };
    for (const Case c : {Case{0, 0}, Case{40, 320}, Case{100, 800}, Case{130, 800}}) {
        SetLoadingBar(c.Percent);
        const auto pixels = DrawAndKeep("loading_bar_" + std::to_string(c.Percent));
        if (c.FilledTo > 2 * Margin) {
            EXPECT_TRUE(Filled(At(pixels, BarLeft + Margin, BarMiddle))) << c.Percent;
            EXPECT_TRUE(Filled(At(pixels, BarLeft + c.FilledTo - Margin, BarMiddle))) << c.Percent;
        }
        if (c.FilledTo + 2 * Margin < BarWidth) {
            EXPECT_TRUE(Empty(At(pixels, BarLeft + c.FilledTo + Margin, BarMiddle))) << c.Percent;
            EXPECT_TRUE(Empty(At(pixels, BarLeft + BarWidth - Margin, BarMiddle))) << c.Percent;
        }
    }
}

// After the load the bar is full and "Continue" opens over the briefing: its button stands below the bar with the
// page's ground between them, so that the bar and the button, both in the button's colour, read as two things and no
// blue strip seems to hang on the button.
TEST_F(LoadingBarPixelTest, TheContinueButtonStandsApartFromTheFullBar) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ASSERT_NE(Menus.LoadGUI(u"briefing_a01", true), nullptr);
    SetLoadingBar(100);
    ZGUIDialog* next = Menus.LoadGUI(u"Continue", true);
    ASSERT_NE(next, nullptr);
    const auto pixels = DrawAndKeep("loading_bar_full_under_continue");

    ZDxControl* button = next->GetControlByID(u"cancelID");
    ASSERT_NE(button, nullptr);
    const auto [left, top, width, height] = PlaceOf(*next, *button);
    const int middle = left + width / 2;
    EXPECT_TRUE(Filled(At(pixels, middle, BarMiddle))) << "the full bar above the button";
    EXPECT_TRUE(Filled(At(pixels, middle, top + height / 2))) << "the button";
    // Two base units (a pixel on this device) clear of each edge, where the pictures blend with what lies beside them.
    int ground = 0;
    for (int row = BarBottom + 2; row < top - 2; row += 2) {
        EXPECT_FALSE(Filled(At(pixels, middle, row))) << "blue between the bar and the button at " << row;
        ++ground;
    }
    EXPECT_GE(ground, 4) << "the button's top at " << top << " leaves no ground below the bar's foot at " << BarBottom;
}

} // namespace

// The option dialogs that tools/content writes, drawn on a device (the frames kept as BMPs): the sound page with the
// profile's volumes on its sliders, and the quit question in its frame.
#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "tests/Game/Menus/menu_dialog_fixture.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/dialogs/MenuDialogs.h"
#include "tools/content/dialogs/OptionDialogs.h"

namespace {

using OptionsPixelTest = MenuPixelTest;

TEST_F(OptionsPixelTest, TheSoundPageShowsTheProfilesVolumesOnItsSliders) {
    ZPlayerProfileManager& profiles = UseTestProfileStore();
    profiles.SetPlayerVolumeMaster(profiles.GetDefaultPlayer(), 255);
    profiles.SetPlayerVolumeMusic(profiles.GetDefaultPlayer(), 0);
    Menus.GetDialogs().OpenOptions(false);
    Menus.CloseDlg();
    Menus.LoadGUI(u"Options_sound", true);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    const auto pixels = DrawAndKeep("options_sound");

    // A point of the page in base-screen units.
    const auto at = [&](int x, int y) { return At(pixels, kOptionsLeft + x, kOptionsTop + y); };
    const int masterMiddle = kFirstSliderTop + kSliderHeight / 2, musicMiddle = masterMiddle + kSliderGap;
    const int nearLeft = kSliderLeft + kSliderHeight / 4, nearRight = kSliderLeft + kSliderWidth - kSliderHeight / 4;
    const int middle = kSliderLeft + kSliderWidth / 2;
    EXPECT_COLOR_NEAR(at(nearRight, masterMiddle), kMenuButton, 8) << "the master slider's button at 255";
    EXPECT_COLOR_NEAR(at(middle, masterMiddle), kMenuField, 8) << "the master slider's track";
    EXPECT_COLOR_NEAR(at(nearLeft, musicMiddle), kMenuButton, 8) << "the music slider's button at 0";
    EXPECT_COLOR_NEAR(at(middle, musicMiddle), kMenuField, 8) << "the music slider's track";
    EXPECT_COLOR_NEAR(at(10, kOptionsHeight - 10), kMenuPanel, 8) << "the page's own colour";
    EXPECT_COLOR_NEAR(Pixel(pixels, 4, 4), 0xFF000000, 8) << "outside the page";
}

// The quit question's frame, laid out around the centred box of 300 x 200 from (362, 284) with pieces 16 wide, is
// the button's colour all round: along the middle of each of its sides, across the joints of its pieces, no pixel
// shows another part of the skin. Over the pause menu, the question sets the menu back behind a shade: the half of
// the menu's Restart button above the box shows darkened.
TEST_F(OptionsPixelTest, TheQuitQuestionsFrameIsOneColourAllRoundOverTheShadedPauseMenu) {
    Menus.LoadGUI(u"escape", true);
    Menus.GetDialogs().GetQuestion().Show(ZQK_QUIT, u"Quit", u"Leave?", 300, 200, u"Quit", u"Stay", {});
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    const auto pixels = DrawAndKeep("question_quit");
    constexpr int left = 362, top = 284, right = 662, bottom = 484, middle = 8;
    for (int x = left + 2; x < right - 2; x += 2) {
        EXPECT_COLOR_NEAR(At(pixels, x, top + middle), kMenuButton, 8) << "the top side at " << std::dec << x;
        EXPECT_COLOR_NEAR(At(pixels, x, bottom - middle), kMenuButton, 8) << "the bottom side at " << std::dec << x;
    }
    for (int y = top + 2; y < bottom - 2; y += 2) {
        EXPECT_COLOR_NEAR(At(pixels, left + middle, y), kMenuButton, 8) << "the left side at " << std::dec << y;
        EXPECT_COLOR_NEAR(At(pixels, right - middle, y), kMenuButton, 8) << "the right side at " << std::dec << y;
    }
    EXPECT_COLOR_NEAR(At(pixels, 512, top + 40), kMenuPanel, 8) << "the box inside the frame";
    // The Restart button of the pause menu's column (from 392 across, 264 down), above the box.
    const D3DCOLOR restart = At(pixels, 420, 272);
    EXPECT_NE(restart & 0xFFFFFF, 0u) << "the menu still shows";
    for (const int shift : {16, 8, 0})
        EXPECT_LT(int(restart >> shift & 0xFF), int(kMenuButton >> shift & 0xFF) / 2)
            << "not shaded: " << std::hex << restart;
}

} // namespace

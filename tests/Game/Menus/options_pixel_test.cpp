// The option dialogs that tools/content writes, drawn on a device (the frames kept as BMPs): the sound page with the
// profile's volumes on its sliders and its voice switches locked without a sound capture device, and the quit question
// in its frame.
#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "tests/Game/Menus/menu_dialog_fixture.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/dialogs/MenuDialogs.h"
#include "tools/content/dialogs/OptionDialogs.h"

#include "Components/Glimra/Framework/FrameworkState.h"

#include <string>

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

// The voice switches of the sound page, locked without a sound capture device, show their words in the grey of a
// choice that cannot be made, where unlocked they show them white. Each frame is drawn as a second after the last, so
// that the controls' colours have come to those of their states.
class VoiceSwitchPixelTest : public MenuPixelTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        GetFrameworkState().Set(&FrameworkFields::constantFrameTime, false);
        MenuPixelTest::TearDown();
    }
};

TEST_P(VoiceSwitchPixelTest, ALockedSwitchShowsItsWordGrey) {
    const bool available = GetParam();
    UseTestProfileStore();
    Menus.GetDialogs().SetVoiceAvailable(available);
    Menus.GetDialogs().OpenOptions(false);
    Menus.CloseDlg();
    Menus.LoadGUI(u"Options_sound", true);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    FrameworkState& state = GetFrameworkState();
    state.Set(&FrameworkFields::constantFrameTime, true);
    state.Set(&FrameworkFields::timePerFrame, 1.0f);
    const std::string name = available ? "options_sound_voice_open" : "options_sound_voice_locked";
    DrawAndKeep(name);
    const auto pixels = DrawAndKeep(name);
    // The switches' buttons, 160 x 40 at 258 and 308 down the page, their words in their middle.
    int white = 0, grey = 0;
    for (const int top : {258, 308})
        for (int y = top + 8; y < top + 32; ++y)
            for (int x = kSliderLeft + 40; x < kSliderLeft + 120; ++x) {
                const D3DCOLOR c = At(pixels, kOptionsLeft + x, kOptionsTop + y);
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                white += r > 200 && g > 200 && b > 200 ? 1 : 0;
                grey += std::abs(r - 0x50) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x50) <= 12 ? 1 : 0;
            }
    if (available) {
        EXPECT_GT(white, 10) << "the words in white";
        EXPECT_EQ(grey, 0);
    } else {
        EXPECT_EQ(white, 0) << "no word in white";
        EXPECT_GT(grey, 10) << "the words in the locked grey";
    }
}

INSTANTIATE_TEST_SUITE_P(VoiceCapture, VoiceSwitchPixelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Open" : "Locked");
                         });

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

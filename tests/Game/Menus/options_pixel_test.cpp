// The sound options page that tools/content writes, drawn on a device (the frame kept as a BMP) with the profile's
// volumes on its sliders.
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

} // namespace

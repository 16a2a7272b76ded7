// The main menu that tools/content writes, shown through the menu manager on a device: drawn (the frame kept as a
// BMP), clicked through the GUI library's window procedure, and the click handed to the menu's handler.
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/dialogs/MenuDialogs.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include "Platform/Win/User/WinUser.h"
#include "Platform/Win/WideString.h"

#include <string>
#include <vector>

namespace {

class MainMenuPixelTest : public MenuPixelTest {
protected:
    // A click at a point of the 1024 x 768 base screen.
    void Click(int x, int y) {
        bool overGui = false;
        const LPARAM at = MAKELPARAM(x * int(width_) / 1024, y * int(height_) / 768);
        for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
            GlimraWndProc(window_, message, 0, at, overGui);
    }
};

TEST_F(MainMenuPixelTest, DrawsItsButtonsAndHandsTheirClicksToTheMenu) {
    std::vector<std::u16string> clicks;
    Menus.SetHandler(u"main_menu", [&](ZGUIDialog&, const char16_t* id) {
        clicks.emplace_back(id);
        return 0;
    });
    ZGUIDialog* menu = Menus.LoadGUI(u"main_menu", true);
    ASSERT_NE(menu->GetControlByID(u"CampaignID"), nullptr) << "the dialog file was read";
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);

    const auto pixels = DrawAndKeep("main_menu");
    const int left = kMainMenuLeft + 8, face = kMainMenuTop + 4, middle = kMainMenuTop + kMenuButtonHeight / 2;
    EXPECT_COLOR_NEAR(At(pixels, left, face), kMenuButton, 8) << "the campaign button's face";
    EXPECT_COLOR_NEAR(At(pixels, left, face + 4 * kMainMenuGap), kMenuButton, 8) << "the exit button's face";
    EXPECT_NE(At(pixels, kMainMenuLeft - 92, face), kMenuButton) << "beside the buttons";

    Click(512, middle + 2 * kMainMenuGap);
    Menus.ProcessEvent(0.1f);
    Click(512, middle + 4 * kMainMenuGap);
    Menus.ProcessEvent(0.1f);
    EXPECT_EQ(clicks, (std::vector<std::u16string>{u"ProfileID", u"exitID"}));
}

// The boxes that open over the main menu (the campaign page, the choice of side, the epilogue after a campaign's
// last mission, the options, the profiles and the load) hide every button of the menu: where each button lies, no
// pixel takes a button's face that the same frame without the menu's buttons lacks. (The texts fade toward their
// colours from frame to frame, so only the faces are compared.)
TEST_F(MainMenuPixelTest, EveryBoxThatOpensOverTheMainMenuHidesEveryButtonOfTheMenu) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    const char16_t* const buttons[] = {u"CampaignID", u"OptionsID", u"ProfileID", u"creditsID", u"exitID"};
    for (const char16_t* box :
         {u"campaign", u"Choose_side", u"Epilog", u"Options_game", u"Options_sound", u"profile", u"load"}) {
        const std::string name = Win::Utf16ToUtf8(box);
        SCOPED_TRACE(name);
        Glimra::GetSingleton().RemoveAllDialogs();
        ZGUIDialog* menu = Menus.LoadGUI(u"main_menu", true);
        ASSERT_NE(Menus.LoadGUI(box, true), nullptr);
        const auto over = DrawAndKeep("main_menu_under_" + name);
        for (const char16_t* id : buttons)
            menu->GetControlByID(id)->SetVisible(false);
        const auto bare = DrawAndKeep("main_menu_bare_under_" + name);
        for (const char16_t* id : buttons) {
            ZDxControl* button = menu->GetControlByID(id);
            button->SetVisible(true);
            int x = 0, y = 0, width = 0, height = 0;
            button->GetLocation(x, y);
            button->GetSize(width, height);
            int showing = 0;
            for (int row = y; row < y + height; ++row)
                for (int column = x; column < x + width; ++column)
                    showing += ColorDistance(At(over, column, row), kMenuButton) <= 8 &&
                                       ColorDistance(At(bare, column, row), kMenuButton) > 8
                                   ? 1
                                   : 0;
            EXPECT_EQ(showing, 0) << Win::Utf16ToUtf8(id) << " shows beside the box";
        }
    }
}

} // namespace

// The menus' pages drawn as the menus' frame draws them: over what the last frame left, since that frame clears
// only the depth. A page that fills the screen covers it with its background picture, so a page shown after another
// keeps nothing of it; a panel shown over the main menu covers its rectangle with the panel's colour, so nothing of
// the menu shows between its controls. The frames are kept as BMPs under frames/.
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MenuBackgroundPixelTest : public MenuPixelTest {
protected:
    void SetUp() override {
        MenuPixelTest::SetUp();
        ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    }
    // The page alone in the dialog list, as when the menus change pages.
    ZGUIDialog* Show(const char16_t* page) {
        Glimra::GetSingleton().RemoveAllDialogs();
        ZGUIDialog* dialog = Menus.LoadGUI(page, true);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The page alone over black with nothing but its ground, its background picture and its backdrop: the other
    // controls are hidden for that frame, and the screen rectangles they cover are kept in Controls.
    std::vector<D3DCOLOR> Ground(const char16_t* page, const std::string& name) {
        ZGUIDialog* dialog = Show(page);
        std::vector<ZDxControl*> shown;
        Controls.clear();
        for (int i = 0; i < dialog->GetControlCount(); ++i)
            if (ZDxControl* control = dialog->GetControlByIndex(i);
                control->IsVisible() && std::u16string(control->GetID()) != u"BackdropID") {
                control->SetVisible(false);
                shown.push_back(control);
                int x = 0, y = 0, width = 0, height = 0;
                control->GetAbsoluteLocation(x, y);
                control->GetSize(width, height);
                Controls.push_back(ToScreen(dialog, x, y, width, height));
            }
        const auto pixels = DrawAndKeep(name);
        for (ZDxControl* control : shown)
            control->SetVisible(true);
        return pixels;
    }

    struct Box {
        int Left = 0, Top = 0, Right = 0, Bottom = 0; // pixels, right and bottom excluded
        bool Holds(int x, int y, int margin) const {
            return x >= Left - margin && x < Right + margin && y >= Top - margin && y < Bottom + margin;
        }
    };
    // Within the area, wherever the page shows its ground (outside its own controls, whose colours may still be
    // fading in), the frame drawn over the earlier one shows that ground too. The earlier frame must have content
    // of its own there, or the check proves nothing; the first pixel left over is reported.
    void ExpectCovered(const std::vector<D3DCOLOR>& ground, const std::vector<D3DCOLOR>& earlier,
                       const std::vector<D3DCOLOR>& over, Box area) const {
        size_t unique = 0, left = 0, at = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) {
                if (std::any_of(Controls.begin(), Controls.end(), [&](const Box& box) { return box.Holds(x, y, 2); }))
                    continue;
                const size_t i = size_t(y) * width_ + size_t(x);
                if (ColorDistance(earlier[i], ground[i]) > 24)
                    ++unique;
                if (ColorDistance(over[i], ground[i]) > 2 && left++ == 0)
                    at = i;
            }
        EXPECT_GT(unique, size_t(20)) << "the earlier frame has content where the page shows its ground";
        EXPECT_EQ(left, 0u) << "first left over at " << at % width_ << ", " << at / width_ << std::hex << ": 0x"
                            << over[at] << " over the ground's 0x" << ground[at];
    }
    Box Screen() const { return {0, 0, int(width_), int(height_)}; }
    // The pixels of a rectangle given in base-screen units within the dialog.
    Box ToScreen(const ZGUIDialog* dialog, int x, int y, int width, int height) const {
        int left = 0, top = 0;
        dialog->GetLocation(left, top);
        left += x;
        top += y;
        const int w = int(width_), h = int(height_);
        return {left * w / 1024, top * h / 768, (left + width) * w / 1024, (top + height) * h / 768};
    }

    std::vector<Box> Controls;
};

TEST_F(MenuBackgroundPixelTest, APageShownAfterAnotherKeepsNothingOfIt) {
    struct Case {
        const char16_t* First;
        const char16_t* Then;
    };
    for (const Case c : {Case{u"main_menu", u"single_mission"}, Case{u"single_mission", u"briefing_a01"},
                         Case{u"briefing_a01", u"credits"}, Case{u"credits", u"main_menu"}}) {
        const std::string first = Win::Utf16ToUtf8(c.First), then = Win::Utf16ToUtf8(c.Then);
        SCOPED_TRACE(first + " then " + then);
        const auto ground = Ground(c.Then, "background_" + then + "_picture");
        Show(c.First);
        const auto earlier = DrawAndKeep("background_" + first);
        Show(c.Then);
        const auto over = DrawOverAndKeep("background_" + first + "_then_" + then);
        ExpectCovered(ground, earlier, over, Screen());
    }
}

TEST_F(MenuBackgroundPixelTest, APanelOverTheMainMenuHidesItsRectangle) {
    for (const char16_t* page : {u"campaign", u"Choose_side", u"Epilog", u"Message"}) {
        const std::string name = Win::Utf16ToUtf8(page);
        SCOPED_TRACE(name);
        const auto ground = Ground(page, "panel_" + name + "_ground");
        ZGUIDialog* panel = Menus.GetMenu(page);
        Show(u"main_menu");
        const auto menu = DrawAndKeep("panel_main_menu");
        ASSERT_EQ(Menus.LoadGUI(page, true), panel);
        const auto over = DrawAndKeep("panel_main_menu_then_" + name);
        int x = 0, y = 0, width = 0, height = 0;
        panel->GetLocation(x, y);
        panel->GetSize(width, height);
        const auto pixels = [](int base, int screen, int full) { return base * screen / full; };
        ExpectCovered(ground, menu, over,
                      {pixels(x, int(width_), 1024), pixels(y, int(height_), 768), pixels(x + width, int(width_), 1024),
                       pixels(y + height, int(height_), 768)});
    }
}

} // namespace

// The pages that fill the screen, drawn as the menus' frame draws them: over what the last frame left, since that
// frame clears only the depth. Each covers the screen with its background picture, so a page shown after another
// keeps nothing of it. The frames are kept as BMPs under frames/.
#include "tests/Game/Menus/menu_pixel_fixture.h"

#include "Components/Glimra/ZDxControl.h"
#include "Components/Glimra/ZGUIDialog.h"
#include "Platform/Win/WideString.h"

#include <string>
#include <vector>

namespace {

class MenuBackgroundPixelTest : public MenuPixelTest {
protected:
    // The page alone in the dialog list, as when the menus change pages.
    ZGUIDialog* Show(const char16_t* page) {
        Glimra::GetSingleton().RemoveAllDialogs();
        ZGUIDialog* dialog = Menus.LoadGUI(page, true);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The page's background picture alone over black: the page drawn with its controls hidden for that frame.
    std::vector<D3DCOLOR> Backdrop(const char16_t* page, const std::string& name) {
        ZGUIDialog* dialog = Show(page);
        std::vector<ZDxControl*> shown;
        for (int i = 0; i < dialog->GetControlCount(); ++i)
            if (ZDxControl* control = dialog->GetControlByIndex(i); control->IsVisible()) {
                control->SetVisible(false);
                shown.push_back(control);
            }
        const auto pixels = DrawAndKeep(name);
        for (ZDxControl* control : shown)
            control->SetVisible(true);
        return pixels;
    }
};

TEST_F(MenuBackgroundPixelTest, APageShownAfterAnotherKeepsNothingOfIt) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    struct Case {
        const char16_t* First;
        const char16_t* Then;
    };
    for (const Case c : {Case{u"main_menu", u"single_mission"}, Case{u"single_mission", u"briefing_a01"},
                         Case{u"briefing_a01", u"credits"}, Case{u"credits", u"main_menu"}}) {
        const std::string first = Win::Utf16ToUtf8(c.First), then = Win::Utf16ToUtf8(c.Then);
        SCOPED_TRACE(first + " then " + then);
        const auto backdrop = Backdrop(c.Then, "background_" + then + "_picture");
        Show(c.Then);
        const auto alone = DrawAndKeep("background_" + then);
        Show(c.First);
        const auto earlier = DrawAndKeep("background_" + first);
        Show(c.Then);
        const auto over = DrawOverAndKeep("background_" + first + "_then_" + then);

        // Wherever the later page shows its picture (not one of its controls, whose colours may still be fading in),
        // the frame is that picture, also where the earlier page had content of its own.
        size_t unique = 0, left = 0, at = 0;
        for (size_t i = 0; i < over.size(); ++i) {
            if (ColorDistance(alone[i], backdrop[i]) > 2)
                continue;
            if (ColorDistance(earlier[i], backdrop[i]) > 24)
                ++unique;
            if (ColorDistance(over[i], backdrop[i]) > 2 && left++ == 0)
                at = i;
        }
        EXPECT_GT(unique, over.size() / 100) << "the earlier page has content where the later shows its picture";
        EXPECT_EQ(left, 0u) << "first left over at " << at % width_ << ", " << at / width_ << std::hex << ": 0x"
                            << over[at] << " over the picture's 0x" << backdrop[at];
    }
}

} // namespace

// The choice of side's "Skip the tutorial" box that tools/content writes, clicked as a player clicks it and drawn
// on a device of the base screen's size (the frames kept as BMPs).
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/dialogs/MenuDialogs.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Framework/FrameworkState.h"
#include "Components/Glimra/Widgets/WidgetControls.h"

#include "Platform/Win/User/WinUser.h"

namespace {

// Each frame is drawn as a second after the last, so that the mark's colour has come to its state's.
class CheckBoxPixelTest : public MenuPixelTest {
protected:
    CheckBoxPixelTest() : MenuPixelTest(1024, 768) {}
    void SetUp() override {
        MenuPixelTest::SetUp();
        FrameworkState& state = GetFrameworkState();
        state.Set(&FrameworkFields::constantFrameTime, true);
        state.Set(&FrameworkFields::timePerFrame, 1.0f);
    }
    void TearDown() override {
        GetFrameworkState().Set(&FrameworkFields::constantFrameTime, false);
        MenuPixelTest::TearDown();
    }
    void Click(int x, int y) {
        bool overGui = false;
        for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
            GlimraWndProc(window_, message, 0, MAKELPARAM(x, y), overGui);
    }

    struct BoxPixels {
        int Field = 0, Mark = 0, Inner = 0;
        bool CornersField = true;
    };
    // The box's pixels two clear of its edges: those of the dark field, those of the light mark, and whether the
    // box's top left and bottom right corners show the field.
    BoxPixels Read(const std::vector<D3DCOLOR>& pixels, int left, int top, int side) const {
        BoxPixels box;
        for (int y = top + 2; y < top + side - 2; ++y)
            for (int x = left + 2; x < left + side - 2; ++x) {
                const D3DCOLOR c = Pixel(pixels, UINT(x), UINT(y));
                ++box.Inner;
                box.Field += ColorDistance(c, kMenuField) <= 8 ? 1 : 0;
                box.Mark += ColorDistance(c, kMenuPressed) <= 24 ? 1 : 0;
            }
        for (const auto& [x, y] : {std::pair{left + 3, top + 3}, std::pair{left + side - 4, top + side - 4}})
            box.CornersField = box.CornersField && ColorDistance(Pixel(pixels, UINT(x), UINT(y)), kMenuField) <= 8;
        return box;
    }
};

// Unchecked, the box shows the field's colour alone; checked, a tick in the pressed colour shows on it with the field
// left round it: a tick, not the box filled whole in the lighter colour, which reads as a lit box.
TEST_F(CheckBoxPixelTest, TheSkipTutorialBoxShowsATickWhenChecked) {
    ZGUIDialog* sides = Menus.LoadGUI(u"Choose_side", true);
    ASSERT_NE(sides, nullptr);
    ZDxControl* skip = sides->GetControlByID(u"SkipTutorialID");
    ASSERT_NE(skip, nullptr);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    const ControlPlace box = PlaceOf(*sides, *skip);
    const int left = box.Left, top = box.Top, side = box.Height;

    const BoxPixels unchecked = Read(DrawAndKeep("skip_tutorial_unchecked"), left, top, side);
    EXPECT_EQ(unchecked.Field, unchecked.Inner) << "the empty box is the field's colour";

    Click(left + side / 2, top + side / 2);
    ASSERT_TRUE(dynamic_cast<CWidgetCheckBox&>(*skip->GetWidgetControl()).GetChecked());
    DrawAndKeep("skip_tutorial_checked");
    const BoxPixels checked = Read(DrawAndKeep("skip_tutorial_checked"), left, top, side);
    EXPECT_GE(checked.Mark, side) << "the tick shows";
    EXPECT_GE(checked.Field, checked.Inner / 2) << "the field shows round the tick";
    EXPECT_TRUE(checked.CornersField) << "the tick leaves the box's corners";
}

} // namespace

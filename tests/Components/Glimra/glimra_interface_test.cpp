// The library's singleton and free functions without a device: the list of active dialogs, the message fan-out
// to enabled dialogs, the mouse-over report that trails by one message, and the media path and scale.
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"

#include "Platform/Win/User/WinUser.h"

#include <gtest/gtest.h>

namespace {

// Counts every MsgProc call and answers with the value fixed at construction, so a case can tell
// which dialogs saw a message and whether it was handled.
class CountingDialog : public ZGUIDialog {
public:
    explicit CountingDialog(bool handles) : handles_(handles) {}
    bool MsgProc(HWND, UINT, WPARAM, LPARAM) override {
        ++seen;
        return handles_;
    }
    int seen = 0;

private:
    bool handles_;
};

class GlimraInterfaceTest : public ::testing::Test {
protected:
    // Glimra is a singleton shared by all cases, so each case empties its dialog list.
    void TearDown() override { glimra_.RemoveAllDialogs(); }

    // MAKELPARAM packs x into the low word and y into the high word.
    static LRESULT Move(int x, int y, bool& overGui) {
        return GlimraWndProc(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), overGui);
    }

    Glimra& glimra_ = Glimra::GetSingleton();
};

TEST_F(GlimraInterfaceTest, WithoutDialogsNothingIsHandled) {
    EXPECT_EQ(glimra_.GetDlgItemCount(), 0);
    bool overGui = true;
    EXPECT_EQ(Move(5, 5, overGui), 0);
    EXPECT_FALSE(overGui);
    bool noFurther = false;
    EXPECT_EQ(glimra_.MsgProc(nullptr, WM_MOUSEMOVE, 0, 0, &noFurther), 0);
    EXPECT_FALSE(noFurther);
}

TEST_F(GlimraInterfaceTest, EveryEnabledDialogSeesEveryMessageInListOrder) {
    CountingDialog handling(true), passing(false), disabled(true);
    disabled.Disable();
    for (ZDxDialog* dialog : {static_cast<ZDxDialog*>(&handling), static_cast<ZDxDialog*>(&passing),
                              static_cast<ZDxDialog*>(&disabled), static_cast<ZDxDialog*>(&handling)})
        glimra_.AddDialog(dialog);
    bool noFurther = false;
    // MsgProc returns 1 and sets noFurther once any dialog has handled the message, but it keeps
    // calling the later enabled dialogs.
    EXPECT_EQ(glimra_.MsgProc(nullptr, WM_KEYDOWN, 'A', 0, &noFurther), 1);
    EXPECT_TRUE(noFurther);
    EXPECT_EQ(handling.seen, 2) << "added twice, sees it twice";
    EXPECT_EQ(passing.seen, 1) << "also after an earlier dialog handled it";
    EXPECT_EQ(disabled.seen, 0);

    // Removal drops only the first matching entry, so the list handling, passing, disabled,
    // handling becomes passing, disabled, handling. The next removal takes the last entry, and the
    // one after finds nothing.
    glimra_.RemoveDialog(&handling);
    ASSERT_EQ(glimra_.GetDlgItemCount(), 3);
    EXPECT_EQ(glimra_.GetDlgItem(0), &passing);
    EXPECT_EQ(glimra_.GetDlgItem(2), &handling) << "only the first entry goes";
    glimra_.RemoveDialog(&handling);
    glimra_.RemoveDialog(&handling);
    EXPECT_EQ(glimra_.GetDlgItemCount(), 2);
    {
        // Destroying the dialog takes it out of the list again.
        CountingDialog destroyed(false);
        glimra_.AddDialog(&destroyed);
    }
    EXPECT_EQ(glimra_.GetDlgItemCount(), 2) << "a destroyed dialog leaves the list";
}

TEST_F(GlimraInterfaceTest, MouseOverReportsThePreviousMessageOfEnabledDialogs) {
    ZGUIDialog dialog;
    ASSERT_NE(dialog.AddButton(u"OkID", nullptr, 10, 10, 50, 20, u"OK"), nullptr);
    glimra_.AddDialog(&dialog);
    bool overGui = false;
    // The flag reports what the previous message found, so the first move over the button gives
    // false and the second gives true.
    Move(20, 15, overGui);
    EXPECT_FALSE(overGui) << "the message before found nothing";
    EXPECT_EQ(dialog.GetCurrentMouseOverCtrl(), dialog.GetControlByID(u"OkID"));
    Move(21, 15, overGui);
    EXPECT_TRUE(overGui);
    dialog.Disable();
    Move(22, 15, overGui);
    EXPECT_TRUE(overGui) << "still the previous message's finding";
    Move(23, 15, overGui);
    EXPECT_FALSE(overGui) << "a disabled dialog does not count";
}

TEST_F(GlimraInterfaceTest, InitSetsTheMediaPathAndTheScale) {
    // The scale is the screen size over 1024 by 768: 800 / 1024 and 600 / 768 both give 0.78125.
    GlimraInit(u"data/gui/dxgui/", 800, 600);
    EXPECT_EQ(std::u16string(GlimraGetMediaPath()), u"data/gui/dxgui/");
    float scaleX = 0, scaleY = 0;
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 0.78125f);
    EXPECT_FLOAT_EQ(scaleY, 0.78125f);
    // The narrow-string overload sets the same path.
    GlimraInit("gui/", 1024, 768);
    EXPECT_EQ(std::u16string(GlimraGetMediaPath()), u"gui/");
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 1.0f);
    // No media path, as the other tests find their files.
    GlimraInit(u"", 1024, 768);
}

} // namespace

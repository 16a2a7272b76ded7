/*
 * Drives a CWidgetDialog through window messages sent by the WidgetDialogTest fixture. Cases cover
 * focus moved by Tab, arrows and Shift-Tab, also across a ring of linked dialogs, and button
 * clicks by mouse, space and hotkey. They also cover check boxes, radio groups, the caption and
 * its minimising, and lookups by ID. The fixture's events_ gathers each reported event as a kind
 * and a control ID, which the cases compare with the sequence they expect. Keys move the focus
 * only after keyboard input is enabled, and the Shift state set through Win::Detail is released in
 * TearDown.
 */
#include "tests/Components/Glimra/WidgetDialogFixture.h"

#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/WinUser.h"

namespace GlimraTest {
namespace {

// IDs start at 1 because FocusId uses 0 for no focus.
constexpr int64_t kStatic = 1, kButton = 2, kCheck = 3, kRadioA = 4, kRadioB = 5, kRadioOther = 6;
// The dialog's offset in the window, which is added to dialog-relative points.
constexpr int kDialogX = 10, kDialogY = 20;
constexpr UINT kButtonHotkey = 'B';

// A static, a default button, a check box and three radio buttons, two of them in one group.
class WidgetFormTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        ASSERT_EQ(dialog_.AddStatic(kStatic, u"Label", 0, 0, 100, 20), S_OK);
        // The button's hotkey is 'B', and its last argument makes it the default control, which
        // receives the focus first.
        ASSERT_EQ(dialog_.AddButton(kButton, u"Go", 0, 30, 80, 20, kButtonHotkey, true), S_OK);
        ASSERT_EQ(dialog_.AddCheckBox(kCheck, u"Check", 0, 60, 100, 20), S_OK);
        // A and B share group 1, and A starts checked through its last argument. C is alone in
        // group 2.
        ASSERT_EQ(dialog_.AddRadioButton(kRadioA, 1, u"A", 0, 90, 100, 20, true), S_OK);
        ASSERT_EQ(dialog_.AddRadioButton(kRadioB, 1, u"B", 100, 90, 100, 20), S_OK);
        ASSERT_EQ(dialog_.AddRadioButton(kRadioOther, 2, u"C", 0, 120, 100, 20), S_OK);
    }
    void TearDown() override {
        // Shift is released so later cases start without it held.
        Win::Detail::SetKeyDown(VK_LSHIFT, false);
        WidgetDialogTest::TearDown();
    }

    // Window coordinates of a point inside a control, given dialog-relative.
    bool ClickAt(int x, int y) { return Click(kDialogX + x, kDialogY + y); }
    // The focus is read through the static GetFocusControl, so one focus spans all dialogs. The
    // result is 0 when no control has it.
    int64_t FocusId() const {
        const CWidgetControl* focus = CWidgetDialog::GetFocusControl();
        return focus ? focus->GetID() : 0;
    }
    // Presses the key the given number of times and records the focus after each press.
    std::vector<int64_t> TabOrder(int presses, int key = VK_TAB) {
        std::vector<int64_t> order;
        for (int i = 0; i < presses; ++i) {
            EXPECT_TRUE(KeyDown(key));
            order.push_back(FocusId());
        }
        return order;
    }
};

TEST_F(WidgetFormTest, TabFocusesTheDefaultThenCyclesOverFocusableControls) {
    EXPECT_FALSE(KeyDown(VK_TAB)) << "keyboard input is off by default";
    EXPECT_EQ(FocusId(), 0);
    dialog_.EnableKeyboardInput(true);
    // The first Tab focuses the default button. Later presses skip the static and wrap from the
    // last radio button back to the button.
    EXPECT_EQ(TabOrder(6), (std::vector<int64_t>{kButton, kCheck, kRadioA, kRadioB, kRadioOther, kButton}));

    dialog_.SetControlEnabled(kCheck, false);
    // With the check box disabled, Tab from the button goes to A and then B. Left then steps back
    // to A and, skipping the check box, to the button. Shift-Tab from the button wraps backwards
    // to C.
    EXPECT_EQ(TabOrder(2), (std::vector<int64_t>{kRadioA, kRadioB}));
    EXPECT_EQ(TabOrder(2, VK_LEFT), (std::vector<int64_t>{kRadioA, kButton}));
    Win::Detail::SetKeyDown(VK_LSHIFT, true);
    EXPECT_EQ(TabOrder(1), (std::vector<int64_t>{kRadioOther}));
}

TEST_F(WidgetFormTest, FocusMovesOnThroughTheRingOfDialogs) {
    CWidgetDialog second(nullptr);
    ASSERT_EQ(second.AddButton(20, u"Other", 0, 0, 50, 20), S_OK);
    second.EnableKeyboardInput(true);
    dialog_.EnableKeyboardInput(true);
    dialog_.SetNextDialog(&second);
    second.SetNextDialog(&dialog_);
    // Tab from the dialog's last control crosses to the next dialog's button, ID 20.
    dialog_.RequestFocus(dialog_.GetControl(kRadioOther));
    EXPECT_TRUE(KeyDown(VK_TAB));
    EXPECT_EQ(FocusId(), 20);
    EXPECT_TRUE(KeyDown(VK_TAB));
    EXPECT_EQ(FocusId(), 20) << "only the focus control's own dialog moves the focus";
    EXPECT_TRUE(second.MsgProc(window_, WM_KEYDOWN, VK_TAB, 0));
    EXPECT_EQ(FocusId(), kButton);
    // Unlinks the local dialog before it goes out of scope.
    dialog_.SetNextDialog(nullptr);
}

TEST_F(WidgetFormTest, ARingThatNeverReachesAnotherControlLeavesTheFocusInPlace) {
    CWidgetDialog empty(nullptr);
    // The empty dialog has no controls, so GetNextControl finds no other one and returns the
    // control it started from.
    dialog_.SetNextDialog(&empty);
    CWidgetControl* last = dialog_.GetControl(kRadioOther);
    EXPECT_EQ(CWidgetDialog::GetNextControl(last), last) << "the empty dialog links only to itself";
    // Unlinks the empty dialog before it is destroyed at the end of the case.
    dialog_.SetNextDialog(nullptr);
}

TEST_F(WidgetFormTest, CyclingStopsWhenNoOtherControlCanTakeTheFocus) {
    dialog_.EnableKeyboardInput(true);
    // Only the button stays enabled, so Tab keeps the focus on it.
    for (int64_t id : {kCheck, kRadioA, kRadioB, kRadioOther})
        dialog_.SetControlEnabled(id, false);
    dialog_.FocusDefaultControl();
    EXPECT_EQ(TabOrder(2), (std::vector<int64_t>{kButton, kButton}));
}

TEST_F(WidgetFormTest, ButtonClicksByMouseKeyboardAndHotkey) {
    struct Case {
        const char* name;
        POINT press, release;
        size_t clicks;
    };
    // Points are dialog-relative, and the button spans 0..80 by 30..50, so 150, 35 lies outside
    // it.
    const Case cases[] = {
        {"press and release inside", {5, 35}, {75, 45}, 1},
        {"released outside", {5, 35}, {150, 35}, 0},
        {"pressed outside", {150, 35}, {5, 35}, 0},
    };
    for (const Case& c : cases) {
        events_.clear();
        Send(WM_LBUTTONDOWN, kDialogX + c.press.x, kDialogY + c.press.y);
        // A frame between the press and the release keeps the press, also of the first case, which no move onto the
        // button came before (a dialog shown under a pointer at rest).
        dialog_.GetButton(kButton)->Render(nullptr, 0.0f);
        Send(WM_MOUSEMOVE, kDialogX + c.release.x, kDialogY + c.release.y);
        Send(WM_LBUTTONUP, kDialogX + c.release.x, kDialogY + c.release.y);
        EXPECT_EQ(events_.size(), c.clicks) << c.name;
        // The frame after the pointer left drops the press of a release outside.
        dialog_.GetButton(kButton)->Render(nullptr, 0.0f);
    }
    EXPECT_EQ(events_.size(), 0u);
    EXPECT_EQ(FocusId(), 0) << "a button does not take the focus when clicked";

    events_.clear();
    dialog_.EnableKeyboardInput(true);
    // Space clicks only on its release, and the hotkey clicks at once on key-down, which gives two
    // clicks.
    dialog_.FocusDefaultControl();
    EXPECT_TRUE(KeyDown(VK_SPACE));
    EXPECT_TRUE(events_.empty()) << "the click comes on release";
    EXPECT_TRUE(KeyUp(VK_SPACE));
    EXPECT_TRUE(KeyDown(kButtonHotkey));
    EXPECT_EQ(events_, (std::vector<WidgetEventRecord>{{WIDGET_EVENT_BUTTON_CLICKED, kButton},
                                                       {WIDGET_EVENT_BUTTON_CLICKED, kButton}}));

    events_.clear();
    dialog_.SetControlEnabled(kButton, false);
    // A disabled button handles neither a click nor the release of space.
    EXPECT_FALSE(ClickAt(5, 35));
    EXPECT_FALSE(KeyUp(VK_SPACE));
    EXPECT_TRUE(events_.empty());
}

TEST_F(WidgetFormTest, CheckBoxTogglesOnClickAndSpaceAndTakesTheFocus) {
    CWidgetCheckBox* check = dialog_.GetCheckBox(kCheck);
    // The point 3, 65 lies inside the check box at 0, 60. The click toggles the box and moves the
    // focus to it, and space toggles it back.
    EXPECT_TRUE(ClickAt(3, 65));
    EXPECT_TRUE(check->GetChecked());
    EXPECT_EQ(FocusId(), kCheck);
    EXPECT_TRUE(PressKey(VK_SPACE));
    EXPECT_FALSE(check->GetChecked());
    EXPECT_EQ(events_, (std::vector<WidgetEventRecord>{{WIDGET_EVENT_CHECKBOX_CHANGED, kCheck},
                                                       {WIDGET_EVENT_CHECKBOX_CHANGED, kCheck}}));

    events_.clear();
    // A program call changes the state but reports an event only once non-user events are on.
    check->SetChecked(true);
    EXPECT_TRUE(events_.empty()) << "program calls report only with non-user events on";
    dialog_.EnableNonUserEvents(true);
    check->SetChecked(false);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(WidgetFormTest, RadioButtonsCheckOneOfTheirGroup) {
    CWidgetRadioButton* a = dialog_.GetRadioButton(kRadioA);
    CWidgetRadioButton* b = dialog_.GetRadioButton(kRadioB);
    CWidgetRadioButton* other = dialog_.GetRadioButton(kRadioOther);
    // Checking C in group 2 does not touch group 1, where A stays checked.
    other->SetChecked(true);
    ASSERT_TRUE(a->GetChecked());

    // B starts at 100, 90, so 105, 95 lies inside it, and the click unchecks A.
    EXPECT_TRUE(ClickAt(105, 95));
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked()) << "another group is left alone";
    EXPECT_TRUE(ClickAt(105, 95));
    EXPECT_TRUE(b->GetChecked()) << "a click never unchecks";
    EXPECT_EQ(events_, (std::vector<WidgetEventRecord>{{WIDGET_EVENT_RADIOBUTTON_CHANGED, kRadioB},
                                                       {WIDGET_EVENT_RADIOBUTTON_CHANGED, kRadioB}}));

    dialog_.RequestFocus(a);
    // Space on the focused A checks it and unchecks B of the same group.
    EXPECT_TRUE(PressKey(VK_SPACE));
    EXPECT_TRUE(a->GetChecked());
    EXPECT_FALSE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked());
}

TEST_F(WidgetFormTest, CaptionShiftsControlsAndTogglesMinimized) {
    dialog_.EnableCaption(true);
    // With the caption on, controls move down by its height, so the button's point moves from 35
    // to caption + 35.
    const int caption = dialog_.GetCaptionHeight();
    EXPECT_TRUE(Click(kDialogX + 5, kDialogY + caption + 35));
    EXPECT_EQ(events_.size(), 1u) << "the button lies below the caption";

    // The press on the caption is handled, but a release below it is not, and the dialog stays as
    // it was.
    EXPECT_TRUE(Send(WM_LBUTTONDOWN, kDialogX + 50, kDialogY + 5));
    EXPECT_FALSE(Send(WM_LBUTTONUP, kDialogX + 50, kDialogY + caption + 60));
    EXPECT_FALSE(dialog_.GetMinimized()) << "released outside the caption";
    // A full click on the caption toggles minimising.
    EXPECT_TRUE(Click(kDialogX + 50, kDialogY + 5));
    EXPECT_TRUE(dialog_.GetMinimized());
    EXPECT_FALSE(Click(kDialogX + 5, kDialogY + caption + 35)) << "a minimized dialog takes no clicks";
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(WidgetFormTest, MouseInputOffOrInvisibleDialogHandlesNothing) {
    // Turning mouse input off stops clicks, and so does hiding the dialog. A hidden dialog ignores
    // the hotkey too, so nothing is reported and the check box stays unchecked.
    dialog_.EnableMouseInput(false);
    EXPECT_FALSE(ClickAt(3, 65));
    dialog_.EnableMouseInput(true);
    dialog_.SetVisible(false);
    EXPECT_FALSE(ClickAt(3, 65));
    EXPECT_FALSE(KeyDown(kButtonHotkey));
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(dialog_.GetCheckBox(kCheck)->GetChecked());
}

TEST_F(WidgetFormTest, LookupsAndRemovalActOnTheFirstControlOfAnId) {
    // Adds a second control with the button's ID, and lookups return the first one added, at y 30.
    ASSERT_EQ(dialog_.AddButton(kButton, u"Twin", 0, 150, 80, 20), S_OK);
    EXPECT_EQ(dialog_.GetControl(kButton)->m_y, 30);
    // Asking for a type that does not match the first control of the ID gives null.
    EXPECT_EQ(dialog_.GetControl(kButton, WIDGET_CONTROL_STATIC), nullptr);
    EXPECT_EQ(dialog_.GetStatic(kStatic)->GetType(), WIDGET_CONTROL_STATIC);
    // Removal takes the first control, leaving the twin at y 150. An unknown ID removes nothing,
    // so seven controls less one leave six, and its enabled state reads false.
    dialog_.RemoveControl(kButton);
    EXPECT_EQ(dialog_.GetControl(kButton)->m_y, 150);
    dialog_.RemoveControl(99);
    EXPECT_EQ(dialog_.GetControlCount(), 6u);
    EXPECT_FALSE(dialog_.GetControlEnabled(99));
}

} // namespace
} // namespace GlimraTest

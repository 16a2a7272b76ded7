/*
 * Drives the scroll bar, list box and combo box with mouse and keyboard messages, sent either
 * straight to the control or through the dialog's MsgProc. It then checks track position, thumb
 * rectangle, selection and the events recorded in events_. Messages sent to the dialog carry
 * window coordinates, so the helpers add the dialog's 10, 20 offset, while the scroll bar's Mouse
 * passes points relative to the bar. Row heights come from font 0, so the list and combo fixtures
 * create the resource manager's device objects and render once in SetUp. The held-arrow repeat
 * reads the framework state's time, which the scroll bar fixture sets back to 0 in TearDown.
 */
#include "tests/Components/Glimra/WidgetDialogFixture.h"

#include "Components/Glimra/Framework/FrameworkState.h"
#include "Components/Glimra/Widgets/WidgetLists.h"

#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/WinUser.h"

#include <string>

namespace GlimraTest {
namespace {

constexpr int kDialogX = 10, kDialogY = 20;
constexpr int64_t kList = 8;

// A bare scroll bar 16 x 100: arrows 16 high, a track from 16 to 84.
class WidgetScrollBarTest : public WidgetDialogTest {
protected:
    // The bar is built bare and added with AddControl, then given its ID, place and size by hand;
    // 100 high with 16-pixel arrows leaves a 68-pixel track.
    void SetUp() override {
        WidgetDialogTest::SetUp();
        auto bar = std::make_unique<CWidgetScrollBar>(&dialog_);
        bar_ = bar.get();
        ASSERT_EQ(dialog_.AddControl(std::move(bar)), S_OK);
        bar_->SetID(9);
        bar_->SetLocation(0, 0);
        bar_->SetSize(16, 100);
    }
    void TearDown() override {
        GetFrameworkState().Set(&FrameworkFields::time, 0.0);
        WidgetDialogTest::TearDown();
    }
    // x 8 is the middle of the 16-wide bar, and the point is relative to the bar, not to the
    // window.
    bool Mouse(UINT message, int y) { return bar_->HandleMouse(message, POINT{8, y}, 0, 0); }
    CWidgetScrollBar* bar_ = nullptr;
};

TEST_F(WidgetScrollBarTest, PositionStaysInsideTheRangeAndTheThumbFollows) {
    struct Step {
        const char* what;
        int start, end, page, scroll, show;
        int position, thumbTop, thumbBottom;
        bool thumb;
    };
    // Steps run in order on one bar, each starting from the position the last one left. The
    // expected thumbs fit a height of 68 * page / range, at least 8, with the top at 16 + position
    // * (68 - height) / (range - page), truncated. Range 20 and page 5 give a thumb 17 high, so
    // position 12 gives 16 + 40.8, top 56 and bottom 73. Scrolling by 100 stops at 15, the end
    // minus the page. Showing item 10 moves the top to 6, so that item is the last of five rows.
    const Step steps[] = {
        {"fewer items than the page", 0, 3, 5, 2, -1, 0, 0, 0, false},
        {"scrolled past the end", 0, 20, 5, 100, -1, 15, 67, 84, true},
        {"scrolled back", 0, 20, 5, -3, -1, 12, 56, 73, true},
        {"an item above the page", 0, 20, 5, 0, 2, 2, 22, 39, true},
        {"an item below the page", 0, 20, 5, 0, 10, 6, 36, 53, true},
        {"a long list keeps the thumb 8 high", 0, 1000, 5, 0, -1, 6, 16, 24, true},
    };
    for (const Step& step : steps) {
        bar_->SetTrackRange(step.start, step.end);
        bar_->SetPageSize(step.page);
        bar_->Scroll(step.scroll);
        if (step.show >= 0)
            bar_->ShowItem(step.show);
        EXPECT_EQ(bar_->GetTrackPos(), step.position) << step.what;
        EXPECT_EQ(bar_->IsThumbShown(), step.thumb) << step.what;
        if (step.thumb) {
            EXPECT_EQ(bar_->GetThumbRect().top, step.thumbTop) << step.what;
            EXPECT_EQ(bar_->GetThumbRect().bottom, step.thumbBottom) << step.what;
        }
    }
}

TEST_F(WidgetScrollBarTest, ArrowsStepTrackPagesAndThumbDrags) {
    bar_->SetTrackRange(0, 20);
    bar_->SetPageSize(5);
    // y 90 lies in the bottom arrow (84 to 100) and y 5 in the top one; each press steps one item
    // and returns true, and each release returns false.
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 90));
    EXPECT_FALSE(Mouse(WM_LBUTTONUP, 90));
    EXPECT_EQ(bar_->GetTrackPos(), 1);
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 5));
    EXPECT_FALSE(Mouse(WM_LBUTTONUP, 5));
    EXPECT_EQ(bar_->GetTrackPos(), 0);
    // A press on the track below the thumb pages down: here the position goes from 0 to 4, one
    // less than the page size.
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 80)) << "track below the thumb";
    EXPECT_EQ(bar_->GetTrackPos(), 4);
    EXPECT_FALSE(Mouse(WM_LBUTTONUP, 80));

    const int top = bar_->GetThumbRect().top;
    // The grab is 2 pixels under the thumb's top, and the drag keeps that offset. Moving to 18
    // puts the top at 16, the track's start, so the position is 0. Moving to 84 is held back so
    // the bottom stays at 84, which is position 15.
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, top + 2));
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 84));
    EXPECT_EQ(bar_->GetThumbRect().bottom, 84) << "the thumb stays inside the track";
    EXPECT_EQ(bar_->GetTrackPos(), 15);
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 16 + 2));
    EXPECT_EQ(bar_->GetTrackPos(), 0);
    EXPECT_FALSE(Mouse(WM_LBUTTONUP, 18));
    EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 60)) << "no drag after the release";
}

TEST_F(WidgetScrollBarTest, AHeldArrowRepeatsAfterADelayWhileThePointerStaysOnIt) {
    bar_->SetTrackRange(0, 100);
    bar_->SetPageSize(5);
    // The arrow repeat is checked in Render, which reads the framework time, so the lambda sets
    // the time and then renders.
    const auto renderAt = [this](double time) {
        GetFrameworkState().Set(&FrameworkFields::time, time);
        bar_->Render(nullptr, 0.0f);
        return bar_->GetTrackPos();
    };
    GetFrameworkState().Set(&FrameworkFields::time, 1.0);
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 90));
    EXPECT_EQ(bar_->GetTrackPos(), 1);
    // The first repeat comes 0.33 s after the press, at 1.34, and later ones come 0.05 s apart, so
    // 1.38 is too soon and 1.40, past 1.39, steps again.
    EXPECT_EQ(renderAt(1.3), 1) << "not before 0.33 s";
    EXPECT_EQ(renderAt(1.34), 2);
    EXPECT_EQ(renderAt(1.38), 2) << "then every 0.05 s";
    EXPECT_EQ(renderAt(1.40), 3);
    Mouse(WM_MOUSEMOVE, 50);
    EXPECT_EQ(renderAt(2.0), 3) << "the pointer left the arrow";
    Mouse(WM_MOUSEMOVE, 90);
    EXPECT_EQ(renderAt(2.1), 4);
    Mouse(WM_LBUTTONUP, 90);
    EXPECT_EQ(renderAt(3.0), 4);
}

// A list box of twelve items whose text rectangle holds five 16-pixel rows.
class WidgetListBoxTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        ASSERT_EQ(GetWidgetResourceManager().OnCreateDevice(device_), S_OK);
        ASSERT_EQ(dialog_.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
        // 120 x 92 leaves room for five 16-pixel rows of text, which the first key test checks as
        // the scroll bar's page size.
        ASSERT_EQ(dialog_.AddListBox(kList, 0, 0, 120, 92, 0, &list_), S_OK);
        for (int i = 0; i < 12; ++i) {
            const std::u16string text = u"Item " + std::u16string(1, char16_t(u'A' + i));
            ASSERT_EQ(list_->AddItem(text.c_str(), nullptr), S_OK);
        }
        ASSERT_EQ(dialog_.OnRender(0.1f), S_OK) << "drawing takes the row height from the font";
        events_.clear();
    }
    void TearDown() override {
        Win::Detail::SetKeyDown(VK_LSHIFT, false);
        GetWidgetResourceManager().OnDestroyDevice();
        WidgetDialogTest::TearDown();
    }
    // Window messages at the middle of a visible row.
    bool AtRow(UINT message, int row, WPARAM wParam = 0) {
        // Rows start 6 pixels below the list's top, so the middle of row r is at 6 + 16r + 8 in
        // the dialog, plus the dialog's offset; row 6 falls below the list, and the drag test
        // relies on that.
        return dialog_.MsgProc(window_, message, wParam, MAKELPARAM(kDialogX + 50, kDialogY + 6 + 16 * row + 8));
    }
    // Counts recorded events of one kind, whichever control sent them.
    size_t Count(UINT event) const {
        size_t count = 0;
        for (const auto& record : events_)
            count += record.first == event ? 1 : 0;
        return count;
    }
    std::vector<int> Selected() const {
        std::vector<int> selected;
        // GetSelectedIndex(-1) gives the first selected item and GetSelectedIndex(i) the next one
        // after i, with -1 at the end.
        for (int i = list_->GetSelectedIndex(-1); i != -1; i = list_->GetSelectedIndex(i))
            selected.push_back(i);
        return selected;
    }
    CWidgetListBox* list_ = nullptr;
};

TEST_F(WidgetListBoxTest, KeysMoveTheSelectionAndScrollItIntoView) {
    ASSERT_EQ(list_->GetScrollBar().GetPageSize(), 5);
    list_->SelectItem(0);
    dialog_.RequestFocus(list_);
    struct Press {
        int key, selected, position;
        size_t events;
    };
    // Event counts are cumulative. Page down moves the selection four rows to the last visible one
    // and then a page on: item 4 at top 0, then item 8 at top 4. End scrolls to 7, which is 12
    // items less five rows. Up at item 0 changes nothing and adds no event.
    const Press presses[] = {
        {VK_NEXT, 4, 0, 2}, {VK_NEXT, 8, 4, 3}, {VK_PRIOR, 4, 4, 4}, {VK_END, 11, 7, 5},
        {VK_HOME, 0, 0, 6}, {VK_UP, 0, 0, 6},   {VK_DOWN, 1, 0, 7},
    };
    for (const Press& press : presses) {
        EXPECT_TRUE(KeyDown(press.key)) << press.key;
        EXPECT_EQ(list_->GetSelectedIndex(), press.selected) << press.key;
        EXPECT_EQ(list_->GetScrollBar().GetTrackPos(), press.position) << press.key;
        EXPECT_EQ(Count(WIDGET_EVENT_LISTBOX_SELECTION), press.events) << press.key;
    }
    // A key the list does not use returns false, meaning unhandled.
    EXPECT_FALSE(list_->HandleKeyboard(WM_KEYDOWN, VK_RIGHT, 0));
}

TEST_F(WidgetListBoxTest, ClicksSelectRowsOfTheScrolledPage) {
    EXPECT_TRUE(AtRow(WM_LBUTTONDOWN, 2));
    EXPECT_FALSE(AtRow(WM_LBUTTONUP, 2));
    EXPECT_EQ(list_->GetSelectedIndex(), 2);
    EXPECT_EQ(CWidgetDialog::GetFocusControl(), list_);

    // (60, 40) in the window is (50, 20) in the dialog, which is inside the list; one notch down
    // is -WHEEL_DELTA.
    EXPECT_TRUE(dialog_.MsgProc(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(60, 40)));
    EXPECT_EQ(list_->GetScrollBar().GetTrackPos(), 3) << "three lines per notch";
    // With the top at 3, visible row 0 is item 3.
    EXPECT_TRUE(AtRow(WM_LBUTTONDOWN, 0));
    AtRow(WM_LBUTTONUP, 0);
    EXPECT_EQ(list_->GetSelectedIndex(), 3);
    EXPECT_TRUE(AtRow(WM_LBUTTONDBLCLK, 0));
    AtRow(WM_LBUTTONUP, 0);
    EXPECT_EQ(Count(WIDGET_EVENT_LISTBOX_ITEM_DBLCLK), 1u);

    // Dragging below the last visible row scrolls one row and selects the new last row.
    EXPECT_TRUE(AtRow(WM_LBUTTONDOWN, 1));
    // Row 6 lies below the list: one row of scroll makes the top 4, and the last visible row is
    // then item 4 + 4 = 8.
    AtRow(WM_MOUSEMOVE, 6);
    EXPECT_EQ(list_->GetScrollBar().GetTrackPos(), 4);
    EXPECT_EQ(list_->GetSelectedIndex(), 8);
    AtRow(WM_LBUTTONUP, 6);
    EXPECT_EQ(Count(WIDGET_EVENT_LISTBOX_SELECTION), 5u);
}

TEST_F(WidgetListBoxTest, MultipleSelectionWithShiftAndControl) {
    // With the multi-selection style, a Shift click selects the range from the last plain click,
    // and a Control click toggles one item.
    list_->SetStyle(WIDGET_LISTBOX_MULTISELECTION);
    AtRow(WM_LBUTTONDOWN, 1);
    AtRow(WM_LBUTTONUP, 1);
    AtRow(WM_LBUTTONDOWN, 3, MK_SHIFT);
    AtRow(WM_LBUTTONUP, 3, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    AtRow(WM_LBUTTONDOWN, 2, MK_CONTROL);
    AtRow(WM_LBUTTONUP, 2, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));

    dialog_.RequestFocus(list_);
    Win::Detail::SetKeyDown(VK_LSHIFT, true);
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3})) << "Shift selects from the selection start";
    Win::Detail::SetKeyDown(VK_LSHIFT, false);
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
    // A start below -1 is answered with -1, meaning no selection.
    EXPECT_EQ(list_->GetSelectedIndex(-2), -1);
}

TEST_F(WidgetListBoxTest, EmptiedListsHandleKeysAndClicksWithoutASelection) {
    list_->SelectItem(10);
    list_->RemoveAllItems();
    EXPECT_EQ(list_->GetSelectedIndex(), -1);
    EXPECT_EQ(list_->GetItem(0), nullptr);
    dialog_.RequestFocus(list_);
    events_.clear();
    // Every navigation key is still handled on an empty list, but no selection event follows, and
    // none follows SelectItem on an index the list lacks.
    for (int key : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN})
        EXPECT_TRUE(KeyDown(key)) << key;
    list_->SelectItem(3);
    EXPECT_TRUE(events_.empty());

    ASSERT_EQ(list_->AddItem(u"Only", nullptr), S_OK);
    // One item is fewer than the five-row page, so the bar shows no thumb.
    EXPECT_FALSE(list_->GetScrollBar().IsThumbShown());
    EXPECT_EQ(dialog_.OnRender(0.1f), S_OK) << "a scroll bar without a thumb draws";
    EXPECT_FALSE(AtRow(WM_LBUTTONUP, 0)) << "a release with nothing selected";
    EXPECT_TRUE(AtRow(WM_LBUTTONDOWN, 3)) << "a row past the end is handled without change";
    EXPECT_EQ(list_->GetSelectedIndex(), -1);
    EXPECT_EQ(list_->TakeAllItems().size(), 1u);
}

constexpr int64_t kCombo = 4;
constexpr UINT kComboHotkey = 'C';

// A closed combo box 120 x 24 with ten items; its drop-down text rectangle runs from y 33 to 133, six rows of 16.
class WidgetComboBoxTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        ASSERT_EQ(GetWidgetResourceManager().OnCreateDevice(device_), S_OK);
        ASSERT_EQ(dialog_.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
        // The hot key 'C' is used later to move the selection forward, wrapping past the last
        // item.
        ASSERT_EQ(dialog_.AddComboBox(kCombo, 0, 0, 120, 24, kComboHotkey, false, &combo_), S_OK);
        for (int i = 0; i < 10; ++i) {
            const std::u16string text = u"Choice " + std::u16string(1, char16_t(u'0' + i));
            // Each item gets Data(i), so an item's data can be traced back to its index.
            ASSERT_EQ(combo_->AddItem(text.c_str(), Data(i)), S_OK);
        }
        Render();
    }
    void TearDown() override {
        GetWidgetResourceManager().OnDestroyDevice();
        WidgetDialogTest::TearDown();
    }
    // The data values are plain numbers cast to pointers and never dereferenced; they only let
    // SetSelectedByData and GetSelectedData be matched to an index.
    static void* Data(int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(100 + i)); }
    void Render() { ASSERT_EQ(dialog_.OnRender(0.1f), S_OK); }
    bool Mouse(UINT message, int x, int y, WPARAM wParam = 0) {
        return dialog_.MsgProc(window_, message, wParam, MAKELPARAM(kDialogX + x, kDialogY + y));
    }
    // Dialog-relative y of the middle of a drop-down row.
    static int RowY(int row) { return 33 + 16 * row + 8; }
    // Counts only the selection changes reported by this combo box.
    size_t Changes() const {
        size_t count = 0;
        for (const auto& record : events_)
            count += record == WidgetEventRecord{WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED, kCombo} ? 1 : 0;
        return count;
    }
    CWidgetComboBox* combo_ = nullptr;
};

TEST_F(WidgetComboBoxTest, OpenedByAClickAndChosenFromTheDropDown) {
    EXPECT_EQ(combo_->GetSelectedIndex(), 0) << "the first item added is selected";
    EXPECT_TRUE(events_.empty()) << "as a non-user event";
    EXPECT_EQ(combo_->GetScrollBar().GetPageSize(), 6);

    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 50, 12));
    EXPECT_TRUE(Mouse(WM_LBUTTONUP, 50, 12));
    EXPECT_TRUE(combo_->IsOpened());
    EXPECT_EQ(CWidgetDialog::GetFocusControl(), combo_);
    Render();
    EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 30, RowY(2)));
    // The wheel over the open drop-down scrolls its list three rows and leaves the selection
    // alone.
    EXPECT_TRUE(Mouse(WM_MOUSEWHEEL, 30, RowY(2), MAKEWPARAM(0, -WHEEL_DELTA)));
    EXPECT_EQ(combo_->GetScrollBar().GetTrackPos(), 3);
    Render();
    EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 30, RowY(2)));
    EXPECT_EQ(combo_->GetSelectedIndex(), 5) << "row 2 of the page scrolled by three";
    EXPECT_EQ(combo_->GetSelectedData(), Data(5));
    EXPECT_EQ(Changes(), 1u);
    EXPECT_FALSE(combo_->IsOpened());
    EXPECT_EQ(CWidgetDialog::GetFocusControl(), nullptr) << "without keyboard input the focus goes";
    Mouse(WM_LBUTTONUP, 30, RowY(2));

    // A press outside the open drop-down keeps the selection and reports it.
    Mouse(WM_LBUTTONDOWN, 50, 12);
    Mouse(WM_LBUTTONUP, 50, 12);
    Render();
    Mouse(WM_MOUSEMOVE, 30, RowY(0));
    // (180, 140) is outside both the box and its 120-wide drop-down; the press closes it and
    // reports the unchanged selection, so the count reaches 2.
    EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 180, 140));
    EXPECT_FALSE(combo_->IsOpened());
    EXPECT_EQ(combo_->GetSelectedIndex(), 5);
    EXPECT_EQ(Changes(), 2u);
}

TEST_F(WidgetComboBoxTest, KeysWheelAndHotKeyMoveTheSelection) {
    dialog_.EnableKeyboardInput(true);
    dialog_.RequestFocus(combo_);
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_EQ(combo_->GetSelectedIndex(), 1);
    EXPECT_EQ(Changes(), 1u);
    EXPECT_TRUE(KeyDown(VK_F4));
    EXPECT_TRUE(combo_->IsOpened());
    // 0x40000000 sets bit 30 of lParam, which marks the key as already down, so this F4 is an
    // auto-repeat and the box stays open.
    EXPECT_TRUE(dialog_.MsgProc(window_, WM_KEYDOWN, VK_F4, 0x40000000)) << "a repeated F4";
    EXPECT_TRUE(combo_->IsOpened());
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_TRUE(KeyDown(VK_DOWN));
    EXPECT_EQ(Changes(), 1u) << "no reports while open";
    EXPECT_TRUE(KeyDown(VK_RETURN));
    EXPECT_FALSE(combo_->IsOpened());
    EXPECT_EQ(combo_->GetSelectedIndex(), 3);
    EXPECT_EQ(CWidgetDialog::GetFocusControl(), combo_) << "keyboard input keeps the focus";

    // A positive delta is a notch away from the user.
    EXPECT_TRUE(Mouse(WM_MOUSEWHEEL, 50, 12, MAKEWPARAM(0, WHEEL_DELTA)));
    EXPECT_EQ(combo_->GetSelectedIndex(), 2) << "a notch away from the user moves up";
    ASSERT_EQ(combo_->SetSelectedByData(Data(9)), S_OK);
    CWidgetDialog::ClearFocus();
    // Item 9 is the last one, so the hot key's step wraps round to item 0.
    EXPECT_TRUE(KeyDown(kComboHotkey));
    EXPECT_EQ(combo_->GetSelectedIndex(), 0) << "the hot key wraps to the first item";
    // No item carries null data, so SetSelectedByData finds nothing to select.
    EXPECT_EQ(combo_->SetSelectedByData(nullptr), E_FAIL);
}

TEST_F(WidgetComboBoxTest, ItemsAreFoundClearedAndCut) {
    EXPECT_EQ(combo_->FindItem(u"Choice 3"), 3);
    // The second argument is where the search starts: starting from 4 skips the match at 3, and a
    // start past the ten items finds nothing.
    EXPECT_EQ(combo_->FindItem(u"Choice 3", 4), -1);
    EXPECT_EQ(combo_->FindItem(u"choice 3"), -1) << "case-sensitive";
    EXPECT_EQ(combo_->FindItem(u"Choice 3", 50), -1);
    EXPECT_FALSE(combo_->ContainsItem(nullptr));
    EXPECT_EQ(combo_->AddItem(nullptr, nullptr), E_INVALIDARG);

    dialog_.ClearComboBox(kCombo);
    EXPECT_EQ(combo_->GetNumItems(), 0);
    EXPECT_EQ(combo_->GetSelectedData(), nullptr);
    dialog_.RequestFocus(combo_);
    for (int key : {VK_RETURN, VK_UP, VK_DOWN})
        KeyDown(key);
    EXPECT_TRUE(events_.empty()) << "an empty combo box sends nothing";
    EXPECT_TRUE(KeyDown(VK_F4));
    EXPECT_TRUE(combo_->IsOpened()) << "F4 still opens it";

    // From here on, changes not made by the user are reported too, so adding items to the emptied
    // box selects the first one and reports that once.
    dialog_.EnableNonUserEvents(true);
    const std::u16string longText(300, u'x');
    ASSERT_EQ(combo_->AddItem(longText.c_str(), nullptr), S_OK);
    ASSERT_EQ(combo_->AddItem(u"Second", nullptr), S_OK);
    // Item text is kept to 255 characters.
    EXPECT_EQ(std::u16string(combo_->GetItem(0)->strText.data()).size(), 255u);
    EXPECT_EQ(combo_->GetSelectedIndex(), 0);
    EXPECT_EQ(Changes(), 1u) << "only the first item reports";
}

} // namespace
} // namespace GlimraTest

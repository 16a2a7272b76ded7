/*
 * Checks the widget layer without a device: text colours derived per state, tooltip lookup, colour
 * blending, default elements per control kind, and a slider driven by mouse, keys and range
 * changes. Cases either build a CWidgetDialog directly or use the WidgetDialogTest fixture. That
 * fixture's Send and KeyDown deliver window messages to dialog_, and its events_ collects each
 * reported event as a kind and a control ID.
 */
#include "tests/Components/Glimra/WidgetDialogFixture.h"

#include "Components/Glimra/Widgets/WidgetToolTips.h"

#include "Platform/Win/User/WinUser.h"

namespace GlimraTest {
namespace {

TEST(WidgetTextColor, NormalGreyAndBrightenedStates) {
    struct Case {
        D3DCOLOR color, grey, bright;
    };
    // The expected colours fit these rules. Disabled is the grey of the channel average, so 0x80,
    // 0x60 and 0x40 give 0x60. Focus, mouse-over and pressed multiply each channel by 1.4,
    // truncated and capped at 0xFF, so 0x80 becomes 0xB3 and 0xC0 becomes 0xFF. Alpha is kept in
    // every state.
    const Case cases[] = {
        {0xFF806040, 0xFF606060, 0xFFB38659},
        {0xFFC0C0C0, 0xFFC0C0C0, 0xFFFFFFFF},
        {0x40000000, 0x40000000, 0x40000000},
    };
    CWidgetDialog dialog(nullptr);
    CWidgetButton* button = nullptr;
    ASSERT_EQ(dialog.AddButton(1, u"x", 0, 0, 10, 10, 0, false, &button), S_OK);
    for (const Case& c : cases) {
        button->SetTextColor(c.color);
        EXPECT_EQ(button->GetTextColor(), c.color);
        // Every element of the button gets the same state colours.
        for (UINT element = 0; element < button->GetElementCount(); ++element) {
            const auto& states = button->GetElement(element)->FontColor.States;
            EXPECT_EQ(states[WIDGET_STATE_DISABLED], c.grey) << std::hex << c.color;
            for (UINT state : {WIDGET_STATE_FOCUS, WIDGET_STATE_MOUSEOVER, WIDGET_STATE_PRESSED})
                EXPECT_EQ(states[state], c.bright) << std::hex << c.color;
        }
    }
}

TEST(WidgetToolTips, FoundByTheExactControlId) {
    // Lookup is exact: case, a trailing space, or an empty or null ID finds nothing. "fireholdid"
    // matches as written, while "FireHoldID" does not.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"MoveID", u"Move"},
        {u"AttackGroundId", u"Attack ground"},
        {u"Special_4_ID", u"kamucav"},
        {u"Special_9_ID", u"EMP wave"},
        {u"fireholdid", u"Hold fire"},
        {u"ObjectivesID", u"Objectives"},
        {u"moveid", nullptr},
        {u"FireHoldID", nullptr},
        {u"MoveID ", nullptr},
        {u"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& [id, text] : cases) {
        const char16_t* found = WidgetToolTipText(id);
        EXPECT_EQ(found ? std::u16string(found) : std::u16string(u"(none)"),
                  text ? std::u16string(text) : std::u16string(u"(none)"));
    }
}

TEST(WidgetBlendColor, RateZeroJumpsAndOtherRatesApproach) {
    CWidgetBlendColor color;
    color.Init(0xFFFFFFFF);
    EXPECT_EQ(WidgetColorToArgb(color.Current), 0u) << "starts hidden";
    // Rate 0 jumps straight to the target state's colour.
    color.Blend(WIDGET_STATE_DISABLED, 0.1f, 0.0f);
    EXPECT_EQ(WidgetColorToArgb(color.Current), 0xC8808080u);
    // The expected value lies halfway from 0xC8808080 toward the 0xFFFFFFFF given to Init. Alpha
    // 200 toward 255 lands on 228, which is 0xE4, and each 0x80 lands on 0xC0.
    color.Blend(WIDGET_STATE_NORMAL, 1.0f / 30.0f, 0.5f);
    EXPECT_EQ(WidgetColorToArgb(color.Current), 0xE4C0C0C0u);
}

TEST(WidgetDialogElements, NewControlsTakeTheirKindsDefaultElements) {
    CWidgetDialog dialog(nullptr);
    CWidgetCheckBox* check = nullptr;
    ASSERT_EQ(dialog.AddCheckBox(1, u"x", 0, 0, 10, 10, false, 0, false, &check), S_OK);
    // A new check box copies the two default elements of its kind.
    ASSERT_EQ(check->GetElementCount(), 2u);
    EXPECT_EQ(check->GetElement(1)->rcTexture.left, 27);
    EXPECT_EQ(check->GetElement(0)->TextureColor.States[WIDGET_STATE_NORMAL], 0xC8FFFFFFu);
    const CWidgetElement* fill = dialog.GetDefaultElement(WIDGET_CONTROL_BUTTON, 1);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->FontColor.States[WIDGET_STATE_MOUSEOVER], 0xFF000000u) << "the face's font colours carry over";
    // A slider has no default element 2.
    EXPECT_EQ(dialog.GetDefaultElement(WIDGET_CONTROL_SLIDER, 2), nullptr);

    CWidgetElement replacement;
    replacement.rcTexture = RECT{1, 2, 3, 4};
    // Replacing a default element changes the controls added after it.
    EXPECT_EQ(dialog.SetDefaultElement(WIDGET_CONTROL_STATIC, 0, &replacement), S_OK);
    CWidgetStatic* label = nullptr;
    ASSERT_EQ(dialog.AddStatic(2, u"y", 0, 0, 10, 10, false, &label), S_OK);
    EXPECT_EQ(label->GetElement(0)->rcTexture.bottom, 4);
    // Setting an element past the end grows the list to that index plus one.
    EXPECT_EQ(label->SetElement(3, nullptr), E_INVALIDARG);
    EXPECT_EQ(label->SetElement(3, &replacement), S_OK);
    EXPECT_EQ(label->GetElementCount(), 4u);
}

class WidgetSliderTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        // A 100 by 10 slider at the dialog's origin, with ID 7, range 0 to 100, starting at 50.
        ASSERT_EQ(dialog_.AddSlider(7, 0, 0, 100, 10, 0, 100, 50, false, &slider_), S_OK);
    }
    // Dialog-relative x on the track.
    bool PressTrack(int x) { return Send(WM_LBUTTONDOWN, 10 + x, 20 + 5); }
    CWidgetSlider* slider_ = nullptr;
};

TEST_F(WidgetSliderTest, TrackClicksStepByATenthOfTheRange) {
    // A track click right of the thumb adds a tenth of the range, moving 50 to 60.
    EXPECT_TRUE(PressTrack(90));
    EXPECT_EQ(slider_->GetValue(), 60);
    slider_->SetValue(50);
    EXPECT_TRUE(PressTrack(10));
    EXPECT_EQ(slider_->GetValue(), 39) << "the step is the float 0.1, slightly above a tenth";
}

TEST_F(WidgetSliderTest, KeysAndDragging) {
    dialog_.RequestFocus(slider_);
    // Each expected value follows from the one before: Home gives 0, Right 1, Next 2, End 100 and
    // Up 99.
    const std::pair<int, int> keys[] = {{VK_HOME, 0}, {VK_RIGHT, 1}, {VK_NEXT, 2}, {VK_END, 100}, {VK_UP, 99}};
    for (const auto& [key, value] : keys) {
        EXPECT_TRUE(KeyDown(key));
        EXPECT_EQ(slider_->GetValue(), value) << key;
    }
    slider_->SetValue(50);
    EXPECT_TRUE(Send(WM_LBUTTONDOWN, 10 + 50, 25));
    // Dragging moves the value with the pointer from 50 to 70, and the release reports one value
    // change with ID 7.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, 10 + 70, 25));
    EXPECT_EQ(slider_->GetValue(), 70);
    EXPECT_TRUE(Send(WM_LBUTTONUP, 10 + 70, 25));
    EXPECT_EQ(events_.back(), (WidgetEventRecord{WIDGET_EVENT_SLIDER_VALUE_CHANGED, 7}));
}

TEST_F(WidgetSliderTest, SetRangeClampsAndReportsOnlyNonUserEventsWhenEnabled) {
    // The value 50 is clamped into 10..20, giving 20, with no event while non-user events are off.
    slider_->SetRange(10, 20);
    EXPECT_EQ(slider_->GetValue(), 20);
    EXPECT_TRUE(events_.empty());
    dialog_.EnableNonUserEvents(true);
    // Now 20 is clamped into 0..15, giving 15, and one event is reported.
    slider_->SetRange(0, 15);
    EXPECT_EQ(slider_->GetValue(), 15);
    EXPECT_EQ(events_.size(), 1u);
    slider_->SetRange(5, 5);
    EXPECT_EQ(slider_->GetValue(), 5);
}

} // namespace
} // namespace GlimraTest

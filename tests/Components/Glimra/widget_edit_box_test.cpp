/*
 * Tests the edit box through its dialog's message handling: characters arrive as WM_CHAR, keys
 * through KeyDown or HandleKeyboard, clicks as mouse messages in dialog coordinates, and modifiers
 * through Win::Detail::SetKeyDown. SetUp creates the widget resources, adds a 120 x 24 edit box at
 * the dialog's origin, renders once and focuses it. Tests then read the text, caret, selection and
 * the events the dialog recorded, and caret offsets from the dialog's font turn character
 * positions into click points. TearDown releases held modifiers, resets the framework time and
 * destroys the resources.
 */
#include "tests/Components/Glimra/WidgetDialogFixture.h"

#include "Components/Glimra/Framework/FrameworkState.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/Clipboard.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/SdlWindow.h"
#include "Platform/Win/User/WinUser.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace GlimraTest {
namespace {

// Offsets added to every click point, along with the 2-pixel text inset.
constexpr int kEditDialogX = 10, kEditDialogY = 20;
constexpr int64_t kEdit = 6;
// "a", a character outside the basic plane (a surrogate pair) and "b".
constexpr char16_t kPairText[] = u"a\U0001D400b";

// A focused edit box 120 x 24 whose text rectangle starts 2 pixels in.
class WidgetEditBoxTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        ASSERT_EQ(GetWidgetResourceManager().OnCreateDevice(device_), S_OK);
        ASSERT_EQ(dialog_.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
        ASSERT_EQ(dialog_.AddEditBox(kEdit, u"", 0, 0, 120, 24, false, &edit_), S_OK);
        ASSERT_EQ(dialog_.OnRender(0.1f), S_OK) << "drawing gives the text its font";
        dialog_.RequestFocus(edit_);
    }
    void TearDown() override {
        // Held keys and the framework time are reset so they do not carry into the next test.
        Win::Detail::SetKeyDown(VK_LSHIFT, false);
        Win::Detail::SetKeyDown(VK_LCONTROL, false);
        GetFrameworkState().Set(&FrameworkFields::time, 0.0);
        GetWidgetResourceManager().OnDestroyDevice();
        WidgetDialogTest::TearDown();
    }
    // Returns whether the dialog handled the character.
    bool Char(char16_t character) { return dialog_.MsgProc(window_, WM_CHAR, character, 0); }
    void Type(std::u16string_view text) {
        for (char16_t unit : text)
            EXPECT_TRUE(Char(unit));
    }
    void Hold(int key, bool down) { Win::Detail::SetKeyDown(key, down); }
    std::u16string Text() const { return edit_->GetText(); }
    // Counts the recorded events with the given id; each record is a pair whose first member is
    // the event.
    size_t Count(UINT event) const {
        size_t count = 0;
        for (const auto& record : events_)
            count += record.first == event ? 1 : 0;
        return count;
    }
    // Caret x offsets of the text in the dialog's font.
    std::vector<INT> CaretXs(std::u16string_view text) {
        // There is one more entry than units: xs[i] is the caret x before unit i, and xs[size] is
        // the end of the text.
        std::vector<INT> xs(text.size() + 1);
        EXPECT_EQ(dialog_.GetFont(0)->pFont->GetCaretPositions(text.data(), INT(text.size()), xs.data()), S_OK);
        return xs;
    }
    bool ClickText(int x) {
        // Clicks at mid-height of the 24-high box. The release is also sent so that no drag
        // remains, and only the press's result is returned.
        const bool down = Send(WM_LBUTTONDOWN, kEditDialogX + 2 + x, kEditDialogY + 12);
        Send(WM_LBUTTONUP, kEditDialogX + 2 + x, kEditDialogY + 12);
        return down;
    }
    CWidgetEditBox* edit_ = nullptr;
};

TEST_F(WidgetEditBoxTest, TextIsTypedSelectedCutAndPastedThroughTheClipboard) {
    Type(u"hello world");
    EXPECT_EQ(Text(), u"hello world");
    // One change event is raised per typed character.
    EXPECT_EQ(Count(WIDGET_EVENT_EDITBOX_CHANGE), 11u);

    Hold(VK_LSHIFT, true);
    EXPECT_TRUE(KeyDown(VK_HOME));
    Hold(VK_LSHIFT, false);
    EXPECT_EQ(edit_->GetCaretPos(), 0);
    // Shift+Home moves the caret to 0 but leaves the selection anchor at the old caret, 11.
    EXPECT_EQ(edit_->GetSelectionStart(), 11) << "Shift+Home from the end selects everything";
    // Control codes arrive as WM_CHAR: 24 cuts, 22 pastes, 1 selects all, 3 copies and 13 is
    // Enter.
    EXPECT_TRUE(Char(24)) << "Ctrl+X";
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Win::GetClipboardText(), u"hello world");

    Type(u"ab");
    EXPECT_TRUE(Char(22)) << "Ctrl+V";
    EXPECT_EQ(Text(), u"abhello world");
    // "ab" plus the 11 pasted units puts the caret at 13.
    EXPECT_EQ(edit_->GetCaretPos(), 13);

    EXPECT_TRUE(KeyDown(VK_HOME));
    Hold(VK_LCONTROL, true);
    EXPECT_TRUE(KeyDown(VK_RIGHT));
    // "abhello " is 8 units long, so the next word starts at 8.
    EXPECT_EQ(edit_->GetCaretPos(), 8) << "the next word";
    EXPECT_TRUE(KeyDown(VK_RIGHT));
    EXPECT_EQ(edit_->GetCaretPos(), 13) << "the end";
    EXPECT_TRUE(KeyDown(VK_LEFT));
    EXPECT_EQ(edit_->GetCaretPos(), 8);
    Hold(VK_LCONTROL, false);

    EXPECT_TRUE(Char(1)) << "Ctrl+A";
    EXPECT_EQ(edit_->GetSelectionStart(), 0);
    EXPECT_EQ(edit_->GetCaretPos(), 13);
    Hold(VK_LSHIFT, true);
    EXPECT_TRUE(KeyDown(VK_LEFT));
    Hold(VK_LSHIFT, false);
    // After Shift+Left the selection runs from 0 to 12; Ctrl+A leaves it unchanged, so the copy
    // below takes 12 units.
    EXPECT_TRUE(Char(1)) << "a second Ctrl+A keeps the present selection";
    EXPECT_EQ(edit_->GetCaretPos(), 12);
    EXPECT_TRUE(Char(3)) << "Ctrl+C";
    EXPECT_EQ(Win::GetClipboardText(), u"abhello worl");
    EXPECT_TRUE(Char(u'Z'));
    // Typing Z replaces units 0 to 12 and leaves the final "d".
    EXPECT_EQ(Text(), u"Zd") << "a typed character replaces the selection";
    EXPECT_TRUE(Char(13));
    // Enter raises the string event exactly once.
    EXPECT_EQ(Count(WIDGET_EVENT_EDITBOX_STRING), 1u);
}

TEST_F(WidgetEditBoxTest, KeysDeleteToggleInsertAndConsumeAllButEscape) {
    edit_->SetText(u"abc");
    struct Press {
        int key;
        bool handled;
        const char16_t* text;
        int caret;
    };
    // Each row gives a key, whether HandleKeyboard reports it handled, and the text and caret
    // after it. Escape and Insert are not reported as handled, yet Insert still turns insert mode
    // off, as checked after the loop.
    const Press presses[] = {
        {VK_HOME, true, u"abc", 0},   {VK_DELETE, true, u"bc", 0}, {VK_TAB, true, u"bc", 0},
        {VK_PRIOR, true, u"bc", 0},   {VK_UP, true, u"bc", 0},     {VK_ESCAPE, false, u"bc", 0},
        {VK_INSERT, false, u"bc", 0}, {VK_END, true, u"bc", 2},    {VK_DELETE, true, u"bc", 2},
    };
    for (const Press& press : presses) {
        EXPECT_EQ(edit_->HandleKeyboard(WM_KEYDOWN, WPARAM(press.key), 0), press.handled) << press.key;
        EXPECT_EQ(Text(), press.text) << press.key;
        EXPECT_EQ(edit_->GetCaretPos(), press.caret) << press.key;
    }
    EXPECT_FALSE(edit_->GetInsertMode());
    // Only the first Delete removes a character.
    EXPECT_EQ(Count(WIDGET_EVENT_EDITBOX_CHANGE), 1u) << "a Delete at the end changes nothing";
    EXPECT_TRUE(KeyDown(VK_HOME));
    Type(u"x");
    EXPECT_EQ(Text(), u"xc") << "overwrite mode replaces the character under the caret";
    // Key releases are not handled.
    EXPECT_FALSE(edit_->HandleKeyboard(WM_KEYUP, VK_LEFT, 0));
}

TEST_F(WidgetEditBoxTest, CaretStepsOverSurrogatePairsWhole) {
    edit_->SetText(kPairText);
    struct Step {
        int key;
        int caret;
    };
    // The caret steps over the pair in one move, from 3 to 1 and from 1 to 3, and never stops at
    // 2.
    const Step steps[] = {{VK_END, 4}, {VK_LEFT, 3}, {VK_LEFT, 1}, {VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 3}};
    for (const Step& step : steps) {
        EXPECT_TRUE(KeyDown(step.key));
        EXPECT_EQ(edit_->GetCaretPos(), step.caret) << step.key;
    }

    const std::vector<INT> xs = CaretXs(kPairText);
    ASSERT_GT(xs[3], xs[1]) << "the pair has a width";
    EXPECT_EQ(xs[2], xs[1]) << "both units of the pair share one edge";
    // A click just past the pair's midpoint puts the caret at 3. A click just inside the pair's
    // left edge puts it at 1, and one at x 105, past the text, puts it at the end, 4.
    EXPECT_TRUE(ClickText((xs[1] + xs[3]) / 2 + 1));
    EXPECT_EQ(edit_->GetCaretPos(), 3) << "the trailing half of the pair puts the caret behind it";
    EXPECT_TRUE(ClickText(xs[1] + 1));
    EXPECT_EQ(edit_->GetCaretPos(), 1);
    EXPECT_TRUE(ClickText(105));
    EXPECT_EQ(edit_->GetCaretPos(), 4);

    EXPECT_TRUE(KeyDown(VK_LEFT));
    // Backspace at 3 removes both units of the pair, leaving "ab" with the caret at 1.
    EXPECT_TRUE(Char(8));
    EXPECT_EQ(Text(), u"ab") << "Backspace removes both units";
    EXPECT_EQ(edit_->GetCaretPos(), 1);
    // The pair is typed as two WM_CHAR units and inserted whole.
    Type(u"\U0001D400");
    EXPECT_EQ(Text(), kPairText);
    EXPECT_EQ(edit_->GetCaretPos(), 3);

    // Insert is not reported as handled, but it switches the box to overwrite for the rest of the
    // test.
    EXPECT_FALSE(edit_->HandleKeyboard(WM_KEYDOWN, VK_INSERT, 0));
    EXPECT_TRUE(KeyDown(VK_LEFT));
    Type(u"y");
    EXPECT_EQ(Text(), u"ayb") << "overwriting replaces the whole pair";
    EXPECT_TRUE(KeyDown(VK_HOME));
    Type(u"\U0001D401");
    EXPECT_EQ(Text(), u"\U0001D401yb") << "a typed pair replaces one character";
}

TEST_F(WidgetEditBoxTest, LongTextScrollsToKeepTheCaretInView) {
    const std::u16string text(60, u'W');
    edit_->SetText(text.c_str());
    // Rendering after SetText lays the text out and sets the first visible unit.
    ASSERT_EQ(dialog_.OnRender(0.1f), S_OK);
    const std::vector<INT> xs = CaretXs(text);
    ASSERT_GT(xs.back(), WidgetRectWidth(edit_->GetTextRect())) << "the text is wider than the box";
    // first is the smallest start from which the end of the text still fits: the text from first
    // fits the text rectangle, and from first - 1 it does not.
    const int first = edit_->GetFirstVisible();
    EXPECT_GT(first, 0);
    EXPECT_LE(xs.back() - xs[size_t(first)], WidgetRectWidth(edit_->GetTextRect()));
    EXPECT_GT(xs.back() - xs[size_t(first - 1)], WidgetRectWidth(edit_->GetTextRect())) << "scrolled no further";
    EXPECT_TRUE(KeyDown(VK_HOME));
    EXPECT_EQ(edit_->GetFirstVisible(), 0);
}

TEST_F(WidgetEditBoxTest, TheLimitRefusesCharactersButStillReports) {
    // The text starts two units short of kWidgetMaxEditBoxLength.
    const std::u16string text(kWidgetMaxEditBoxLength - 2, u'a');
    edit_->SetText(text.c_str());
    ASSERT_EQ(edit_->GetTextLength(), kWidgetMaxEditBoxLength - 2);
    // Only "b" fits, bringing the text to kWidgetMaxEditBoxLength - 1 units; "c" is refused, yet
    // both characters raise a change event.
    Type(u"bc");
    EXPECT_EQ(edit_->GetTextLength(), kWidgetMaxEditBoxLength - 1) << "65534 units take no more";
    EXPECT_EQ(Count(WIDGET_EVENT_EDITBOX_CHANGE), 2u);

    const std::u16string tooLong(kWidgetMaxEditBoxLength, u'z');
    // SetText with kWidgetMaxEditBoxLength units is refused, and the previous text stays.
    edit_->SetText(tooLong.c_str());
    EXPECT_EQ(edit_->GetTextLength(), kWidgetMaxEditBoxLength - 1) << "an over-long text leaves the text alone";
    EXPECT_TRUE(Char(0));
    EXPECT_TRUE(Char(2)) << "control codes are consumed";
    EXPECT_EQ(edit_->GetTextLength(), kWidgetMaxEditBoxLength - 1);
}

TEST_F(WidgetEditBoxTest, ComposedTextFromTheWindowLayersTextInputArrivesAsCharacters) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(Win::SdlWindowOf(window_));
    // The pushed UTF-8 text becomes the two characters checked below, three UTF-16 units in all,
    // since the second character is a surrogate pair.
    std::strncpy(event.text.text, "\xC3\xA9\xF0\x9D\x90\x80", sizeof(event.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    MSG msg{};
    // Drains the message queue and forwards only WM_CHAR messages to the dialog.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_CHAR)
            dialog_.MsgProc(window_, msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(Text(), u"\u00E9\U0001D400");
    EXPECT_EQ(edit_->GetCaretPos(), 3);
}

TEST_F(WidgetEditBoxTest, ClicksMoveTheCaretAndDragsSelect) {
    edit_->SetText(u"abcdef");
    const std::vector<INT> xs = CaretXs(u"abcdef");
    // A click one pixel past the caret edge at 2 places the caret at 2.
    EXPECT_TRUE(ClickText(xs[2] + 1));
    EXPECT_EQ(edit_->GetCaretPos(), 2);
    EXPECT_TRUE(Send(WM_LBUTTONDOWN, kEditDialogX + 2 + xs[1] + 1, kEditDialogY + 12));
    // While dragging from 1 to 4, the move and the release are not reported as handled; the
    // selection anchor stays at 1.
    EXPECT_FALSE(Send(WM_MOUSEMOVE, kEditDialogX + 2 + xs[4] + 1, kEditDialogY + 12));
    EXPECT_FALSE(Send(WM_LBUTTONUP, kEditDialogX + 2 + xs[4] + 1, kEditDialogY + 12));
    EXPECT_EQ(edit_->GetSelectionStart(), 1);
    EXPECT_EQ(edit_->GetCaretPos(), 4);
    EXPECT_FALSE(Send(WM_MOUSEMOVE, kEditDialogX + 2 + xs[5] + 1, kEditDialogY + 12));
    EXPECT_EQ(edit_->GetCaretPos(), 4) << "no drag after the release";

    // A disabled box refuses typed characters and keeps its text.
    edit_->SetEnabled(false);
    EXPECT_FALSE(Char(u'q'));
    EXPECT_EQ(Text(), u"abcdef");
}

TEST_F(WidgetEditBoxTest, TheCaretBlinksAndTypingShowsItAgain) {
    // The dialog's background and, while the caret shows, the caret are the frame's only filled fans.
    const auto fansAt = [this](double time) {
        // Sets the framework time, clears the recorded calls, renders, and counts triangle-fan
        // draws: 2 with the caret shown and 1 without.
        GetFrameworkState().Set(&FrameworkFields::time, time);
        recorder_->calls.clear();
        EXPECT_EQ(dialog_.OnRender(0.016f), S_OK);
        int fans = 0;
        for (const D3D9::RecordedCall* call : recorder_->Calls(D3D9::RecordedCall::Kind::Draw))
            fans += call->draw.type == D3DPT_TRIANGLEFAN ? 1 : 0;
        return fans;
    };
    GetFrameworkState().Set(&FrameworkFields::time, 10.0);
    // Focus is given at time 10, and the blink phase starts there: the caret is shown at 10.1,
    // hidden at 10.6 and 10.7, shown at 11.2 and hidden at 11.8.
    edit_->OnFocusIn();
    EXPECT_EQ(fansAt(10.1), 2);
    EXPECT_EQ(fansAt(10.6), 1) << "off after the blink interval";
    EXPECT_EQ(fansAt(10.7), 1);
    EXPECT_EQ(fansAt(11.2), 2);
    EXPECT_EQ(fansAt(11.8), 1);
    GetFrameworkState().Set(&FrameworkFields::time, 11.9);
    // Typing at 11.9, while the caret is hidden, shows it again at 12.0.
    Type(u"a");
    EXPECT_EQ(fansAt(12.0), 2) << "typing restarts the blink";
    // The static hide flag removes the caret for as long as it is set.
    CWidgetEditBox::SetHideCaret(true);
    EXPECT_EQ(fansAt(12.1), 1);
    CWidgetEditBox::SetHideCaret(false);
    // The static ClearFocus takes the focus from the box, and without focus no caret is drawn.
    CWidgetDialog::ClearFocus();
    EXPECT_EQ(fansAt(12.2), 1) << "no caret without the focus";
}

} // namespace
} // namespace GlimraTest

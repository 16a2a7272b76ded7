// The IME edit box over the window layer's input method: the input method is on only while an IME edit box has the
// focus, a focus-out cancels the composition, a composition is cut back to what the text can still take, and the
// platform's candidate window is placed at the composition.
#include "tests/Components/Glimra/ImeEvents.h"
#include "tests/Components/Glimra/WidgetDialogFixture.h"

#include "Components/Glimra/Widgets/WidgetEditBox.h"

#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/WinUser.h"

#include <string>
#include <vector>

namespace GlimraTest {
namespace {

// Where the fixture's dialog lies in the window.
constexpr int kImeDialogX = 10, kImeDialogY = 20;
// Control IDs: the plain edit box gives the tests a focus target that is not an IME edit box, and
// the second IME box gives them one that is.
constexpr int64_t kImeBox = 1, kOtherImeBox = 2, kPlainBox = 3;

// Each test starts with two empty IME edit boxes at y 0 and 40 and a plain edit box at y 80, all
// 150 x 28, with none of them focused.
class WidgetImeEditBoxTest : public WidgetDialogTest {
protected:
    void SetUp() override {
        WidgetDialogTest::SetUp();
        // Clears the window layer's input-method state before any box exists, so that nothing left
        // by an earlier test is on when the first check expects the input method to be off.
        Win::Detail::ResetIme();
        ASSERT_EQ(dialog_.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
        ASSERT_EQ(dialog_.AddIMEEditBox(kImeBox, u"", 0, 0, 150, 28, false, &ime_), S_OK);
        ASSERT_EQ(dialog_.AddIMEEditBox(kOtherImeBox, u"", 0, 40, 150, 28, false, &otherIme_), S_OK);
        ASSERT_EQ(dialog_.AddEditBox(kPlainBox, u"", 0, 80, 150, 28, false, &plain_), S_OK);
        ASSERT_EQ(dialog_.OnRender(0.1f), S_OK) << "drawing gives the text its font";
    }
    // Focus, the shift key, caret hiding and the window layer's IME all live outside the fixture's
    // dialog (ClearFocus and SetHideCaret are static), so each is put back here or it would carry
    // into the next test.
    void TearDown() override {
        CWidgetDialog::ClearFocus();
        Win::Detail::SetKeyDown(VK_LSHIFT, false);
        CWidgetEditBox::SetHideCaret(false);
        Win::Detail::ResetIme();
        WidgetDialogTest::TearDown();
    }
    // Sends a composition update made of the UTF-8 text, the cursor in characters and a selection
    // length; Compose("", 0) ends the composition.
    void Compose(const char* text, int start, int length = 0) {
        DeliverToDialog(TextEditing(window_, text, start, length), window_, dialog_);
    }
    // The window has an input context and SDL's text input runs.
    bool InputMethodOn() const { return ImmGetContext(window_) != nullptr && SDL_IsTextInputActive(); }
    std::u16string Composition() const { return ime_->GetComposition(); }
    // Where the platform was told to put its candidate window.
    RECT CandidateArea() const {
        // With CFS_EXCLUDE, rcArea is a rectangle that the candidate window is to keep clear of,
        // so the checks compare it with where the composition lies.
        CANDIDATEFORM form{};
        EXPECT_TRUE(ImmGetCandidateWindow(ImmGetContext(window_), 0, &form));
        EXPECT_EQ(form.dwStyle, CFS_EXCLUDE);
        return form.rcArea;
    }
    // Returns text.size() + 1 caret offsets measured with font 0; the last one is the width of the
    // whole text, so CaretXs(u"ab")[2] is the x just after ab.
    std::vector<INT> CaretXs(std::u16string_view text) {
        std::vector<INT> xs(text.size() + 1);
        EXPECT_EQ(dialog_.GetFont(0)->pFont->GetCaretPositions(text.data(), INT(text.size()), xs.data()), S_OK);
        return xs;
    }

    CWidgetIMEEditBox* ime_ = nullptr;
    CWidgetIMEEditBox* otherIme_ = nullptr;
    CWidgetEditBox* plain_ = nullptr;
};

TEST_F(WidgetImeEditBoxTest, TheInputMethodIsOnOnlyWhileAnImeEditBoxHasTheFocusAndFocusOutCancelsTheComposition) {
    EXPECT_FALSE(InputMethodOn()) << "off from the device's creation while no IME edit box has the focus";
    dialog_.RequestFocus(ime_);
    EXPECT_TRUE(InputMethodOn());
    Compose("xyz", 3);
    ASSERT_EQ(Composition(), u"xyz");

    otherIme_->OnFocusOut();
    EXPECT_TRUE(InputMethodOn()) << "a box without the focus, told to lose it, leaves the input method alone";
    EXPECT_EQ(Composition(), u"xyz");

    dialog_.RequestFocus(plain_);
    EXPECT_FALSE(InputMethodOn());
    EXPECT_EQ(Composition(), u"");
    EXPECT_EQ(Win::GetImeComposition().text, u"") << "the window layer's composition is cancelled too";
    // Any messages posted by the cancellation are pumped through the dialog here, so the next
    // check would catch cancelled text that arrives late as input.
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        dialog_.MsgProc(window_, msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(std::u16string(ime_->GetText()), u"") << "nothing of the cancelled composition is typed";

    dialog_.RequestFocus(otherIme_);
    EXPECT_TRUE(InputMethodOn()) << "focus-in takes the default context again";
    // WM_ACTIVATEAPP with wParam 0 means the program is losing activation and 1 means it is
    // gaining it; MsgProc returns false for both.
    EXPECT_FALSE(dialog_.MsgProc(window_, WM_ACTIVATEAPP, 0, 0));
    EXPECT_FALSE(InputMethodOn()) << "the program's deactivation is a focus-out";
    EXPECT_FALSE(dialog_.MsgProc(window_, WM_ACTIVATEAPP, 1, 0));
    EXPECT_TRUE(InputMethodOn());
}

TEST_F(WidgetImeEditBoxTest, ACompositionPastTheLimitIsCutBackToWhatTheTextCanStillTake) {
    dialog_.RequestFocus(ime_);
    // The most a text can hold, and the most that setting it takes.
    constexpr int kMostTyped = kWidgetMaxEditBoxLength - 1, kMostSet = kWidgetMaxEditBoxLength - 2;
    // Per case: the text's length beforehand, whether Shift+Left first selects one character for
    // the composition to replace, the UTF-8 composition, its cursor in characters, and what the
    // box shows. With kMostTyped - 2 there is room for two units, so xyz shows as xy, but a
    // selected a frees a third. With kMostSet one unit is left, so only x shows. The 300-character
    // case shows only 256 even though the text has room.
    const struct {
        int length;
        bool oneSelected;
        std::string composed;
        int characters;
        std::u16string shown;
    } cases[] = {
        {10, false, "xyz", 3, u"xyz"},
        {10, false, std::string(300, 'x'), 300, std::u16string(256, u'x')},
        {kMostTyped - 2, false, "xyz", 3, u"xy"},
        {kMostTyped - 2, true, "xyz", 3, u"xyz"},
        {kMostTyped - 2, false, "x\xF0\x9D\x90\x80", 2, u"x"},
        {kMostSet, false, "xyz", 3, u"x"},
    };
    for (const auto& test : cases) {
        ime_->SetText(std::u16string(size_t(test.length), u'a').c_str());
        ASSERT_EQ(ime_->GetTextLength(), test.length);
        if (test.oneSelected) {
            Win::Detail::SetKeyDown(VK_LSHIFT, true);
            EXPECT_TRUE(dialog_.MsgProc(window_, WM_KEYDOWN, VK_LEFT, 0));
            Win::Detail::SetKeyDown(VK_LSHIFT, false);
        }
        Compose(test.composed.c_str(), test.characters);
        EXPECT_EQ(Composition(), test.shown) << test.length << " " << test.composed;
        // In the cut xy case the cursor was sent as 3, but only two characters show, so it is
        // expected at 2.
        EXPECT_EQ(ime_->GetCompositionCaret(), int(test.shown.size())) << "the cursor stays within what is shown";
        // Ends the composition so that the next case starts without one.
        Compose("", 0);
    }

    // Two units of room again: committing xyz after composing it keeps only x and y, so the text
    // ends a, x, y.
    ime_->SetText(std::u16string(size_t(kMostTyped - 2), u'a').c_str());
    Compose("xyz", 3);
    DeliverToDialog(TextInput(window_, "xyz"), window_, dialog_);
    EXPECT_EQ(ime_->GetTextLength(), kMostTyped) << "the committed characters stop at the limit";
    EXPECT_EQ(std::u16string(ime_->GetText() + kMostTyped - 3), u"axy");
}

TEST_F(WidgetImeEditBoxTest, ThePlatformsCandidateWindowFollowsTheComposition) {
    dialog_.RequestFocus(ime_);
    ASSERT_EQ(dialog_.OnRender(0.1f), S_OK);
    // The text rectangle is in dialog coordinates and the candidate area is in the window's, hence
    // the dialog's 10, 20 added to each edge.
    const RECT& text = ime_->GetTextRect();
    RECT area = CandidateArea();
    EXPECT_EQ(area.left, kImeDialogX + text.left) << "nothing composed: at the caret";
    EXPECT_EQ(area.right, area.left);
    EXPECT_EQ(area.top, kImeDialogY + text.top);
    EXPECT_EQ(area.bottom, kImeDialogY + text.bottom);

    DeliverToDialog(TextInput(window_, "ab"), window_, dialog_);
    // The cursor sits after the third character with nothing selected; the expected right edge is
    // the caret after ab plus the full width of xyz.
    Compose("xyz", 3, 0);
    ASSERT_EQ(dialog_.OnRender(0.1f), S_OK);
    area = CandidateArea();
    const int left = kImeDialogX + text.left + CaretXs(u"ab")[2];
    EXPECT_EQ(area.left, left) << "the composition starts at the caret";
    EXPECT_EQ(area.right, left + CaretXs(u"xyz")[3]);
    EXPECT_EQ(area.bottom, kImeDialogY + text.bottom);
}

} // namespace
} // namespace GlimraTest

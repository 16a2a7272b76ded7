// Input contexts over SDL's text input: a window without one gets no text input, a program places the platform's
// candidate window and completes, cancels or sets the composition through the context.
#include "Platform/Win/User/Ime.h"
#include "Platform/Win/WideString.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputContextTest : public ::testing::Test {
protected:
    void SetUp() override { Win::Detail::ResetIme(); }
    void TearDown() override {
        // Text input on again, as SDL starts it.
        SDL_StartTextInput();
        Win::Detail::ResetIme();
        window_.Drain();
    }
    // The messages the queue holds now, in order.
    std::vector<MSG> Queued() {
        std::vector<MSG> messages;
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            messages.push_back(msg);
        return messages;
    }
    std::vector<UINT> QueuedKinds() {
        std::vector<UINT> kinds;
        for (const MSG& msg : Queued())
            kinds.push_back(msg.message);
        return kinds;
    }
    BOOL Compose(HIMC context, std::u16string_view text) {
        return ImmSetCompositionStringW(context, SCS_SETSTR, text.data(), DWORD(text.size() * sizeof(char16_t)),
                                        nullptr, 0);
    }

    TestWindow window_;
};

TEST_F(InputContextTest, AWindowWithoutAContextGetsNoTextInputAndADeadWindowsContextIsRefused) {
    const HWND window = window_.handle();
    const HIMC own = ImmGetContext(window);
    ASSERT_NE(own, nullptr) << "every window has a context of its own";
    EXPECT_TRUE(ImmReleaseContext(window, own));

    EXPECT_EQ(ImmAssociateContext(window, nullptr), own);
    EXPECT_EQ(ImmGetContext(window), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(ImmAssociateContext(window, own), nullptr);
    EXPECT_EQ(ImmGetContext(window), own);
    EXPECT_TRUE(SDL_IsTextInputActive());

    HIMC gone = nullptr;
    {
        TestWindow other;
        gone = ImmGetContext(other.handle());
        ASSERT_NE(gone, nullptr);
        EXPECT_NE(gone, own);
    }
    EXPECT_EQ(ImmAssociateContext(window, gone), nullptr) << "the context of a destroyed window";
    EXPECT_EQ(ImmGetContext(window), own);
    const CANDIDATEFORM form{0, CFS_EXCLUDE, POINT{10, 40}, RECT{10, 20, 60, 40}};
    EXPECT_FALSE(ImmSetCandidateWindow(gone, &form));
    EXPECT_FALSE(Compose(gone, u"x"));
}

TEST_F(InputContextTest, TheCandidateWindowGoesWhereTheProgramSaysAndOnlyThere) {
    const HIMC context = ImmGetContext(window_.handle());
    CANDIDATEFORM read{};
    EXPECT_FALSE(ImmGetCandidateWindow(context, 0, &read)) << "nothing set yet";
    const CANDIDATEFORM beside{0, CFS_EXCLUDE, POINT{12, 48}, RECT{12, 20, 90, 48}};
    ASSERT_TRUE(ImmSetCandidateWindow(context, &beside));
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &read));
    EXPECT_EQ(read.dwStyle, CFS_EXCLUDE);
    EXPECT_EQ(read.ptCurrentPos.y, 48);
    EXPECT_EQ(read.rcArea.left, 12);
    EXPECT_EQ(read.rcArea.right, 90);

    constexpr DWORD kFixedPoint = 0x0002;
    const CANDIDATEFORM refused[] = {{1, CFS_EXCLUDE, POINT{0, 0}, RECT{}}, {0, kFixedPoint, POINT{0, 0}, RECT{}}};
    for (const CANDIDATEFORM& form : refused)
        EXPECT_FALSE(ImmSetCandidateWindow(context, &form)) << form.dwIndex << " " << form.dwStyle;
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &read));
    EXPECT_EQ(read.rcArea.right, 90) << "a refused form changes nothing";
    EXPECT_FALSE(ImmGetCandidateWindow(context, 1, &read));
}

TEST_F(InputContextTest, AProgramsCompositionIsDeliveredThenCompletedOrCancelled) {
    const HIMC context = ImmGetContext(window_.handle());
    window_.Drain();
    ASSERT_TRUE(Compose(context, u"\u968A"));
    ASSERT_TRUE(Compose(context, u"\u968A\u9577"));
    EXPECT_EQ(QueuedKinds(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION}));
    EXPECT_EQ(Win::GetImeComposition().text, u"\u968A\u9577");
    EXPECT_EQ(Win::GetImeComposition().cursor, 2) << "the cursor stands at the end";

    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    const std::vector<MSG> committed = Queued();
    ASSERT_EQ(committed.size(), 3u);
    EXPECT_EQ(committed[0].message, UINT(WM_IME_ENDCOMPOSITION));
    EXPECT_EQ(committed[1].message, UINT(WM_CHAR));
    EXPECT_EQ(committed[1].wParam, WPARAM(0x968A));
    EXPECT_EQ(committed[2].wParam, WPARAM(0x9577));
    EXPECT_EQ(Win::GetImeComposition().text, u"");
    EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0)) << "nothing left to complete";

    ASSERT_TRUE(Compose(context, u"abc"));
    (void)Queued();
    EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    EXPECT_EQ(QueuedKinds(), std::vector<UINT>{WM_IME_ENDCOMPOSITION}) << "cancelled: no characters";
    EXPECT_EQ(Win::GetImeComposition().text, u"");

    // Eleven characters of three bytes are committed as SDL types text, in events of at most 31 bytes: 30 and 3,
    // none cut in two.
    std::u16string eleven;
    for (char16_t unit = u'\u4E00'; eleven.size() < 11; ++unit)
        eleven += unit;
    ASSERT_TRUE(Compose(context, eleven));
    (void)Queued();
    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    std::u16string typed;
    for (const MSG& msg : Queued())
        if (msg.message == WM_CHAR)
            typed += char16_t(msg.wParam);
    EXPECT_EQ(typed, eleven);

    EXPECT_FALSE(ImmSetCompositionStringW(context, SCS_SETSTR, u"x", 2, u"x", 2)) << "no reading string";
    EXPECT_TRUE(Queued().empty());
}

// A composition longer than SDL's text-editing event holds (31 bytes) comes whole in the extended event, which the
// window layer asks SDL for and frees; a program's long composition goes the same way.
TEST_F(InputContextTest, ALongCompositionArrivesWholeThroughTheExtendedEvent) {
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, SDL_FALSE));
    std::u16string forty;
    for (char16_t unit = u'\u4E00'; forty.size() < 40; ++unit)
        forty += unit;
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.windowID = window_.sdlId();
    event.editExt.text = SDL_strdup(Win::Utf16ToUtf8(forty).c_str());
    event.editExt.start = 10;
    event.editExt.length = 5;
    Push(event);
    EXPECT_EQ(QueuedKinds(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION}));
    Win::ImeComposition composition = Win::GetImeComposition();
    EXPECT_EQ(composition.text, forty);
    EXPECT_EQ(composition.cursor, 10);
    EXPECT_EQ(composition.selectionLength, 5);

    ASSERT_TRUE(Compose(ImmGetContext(window_.handle()), forty + u"\U0001F600"));
    EXPECT_EQ(QueuedKinds(), std::vector<UINT>{WM_IME_COMPOSITION});
    composition = Win::GetImeComposition();
    EXPECT_EQ(composition.text, forty + u"\U0001F600");
    EXPECT_EQ(composition.cursor, 42) << "at the end, after the pair of units";
}

} // namespace

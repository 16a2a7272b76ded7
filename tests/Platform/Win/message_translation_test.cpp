#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/KeyCodes.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <utility>

namespace {

struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Step {
    const char* what;
    SDL_Event event;
    std::vector<Expected> messages;
};

SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Button(Uint8 button, bool down, int x, int y, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8);
    return event;
}

LPARAM Bits(uint32_t value) {
    return static_cast<LPARAM>(value);
}

// Runs each step's event through the queue and compares what comes out, in order.
void RunSteps(TestWindow& window, std::vector<Step> steps) {
    for (Step& step : steps) {
        switch (step.event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            step.event.key.windowID = window.sdlId();
            break;
        case SDL_MOUSEMOTION:
            step.event.motion.windowID = window.sdlId();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            step.event.button.windowID = window.sdlId();
            break;
        case SDL_MOUSEWHEEL:
            step.event.wheel.windowID = window.sdlId();
            break;
        case SDL_TEXTINPUT:
            step.event.text.windowID = window.sdlId();
            break;
        }
        Push(step.event);
        for (const Expected& expected : step.messages) {
            MSG msg{};
            ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << step.what;
            EXPECT_EQ(msg.hwnd, window.handle()) << step.what;
            EXPECT_EQ(msg.message, expected.message) << step.what;
            EXPECT_EQ(msg.wParam, expected.wParam) << step.what;
            EXPECT_EQ(msg.lParam, expected.lParam) << step.what;
        }
        MSG extra{};
        EXPECT_FALSE(PeekMessageW(&extra, nullptr, 0, 0, PM_REMOVE))
            << step.what << ": unexpected message " << std::hex << extra.message;
    }
}

TEST(MessageTranslation, KeysCarryVirtualKeyScanCodeAndStateBits) {
    TestWindow window;
    RunSteps(
        window,
        {
            {"A down", KeyEvent(0, SDL_SCANCODE_A, true), {{WM_KEYDOWN, 'A', Bits(0x001E0001)}}},
            {"A repeat", KeyEvent(0, SDL_SCANCODE_A, true, true), {{WM_KEYDOWN, 'A', Bits(0x401E0001)}}},
            {"A up", KeyEvent(0, SDL_SCANCODE_A, false), {{WM_KEYUP, 'A', Bits(0xC01E0001)}}},
            {"right ctrl is extended",
             KeyEvent(0, SDL_SCANCODE_RCTRL, true),
             {{WM_KEYDOWN, VK_CONTROL, Bits(0x011D0001)}}},
            {"right ctrl up", KeyEvent(0, SDL_SCANCODE_RCTRL, false), {{WM_KEYUP, VK_CONTROL, Bits(0xC11D0001)}}},
            {"arrow is extended", KeyEvent(0, SDL_SCANCODE_LEFT, true), {{WM_KEYDOWN, VK_LEFT, Bits(0x014B0001)}}},
            {"arrow up", KeyEvent(0, SDL_SCANCODE_LEFT, false), {{WM_KEYUP, VK_LEFT, Bits(0xC14B0001)}}},
            {"alt down", KeyEvent(0, SDL_SCANCODE_LALT, true), {{WM_SYSKEYDOWN, VK_MENU, Bits(0x20380001)}}},
            {"alt+F", KeyEvent(0, SDL_SCANCODE_F, true), {{WM_SYSKEYDOWN, 'F', Bits(0x20210001)}}},
            {"F up under alt", KeyEvent(0, SDL_SCANCODE_F, false), {{WM_SYSKEYUP, 'F', Bits(0xE0210001)}}},
            {"alt up", KeyEvent(0, SDL_SCANCODE_LALT, false), {{WM_SYSKEYUP, VK_MENU, Bits(0xC0380001)}}},
            {"F10 is a system key", KeyEvent(0, SDL_SCANCODE_F10, true), {{WM_SYSKEYDOWN, VK_F10, Bits(0x00440001)}}},
            {"F10 up", KeyEvent(0, SDL_SCANCODE_F10, false), {{WM_SYSKEYUP, VK_F10, Bits(0xC0440001)}}},
            {"unknown key", KeyEvent(0, SDL_SCANCODE_KP_HEXADECIMAL, true), {}},
            {"text to UTF-16",
             Text("a\xC3\xA9\xF0\x9F\x98\x80"),
             {{WM_CHAR, 'a', 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
        });
}

TEST(MessageTranslation, MouseCarriesButtonsAndSignedCoordinates) {
    TestWindow window(WS_POPUP, 100, 50, 320, 200);
    RunSteps(
        window,
        {
            {"move", Motion(10, 20), {{WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)}}},
            {"left down", Button(SDL_BUTTON_LEFT, true, 10, 20), {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)}}},
            {"drag", Motion(12, 22), {{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 22)}}},
            {"left up", Button(SDL_BUTTON_LEFT, false, 12, 22), {{WM_LBUTTONUP, 0, MAKELPARAM(12, 22)}}},
            {"double click",
             Button(SDL_BUTTON_LEFT, true, 12, 22, 2),
             {{WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, 22)}}},
            {"up again", Button(SDL_BUTTON_LEFT, false, 12, 22, 2), {{WM_LBUTTONUP, 0, MAKELPARAM(12, 22)}}},
            {"right down", Button(SDL_BUTTON_RIGHT, true, 1, 2), {{WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2)}}},
            {"middle with right held",
             Button(SDL_BUTTON_MIDDLE, true, 1, 2),
             {{WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, MAKELPARAM(1, 2)}}},
            {"middle up", Button(SDL_BUTTON_MIDDLE, false, 1, 2), {{WM_MBUTTONUP, MK_RBUTTON, MAKELPARAM(1, 2)}}},
            {"right up", Button(SDL_BUTTON_RIGHT, false, 1, 2), {{WM_RBUTTONUP, 0, MAKELPARAM(1, 2)}}},
            {"x button",
             Button(SDL_BUTTON_X1, true, 3, 4),
             {{WM_XBUTTONDOWN, MK_XBUTTON1 | (1u << 16), MAKELPARAM(3, 4)}}},
            {"x button up", Button(SDL_BUTTON_X1, false, 3, 4), {{WM_XBUTTONUP, 1u << 16, MAKELPARAM(3, 4)}}},
            {"shift held", KeyEvent(0, SDL_SCANCODE_LSHIFT, true), {{WM_KEYDOWN, VK_SHIFT, Bits(0x002A0001)}}},
            {"move with shift", Motion(5, 6), {{WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(5, 6)}}},
            {"shift up", KeyEvent(0, SDL_SCANCODE_LSHIFT, false), {{WM_KEYUP, VK_SHIFT, Bits(0xC02A0001)}}},
            {"wheel away: +120 in the high word, screen position",
             Wheel(1),
             {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(105, 56)}}},
            {"wheel towards, two notches", Wheel(-2), {{WM_MOUSEWHEEL, MAKEWPARAM(0, -240), MAKELPARAM(105, 56)}}},
        });
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -240)), -240);
}

TEST(MessageTranslation, CapturedMouseOutsideGivesNegativeCoordinates) {
    TestWindow window(WS_POPUP, 100, 50, 320, 200);
    SetCapture(window.handle());
    RunSteps(window, {{"left of and above the window", Motion(-5, -7), {{WM_MOUSEMOVE, 0, Bits(0xFFF9FFFB)}}}});
    ReleaseCapture();
    EXPECT_EQ(GET_X_LPARAM(Bits(0xFFF9FFFB)), -5);
    EXPECT_EQ(GET_Y_LPARAM(Bits(0xFFF9FFFB)), -7);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 95);
    EXPECT_EQ(cursor.y, 43);
}

TEST(MessageTranslation, ConsecutiveMovesMerge) {
    TestWindow window;
    for (int i = 1; i <= 3; ++i) {
        SDL_Event motion = Motion(i, i);
        motion.motion.windowID = window.sdlId();
        Push(motion);
    }
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_EQ(msg.lParam, MAKELPARAM(3, 3));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageTranslation, KeyStateFollowsInput) {
    TestWindow window;
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_RSHIFT, true));
    window.Drain();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetAsyncKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_LSHIFT) & 0x8000);
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_RSHIFT, false));
    const SHORT capsBefore = GetKeyState(VK_CAPITAL) & 1;
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_CAPSLOCK, true));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_CAPSLOCK, false));
    window.Drain();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, capsBefore ^ 1);
}

TEST(MessageTranslation, TranslateMessageAddsControlCharactersAfterTheirKey) {
    TestWindow window;
    struct Case {
        std::vector<SDL_Scancode> held;
        SDL_Scancode key;
        WPARAM character;
    };
    const Case cases[] = {
        {{}, SDL_SCANCODE_BACKSPACE, 8},
        {{}, SDL_SCANCODE_RETURN, 13},
        {{}, SDL_SCANCODE_ESCAPE, 27},
        {{}, SDL_SCANCODE_TAB, 9},
        {{SDL_SCANCODE_LCTRL}, SDL_SCANCODE_A, 1},
        {{}, SDL_SCANCODE_B, 0},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode held : c.held)
            Push(KeyEvent(window.sdlId(), held, true));
        Push(KeyEvent(window.sdlId(), c.key, true));
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.wParam != Win::KeyCodesOf(c.key).virtualKey) {
        }
        TranslateMessage(&msg);
        MSG next{};
        const BOOL more = PeekMessageW(&next, nullptr, 0, 0, PM_REMOVE);
        if (c.character) {
            ASSERT_TRUE(more);
            EXPECT_EQ(next.message, WM_CHAR);
            EXPECT_EQ(next.wParam, c.character);
        } else {
            EXPECT_FALSE(more);
        }
        Push(KeyEvent(window.sdlId(), c.key, false));
        for (SDL_Scancode held : c.held)
            Push(KeyEvent(window.sdlId(), held, false));
        window.Drain();
    }
}

} // namespace

// Ctrl+C and SIGTERM reach the program as WM_QUIT, as does SDL's own quit request; at once, even while the pointer
// moves on every pass of a loop that takes one message a pass.
TEST(MessageTranslation, InterruptAndTerminateBecomeTheQuitMessage) {
    TestWindow window;
    window.Drain();
    const std::vector<std::pair<const char*, std::function<void()>>> requests = {
        {"quit event",
         [] {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             Push(quit);
         }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
    };
    // Each pass of the loop adds a pointer move, so the input never runs dry; the quit message outranks the moves
    // queued before it. The loop waits for it with a generous limit.
    for (const auto& [what, request] : requests) {
        SDL_Event move = Motion(5, 5);
        move.motion.windowID = window.sdlId();
        Push(move);
        request();
        MSG msg{};
        bool quit = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int pass = 0; !quit && std::chrono::steady_clock::now() < limit; ++pass) {
            move.motion.x = 6 + pass % 2;
            Push(move);
            quit = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT;
        }
        EXPECT_TRUE(quit) << what;
        EXPECT_EQ(msg.wParam, 0u) << what;
        MSG waiting{};
        EXPECT_TRUE(PeekMessageW(&waiting, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
            << what << ": the pointer moves queued before the quit message wait behind it";
        window.Drain();
    }
}

#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

INPUT Key(WORD scanCode, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = KEYEVENTF_SCANCODE | flags;
    return input;
}

INPUT Mouse(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    return input;
}

// Synthetic keys and buttons reach the active window as the messages typed input gives, extended keys with their
// flag; delivery stops at the first record that cannot be sent.
TEST(SendInput, ReachesTheActiveWindowAsTypedInput) {
    TestWindow window;
    SetForegroundWindow(window.handle());
    window.Drain();
    const INPUT inputs[] = {
        Key(0x44, 0),                                  // F10
        Key(0x44, KEYEVENTF_KEYUP),                    //
        Key(0x4B, KEYEVENTF_EXTENDEDKEY),              // left arrow
        Mouse(MOUSEEVENTF_LEFTDOWN),                   //
        Mouse(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA)), //
        Key(0x7F, KEYEVENTF_EXTENDEDKEY),              // no such key: delivery ends here
        Key(0x1E, 0),                                  //
    };
    EXPECT_EQ(SendInput(7, inputs, sizeof(INPUT)), 5u);
    const struct {
        UINT message;
        WPARAM wParam;
    } expected[] = {
        {WM_SYSKEYDOWN, VK_F10},
        {WM_SYSKEYUP, VK_F10},
        {WM_KEYDOWN, VK_LEFT},
        {WM_LBUTTONDOWN, MK_LBUTTON},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, WORD(-WHEEL_DELTA))},
    };
    for (const auto& message : expected) {
        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << std::hex << message.message;
        EXPECT_EQ(msg.message, message.message);
        EXPECT_EQ(msg.wParam, message.wParam) << std::hex << message.message;
        if (msg.message == WM_KEYDOWN) {
            EXPECT_TRUE(msg.lParam & (1 << 24)) << "the extended-key bit";
        }
    }
    const INPUT release[] = {Key(0x4B, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP), Mouse(MOUSEEVENTF_LEFTUP)};
    EXPECT_EQ(SendInput(2, release, sizeof(INPUT)), 2u);
    EXPECT_EQ(SendInput(1, release, 4), 0u) << "a record of another size is refused";
    window.Drain();
}

INPUT Unicode(char16_t unit, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = WORD(unit);
    input.ki.dwFlags = KEYEVENTF_UNICODE | flags;
    return input;
}

std::u16string TypedCharacters() {
    std::u16string typed;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.message, WM_CHAR);
        typed += char16_t(msg.wParam);
    }
    return typed;
}

// Typed characters (Unicode records) reach the active window as character messages on their press; their release
// sends nothing. A character beyond the 16-bit range, typed as its two halves, arrives as itself whether the halves
// come in one call or one call each; a half without its partner arrives as U+FFFD.
TEST(SendInput, TypedCharactersArriveAsCharacterMessages) {
    TestWindow window;
    SetForegroundWindow(window.handle());
    window.Drain();
    std::vector<INPUT> inputs;
    for (const char16_t unit : std::u16string(u"R\u00e9\U0001F600"))
        for (const DWORD release : {DWORD(0), KEYEVENTF_KEYUP})
            inputs.push_back(Unicode(unit, release));
    EXPECT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), 8u);
    EXPECT_EQ(TypedCharacters(), u"R\u00e9\U0001F600");

    // U+10348 in its two halves, then a first half and a second half each without its partner.
    const char16_t apart[] = {0xD800, 0xDF48, u'a', 0xD800, u'b', 0xDC00, u'c'};
    for (const char16_t unit : apart) {
        const INPUT press = Unicode(unit, 0);
        EXPECT_EQ(SendInput(1, &press, sizeof(INPUT)), 1u);
    }
    EXPECT_EQ(TypedCharacters(), u"\U00010348a\uFFFDb\uFFFDc");
}

} // namespace

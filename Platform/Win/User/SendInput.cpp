#include "Platform/Win/User/SendInput.h"

#include "Platform/Win/User/KeyCodes.h"
#include "Platform/Win/User/SdlWindow.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/User/Cursor.h"

#include "Platform/Win/WideString.h"

#include <SDL.h>

#include <string>
#include <utility>

namespace {

// The SDL key of a set-1 scan code (0x80 added for extended keys); SDL_SCANCODE_UNKNOWN when there is none.
SDL_Scancode ScancodeOf(uint8_t scanCode) {
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code)
        if (Win::KeyCodesOf(SDL_Scancode(code)).scanCode == scanCode)
            return SDL_Scancode(code);
    return SDL_SCANCODE_UNKNOWN;
}

// Synthetic input goes to the active window, like typed input.
uint32_t TargetWindowId() {
    SDL_Window* window = Win::SdlWindowOf(GetForegroundWindow());
    return window ? SDL_GetWindowID(window) : 0;
}

// The pointer in the target window's coordinates.
POINT PointerInWindow() {
    POINT point{};
    GetCursorPos(&point);
    if (const HWND window = GetForegroundWindow())
        ScreenToClient(window, &point);
    return point;
}

// The first half of a character beyond the 16-bit range, held until the record of its second half: a character
// is typed as two records, one per UTF-16 unit, in one call or in two.
char16_t PendingHighSurrogate = 0;

bool StartsSurrogatePair(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool PushTypedText(const std::u16string& units) {
    const std::string text = Win::Utf16ToUtf8(units);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = TargetWindowId();
    if (text.empty() || text.size() >= sizeof event.text.text)
        return false;
    text.copy(event.text.text, text.size());
    return SDL_PushEvent(&event) == 1;
}

// A typed character arrives as text input, as the system's keyboard layout would deliver it. A first half that no
// second half follows, and a second half alone, arrive as U+FFFD.
bool SendCharacter(const KEYBDINPUT& key) {
    if (key.dwFlags & KEYEVENTF_KEYUP)
        return true;
    const char16_t unit = char16_t(key.wScan);
    std::u16string units;
    if (PendingHighSurrogate != 0)
        units += std::exchange(PendingHighSurrogate, char16_t(0));
    if (!StartsSurrogatePair(unit))
        return PushTypedText(units + unit);
    PendingHighSurrogate = unit;
    return units.empty() || PushTypedText(units);
}

bool SendKey(const KEYBDINPUT& key) {
    if (key.dwFlags & KEYEVENTF_UNICODE)
        return SendCharacter(key);
    if (!(key.dwFlags & KEYEVENTF_SCANCODE))
        return false;
    const uint8_t code = uint8_t((key.wScan & 0x7F) | (key.dwFlags & KEYEVENTF_EXTENDEDKEY ? 0x80 : 0));
    const SDL_Scancode scancode = ScancodeOf(code);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    const bool down = !(key.dwFlags & KEYEVENTF_KEYUP);
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = TargetWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return SDL_PushEvent(&event) == 1;
}

bool SendButton(uint8_t button, bool down) {
    const POINT at = PointerInWindow();
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = TargetWindowId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    return SDL_PushEvent(&event) == 1;
}

bool SendMouse(const MOUSEINPUT& mouse) {
    if (mouse.dwFlags & MOUSEEVENTF_MOVE) {
        const POINT at = PointerInWindow();
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = TargetWindowId();
        event.motion.x = at.x + mouse.dx;
        event.motion.y = at.y + mouse.dy;
        event.motion.xrel = mouse.dx;
        event.motion.yrel = mouse.dy;
        if (SDL_PushEvent(&event) != 1)
            return false;
    }
    const struct {
        DWORD flag;
        uint8_t button;
        bool down;
    } buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, SDL_BUTTON_LEFT, true},     {MOUSEEVENTF_LEFTUP, SDL_BUTTON_LEFT, false},
        {MOUSEEVENTF_RIGHTDOWN, SDL_BUTTON_RIGHT, true},   {MOUSEEVENTF_RIGHTUP, SDL_BUTTON_RIGHT, false},
        {MOUSEEVENTF_MIDDLEDOWN, SDL_BUTTON_MIDDLE, true}, {MOUSEEVENTF_MIDDLEUP, SDL_BUTTON_MIDDLE, false},
    };
    for (const auto& button : buttons)
        if ((mouse.dwFlags & button.flag) && !SendButton(button.button, button.down))
            return false;
    if (mouse.dwFlags & MOUSEEVENTF_WHEEL) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = TargetWindowId();
        event.wheel.y = int32_t(mouse.mouseData) / WHEEL_DELTA;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        if (SDL_PushEvent(&event) != 1)
            return false;
    }
    return true;
}

} // namespace

UINT SendInput(UINT count, const INPUT* inputs, int size) {
    if (!inputs || size != int(sizeof(INPUT)))
        return 0;
    UINT sent = 0;
    for (; sent < count; ++sent) {
        const INPUT& input = inputs[sent];
        const bool delivered = input.type == INPUT_KEYBOARD ? SendKey(input.ki)
                               : input.type == INPUT_MOUSE  ? SendMouse(input.mi)
                                                            : false;
        if (!delivered)
            break;
    }
    return sent;
}

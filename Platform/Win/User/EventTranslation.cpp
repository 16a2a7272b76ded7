// SDL events become window messages here: input is queued for the window that receives it, window-state changes
// are sent straight to the window procedure as the platform does with its sent messages.
#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/HotKey.h"
#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/KeyCodes.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/MessageQueue.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "Platform/Win/WideString.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace Win::Detail {
namespace {

HWND WindowOfSdlId(uint32_t id) {
    WindowRecord* record = FindWindowRecordBySdlId(id);
    return record ? record->handle : nullptr;
}

// Keyboard input goes to the active window, or to the window SDL names when none of ours is active.
HWND KeyboardTarget(uint32_t sdlId) {
    const HWND active = GetForegroundWindow();
    return active ? active : WindowOfSdlId(sdlId);
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (IsKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    if (IsKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsKeyDown(VK_XBUTTON1))
        flags |= MK_XBUTTON1;
    if (IsKeyDown(VK_XBUTTON2))
        flags |= MK_XBUTTON2;
    return flags;
}

// Mouse input: the pointer's screen position is taken from the window SDL reports it in; the message goes to the
// capturing window when there is one, in its client coordinates (negative outside it).
struct MouseTarget {
    HWND window = nullptr;
    int x = 0;
    int y = 0;
};

MouseTarget LocateMouse(uint32_t sdlId, int x, int y) {
    MouseTarget target;
    const HWND reported = WindowOfSdlId(sdlId);
    POINT screen{x, y};
    if (reported)
        ClientToScreen(reported, &screen);
    TrackCursor(screen.x, screen.y);
    target.window = GetCapture() ? GetCapture() : reported;
    if (target.window) {
        POINT client = screen;
        ScreenToClient(target.window, &client);
        target.x = client.x;
        target.y = client.y;
    }
    return target;
}

// Before a mouse message the window under the pointer is asked to set the pointer's shape, unless a window has
// captured the mouse.
void SendSetCursor(HWND window, UINT mouseMessage) {
    if (window && !GetCapture())
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, mouseMessage));
}

void TranslateKey(const SDL_KeyboardEvent& key, bool down) {
    const KeyCodes codes = KeyCodesOf(key.keysym.scancode);
    if (!codes.virtualKey)
        return;
    const bool altBefore = IsKeyDown(VK_MENU);
    const bool wasDown = IsKeyDown(codes.sidedKey);
    SetKeyDown(codes.sidedKey, down);
    // Bit 29 tells whether Alt is down with the key; a release counts as a system key when Alt was down before
    // it, so releasing Alt itself gives WM_SYSKEYUP without the Alt bit.
    const bool alt = IsKeyDown(VK_MENU);
    const bool control = IsKeyDown(VK_CONTROL);
    const bool repeat = down && (key.repeat != 0 || wasDown);

    if (down && TriggerHotKey(codes.virtualKey, repeat))
        return;
    const HWND window = KeyboardTarget(key.windowID);
    if (!window)
        return;
    const bool system = ((down ? alt : altBefore) && !control) || codes.virtualKey == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t bits = 1u | (static_cast<uint32_t>(codes.scanCode & 0x7F) << 16);
    if (codes.scanCode & 0x80)
        bits |= 1u << 24;
    if (alt)
        bits |= 1u << 29;
    if (repeat || !down)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    PostToOwner(window, message, codes.virtualKey, static_cast<LPARAM>(bits));
}

void TranslateText(const SDL_TextInputEvent& text) {
    const HWND window = KeyboardTarget(text.windowID);
    EndImeComposition(window);
    if (!window)
        return;
    for (char16_t unit : Utf8ToUtf16(text.text))
        PostToOwner(window, WM_CHAR, unit, 1);
}

void TranslateButton(const SDL_MouseButtonEvent& button, bool down) {
    struct ButtonMessages {
        int key;
        UINT down, up, doubleClick;
        WORD xButton;
    };
    ButtonMessages messages{};
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        messages = {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0};
        break;
    case SDL_BUTTON_RIGHT:
        messages = {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0};
        break;
    case SDL_BUTTON_MIDDLE:
        messages = {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0};
        break;
    case SDL_BUTTON_X1:
        messages = {VK_XBUTTON1, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON1};
        break;
    case SDL_BUTTON_X2:
        messages = {VK_XBUTTON2, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, XBUTTON2};
        break;
    default:
        return;
    }
    SetKeyDown(messages.key, down);
    const MouseTarget target = LocateMouse(button.windowID, button.x, button.y);
    if (down)
        SendSetCursor(target.window, messages.down);
    WindowRecord* record = FindWindowRecord(target.window);
    if (!record)
        return;
    UINT message = down ? messages.down : messages.up;
    if (down && button.clicks >= 2 && button.clicks % 2 == 0 && (record->classStyle & CS_DBLCLKS))
        message = messages.doubleClick;
    PostToOwner(target.window, message, MouseKeyFlags() | (static_cast<WPARAM>(messages.xButton) << 16),
                MAKELPARAM(target.x, target.y));
}

void TranslateMotion(const SDL_MouseMotionEvent& motion) {
    const MouseTarget target = LocateMouse(motion.windowID, motion.x, motion.y);
    SendSetCursor(target.window, WM_MOUSEMOVE);
    if (target.window)
        PostToOwner(target.window, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(target.x, target.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel) {
    int notches = wheel.y;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    const HWND window = GetCapture() ? GetCapture() : KeyboardTarget(wheel.windowID);
    if (notches == 0 || !window)
        return;
    POINT screen{};
    GetCursorPos(&screen);
    PostToOwner(window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), notches * WHEEL_DELTA),
                MAKELPARAM(screen.x, screen.y));
}

// Windows whose size or position the user or the window manager changed during one pump of SDL's events: each is
// reported once, after the pump, however many steps of a drag SDL delivered.
using ChangedPlacements = std::vector<HWND>;

void TranslateWindowEvent(const SDL_WindowEvent& event, ChangedPlacements& changed) {
    WindowRecord* record = FindWindowRecordBySdlId(event.windowID);
    if (!record)
        return;
    const HWND window = record->handle;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        PostToOwner(window, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (std::find(changed.begin(), changed.end(), window) == changed.end())
            changed.push_back(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!record->minimized) {
            record->minimized = true;
            record->reportedWidth = record->reportedHeight = -1;
            SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        record->minimized = false;
        record->maximized = true;
        record->reportedWidth = record->reportedHeight = -1;
        ReportPlacement(window);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (record->minimized || record->maximized) {
            record->minimized = record->maximized = false;
            record->reportedWidth = record->reportedHeight = -1;
            ReportPlacement(window);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Activate(window, WA_ACTIVE);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (GetForegroundWindow() == window)
            Activate(nullptr, WA_INACTIVE);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event, ChangedPlacements& changed) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_TEXTEDITING:
        TranslateTextEditing(KeyboardTarget(event.edit.windowID), event.edit.text, event.edit.start, event.edit.length);
        break;
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the plain event: its text is ours to free.
        TranslateTextEditing(KeyboardTarget(event.editExt.windowID), event.editExt.text, event.editExt.start,
                             event.editExt.length);
        SDL_free(event.editExt.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, changed);
        break;
    case SDL_QUIT:
        // SDL reports Ctrl+C and SIGTERM this way (closing a window arrives as WM_CLOSE instead).
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

} // namespace

void PumpEvents() {
    if (!VideoThreadId() || CurrentThreadId() != VideoThreadId())
        return;
    SDL_Event event;
    ChangedPlacements changed;
    while (SDL_PollEvent(&event))
        Translate(event, changed);
    for (const HWND window : changed)
        ReportPlacementChangedByUser(window);
    AnimateCursor();
}

} // namespace Win::Detail

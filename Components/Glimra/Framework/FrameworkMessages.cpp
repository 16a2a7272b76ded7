// The framework's message procedure: key and mouse state, the GUI's message slot, then the device window's state.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkTimer.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"
#include "Components/Glimra/Framework/FrameworkWindowChecks.h"

#include "Platform/Win/User/WinUser.h"

namespace {

using F = FrameworkFields;

// Bit 29 of a key message's lParam is set when ALT is held.
constexpr LPARAM kAltDownBit = LPARAM{1} << 29;
// Smallest tracking size, 200 by 200 pixels, applied in WM_GETMINMAXINFO.
constexpr LONG kMinimumTrackSize = 200;
// The low four bits of a WM_SYSCOMMAND wParam are used by the system, so they are masked off
// before comparing.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// Button and wheel messages (WM_LBUTTONDOWN through WM_MOUSEWHEEL) and X-button messages always
// count. WM_MOUSEMOVE counts only when notifyOnMouseMove is set.
bool IsMouseMessage(UINT message) {
    return (message >= WM_LBUTTONDOWN && message <= WM_MOUSEWHEEL) ||
           (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK) ||
           (message == WM_MOUSEMOVE && GetFrameworkState().Get(&F::notifyOnMouseMove));
}

void TrackKey(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Copies the 256-entry table, updates one key and stores it back. The low byte of the virtual
    // key is the index.
    std::array<bool, 256> keys = GetFrameworkState().Get(&F::keys);
    keys[wParam & 0xFF] = down;
    GetFrameworkState().Set(&F::keys, keys);
    if (FrameworkKeyboardCallback keyboard = GetFrameworkState().Get(&F::onKeyboard))
        keyboard(static_cast<UINT>(wParam), down, (lParam & kAltDownBit) != 0);
}

void TrackMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    int wheelDelta = 0;
    // Wheel messages carry screen coordinates, so they are converted to client ones. Other mouse
    // messages keep their client coordinates and a wheel delta of 0.
    if (message == WM_MOUSEWHEEL) {
        POINT point{x, y};
        ScreenToClient(window, &point);
        x = point.x;
        y = point.y;
        wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
    }
    const WORD keys = GET_KEYSTATE_WPARAM(wParam);
    const std::array<bool, 5> buttons = {(keys & MK_LBUTTON) != 0, (keys & MK_MBUTTON) != 0, (keys & MK_RBUTTON) != 0,
                                         (keys & MK_XBUTTON1) != 0, (keys & MK_XBUTTON2) != 0};
    GetFrameworkState().Set(&F::mouseButtons, buttons);
    // The table order is left, middle, right, X1, X2, but the callback receives left, right,
    // middle, X1, X2.
    if (FrameworkMouseCallback mouse = GetFrameworkState().Get(&F::onMouse))
        mouse(buttons[0], buttons[2], buttons[1], buttons[3], buttons[4], wheelDelta, x, y);
}

void ReleaseFullScreenClip() {
    if (GetFrameworkState().Get(&F::clipCursorWhenFullScreen) && !FrameworkIsWindowed())
        ClipCursor(nullptr);
}

// The windowed style is saved before kind is examined. Minimizing pauses and releases the clip,
// and maximizing resumes only if the window was minimized. A restore acts only when leaving the
// maximized or minimized state; otherwise it does nothing here.
void OnSize(WPARAM kind) {
    const HWND windowedWindow = GetFrameworkState().Get(&F::deviceWindowedWindow);
    if (FrameworkIsWindowed() && IsWindow(windowedWindow))
        GetFrameworkState().Set(&F::windowedStyle, static_cast<DWORD>(GetWindowLongPtrW(windowedWindow, GWL_STYLE)));
    const bool minimized = GetFrameworkState().Get(&F::minimized);
    if (kind == SIZE_MINIMIZED) {
        ReleaseFullScreenClip();
        FrameworkPause(true, true);
        GetFrameworkState().Set(&F::minimized, true);
        GetFrameworkState().Set(&F::maximized, false);
    } else if (kind == SIZE_MAXIMIZED) {
        if (minimized)
            FrameworkPause(false, false);
        GetFrameworkState().Set(&F::minimized, false);
        GetFrameworkState().Set(&F::maximized, true);
        FrameworkCheckForWindowSizeChange();
    } else if (kind == SIZE_RESTORED) {
        if (GetFrameworkState().Get(&F::maximized)) {
            GetFrameworkState().Set(&F::maximized, false);
            FrameworkCheckForWindowSizeChange();
        } else if (minimized) {
            FrameworkPause(false, false);
            GetFrameworkState().Set(&F::minimized, false);
            FrameworkCheckForWindowSizeChange();
        }
    }
}

// While rendering is paused, the frame is drawn and presented here.
void OnPaint() {
    // Skipped unless a device exists, rendering is paused, and device objects are both created and
    // reset.
    IDirect3DDevice9* device = FrameworkGetDevice();
    if (!device || !GetFrameworkState().Get(&F::renderingPaused) || !GetFrameworkState().Get(&F::deviceObjectsCreated) ||
        !GetFrameworkState().Get(&F::deviceObjectsReset))
        return;
    if (FrameworkFrameRenderCallback frameRender = GetFrameworkState().Get(&F::onFrameRender))
        frameRender(device, GetFrameworkState().Get(&F::time), GetFrameworkState().Get(&F::elapsedTime));
    const HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
    // A lost device or driver error marks the device lost. Other Present failures are ignored.
    if (hr == D3DERR_DEVICELOST || hr == D3DERR_DRIVERINTERNALERROR)
        GetFrameworkState().Set(&F::deviceLost, true);
}

void OnClose(HWND window) {
    DestroyWindow(window);
    // The class name must match the one the window was registered under. All three window handles
    // are then cleared.
    UnregisterClassW(u"GlimraWindowClass", nullptr);
    GetFrameworkState().Set(&F::focusWindow, nullptr);
    GetFrameworkState().Set(&F::deviceFullScreenWindow, nullptr);
    GetFrameworkState().Set(&F::deviceWindowedWindow, nullptr);
}

void OnActivateApp(WPARAM wParam) {
    // wParam 1 means the app is gaining activation, and shortcut keys follow the current mode's
    // setting. On deactivation, shortcut keys are allowed and any full-screen clip is released.
    if (wParam == 1) {
        AllowShortcutKeys(FrameworkIsWindowed() ? GetFrameworkState().Get(&F::shortcutKeysAllowedWhenWindowed)
                                                : GetFrameworkState().Get(&F::shortcutKeysAllowedWhenFullScreen));
        GetFrameworkState().Set(&F::active, true);
    } else {
        ReleaseFullScreenClip();
        AllowShortcutKeys(true);
        GetFrameworkState().Set(&F::active, false);
    }
}

LRESULT OnSetCursor() {
    // Returns 0 while paused or windowed. In full-screen, the window cursor is hidden, the device
    // cursor is shown if enabled, and the result is 1.
    if (GetFrameworkState().Get(&F::renderingPaused) || FrameworkIsWindowed())
        return 0;
    SetCursor(nullptr);
    IDirect3DDevice9* device = FrameworkGetDevice();
    if (device && GetFrameworkState().Get(&F::showCursorWhenFullScreen))
        device->ShowCursor(TRUE);
    return 1;
}

LRESULT OnSystemCommand(WPARAM command) {
    switch (command & kSystemCommandMask) {
    case SC_MAXIMIZE:
    case SC_SIZE:
    case SC_MOVE:
    case SC_KEYMENU:
    case SC_MONITORPOWER:
        // In full-screen these commands return 1 and all others return 0. When windowed,
        // everything returns 0.
        return FrameworkIsWindowed() ? 0 : 1;
    default:
        return 0;
    }
}

void OnMouseMove() {
    IDirect3DDevice9* device = FrameworkGetDevice();
    if (!device || GetFrameworkState().Get(&F::renderingPaused) || FrameworkIsWindowed())
        return;
    POINT cursor{};
    // In full-screen, the device cursor follows the current screen position rather than lParam.
    GetCursorPos(&cursor);
    device->SetCursorPosition(cursor.x, cursor.y, 0);
}

LRESULT OnPowerBroadcast(WPARAM event) {
    // A suspend query is answered with 1. On resume, the timer is reset and lastStatsUpdateTime is
    // set to 0.
    if (event == PBT_APMQUERYSUSPEND)
        return 1;
    if (event == PBT_APMRESUMESUSPEND) {
        GetFrameworkTimer().Reset();
        GetFrameworkState().Set(&F::lastStatsUpdateTime, 0.0);
        return 1;
    }
    return 0;
}

} // namespace

LRESULT FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Key and mouse state are tracked before the message callback runs, so they update even when
    // the callback stops processing.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP)
        TrackKey(message, wParam, lParam);
    if (IsMouseMessage(message))
        TrackMouse(window, message, wParam, lParam);
    if (FrameworkMessageCallback onMessage = GetFrameworkState().Get(&F::onMessage)) {
        bool noFurtherProcessing = false;
        const LRESULT result = onMessage(window, message, wParam, lParam, &noFurtherProcessing);
        // When the callback sets noFurtherProcessing, its result is returned and the framework's
        // own handling is skipped.
        if (noFurtherProcessing)
            return result;
    }

    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        OnSize(wParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_CLOSE:
        OnClose(window);
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam);
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor();
    case WM_GETMINMAXINFO:
        // lParam is checked for null before the minimum size is written.
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam))
            info->ptMinTrackSize = POINT{kMinimumTrackSize, kMinimumTrackSize};
        return 0;
    case WM_NCHITTEST:
        // In full-screen, the whole window is reported as client area.
        return FrameworkIsWindowed() ? 0 : HTCLIENT;
    case WM_SYSCOMMAND:
        return OnSystemCommand(wParam);
    case WM_MOUSEMOVE:
        OnMouseMove();
        return 0;
    case WM_POWERBROADCAST:
        return OnPowerBroadcast(wParam);
    // Pauses during modal size/move and menu loops. Leaving size/move resumes and checks for a
    // size change; leaving a menu only resumes.
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        FrameworkPause(true, true);
        return 0;
    case WM_EXITSIZEMOVE:
        FrameworkPause(false, false);
        FrameworkCheckForWindowSizeChange();
        return 0;
    case WM_EXITMENULOOP:
        FrameworkPause(false, false);
        return 0;
    default:
        // WM_KEYDOWN and WM_SYSCHAR end here too: the framework's own hot keys are off.
        return 0;
    }
}

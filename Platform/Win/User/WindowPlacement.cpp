#include "Platform/Win/User/Window.h"

#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <algorithm>

namespace Win::Detail {
namespace {

constexpr int kCaptionHeight = 23;
constexpr int kSizingFrame = 8;
constexpr int kFixedFrame = 3;

struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
};

Placement CurrentPlacement(const WindowRecord& record) {
    Placement placement;
    SDL_GetWindowPosition(record.sdl, &placement.x, &placement.y);
    SDL_GetWindowSize(record.sdl, &placement.width, &placement.height);
    return placement;
}

} // namespace

RECT FrameOf(DWORD style) {
    int side = 0;
    if (style & WS_THICKFRAME)
        side = kSizingFrame;
    else if (style & (WS_DLGFRAME | WS_CAPTION))
        side = kFixedFrame;
    else if (style & WS_BORDER)
        side = 1;
    const int top = side + ((style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0);
    return RECT{side, top, side, side};
}

void ReportPlacement(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record || record->minimized)
        return;
    const auto [x, y, width, height] = CurrentPlacement(*record);
    const bool sized = width != record->reportedWidth || height != record->reportedHeight;
    const bool moved = x != record->reportedX || y != record->reportedY;
    record->reportedWidth = width;
    record->reportedHeight = height;
    record->reportedX = x;
    record->reportedY = y;
    const WPARAM kind = record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (sized)
        SendMessageW(window, WM_SIZE, kind, MAKELPARAM(width, height));
    if (moved && FindWindowRecord(window))
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(x, y));
}

void ReportPlacementChangedByUser(HWND window) {
    const WindowRecord* record = FindWindowRecord(window);
    if (!record || record->minimized)
        return;
    const Placement now = CurrentPlacement(*record);
    if (now.x == record->reportedX && now.y == record->reportedY && now.width == record->reportedWidth &&
        now.height == record->reportedHeight)
        return;
    SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
    ReportPlacement(window);
    if (FindWindowRecord(window))
        SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace Win::Detail

using namespace Win::Detail;

BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return FALSE;
    const BOOL wasVisible = record->visible ? TRUE : FALSE;
    bool activate = false;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(record->sdl);
        record->visible = false;
        if (GetForegroundWindow() == window)
            Activate(nullptr, WA_INACTIVE);
        return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(record->sdl);
        SDL_MinimizeWindow(record->sdl);
        record->visible = true;
        if (!record->minimized) {
            record->minimized = true;
            record->reportedWidth = record->reportedHeight = -1;
            SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        return wasVisible;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(record->sdl);
        SDL_MaximizeWindow(record->sdl);
        record->visible = true;
        record->minimized = false;
        record->maximized = true;
        record->reportedWidth = record->reportedHeight = -1;
        activate = true;
        break;
    case SW_RESTORE:
        SDL_ShowWindow(record->sdl);
        SDL_RestoreWindow(record->sdl);
        record->visible = true;
        if (record->minimized || record->maximized)
            record->reportedWidth = record->reportedHeight = -1;
        record->minimized = record->maximized = false;
        activate = true;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        SDL_ShowWindow(record->sdl);
        record->visible = true;
        break;
    default:
        SDL_ShowWindow(record->sdl);
        record->visible = true;
        activate = true;
        break;
    }
    ReportPlacement(window);
    if (activate && IsWindow(window))
        Activate(window, WA_ACTIVE);
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return FALSE;
    if (record->visible)
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    if (!FindWindowRecord(window))
        return FALSE;
    return PostMessageW(window, WM_PAINT, 0, 0);
}

BOOL IsWindowVisible(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record && record->visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record && record->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record && record->maximized ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return FALSE;
    const RECT frame = FrameOf(record->style);
    if (!(flags & SWP_NOMOVE))
        SDL_SetWindowPosition(record->sdl, x + frame.left, y + frame.top);
    if (!(flags & SWP_NOSIZE))
        SDL_SetWindowSize(record->sdl, std::max(1, width - frame.left - frame.right),
                          std::max(1, height - frame.top - frame.bottom));
    if (flags & SWP_HIDEWINDOW)
        return ShowWindow(window, SW_HIDE), TRUE;
    if ((flags & SWP_SHOWWINDOW) && !record->visible) {
        ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
        return TRUE;
    }
    ReportPlacement(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record || !rect)
        return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record || !rect)
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    const RECT frame = FrameOf(record->style);
    *rect = RECT{x - frame.left, y - frame.top, x + width + frame.right, y + height + frame.bottom};
    return TRUE;
}

namespace {

// Moves the point by the window's client origin times `direction` (+1 to the screen, -1 from it).
BOOL ShiftByClientOrigin(HWND window, POINT* point, int direction) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record || !point)
        return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    point->x += direction * x;
    point->y += direction * y;
    return TRUE;
}

} // namespace

BOOL ClientToScreen(HWND window, POINT* point) {
    return ShiftByClientOrigin(window, point, 1);
}

BOOL ScreenToClient(HWND window, POINT* point) {
    return ShiftByClientOrigin(window, point, -1);
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect)
        return FALSE;
    const RECT frame = FrameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode{};
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMONITORS:
        return EnsureVideo() ? SDL_GetNumVideoDisplays() : 0;
    default:
        return 0;
    }
}

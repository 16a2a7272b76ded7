// Top-level windows over SDL: classes with their window procedures, creation, placement and state.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

// Registers a class by name; 0 when the name is taken or the record is incomplete.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// FALSE when no such class exists or a window of it still exists.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Creates a top-level window. WS_POPUP gives a borderless window whose rectangle is its client area; a caption
// or frame gives a decorated one. The class procedure receives WM_NCCREATE and WM_CREATE (lParam: the
// CREATESTRUCTW); a result of -1 from WM_CREATE (or FALSE from WM_NCCREATE) ends the creation with null.
// Parent windows are not kept: every window is top level.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY and WM_NCDESTROY, closes the window and drops its queued messages.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT when the window is visible.
BOOL UpdateWindow(HWND window);
// Queues one WM_PAINT for the window (merged with one already queued); the whole client area is redrawn, so the
// rectangle and the erase flag are not kept.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

// Positions are the window's outer rectangle in screen coordinates; a size change sends WM_SIZE, a move WM_MOVE.
// A size or position that the user or the window manager gives the window sends them between WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE, as a drag of the frame does.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Grows a client rectangle to the window rectangle of that style (menus are not drawn, so the flag is ignored).
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

// Default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE (so do Alt+F4 and the
// close button), WM_NCHITTEST answers HTCLIENT, WM_NCCREATE TRUE, WM_SETCURSOR over the client area shows the
// class's pointer (TRUE when the class has one); everything else 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// GWLP_USERDATA, GWLP_WNDPROC, GWLP_HINSTANCE, GWL_STYLE and GWL_EXSTYLE; the setter returns the old value.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// GCLP_HCURSOR: the cursor of the window's class; 0 for other indices and dead windows.
ULONG_PTR GetClassLongPtrW(HWND window, int index);

BOOL SetWindowTextW(HWND window, LPCWSTR text);
// Copies at most capacity - 1 units and a terminator; returns the number of units copied.
int GetWindowTextW(HWND window, LPWSTR text, int capacity);

// The active window: it receives keyboard input. Activation sends WM_ACTIVATEAPP, WM_ACTIVATE and WM_SETFOCUS
// to the new window and WM_ACTIVATE, WM_ACTIVATEAPP and WM_KILLFOCUS to the old one.
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
HWND GetFocus();
// Activates the window; returns the window that had the focus.
HWND SetFocus(HWND window);

// SM_CXSCREEN and SM_CYSCREEN give the desktop size of the first display.
int GetSystemMetrics(int index);

// The mouse pointer: position, visibility, confinement, capture and cursor images.
#pragma once

#include "WinUserTypes.h"

// Screen coordinates of the pointer as the last mouse input or SetCursorPos left it.
BOOL GetCursorPos(POINT* point);
// Moves the pointer (kept inside the clip rectangle when one is set).
BOOL SetCursorPos(int x, int y);
// Adds 1 (show) or -1 (hide) to the display count and returns it; the pointer is visible while it is 0 or more.
int ShowCursor(BOOL show);
// Confines the pointer to a screen rectangle; null releases it.
BOOL ClipCursor(const RECT* rect);

// Sends all mouse input to the window, also outside it; returns the window that had the capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

namespace Win::Detail {

// Takes a pointer position reported by mouse input.
void TrackCursor(int x, int y);

} // namespace Win::Detail

// The mouse pointer: position, visibility, confinement, capture and cursor images.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

// Screen coordinates of the pointer as the last mouse input or SetCursorPos left it.
BOOL GetCursorPos(POINT* point);
// Moves the pointer (kept inside the clip rectangle when one is set). A move to the position GetCursorPos gives
// changes nothing, as on the platform, also when the real pointer has moved on in events not yet taken.
BOOL SetCursorPos(int x, int y);
// Adds 1 (show) or -1 (hide) to the display count and returns it; the pointer is visible while it is 0 or more.
int ShowCursor(BOOL show);
// Confines the pointer to a screen rectangle; null releases it.
BOOL ClipCursor(const RECT* rect);

// Sends all mouse input to the window, also outside it; returns the window that had the capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Loads a cursor from a .cur, .ico or animated .ani file (told apart by their contents); null (with a log line)
// when the file is missing or not a valid cursor.
HCURSOR LoadCursorFromFileW(LPCWSTR fileName);
// Makes the cursor the pointer's image (null: no image, the pointer disappears); returns the previous one.
// Animated cursors run by themselves while messages are fetched.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// FALSE for a handle that is not a loaded cursor. Destroying the current cursor leaves the pointer without image.
BOOL DestroyCursor(HCURSOR cursor);

namespace Win {

struct CursorImage;

// The first image of a loaded cursor; false for a handle that is not one.
bool GetCursorImage(HCURSOR cursor, CursorImage& image);

} // namespace Win

namespace Win::Detail {

// Takes a pointer position reported by mouse input.
void TrackCursor(int x, int y);
// Advances an animated cursor; run on every message fetch.
void AnimateCursor();
// Whether the pointer has an image at all (SetCursor(null) takes it away).
bool CursorHasImage();
// Shows or hides the pointer by the display count and whether it has an image.
void ApplyCursorVisibility();

} // namespace Win::Detail

// Message boxes: the caption and text always go to stderr; a box is shown as well when a display exists. Only the
// OK button is offered, so the answer is always IDOK. Without a display (or with SDL's offscreen or dummy video
// driver) nothing waits for the user. While a box waits, Ctrl+C and a request to terminate end the program, and no
// process is left showing the box.
#pragma once

#include "Platform/Win/WinTypes.h"

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

int MessageBoxW(HWND window, LPCWSTR text, LPCWSTR caption, UINT type);

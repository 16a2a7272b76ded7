// Synthetic keyboard and mouse input: each record becomes the input event the devices would have produced, so that
// it reaches the window messages and the DirectInput devices alike.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

constexpr DWORD INPUT_MOUSE = 0;
constexpr DWORD INPUT_KEYBOARD = 1;

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
constexpr DWORD KEYEVENTF_UNICODE = 0x0004;
constexpr DWORD KEYEVENTF_SCANCODE = 0x0008;

constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;

struct MOUSEINPUT {
    LONG dx;
    LONG dy;
    DWORD mouseData; // wheel: signed multiples of WHEEL_DELTA
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

struct KEYBDINPUT {
    WORD wVk;
    WORD wScan;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};

struct INPUT {
    DWORD type;
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
    };
};

// Keys are taken by scan code (KEYEVENTF_SCANCODE, set-1 codes, KEYEVENTF_EXTENDEDKEY for E0-prefixed keys), or as
// typed characters (KEYEVENTF_UNICODE: the UTF-16 unit in wScan, delivered as text on the press, nothing on the
// release; the two units of a character beyond the 16-bit range, in one call or two, are delivered as that one
// character); mouse moves are relative (MOUSEEVENTF_MOVE without MOUSEEVENTF_ABSOLUTE). Returns how many records were
// delivered; a record of another kind, or a key without a scan code this platform knows, ends the delivery there.
UINT SendInput(UINT count, const INPUT* inputs, int size);

// The game program's shell: start-up in its fixed order, the main loop and shut-down, the window class and its
// window procedure.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

class TestDrive;

namespace Game {

// The whole program: the exit code, 0 after a quit, 1 when the start-up failed (after saying why on the terminal
// and in a message box where a display exists).
int WinMain(HINSTANCE instance, int showCommand, TestDrive& drive);

ATOM RegisterWindowClass(HINSTANCE instance);
// The window and the engine on it; false (with the reason shown) when either fails.
[[nodiscard]] bool InitInstance(HINSTANCE instance, int showCommand);
void RegisterSystemHotKeys();
void UnregisterSystemHotKeys();
// Brings the program to the main menu: the pointer in the screen's middle, one update, level index 0.
void EnterMainMenu();
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Game

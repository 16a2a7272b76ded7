// The per-thread message queues behind the message calls, and the input side that feeds them.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

namespace Win::Detail {

// Queues a message for the window's owner thread (or, for a null window, for the given thread). Consecutive
// WM_MOUSEMOVE and WM_PAINT messages of one window are merged, as the platform does.
bool PostToThread(uint32_t threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the thread that owns the window; false for a dead or null window.
bool PostToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a message at the head of the calling thread's queue: the next fetch returns it.
void PostToFront(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Reads SDL's pending events and turns them into messages (only on the thread that owns the windows).
void PumpEvents();

} // namespace Win::Detail

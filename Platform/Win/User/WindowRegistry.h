// The layer's own record of every live window and class, shared by the window, message and cursor code.
#pragma once

#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/WinUserTypes.h"

#include <SDL.h>

#include <optional>
#include <string>

namespace Win::Detail {

struct WindowRecord {
    HWND handle = nullptr;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    std::u16string className;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    std::u16string title;
    uint32_t threadId = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool destroying = false;
    // What WM_SIZE and WM_MOVE last told the procedure, so that SDL's echo of our own change is not sent twice.
    int reportedWidth = -1;
    int reportedHeight = -1;
    int reportedX = INT32_MIN;
    int reportedY = INT32_MIN;
    // The input context associated with the window; none set means its own.
    std::optional<HIMC> inputContext;
    // Where the platform's candidate window goes while the window's own context composes; style 0 until set.
    CANDIDATEFORM candidateForm{};
};

// The record of a live window, or null. The pointer stays valid until the window is destroyed; callers copy what
// they need before calling a window procedure, which may destroy it.
WindowRecord* FindWindowRecord(HWND window);
WindowRecord* FindWindowRecordBySdlId(uint32_t sdlId);

// The window procedure of a live window, or null.
WNDPROC ProcedureOf(HWND window);

// Thread that owns the window's queue; 0 for a dead window.
uint32_t OwnerThreadOf(HWND window);

// Id of the calling thread as GetCurrentThreadId gives it: the key of message queues.
uint32_t CurrentThreadId();

// Makes a window the active one (null: none of ours), sending the activation messages on both sides.
void Activate(HWND window, WPARAM how);

// Sends WM_SIZE and WM_MOVE when the client size or position differs from what the procedure last heard.
void ReportPlacement(HWND window);

// A size or position that the user or the window manager gave the window: WM_SIZE and WM_MOVE are sent between
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, as after a drag of the window's frame or caption. Nothing when the window
// is minimised or its placement is what the procedure last heard.
void ReportPlacementChangedByUser(HWND window);

// Clean-up of what other parts of the layer keep about a window that is being destroyed.
void ReleaseCaptureOf(HWND window);
void UnregisterHotKeysOf(HWND window);
void PurgeMessagesOf(HWND window);

// Frame sizes of a style: how far the outer rectangle reaches beyond the client area on each side.
RECT FrameOf(DWORD style);

// Starts SDL's video subsystem once per process; false (with a log line) when it cannot. The thread that starts
// it owns the windows and is the one that reads SDL's events.
bool EnsureVideo();
uint32_t VideoThreadId();

// Logs a failure of this layer.
void LogError(const char* format, ...);

} // namespace Win::Detail

#include "Platform/Win/User/Cursor.h"

#include "Platform/Win/User/Window.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

namespace Win::Detail {
namespace {

// The cursor position, written by the thread that pumps SDL's events and read by any thread that posts a
// message: both coordinates in one atomic word, so a reader never sees half an update.
std::atomic<uint64_t> position{0};

POINT Position() {
    const uint64_t packed = position.load(std::memory_order_relaxed);
    return POINT{int32_t(uint32_t(packed)), int32_t(uint32_t(packed >> 32))};
}

void SetPosition(POINT point) {
    position.store(uint64_t(uint32_t(point.x)) | uint64_t(uint32_t(point.y)) << 32, std::memory_order_relaxed);
}
int displayCount = 0;
std::optional<RECT> clip;
HWND capture = nullptr;

void ApplyClip() {
    SDL_Window* focus = nullptr;
    if (WindowRecord* record = FindWindowRecord(GetForegroundWindow()))
        focus = record->sdl;
    if (!focus)
        return;
    if (!clip) {
        SDL_SetWindowMouseRect(focus, nullptr);
        return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(focus, &x, &y);
    const SDL_Rect rect{clip->left - x, clip->top - y, clip->right - clip->left, clip->bottom - clip->top};
    SDL_SetWindowMouseRect(focus, &rect);
}

POINT Clamped(int x, int y) {
    if (!clip)
        return POINT{x, y};
    return POINT{std::clamp(x, clip->left, std::max(clip->left, clip->right - 1)),
                 std::clamp(y, clip->top, std::max(clip->top, clip->bottom - 1))};
}

} // namespace

void TrackCursor(int x, int y) {
    SetPosition(Clamped(x, y));
}

void ApplyCursorVisibility() {
    if (VideoThreadId())
        SDL_ShowCursor(displayCount >= 0 && CursorHasImage() ? SDL_ENABLE : SDL_DISABLE);
}

void ReleaseCaptureOf(HWND window) {
    if (capture == window)
        ReleaseCapture();
}

} // namespace Win::Detail

using namespace Win::Detail;

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = Position();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    const POINT clamped = Clamped(x, y);
    const POINT seen = Position();
    SetPosition(clamped);
    // A move to where the cursor stands as far as the events taken so far tell leaves the real pointer alone: it may
    // have moved on since, and a warp would pull it back, so that a click right after the move lands where the
    // pointer was before.
    if (VideoThreadId() && (clamped.x != seen.x || clamped.y != seen.y))
        SDL_WarpMouseGlobal(clamped.x, clamped.y);
    return TRUE;
}

int ShowCursor(BOOL show) {
    displayCount += show ? 1 : -1;
    ApplyCursorVisibility();
    return displayCount;
}

BOOL ClipCursor(const RECT* rect) {
    if (rect) {
        clip = RECT{rect->left, rect->top, std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
        const POINT current = Position();
        SetPosition(Clamped(current.x, current.y));
    } else {
        clip.reset();
    }
    ApplyClip();
    return TRUE;
}

HWND SetCapture(HWND window) {
    const HWND previous = capture;
    if (!IsWindow(window))
        return previous;
    capture = window;
    SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture() {
    if (capture) {
        capture = nullptr;
        SDL_CaptureMouse(SDL_FALSE);
    }
    return TRUE;
}

HWND GetCapture() {
    return capture;
}

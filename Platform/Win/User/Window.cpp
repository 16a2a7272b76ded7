#include "Platform/Win/User/Window.h"

#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/SdlWindow.h"
#include "Platform/Win/Thread.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "Platform/Win/WideString.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Win::Detail {
namespace {

struct ClassRecord {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
};

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Window handles are numbers, never addresses, so a stale handle is simply not found.
std::mutex registryMutex;
std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> windows;
std::map<std::u16string, ClassRecord> classes;
uintptr_t nextHandle = 0x10000;

std::u16string CaseFolded(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return folded;
}

bool IsBorderless(DWORD style) {
    return (style & WS_CAPTION) != WS_CAPTION && (style & WS_THICKFRAME) == 0;
}

} // namespace

WindowRecord* FindWindowRecord(HWND window) {
    auto it = windows.find(reinterpret_cast<uintptr_t>(window));
    return it == windows.end() ? nullptr : it->second.get();
}

WindowRecord* FindWindowRecordBySdlId(uint32_t sdlId) {
    for (auto& [handle, record] : windows)
        if (record->sdlId == sdlId)
            return record.get();
    return nullptr;
}

WNDPROC ProcedureOf(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record ? record->proc : nullptr;
}

uint32_t OwnerThreadOf(HWND window) {
    std::lock_guard lock(registryMutex);
    WindowRecord* record = FindWindowRecord(window);
    return record ? record->threadId : 0;
}

uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

uint32_t videoThread = 0;

bool EnsureVideo() {
    if (videoThread)
        return true;
    // Closing the last window is the program's to handle through WM_CLOSE, not a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The input method's whole composition, not its first 31 bytes: a longer one arrives as SDL_TEXTEDITING_EXT.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError("cannot start the SDL video subsystem: %s", SDL_GetError());
        return false;
    }
    videoThread = CurrentThreadId();
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    TrackCursor(x, y);
    return true;
}

uint32_t VideoThreadId() {
    return videoThread;
}

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("Platform/Win: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

} // namespace Win::Detail

using namespace Win::Detail;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
        LogError("RegisterClassExW: incomplete class record");
        return 0;
    }
    std::lock_guard lock(registryMutex);
    const std::u16string key = CaseFolded(windowClass->lpszClassName);
    if (classes.count(key)) {
        LogError("RegisterClassExW: class %s exists already", Win::Utf16ToUtf8(windowClass->lpszClassName).c_str());
        return 0;
    }
    ClassRecord record;
    record.name = windowClass->lpszClassName;
    record.style = windowClass->style;
    record.proc = windowClass->lpfnWndProc;
    record.instance = windowClass->hInstance;
    record.cursor = windowClass->hCursor;
    classes.emplace(key, record);
    static ATOM nextAtom = 0xC000;
    return nextAtom++;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (!className)
        return FALSE;
    std::lock_guard lock(registryMutex);
    const std::u16string key = CaseFolded(className);
    for (auto& [handle, record] : windows)
        if (CaseFolded(record->className) == key)
            return FALSE;
    return classes.erase(key) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    if (!className)
        return nullptr;
    ClassRecord cls;
    {
        std::lock_guard lock(registryMutex);
        auto it = classes.find(CaseFolded(className));
        if (it == classes.end()) {
            LogError("CreateWindowExW: no class %s", Win::Utf16ToUtf8(className).c_str());
            return nullptr;
        }
        cls = it->second;
    }
    if (!EnsureVideo())
        return nullptr;

    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    const RECT frame = FrameOf(style);
    const int clientWidth = std::max(1, width - frame.left - frame.right);
    const int clientHeight = std::max(1, height - frame.top - frame.bottom);
    const std::u16string title = windowName ? windowName : u"";

    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (IsBorderless(style))
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    const std::string utf8Title = Win::Utf16ToUtf8(title);
    SDL_Window* sdl =
        SDL_CreateWindow(utf8Title.c_str(), x + frame.left, y + frame.top, clientWidth, clientHeight, flags);
    if (!sdl)
        sdl = SDL_CreateWindow(utf8Title.c_str(), x + frame.left, y + frame.top, clientWidth, clientHeight,
                               flags & ~SDL_WINDOW_OPENGL);
    if (!sdl) {
        LogError("CreateWindowExW: SDL cannot create the window: %s", SDL_GetError());
        return nullptr;
    }

    auto record = std::make_unique<WindowRecord>();
    record->sdl = sdl;
    record->sdlId = SDL_GetWindowID(sdl);
    record->className = cls.name;
    record->classStyle = cls.style;
    record->classCursor = cls.cursor;
    record->proc = cls.proc;
    record->instance = instance;
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->title = title;
    record->threadId = CurrentThreadId();
    HWND handle;
    {
        std::lock_guard lock(registryMutex);
        handle = reinterpret_cast<HWND>(nextHandle);
        nextHandle += 4;
        record->handle = handle;
        windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(record));
    }

    CREATESTRUCTW create{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return FALSE;
    if (record->destroying)
        return TRUE;
    record->destroying = true;
    if (record->visible) {
        SDL_HideWindow(record->sdl);
        record->visible = false;
    }
    if (GetForegroundWindow() == window)
        Activate(nullptr, WA_INACTIVE);
    ReleaseCaptureOf(window);
    UnregisterHotKeysOf(window);
    SendMessageW(window, WM_DESTROY, 0, 0);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    PurgeMessagesOf(window);
    std::unique_ptr<WindowRecord> removed;
    {
        std::lock_guard lock(registryMutex);
        auto it = windows.find(reinterpret_cast<uintptr_t>(window));
        removed = std::move(it->second);
        windows.erase(it);
    }
    SDL_DestroyWindow(removed->sdl);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return FindWindowRecord(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        // Over the client area the class's pointer is shown, when the class has one.
        if (const WindowRecord* record = FindWindowRecord(window);
            record && LOWORD(lParam) == HTCLIENT && record->classCursor) {
            SetCursor(record->classCursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_USERDATA:
        old = record->userData;
        record->userData = value;
        break;
    case GWLP_WNDPROC:
        if (!value)
            return 0;
        old = reinterpret_cast<LONG_PTR>(record->proc);
        record->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(record->instance);
        record->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWL_STYLE:
        old = GetWindowLongPtrW(window, GWL_STYLE);
        record->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        SDL_SetWindowBordered(record->sdl, IsBorderless(record->style) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(record->sdl, (record->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        break;
    case GWL_EXSTYLE:
        old = record->exStyle;
        record->exStyle = static_cast<DWORD>(value);
        break;
    default:
        LogError("SetWindowLongPtrW: index %d is not kept", index);
        break;
    }
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return 0;
    switch (index) {
    case GWLP_USERDATA:
        return record->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(record->instance);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style | (record->visible ? WS_VISIBLE : 0) |
                                     (record->minimized ? WS_MINIMIZE : 0) | (record->maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
        return record->exStyle;
    default:
        return 0;
    }
}

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    const WindowRecord* record = FindWindowRecord(window);
    if (!record || index != GCLP_HCURSOR)
        return 0;
    return reinterpret_cast<ULONG_PTR>(record->classCursor);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record)
        return FALSE;
    record->title = text ? text : u"";
    SDL_SetWindowTitle(record->sdl, Win::Utf16ToUtf8(record->title).c_str());
    return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
    WindowRecord* record = FindWindowRecord(window);
    if (!record || !text || capacity <= 0)
        return 0;
    const int count = std::min(static_cast<int>(record->title.size()), capacity - 1);
    std::copy_n(record->title.data(), count, text);
    text[count] = 0;
    return count;
}

namespace Win {

SDL_Window* SdlWindowOf(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record ? record->sdl : nullptr;
}

} // namespace Win

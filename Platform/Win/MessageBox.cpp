#include "Platform/Win/MessageBox.h"

#include "Platform/Win/WideString.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

bool DisplayExists() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

Uint32 IconFlags(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// SDL shows its box on X11 from a forked copy of the program, which the program waits for. The process that
// shows a box, while it does; 0 otherwise.
std::atomic<pid_t> boxOwner{0};

// In a copy forked while a box is up (SDL's): the copy ends with the program, so no box is left behind that nobody
// waits for.
void EndBoxCopyWithOwner() {
    const pid_t owner = boxOwner.load();
    if (owner == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner)
        _exit(1);
}

// While a box is up, Ctrl+C and a request to terminate end the program (and the copy showing the box) as they do
// a program without handlers: SDL's handlers only queue a quit, which nothing reads while the box waits. One box
// at a time; the handlers come back with the box's end.
class BoxSignals {
public:
    BoxSignals() : hold(boxes) {
        static std::once_flag registered;
        std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, EndBoxCopyWithOwner); });
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(SIGINT, &standard, &interrupt);
        sigaction(SIGTERM, &standard, &terminate);
        boxOwner = getpid();
    }
    ~BoxSignals() {
        boxOwner = 0;
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGTERM, &terminate, nullptr);
    }
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

private:
    static inline std::mutex boxes;
    std::lock_guard<std::mutex> hold;
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

} // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    const std::string body = Win::Utf16ToUtf8(text ? text : u"");
    const std::string title = Win::Utf16ToUtf8(caption ? caption : u"Error");
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    if (DisplayExists()) {
        const BoxSignals signals;
        SDL_ShowSimpleMessageBox(IconFlags(type), title.c_str(), body.c_str(), nullptr);
    }
    return IDOK;
}

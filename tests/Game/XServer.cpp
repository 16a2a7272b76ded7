#include "tests/Game/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// While it lives, a BadWindow error is ignored instead of ending the process: a window may close between the
// requests of a search (listed by XQueryTree, gone when its title is asked). Every other error goes on to the
// handler installed before, which reports it. The requests made meanwhile are answered before that handler returns.
class BadWindowIgnoredDuringSearch {
public:
    explicit BadWindowIgnoredDuringSearch(Display* display) : Shown(display) {
        Former = XSetErrorHandler(Handle);
    }
    ~BadWindowIgnoredDuringSearch() {
        XSync(Shown, False);
        XSetErrorHandler(Former);
    }
    BadWindowIgnoredDuringSearch(const BadWindowIgnoredDuringSearch&) = delete;
    BadWindowIgnoredDuringSearch& operator=(const BadWindowIgnoredDuringSearch&) = delete;

private:
    static int Handle(Display* display, XErrorEvent* error) {
        if (error->error_code == BadWindow)
            return 0;
        return Former ? Former(display, error) : 0;
    }

    static inline XErrorHandler Former = nullptr;
    Display* Shown;
};

// A top-level window's title as its bytes, whether it is stored as Latin-1 or as UTF-8 (SDL's message boxes).
std::string TitleOf(Display* display, Window window) {
    XTextProperty name{};
    if (!XGetWMName(display, window, &name) || !name.value)
        return {};
    std::string title;
    if (name.format == 8)
        title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
}

// The first top-level window of that title; 0 when none is mapped.
Window TopLevelNamed(Display* display, const std::string& title) {
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        if (TitleOf(display, children[i]) == title)
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

} // namespace

bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Xvfb writes the display number it chose to the descriptor given with -displayfd once it accepts clients.
XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        Reason = "no pipe for Xvfb's display number";
        return;
    }
    Server = fork();
    if (Server == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (Server < 0) {
        close(fds[0]);
        Reason = "Xvfb could not be started";
        return;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Reason = "Xvfb did not report a display within 20 s";
        return;
    }
    DisplayName = ":" + number;
}

XServer::~XServer() {
    if (Server <= 0)
        return;
    kill(Server, SIGTERM);
    int status = 0;
    while (waitpid(Server, &status, 0) < 0 && errno == EINTR) {
    }
}

bool XServer::HasWindow(const std::string& title) const {
    Display* display = XOpenDisplay(DisplayName.c_str());
    if (!display)
        return false;
    bool found = false;
    {
        const BadWindowIgnoredDuringSearch closing(display);
        found = TopLevelNamed(display, title) != 0;
    }
    XCloseDisplay(display);
    return found;
}

bool XServer::RequestClose(const std::string& title) const {
    Display* display = XOpenDisplay(DisplayName.c_str());
    if (!display)
        return false;
    bool sent = false;
    {
        const BadWindowIgnoredDuringSearch closing(display);
        if (const Window window = TopLevelNamed(display, title)) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
        }
    }
    XCloseDisplay(display);
    return sent;
}

PointerControl::PointerControl(const std::string& display) : Connection(XOpenDisplay(display.c_str())) {}

PointerControl::~PointerControl() {
    if (Connection)
        XCloseDisplay(Connection);
}

bool PointerControl::MoveTo(int x, int y) {
    if (!Connection)
        return false;
    XWarpPointer(Connection, None, DefaultRootWindow(Connection), 0, 0, 0, 0, x, y);
    return XSync(Connection, False) != 0;
}

bool PointerControl::Grab() {
    return Connection && XGrabPointer(Connection, DefaultRootWindow(Connection), False, PointerMotionMask,
                                      GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

bool PointerControl::TellMoved(const std::string& title, int x, int y) {
    if (!Connection)
        return false;
    const BadWindowIgnoredDuringSearch closing(Connection);
    const Window window = TopLevelNamed(Connection, title);
    if (!window)
        return false;
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.window = window;
    event.xmotion.root = DefaultRootWindow(Connection);
    event.xmotion.time = CurrentTime;
    event.xmotion.x = event.xmotion.x_root = x;
    event.xmotion.y = event.xmotion.y_root = y;
    event.xmotion.same_screen = True;
    return XSendEvent(Connection, window, False, PointerMotionMask, &event) != 0 && XSync(Connection, False) != 0;
}

bool PointerControl::Where(int& x, int& y) const {
    if (!Connection)
        return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(Connection, DefaultRootWindow(Connection), &root, &child, &x, &y, &windowX, &windowY,
                         &buttons) != 0;
}

} // namespace TestSupport

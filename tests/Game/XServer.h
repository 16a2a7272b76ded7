// A virtual X server (Xvfb) of the tests' own, for running the program in a real window system: it takes a display
// number that no other server uses, and ends with the object.
#pragma once

#include <string>
#include <sys/types.h>

// Xlib's connection to a server (its Display).
struct _XDisplay;

namespace TestSupport {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N" while the server runs; empty when it could not start, with the reason in Problem().
    const std::string& Name() const { return DisplayName; }
    const std::string& Problem() const { return Reason; }

    // Asks the top-level window of that title to close, as a window manager does when the user closes it
    // (WM_DELETE_WINDOW); false when no such window is mapped.
    [[nodiscard]] bool RequestClose(const std::string& title) const;
    // Whether a top-level window of that title is mapped.
    [[nodiscard]] bool HasWindow(const std::string& title) const;

private:
    pid_t Server = -1;
    std::string DisplayName;
    std::string Reason;
};

// A client of an X server that moves the pointer as a player's mouse does and can hold it grabbed, as a window
// manager does during a drag: while grabbed, the pointer's moves reach no other client. Closes with the object.
class PointerControl {
public:
    explicit PointerControl(const std::string& display);
    ~PointerControl();
    PointerControl(const PointerControl&) = delete;
    PointerControl& operator=(const PointerControl&) = delete;

    [[nodiscard]] bool Connected() const { return Connection != nullptr; }
    // Moves the pointer to the screen point.
    [[nodiscard]] bool MoveTo(int x, int y);
    [[nodiscard]] bool Grab();
    // Tells the top-level window of that title that the pointer moved to its point (x, y), though it stands
    // elsewhere: the window then takes the pointer to be there.
    [[nodiscard]] bool TellMoved(const std::string& title, int x, int y);
    // Where the pointer stands on the screen.
    [[nodiscard]] bool Where(int& x, int& y) const;

private:
    ::_XDisplay* Connection = nullptr;
};

// Whether a program of that name is found on the PATH.
[[nodiscard]] bool ProgramOnPath(const std::string& name);

} // namespace TestSupport

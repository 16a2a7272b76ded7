// A virtual X server (Xvfb) of the tests' own, for running the program in a real window system: it takes a display
// number that no other server uses, and ends with the object.
#pragma once

#include <string>
#include <sys/types.h>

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

// Whether a program of that name is found on the PATH.
[[nodiscard]] bool ProgramOnPath(const std::string& name);

} // namespace TestSupport

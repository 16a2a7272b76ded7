// Runs a piece of a test in several child processes at once, as copies of the program would run: each child is
// forked, waits until all are forked, runs `work(index)` and ends with its exit code 0 when it returned true.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// True when every child ran and returned true.
inline bool RunInChildProcesses(int count, const std::function<bool(int)>& work) {
    int start[2];
    if (pipe(start) != 0)
        return false;
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char go = 0;
            // The pipe's end closed by the parent lets every child go at once.
            const bool started = read(start[0], &go, 1) == 0;
            _exit(started && work(index) ? 0 : 1);
        }
        if (child > 0)
            children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    bool allRan = static_cast<int>(children.size()) == count;
    for (const pid_t child : children) {
        int status = 0;
        allRan = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allRan;
    }
    return allRan;
}

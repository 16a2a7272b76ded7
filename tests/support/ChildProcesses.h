// Runs a piece of a test in child processes: several at once, as copies of the program would run, or one that is
// waited for with a limit, for a step that might wait for ever.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

// Each child is forked, waits until all are forked, runs `work(index)` and ends with its exit code 0 when it
// returned true. True when every child ran and returned true.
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

// What a child process run by RunInChildWithin did.
struct ChildRun {
    // False when it did not end within the limit (it waited on something for ever); it was killed then.
    bool Ended = false;
    // Its wait status once it ended.
    int Status = 0;
    // What it wrote on stderr.
    std::string Stderr;
};

// Runs `work` in a child process that ends with exit code 0 when it returns true, and waits at most `limit` for
// the child to end, gathering what it writes on stderr.
inline ChildRun RunInChildWithin(std::chrono::seconds limit, const std::function<bool()>& work) {
    ChildRun run;
    int output[2];
    if (pipe(output) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDERR_FILENO);
        close(output[1]);
        _exit(work() ? 0 : 1);
    }
    close(output[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool open = child > 0;
    while (open) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0)
            break;
        char bytes[4096];
        const ssize_t got = read(output[0], bytes, sizeof bytes);
        if (got > 0)
            run.Stderr.append(bytes, size_t(got));
        else if (got == 0 || errno != EINTR)
            open = false;
    }
    close(output[0]);
    if (child > 0) {
        // Its stderr closed: it has ended. Still open at the deadline: it waits for ever.
        run.Ended = !open;
        if (open)
            kill(child, SIGKILL);
        waitpid(child, &run.Status, 0);
    }
    return run;
}

// A process that takes the lock of the file at `lock` (made when missing) or of the folder there, and stops while it
// holds it, as a copy of the game stopped by its player would; its id, or -1. The caller kills it.
inline pid_t StoppedLockHolder(const std::string& lock) {
    const pid_t child = fork();
    if (child == 0) {
        struct stat status {};
        const bool folder = stat(lock.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        const int file = folder ? open(lock.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0 || flock(file, LOCK_EX) != 0)
            _exit(1);
        raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
        return -1;
    return child;
}

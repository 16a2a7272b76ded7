#include "Platform/DbgHelp/SignalSafeIo.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace SignalSafe {

int OpenForReading(const char* path) {
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC));
}

int CreateForWriting(const char* path) {
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_SYNC, 0600));
}

void Close(int file) {
    syscall(SYS_close, file);
}

long Read(int file, void* buffer, size_t size) {
    return syscall(SYS_read, file, buffer, size);
}

bool WriteAll(int file, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const long written = syscall(SYS_write, file, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(syscall(SYS_getpid));
}

uint32_t CurrentTime() {
    timespec now{};
    syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    return static_cast<uint32_t>(now.tv_sec);
}

void Pause() {
    const timespec pause{0, 1000000};
    syscall(SYS_nanosleep, &pause, nullptr);
}

} // namespace SignalSafe

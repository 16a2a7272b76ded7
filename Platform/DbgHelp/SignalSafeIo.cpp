#include "Platform/DbgHelp/SignalSafeIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace SignalSafe {

int OpenForReading(const char* path) {
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC));
}

int CreateForWriting(const char* path) {
    // Whatever stands under the name goes first, so that the file made is a new one of its own: a link there (one
    // that leads nowhere too) is removed, never followed, and a named pipe is never waited on. A folder stays, and
    // the creation fails.
    syscall(SYS_unlinkat, AT_FDCWD, path, 0);
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_SYNC, 0600));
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

uint32_t ListThreadIds(uint32_t* ids, uint32_t capacity) {
    const int folder =
        static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder < 0)
        return 0;
    uint32_t count = 0;
    alignas(8) char entries[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, folder, entries, sizeof entries);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            __builtin_memcpy(&length, entries + at + 16, sizeof length);
            const char* name = entries + at + 19;
            uint32_t id = 0;
            bool number = *name != 0;
            for (; *name; ++name) {
                if (*name < '0' || *name > '9') {
                    number = false;
                    break;
                }
                id = id * 10 + uint32_t(*name - '0');
            }
            if (number && count < capacity)
                ids[count++] = id;
            if (length == 0)
                break;
            at += length;
        }
    }
    Close(folder);
    return count;
}

bool SignalThread(uint32_t thread, int signal) {
    return syscall(SYS_tgkill, CurrentProcessId(), thread, signal) == 0;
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

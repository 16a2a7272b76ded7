// File and process calls that a signal handler may make: direct system calls, which allocate nothing, take no
// lock and pass through no library wrapper that inspects the memory handed to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SignalSafe {

// A file descriptor, or -1.
int OpenForReading(const char* path);
// Replaces whatever stands under the name (a file, a link, a named pipe) with a new file, readable and writable by
// the user only, made where the name is, never through a link; -1 on failure (a folder in its place).
int CreateForWriting(const char* path);
void Close(int file);
// Bytes read, 0 at the end, -1 on failure.
long Read(int file, void* buffer, size_t size);
// Writes all bytes; false when the system took fewer.
[[nodiscard]] bool WriteAll(int file, const void* bytes, size_t size);

uint32_t CurrentThreadId();
// The ids of the process's threads as /proc/self/task lists them, at most `capacity` of them; the count written.
uint32_t ListThreadIds(uint32_t* ids, uint32_t capacity);
// Sends a signal to one thread of this process; false when the thread is gone.
bool SignalThread(uint32_t thread, int signal);
uint32_t CurrentProcessId();
// Seconds since the epoch.
uint32_t CurrentTime();
// Sleeps about a millisecond.
void Pause();

} // namespace SignalSafe

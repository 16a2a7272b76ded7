// Writes a minidump of this process: header, system information, the exception, every thread with its registers
// and stack, and the module list. Made for signal handlers: it allocates nothing and makes only
// direct system calls.
#pragma once

#include "Platform/DbgHelp/ThreadSnapshots.h"

#include <cstdint>

namespace MiniDump {

// What a signal handler knows of the crash.
struct CrashInfo {
    int32_t Signal = 0;
    int32_t Code = 0;     // the signal's si_code
    uint64_t Address = 0; // the signal's address (the faulting data or instruction)
    uint32_t ThreadId = 0;
    const void* Context = nullptr; // the interrupted thread's ucontext_t
    // The process's other threads; one without a context is listed with no registers and no stack.
    const ThreadSnapshot* OtherThreads = nullptr;
    uint32_t OtherThreadCount = 0;
};

// Learns what cannot be learned inside a signal handler: the processor and the system's version. Call once before
// the first dump.
void PrepareMiniDumpWriter();

// Writes the dump into a file opened for writing. Not reentrant: one dump at a time. False when the file took
// fewer bytes than the dump has.
[[nodiscard]] bool WriteMiniDump(int file, const CrashInfo& crash);

// A dump on demand, of the calling thread alone as it is now (the signal recorded is SIGTRAP, a breakpoint).
[[nodiscard]] bool WriteMiniDumpOfCaller(int file);

} // namespace MiniDump

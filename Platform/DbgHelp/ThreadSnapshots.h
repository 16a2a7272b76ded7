// The registers of the process's other threads at the moment of a crash. The crashing thread's handler signals
// every other thread; each one copies its interrupted context and then stays in its handler, its stack untouched,
// until the dump is written. A thread that does not answer in time (it blocks the signal) is listed without.
#pragma once

#include <cstdint>

namespace MiniDump {

struct ThreadSnapshot {
    uint32_t ThreadId = 0;
    const void* Context = nullptr; // the interrupted ucontext_t; null when the thread did not answer
};

// Installs the handler of the snapshot signal; false when it cannot be installed.
[[nodiscard]] bool InstallThreadSnapshots();

// From a signal handler: the other threads of the process with their contexts, at most `capacity`; the count
// written. They stay held until ReleaseThreadSnapshots.
uint32_t TakeThreadSnapshots(uint32_t callingThread, ThreadSnapshot* snapshots, uint32_t capacity);

// Lets the threads held by TakeThreadSnapshots go on.
void ReleaseThreadSnapshots();

} // namespace MiniDump

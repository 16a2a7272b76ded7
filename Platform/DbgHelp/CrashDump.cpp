#include "Platform/DbgHelp/CrashDump.h"

#include "Platform/DbgHelp/MiniDumpWriter.h"
#include "Platform/DbgHelp/SignalSafeIo.h"
#include "Platform/DbgHelp/ThreadSnapshots.h"
#include "Platform/Win/Files/UserDataFolder.h"

#include <signal.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

enum DumpState : int { Armed, Writing, Done };

// The first fatal signal disarms the writer; a second one, on any thread, writes nothing.
std::atomic<int> dumpState{Armed};
std::atomic<uint32_t> writingThread{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);

constexpr uint32_t kMaxOtherThreads = 256;

char dumpPath[4096];
MiniDump::ThreadSnapshot otherThreads[kMaxOtherThreads];
alignas(16) char alternateStack[256 * 1024];

// The handler of the fatal signals: writes the dump once, then lets the default action end the process.
void WriteCrashDump(int signal, siginfo_t* info, void* context) {
    int expected = Armed;
    const uint32_t thread = SignalSafe::CurrentThreadId();
    if (dumpState.compare_exchange_strong(expected, Writing)) {
        writingThread.store(thread);
        const int file = SignalSafe::CreateForWriting(dumpPath);
        if (file >= 0) {
            MiniDump::CrashInfo crash;
            crash.Signal = signal;
            crash.Code = info ? info->si_code : 0;
            crash.Address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
            crash.ThreadId = thread;
            crash.Context = context;
            crash.OtherThreads = otherThreads;
            crash.OtherThreadCount = MiniDump::TakeThreadSnapshots(thread, otherThreads, kMaxOtherThreads);
            // A dump the disk could not take whole is still the best there is: nothing more to do about it.
            // The other threads stay held until the process ends, so that none goes on after the dump.
            (void)MiniDump::WriteMiniDump(file, crash);
            SignalSafe::Close(file);
        }
        dumpState.store(Done);
    } else {
        // Another thread crashing while the dump is written waits for it, so the process does not end half-way.
        while (dumpState.load() == Writing && writingThread.load() != thread)
            SignalSafe::Pause();
    }
    // The signal stays blocked until the handler returns; then it arrives again with its default action. A fault
    // of an instruction would also repeat by itself, a signal sent by raise or kill would not.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

// Keeps an alternate stack of the thread that is large enough; else gives it ours. Without one only a stack
// overflow goes without its dump, so a failure here changes nothing else.
void UseAlternateStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= sizeof alternateStack)
        return;
    stack_t ours{};
    ours.ss_sp = alternateStack;
    ours.ss_size = sizeof alternateStack;
    sigaltstack(&ours, nullptr);
}

} // namespace

std::string Win::CrashDumpPath() {
    return GetUserDataFolder() + "/CRASH.DMP";
}

bool InstallCrashDumpWriter() {
    const std::string path = Win::CrashDumpPath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error || path.size() >= sizeof dumpPath)
        return false;
    std::memcpy(dumpPath, path.c_str(), path.size() + 1);
    MiniDump::PrepareMiniDumpWriter();
    UseAlternateStack();
    // Without it the dump holds the crashing thread alone.
    if (!MiniDump::InstallThreadSnapshots())
        return false;

    struct sigaction action {};
    action.sa_sigaction = WriteCrashDump;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        if (sigaction(signal, &action, nullptr) != 0)
            return false;
    return true;
}

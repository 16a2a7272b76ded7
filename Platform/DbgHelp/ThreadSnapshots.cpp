#include "Platform/DbgHelp/ThreadSnapshots.h"

#include "Platform/DbgHelp/SignalSafeIo.h"

#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cstring>

namespace MiniDump {

namespace {

constexpr uint32_t kMaxThreads = 256;
// How long the crashing thread waits for the others to answer, in pauses of about a millisecond.
constexpr int kAnswerPauses = 500;

enum SlotState : int { Empty, Asked, Answered };

struct Slot {
    std::atomic<uint32_t> ThreadId{0};
    std::atomic<int> State{Empty};
    ucontext_t Context;
    _libc_fpstate FloatingPoint;
};

Slot slots[kMaxThreads];
uint32_t slotCount = 0;
uint32_t threadIds[kMaxThreads];
std::atomic<bool> holding{false};
int snapshotSignal = 0;

// The handler of the snapshot signal, on the thread asked.
void TakeSnapshot(int, siginfo_t*, void* context) {
    const uint32_t self = SignalSafe::CurrentThreadId();
    for (uint32_t i = 0; i < slotCount; ++i) {
        Slot& slot = slots[i];
        if (slot.ThreadId.load() != self || slot.State.load() != Asked)
            continue;
        const auto* interrupted = static_cast<const ucontext_t*>(context);
        std::memcpy(&slot.Context, interrupted, sizeof slot.Context);
        if (interrupted->uc_mcontext.fpregs) {
            std::memcpy(&slot.FloatingPoint, interrupted->uc_mcontext.fpregs, sizeof slot.FloatingPoint);
            slot.Context.uc_mcontext.fpregs = &slot.FloatingPoint;
        }
        slot.State.store(Answered);
        break;
    }
    while (holding.load())
        SignalSafe::Pause();
}

} // namespace

bool InstallThreadSnapshots() {
    snapshotSignal = SIGRTMIN + 3;
    struct sigaction action {};
    action.sa_sigaction = TakeSnapshot;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(snapshotSignal, &action, nullptr) == 0;
}

uint32_t TakeThreadSnapshots(uint32_t callingThread, ThreadSnapshot* snapshots, uint32_t capacity) {
    if (snapshotSignal == 0)
        return 0;
    holding.store(true);
    const uint32_t found = SignalSafe::ListThreadIds(threadIds, kMaxThreads);
    slotCount = 0;
    for (uint32_t i = 0; i < found && slotCount < capacity; ++i) {
        if (threadIds[i] == callingThread)
            continue;
        Slot& slot = slots[slotCount++];
        slot.ThreadId.store(threadIds[i]);
        slot.State.store(Asked);
    }
    uint32_t asked = 0;
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (SignalSafe::SignalThread(slots[i].ThreadId.load(), snapshotSignal))
            ++asked;
        else
            slots[i].State.store(Empty); // ended since it was listed
    }
    for (int pause = 0; pause < kAnswerPauses; ++pause) {
        uint32_t answered = 0;
        for (uint32_t i = 0; i < slotCount; ++i)
            answered += slots[i].State.load() == Answered ? 1 : 0;
        if (answered == asked)
            break;
        SignalSafe::Pause();
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < slotCount; ++i) {
        Slot& slot = slots[i];
        const int state = slot.State.load();
        if (state == Empty)
            continue;
        snapshots[count].ThreadId = slot.ThreadId.load();
        snapshots[count].Context = state == Answered ? &slot.Context : nullptr;
        ++count;
    }
    return count;
}

void ReleaseThreadSnapshots() {
    holding.store(false);
}

} // namespace MiniDump

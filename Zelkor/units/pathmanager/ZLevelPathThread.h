// The level's path thread: the level loader starts it with the work it repeats until its stop event is set;
// clearing the engine's resources stops it and waits until it has ended, before the scene and path data that
// it reads are cleared. It is never abandoned.
#pragma once

#include "Platform/Win/Handle.h"

#include <functional>

class ZLevelPathThread {
public:
    // The thread's work; it returns once the stop event is set.
    using Work = std::function<void(HANDLE stopEvent)>;

    ZLevelPathThread() = default;
    ~ZLevelPathThread() { Stop(); }
    ZLevelPathThread(const ZLevelPathThread&) = delete;
    ZLevelPathThread& operator=(const ZLevelPathThread&) = delete;

    // Wakes a thread that waits for work of its own, so that it looks at its stop event.
    using Wake = std::function<void()>;

    // Starts the thread with a new stop event, stopping a running one first. False when it cannot start.
    bool Start(Work work, Wake wake = {});
    // Sets the stop event, wakes the thread and waits for it to end; nothing when none runs.
    void Stop();
    bool IsRunning() const { return Thread != nullptr; }

private:
    static DWORD Run(void* self);

    Work Body;
    Wake Waker;
    HANDLE Thread = nullptr;
    HANDLE StopEvent = nullptr;
};

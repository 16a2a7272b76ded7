/*
 * Runs one worker thread whose work receives a manual-reset stop event. Start creates the event
 * and the thread; Stop sets the event, calls the waker and blocks until the thread ends, then
 * closes both handles.
 */
#include "Zelkor/units/pathmanager/ZLevelPathThread.h"

#include "Platform/Win/Event.h"
#include "Platform/Win/Thread.h"

bool ZLevelPathThread::Start(Work work, Wake wake) {
    Stop();
    // Manual reset: once set, the event stays signalled for every later check the work makes.
    StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!StopEvent)
        return false;
    Body = std::move(work);
    Waker = std::move(wake);
    Thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    if (!Thread) {
        CloseHandle(StopEvent);
        StopEvent = nullptr;
        Body = nullptr;
        Waker = nullptr;
        return false;
    }
    return true;
}

void ZLevelPathThread::Stop() {
    if (!Thread)
        return;
    SetEvent(StopEvent);
    if (Waker)
        Waker();
    WaitForSingleObject(Thread, INFINITE);
    CloseHandle(Thread);
    CloseHandle(StopEvent);
    Thread = nullptr;
    StopEvent = nullptr;
    Body = nullptr;
    Waker = nullptr;
}

DWORD ZLevelPathThread::Run(void* self) {
    auto* thread = static_cast<ZLevelPathThread*>(self);
    thread->Body(thread->StopEvent);
    return 0;
}

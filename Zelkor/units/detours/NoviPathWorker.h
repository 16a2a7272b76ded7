// The detour finder's worker thread: detour searches posted from the game thread run on a thread of their own, and
// each found path is handed to its entity through HandOverPath (which copies it for the game thread to attach). A
// posted job carries samples of the movement grid taken on the game thread, so that the worker reads nothing the game
// thread changes: it builds clearance maps of its own from them.
//
// The thread waits on a condition variable while it has nothing to do and is joined when stopped. Cancelling a
// request, withdrawing an entity (before it is freed) and a level change drop the jobs they name; once they return,
// no dropped job's path is handed over any more.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "Zelkor/units/pathmanager/ZLevelPathThread.h"
#include "Zelkor/units/detours/NoviPathFinder.h"
#include "Zelkor/units/detours/ZDistanceMap.h"
#include "Zelkor/units/pathmanager/ZPathRequest.h"

class ZMovableEntity;

class NoviPathWorker {
public:
    // A search as the game thread posts it.
    struct Job {
        std::unique_ptr<ZPathRequest> Request;
        // The mover's clearance and the cell its path starts with (where it stands).
        int Clearance = 1;
        ZFTileIndex First;
        // The map's size and the blocked cells of the search window's scenery and units.
        int Width = 0;
        int Height = 0;
        ZClearanceSample Scenery;
        ZClearanceSample Units;
    };

    NoviPathWorker() = default;
    ~NoviPathWorker() { Stop(); }
    NoviPathWorker(const NoviPathWorker&) = delete;
    NoviPathWorker& operator=(const NoviPathWorker&) = delete;

    // Starts the thread (true when it runs, also when it already did).
    [[nodiscard]] bool Start();
    // Drops every job and waits for the thread to end.
    void Stop();
    bool IsRunning() const { return Thread.IsRunning(); }

    // Queues a job; false when no thread runs (the job is dropped).
    bool Post(Job job);
    // Drops the job of that request; false when no thread runs.
    bool Cancel(const ZPathRequest* request);
    // Drops the jobs of the entity, which is about to be freed.
    void Withdraw(const ZMovableEntity* entity);
    // Drops every job (the level changes).
    void Clear();

private:
    void Run();
    // Waits until no found path is being handed over.
    void AwaitHandOver();

    ZLevelPathThread Thread;
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<Job> Queue;
    bool Stopping = false;
    // The job being searched, and whether it was dropped meanwhile.
    const ZPathRequest* Current = nullptr;
    const ZMovableEntity* CurrentEntity = nullptr;
    bool CurrentDropped = false;
    // Held while a found path is handed to its entity.
    std::mutex HandOverLock;
    // The worker's own search buffer and clearance maps.
    std::unique_ptr<NoviPathFinder> Finder;
    std::unique_ptr<ZDistanceMap> Scenery;
    std::unique_ptr<ZDistanceMap> Units;
};

/*
 * Runs posted detour searches on a thread of its own. Post queues a job under Lock and wakes the
 * thread; Run takes jobs one at a time, builds its own scenery and units maps from the job's
 * samples and searches with its own finder. Cancel, Withdraw and Clear remove queued jobs, flag
 * the one being searched and then wait on HandOverLock, which Run holds while it reads that flag
 * and hands the path over.
 */
#include "Zelkor/units/detours/NoviPathWorker.h"

#include <algorithm>
#include <new>

#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"

namespace {

// The levels of the worker's two clearance maps.
constexpr int32_t SceneryLevel = 0;
constexpr int32_t WorkerUnitsLevel = 1;

} // namespace

bool NoviPathWorker::Start() {
    if (Thread.IsRunning())
        return true;
    if (!Finder)
        Finder.reset(new (std::nothrow) NoviPathFinder);
    if (!Finder)
        return false;
    {
        std::lock_guard<std::mutex> lock(Lock);
        // Reset before starting, or a flag left by an earlier stop would end the new loop at its
        // first wait.
        Stopping = false;
    }
    return Thread.Start([this](HANDLE) { Run(); },
                        [this] {
                            {
                                std::lock_guard<std::mutex> lock(Lock);
                                Stopping = true;
                            }
                            Wake.notify_all();
                        });
}

void NoviPathWorker::Stop() {
    Clear();
    Thread.Stop();
}

bool NoviPathWorker::Post(Job job) {
    // Every queued job has a request, which Withdraw and Run rely on when they read
    // Request->Entity.
    if (!job.Request || !Thread.IsRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(Lock);
        Queue.push_back(std::move(job));
    }
    Wake.notify_one();
    return true;
}

bool NoviPathWorker::Cancel(const ZPathRequest* request) {
    if (!Thread.IsRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(Lock);
        std::erase_if(Queue, [request](const Job& job) { return job.Request.get() == request; });
        if (Current == request)
            CurrentDropped = true;
    }
    // Also waits when the thread read CurrentDropped just before it was set and is handing the
    // path over now.
    AwaitHandOver();
    return true;
}

void NoviPathWorker::Withdraw(const ZMovableEntity* entity) {
    {
        std::lock_guard<std::mutex> lock(Lock);
        std::erase_if(Queue, [entity](const Job& job) { return job.Request->Entity == entity; });
        if (CurrentEntity == entity)
            CurrentDropped = true;
    }
    AwaitHandOver();
}

void NoviPathWorker::Clear() {
    {
        std::lock_guard<std::mutex> lock(Lock);
        Queue.clear();
        if (Current)
            CurrentDropped = true;
    }
    AwaitHandOver();
}

void NoviPathWorker::AwaitHandOver() {
    std::lock_guard<std::mutex> wait(HandOverLock);
}

void NoviPathWorker::Run() {
    ZPath path(ZPath::GROW_STEP);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(Lock);
            // Stopping is tested first, so jobs still queued at a stop are never searched.
            Wake.wait(lock, [this] { return Stopping || !Queue.empty(); });
            if (Stopping)
                return;
            job = std::move(Queue.front());
            Queue.pop_front();
            Current = job.Request.get();
            CurrentEntity = job.Request->Entity;
            CurrentDropped = false;
        }
        // Maps are kept across jobs and made anew only on a size change; a failed allocation ends
        // the job without a path.
        if (!Scenery || Scenery->GetWidth() != job.Width || Scenery->GetHeight() != job.Height) {
            Scenery.reset(new (std::nothrow) ZDistanceMap(job.Width, job.Height, SceneryLevel));
            Units.reset(new (std::nothrow) ZDistanceMap(job.Width, job.Height, WorkerUnitsLevel));
        }
        path.Clear();
        bool found = false;
        if (Scenery && Units) {
            Scenery->Build(job.Scenery);
            Units->Build(job.Units);
            const ZPathRequest& request = *job.Request;
            found = Finder->Search(request.From, request.To, job.Clearance, job.First, *Scenery, *Units,
                                   request.Corner1, request.Corner2, &path);
        }
        // The guard lasts to the end of the loop body, so HandOverPath runs under it.
        std::lock_guard<std::mutex> handOver(HandOverLock);
        bool dropped = false;
        {
            std::lock_guard<std::mutex> lock(Lock);
            dropped = CurrentDropped;
            Current = nullptr;
            CurrentEntity = nullptr;
        }
        if (found && !dropped)
            job.Request->Entity->HandOverPath(&path);
    }
}

#include "Zelkor/units/paths/ZPathManager.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Platform/Win/Thread.h"
#include "Zelkor/units/paths/RMPathFinder.h"
#include "Zelkor/units/detours/ZLocalPathFinder.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZRoadMap.h"

namespace {

std::mutex CreationLock;
// Cells (Manhattan) within which a request first tries one windowed search straight to its goal.
constexpr int DirectReach = 160;

} // namespace

ZPathManager::ZPathManager() : LocalFinder(new (std::nothrow) ZLocalPathFinder) {
    for (auto& graph : RoadMaps)
        graph.reset(new (std::nothrow) ZRoadMap);
}

ZPathManager::~ZPathManager() {
    Clear();
}

ZPathManager* ZPathManager::Get() {
    std::lock_guard<std::mutex> lock(CreationLock);
    return Initiate();
}

ZPMRV ZPathManager::FindPath(const ZTerrainPoint& start, const ZTerrainPoint& goal, ZMovableEntity* entity) {
    for (ZPathRequestSlot& slot : Slots) {
        if (slot.Pending.load(std::memory_order_acquire))
            continue;
        slot.Start = start;
        slot.Goal = goal;
        slot.Mover = ZPathMover::Of(entity);
        slot.Pending.store(1, std::memory_order_release);
        {
            std::lock_guard<std::mutex> lock(IdleLock);
            Idle.store(false, std::memory_order_release);
        }
        IdleSignal.notify_one();
        return ZPM_OK;
    }
    return ZPM_FAILED;
}

void ZPathManager::WaitForWork() {
    std::unique_lock<std::mutex> lock(IdleLock);
    IdleSignal.wait(lock, [this] { return !Idle.load(std::memory_order_acquire) || Interrupted; });
}

ZPMRV ZPathManager::Update(uint32_t) {
    if (Idle.load(std::memory_order_acquire)) {
        // Idle time measures the landmarks that later searches use; with none left to measure the thread waits.
        if (!MeasureIdleLandmark())
            WaitForWork();
        return ZPM_OK;
    }
    {
        // Under the lock that FindPath takes after filing: either this pass sees the filed slot, or the filing
        // clears the idle flag after this store and the next pass runs.
        std::lock_guard<std::mutex> lock(IdleLock);
        Idle.store(true, std::memory_order_release);
    }
    bool measured = false;
    for (ZPathRequestSlot& slot : Slots) {
        if (!slot.Pending.load(std::memory_order_acquire))
            continue;
        Idle.store(false, std::memory_order_release);
        // Units move between passes: a pass that takes new requests measures the cells its jobs search anew (a pass
        // that only finishes jobs keeps what their searches saw).
        if (!measured)
            Rooms.Forget();
        measured = true;
        {
            std::lock_guard<std::mutex> lock(WorkLock);
            // Withdraw may have freed the slot since.
            if (!slot.Pending.load(std::memory_order_acquire))
                continue;
            const ZPMRV result = FindPathInternal(slot.Start, slot.Goal, slot.Mover);
            ZMovableEntity* entity = slot.Mover.Entity;
            slot.Pending.store(0, std::memory_order_release);
            if (result != ZPM_OK && entity)
                entity->PathNotFound();
        }
        Sleep(0);
    }
    ++UpdateCounter;
    for (size_t i = 0; i < Jobs.size(); ++i) {
        std::lock_guard<std::mutex> lock(WorkLock);
        RMPathFinder& job = *Jobs[i];
        if (!job.Busy)
            continue;
        Idle.store(false, std::memory_order_release);
        if (job.Step() == 0)
            (void)job.Result.Merge(*job.Request, 0);
        else
            FinishJob(job);
    }
    return ZPM_OK;
}

uint64_t ZPathManager::GetExpandedNodes() const {
    return JobFinder ? JobFinder->GetExpandedNodes() : 0;
}

void ZPathManager::FinishJob(RMPathFinder& job) {
    const int count = job.Result.GetCount();
    const bool reached =
        count > 0 && job.Result.GetPoint(count - 1).x == job.Goal.x && job.Result.GetPoint(count - 1).z == job.Goal.z;
    if (!reached && job.FallBack())
        ++Fallbacks;
    job.Shorten(job.Result);
    job.Request->SetManagerWord(0);
    if (job.Mover.Entity)
        job.Mover.Entity->HandOverPath(&job.Result);
    job.Result.Clear();
    ReleasePath(job.Request);
    job.Request = nullptr;
    job.Busy = false;
    --Running;
}

RMPathFinder* ZPathManager::GetFreePathFinder() {
    for (auto& job : Jobs)
        if (!job->Busy)
            return job.get();
    std::unique_ptr<RMPathFinder> job(new (std::nothrow) RMPathFinder(this));
    if (!job)
        return nullptr;
    Jobs.push_back(std::move(job));
    return Jobs.back().get();
}

ZPath* ZPathManager::GetFreePath() {
    for (auto& path : Paths)
        if (!path->IsInUse())
            return path.get();
    std::unique_ptr<ZPath> path(new (std::nothrow) ZPath(PATH_ROOM));
    if (!path || path->GetCapacity() == 0)
        return nullptr;
    path->Clear();
    Paths.push_back(std::move(path));
    return Paths.back().get();
}

void ZPathManager::ReleasePath(ZPath* path) {
    if (!path)
        return;
    path->Clear();
    path->SetManagerWord(0);
    path->SetInUse(false);
}

ZPMRV ZPathManager::FindPathInternal(const ZTerrainPoint& start, const ZTerrainPoint& goal, const ZPathMover& mover) {
    const int w = mover.WidthClass;
    RMPathFinder* job = nullptr;
    for (auto& candidate : Jobs)
        if (candidate->Busy && candidate->Mover.Entity == mover.Entity) {
            job = candidate.get();
            job->Busy = false;
            --Running;
            ReleasePath(job->Request);
            job->Request = nullptr;
            break;
        }
    if (!job)
        job = GetFreePathFinder();
    if (!job)
        return ZPM_FAILED;
    ZPath* request = GetFreePath();
    if (!request)
        return ZPM_FAILED;
    request->SetOwner(this);
    request->SetEntity(mover.Entity);
    request->SetInUse(true);
    request->SetCorridorCount(0);

    const ZPoint startCell{start.x, start.z};
    ZPoint goalCell{goal.x, goal.z};
    ZPath* local = nullptr;
    // A goal within reach of one window is tried there first (its search keeps the mover's margin from blockers);
    // farther goals go to the job's search at once: a window of their size rarely holds the way on a map of walls,
    // and reading and searching it costs as much as the job's own search.
    if (std::abs(goal.x - start.x) + std::abs(goal.z - start.z) < DirectReach)
        (void)FindLocalPath(start, goal, mover, &local, false);
    if (local) {
        const ZTerrainPoint& last = local->GetPoint(local->GetCount() - 1);
        if (last.x == goal.x && last.z == goal.z) {
            job->Setup(mover, startCell, goalCell, request, RoadMaps[w].get());
            (void)job->Result.Merge(*local, 0);
            ReleasePath(local);
            // Nothing left to search: the next pass finishes the job.
            job->CorridorIndex = 0;
            job->Busy = true;
            ++Running;
            return ZPM_OK;
        }
        ReleasePath(local);
    }

    const bool onMap = [&] { return InSquare(start.x, start.z) && InSquare(goal.x, goal.z); }();
    if (!onMap || !RoadMaps[w]) {
        ReleasePath(request);
        return ZPM_NO_WAY;
    }
    const ZROADMAPRV found = RoadMaps[w]->Search(startCell, goalCell, request->GetCorridorList());
    // A start the widened obstacles cover leaves the plain searches to it.
    if (found != ZRM_FOUND && found != ZRM_UNREACHABLE) {
        request->SetCorridorCount(0);
        goalCell = ZPoint{goal.x, goal.z};
    }
    job->Setup(mover, startCell, goalCell, request, RoadMaps[w].get());
    job->Busy = true;
    ++Running;
    return ZPM_OK;
}

void ZPathManager::Clear() {
    for (auto& job : Jobs)
        job->Busy = false;
    Jobs.clear();
    Paths.clear();
    Running = 0;
}

void ZPathManager::Withdraw(ZMovableEntity* entity) {
    if (!entity)
        return;
    std::lock_guard<std::mutex> lock(WorkLock);
    for (ZPathRequestSlot& slot : Slots)
        if (slot.Pending.load(std::memory_order_acquire) && slot.Mover.Entity == entity)
            slot.Pending.store(0, std::memory_order_release);
    for (auto& job : Jobs)
        if (job->Busy && job->Mover.Entity == entity) {
            job->Busy = false;
            --Running;
            ReleasePath(job->Request);
            job->Request = nullptr;
            job->Result.Clear();
        }
}

void ZPathManager::Interrupt() {
    {
        std::lock_guard<std::mutex> lock(IdleLock);
        Interrupted = true;
    }
    IdleSignal.notify_all();
}

void ZPathManager::ClearSlots() {
    for (ZPathRequestSlot& slot : Slots) {
        slot.Pending.store(0, std::memory_order_release);
        slot.Mover = ZPathMover{};
    }
}

void ZPathManager::ResetForLevel() {
    std::lock_guard<std::mutex> lock(WorkLock);
    ClearSlots();
    Clear();
    for (ZPathFinderLandmarks& landmarks : Landmarks)
        landmarks.Clear();
    Rooms.Clear();
    Loaded = false;
    Prepared.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> idle(IdleLock);
        Interrupted = false;
        Idle.store(false, std::memory_order_release);
    }
}

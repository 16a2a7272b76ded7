#include "Zelkor/units/pathmanager/ZPathManager.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Platform/Win/Thread.h"
#include "Zelkor/units/pathmanager/RMPathFinder.h"
#include "Zelkor/units/detours/ZLocalPathFinder.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/paths/ZPathFinder.h"
#include "Zelkor/units/paths/ZRegionWaypoint.h"
#include "Zelkor/units/paths/ZRoadMap.h"
#include "Zelkor/units/paths/ZPathSegment.h"

namespace {

std::mutex CreationLock;
// Cells (Manhattan) within which a request first tries one windowed search straight to its goal.
constexpr int DirectReach = 160;
// Passes that take new requests may run no search; the next one runs one.
constexpr int SearchEveryPasses = 3;
// The request path's manager word while its job's result is shortened already (a searched way that reached its goal,
// or a joined one).
constexpr uint32_t ShortenedWord = 1;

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
        slot.Sequence = ++Filed;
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

bool ZPathManager::WaitForAnswers(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(WorkLock);
    return AnsweredSignal.wait_for(lock, limit, [this] { return !AnySlotPending() && Running == 0; });
}

void ZPathManager::HoldRequests(bool held) {
    {
        std::lock_guard<std::mutex> lock(IdleLock);
        Held = held;
    }
    IdleSignal.notify_all();
}

bool ZPathManager::AnswerHeldRequests(std::chrono::milliseconds limit) {
    {
        std::lock_guard<std::mutex> lock(IdleLock);
        Released = true;
    }
    IdleSignal.notify_all();
    const bool answered = WaitForAnswers(limit);
    std::lock_guard<std::mutex> lock(IdleLock);
    Released = false;
    return answered;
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
    SlotOrder.clear();
    {
        // Under the lock that FindPath takes after filing: either this pass sees the filed slot, or the filing
        // clears the idle flag after this store and the next pass runs. Held requests wait for the game thread's
        // leave, and are taken under the same lock, so that a hold set again takes effect before the next take.
        std::unique_lock<std::mutex> lock(IdleLock);
        IdleSignal.wait(lock, [this] {
            const bool taking = !Held || Released || Interrupted;
            Holding.store(!taking, std::memory_order_release);
            return taking;
        });
        if (Held && !Released)
            return ZPM_OK;
        Idle.store(true, std::memory_order_release);
        // The pending requests, oldest first.
        for (int i = 0; i < SLOTS; ++i)
            if (Slots[i].Pending.load(std::memory_order_acquire))
                SlotOrder.push_back(i);
    }
    std::sort(SlotOrder.begin(), SlotOrder.end(),
              [this](int a, int b) { return Slots[a].Sequence - Slots[b].Sequence > 0x80000000u; });
    if (!SlotOrder.empty()) {
        Idle.store(false, std::memory_order_release);
        // Units move between passes: a pass that takes new requests measures the cells its jobs search anew (a pass
        // that only runs jobs keeps what their searches saw).
        Rooms.Forget();
    }
    for (const int i : SlotOrder) {
        ZPathRequestSlot& slot = Slots[i];
        {
            std::lock_guard<std::mutex> lock(WorkLock);
            // Withdraw may have freed the slot since.
            if (!slot.Pending.load(std::memory_order_acquire))
                continue;
            const ZPMRV result = FindPathInternal(slot.Start, slot.Goal, slot.Mover, slot.Sequence);
            ZMovableEntity* entity = slot.Mover.Entity;
            slot.Pending.store(0, std::memory_order_release);
            if (result != ZPM_OK && entity)
                entity->PathNotFound();
        }
    }
    // Once a pass that took requests, not after each: on a busy machine every yield may hand the processor away for
    // a whole time slice, while the units of a large order wait for their first legs.
    if (!SlotOrder.empty())
        Sleep(0);
    ++UpdateCounter;
    RunJobs();
    // Out of work: the units move on and the kept ways grow stale.
    if (SlotOrder.empty() && Running == 0) {
        SharedWays.Clear();
        AttachMisses = 0;
    }
    AnsweredSignal.notify_all();
    return ZPM_OK;
}

bool ZPathManager::AnySlotPending() const {
    for (const ZPathRequestSlot& slot : Slots)
        if (slot.Pending.load(std::memory_order_acquire))
            return true;
    return false;
}

void ZPathManager::RunJobs() {
    JobOrder.clear();
    for (auto& job : Jobs)
        if (job->Busy)
            JobOrder.push_back(job.get());
    if (JobOrder.empty())
        return;
    Idle.store(false, std::memory_order_release);
    // Units that stand still first (no first leg), then the oldest requests.
    std::sort(JobOrder.begin(), JobOrder.end(), [](const RMPathFinder* a, const RMPathFinder* b) {
        if (a->HasFirstLeg != b->HasFirstLeg)
            return !a->HasFirstLeg;
        return a->Sequence - b->Sequence > 0x80000000u;
    });
    bool searched = false;
    for (RMPathFinder* job : JobOrder) {
        std::lock_guard<std::mutex> lock(WorkLock);
        // Withdraw or a newer request of the same unit may have ended the job since.
        if (!job->Busy)
            continue;
        if (job->HasSearched()) {
            FinishJob(*job);
            continue;
        }
        // A new request gets its first leg before the next search runs; at least one search runs every few passes,
        // so that a stream of new requests starves none.
        if ((searched || PassesWithoutSearch < SearchEveryPasses) && AnySlotPending())
            continue;
        // A way another job found from the same start area to the same goal area, or through the pockets around the
        // start and the goal, serves without a search.
        if (JoinSharedWay(*job) || AttachToWays(*job)) {
            job->Request->SetManagerWord(ShortenedWord);
            continue;
        }
        searched = true;
        if (job->Step() == 0) {
            (void)job->Result.Merge(*job->Request, 0);
            ShortenFound(*job);
        } else {
            FinishJob(*job);
        }
    }
    PassesWithoutSearch = searched ? 0 : PassesWithoutSearch + 1;
}

uint64_t ZPathManager::GetExpandedNodes() const {
    return JobFinder ? JobFinder->GetExpandedNodes() : 0;
}

bool ZPathManager::Reaches(const RMPathFinder& job) {
    const int count = job.Result.GetCount();
    return count > 0 && job.Result.GetPoint(count - 1).x == job.Goal.x &&
           job.Result.GetPoint(count - 1).z == job.Goal.z;
}

void ZPathManager::ShortenFound(RMPathFinder& job) {
    if (!job.HasSearched() || !Reaches(job))
        return;
    job.Shorten(job.Result);
    job.Request->SetManagerWord(ShortenedWord);
    KeepWay(job);
}

void ZPathManager::FinishJob(RMPathFinder& job) {
    if (!Reaches(job) && !job.IsSettled() && job.FallBack())
        ++Fallbacks;
    if (job.Request->GetManagerWord() != ShortenedWord)
        job.Shorten(job.Result);
    ZPath* handed = &job.Result;
    if (job.HasFirstLeg) {
        // The mover walks the first leg already: the path begins with it, whatever the search found after its end. The
        // manager's own path keeps its room from job to job, so that a long way's copy allocates nothing; without
        // memory for it the mover heads from the leg straight onto the path.
        if (!LegPath)
            LegPath.reset(new (std::nothrow) ZPath(PATH_ROOM));
        if (LegPath) {
            LegPath->Clear();
            LegPath->AddPoint(static_cast<uint32_t>(job.FirstLegFrom.x), static_cast<uint32_t>(job.FirstLegFrom.z));
            if (job.Result.GetCount() == 0)
                LegPath->AddPoint(static_cast<uint32_t>(job.Start.x), static_cast<uint32_t>(job.Start.z));
            if (LegPath->Merge(job.Result, 0))
                handed = LegPath.get();
        }
    }
    job.Request->SetManagerWord(0);
    if (job.Mover.Entity)
        job.Mover.Entity->HandOverPath(handed);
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

ZPMRV ZPathManager::FindPathInternal(const ZTerrainPoint& start, const ZTerrainPoint& goal, const ZPathMover& mover,
                                     uint32_t sequence) {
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
    const ZPoint goalCell{goal.x, goal.z};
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
            job->Sequence = sequence;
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

    if (!InSquare(start.x, start.z) || !InSquare(goal.x, goal.z) || !RoadMaps[w]) {
        ReleasePath(request);
        return ZPM_NO_WAY;
    }
    job->Setup(mover, startCell, goalCell, request, RoadMaps[w].get());
    job->DeferCorridor();
    job->Sequence = sequence;
    job->Busy = true;
    ++Running;
    StartFirstLeg(*job);
    return ZPM_OK;
}

void ZPathManager::StartFirstLeg(RMPathFinder& job) {
    if (!job.Mover.Entity)
        return;
    const ZPoint start = job.Start;
    const int w = job.Mover.WidthClass;
    // Where the way most likely leaves the square around the start; failing that (a start inside widened obstacles),
    // as far as the reach goes along the straight line to the goal.
    ZPoint target;
    // The landmarks see walls that the straight distance does not (the job's search would measure them first where the
    // idle thread has not yet).
    const bool aimed =
        LegAim.Find(ClassObstacles[w], Stride, MapWidth, MapHeight, GetLandmarks(w), start, job.Goal, target);
    // No way leaves the start's area: the way to its cell nearest the goal is the whole path, at once.
    if (LegAim.IsEnclosed()) {
        LegAim.WayTo(target, LegCells);
        job.Settle(LegCells);
        return;
    }
    // A mover that keeps no room from blockers walks the aim's own way as far as a straight segment from the start
    // stays clear of the static obstacles and the units it sees now, between the cells' centres and as a unit
    // walking it between their corners stands.
    if (aimed && job.GetRoom() == 0) {
        LegAim.WayTo(target, LegCells);
        ZPathGridView& view = job.Mover.IsAircraft() ? AirView : GroundView;
        if (view.IsValid()) {
            view.SetMover(job.Mover.ObjectId);
            auto blocked = [&](int x, int z) {
                if (x == start.x && z == start.z)
                    return false;
                return x < 0 || z < 0 || x >= view.GetWidth() || z >= view.GetHeight() || !InSquare(x, z) ||
                       ClassObstacles[w].IsEnabled(x * Stride + z) || view.IsBlocked(x, z, job.Mover.Strength);
            };
            ZPoint end = start;
            for (size_t i = 1; i < LegCells.size() && ZPathSegmentClear(start, LegCells[i], blocked) &&
                               ZPathSegmentWalkable(start, LegCells[i], blocked);
                 ++i)
                end = LegCells[i];
            if (!(end == start)) {
                HandFirstLeg(job, end);
                return;
            }
        }
    }
    if (!aimed) {
        const int d = std::max(std::abs(job.Goal.x - start.x), std::abs(job.Goal.z - start.z));
        target = d <= ZPathLegAim::REACH ? job.Goal
                                         : ZPoint{start.x + (job.Goal.x - start.x) * ZPathLegAim::REACH / d,
                                                  start.z + (job.Goal.z - start.z) * ZPathLegAim::REACH / d};
    }
    ZTerrainPoint from;
    from.x = start.x;
    from.z = start.z;
    ZTerrainPoint to;
    to.x = target.x;
    to.z = target.z;
    ZPath* local = nullptr;
    // The leg keeps the room of the job's search: none for a mover whose windowed searches keep only a margin.
    (void)FindLocalPath(from, to, job.Mover, &local, false, job.GetRoom() == 0);
    if (!local)
        return;
    // The first turn of that way: the leg is one straight segment, so that the mover, wherever on it the whole
    // path finds it, heads on along it.
    ZPoint turn = start;
    for (int i = 0; i < local->GetCount(); ++i) {
        const ZTerrainPoint& p = local->GetPoint(i);
        if (p.x != start.x || p.z != start.z) {
            turn = ZPoint{p.x, p.z};
            break;
        }
    }
    ReleasePath(local);
    if (turn.x == start.x && turn.z == start.z)
        return;
    HandFirstLeg(job, turn);
}

void ZPathManager::HandFirstLeg(RMPathFinder& job, ZPoint end) {
    const ZPoint start = job.Start;
    ZPath* leg = GetFreePath();
    if (!leg)
        return;
    leg->SetOwner(this);
    leg->SetEntity(job.Mover.Entity);
    leg->SetInUse(true);
    leg->AddPoint(static_cast<uint32_t>(start.x), static_cast<uint32_t>(start.z));
    leg->AddPoint(static_cast<uint32_t>(end.x), static_cast<uint32_t>(end.z));
    job.Mover.Entity->HandOverFirstLeg(leg);
    ReleasePath(leg);
    job.HasFirstLeg = true;
    job.FirstLegFrom = start;
    job.Start = end;
}

void ZPathManager::Clear() {
    for (auto& job : Jobs)
        job->Busy = false;
    Jobs.clear();
    Paths.clear();
    SharedWays.Clear();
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

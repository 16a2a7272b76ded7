/*
 * Registers a movable entity's tuning properties and state table, and runs its path requests.
 * FindPath filters and queues a grid request. The path thread then calls AttachPath, which copies
 * the found path under the path lock and records hand-over bits. Update applies those bits on the
 * game thread before the base update runs. RequestPending is set before queuing and cleared by
 * AttachPath, PathNotFound or a refused queue, and FindPath refuses while it is set.
 */
#include "Zelkor/units/ZMovableEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Win/Thread.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZPath.h"
#include "Zelkor/units/ZPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"

namespace {

// The EndDistance a freshly attached path starts with, equal to the field's default.
constexpr float NoEndDistance = 10000.0f;
// A new goal nearer than this share of the way to the last goal (at most GoalSlack) is not searched again.
constexpr float GoalShare = 0.1f;
constexpr float GoalSlack = 10.0f;

// Ground-plane distance: y is ignored, so a goal directly above or below the last one counts as
// the same place.
float Distance2D(const ZVector3& a, const ZVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Grid cell by truncation toward zero: x 3.9 and z -0.5 give cell (3, 0).
ZTerrainPoint CellOf(const ZVector3& point) {
    ZTerrainPoint cell;
    cell.x = static_cast<int32_t>(point.x);
    cell.z = static_cast<int32_t>(point.z);
    return cell;
}

} // namespace

ZMovableEntity::ZMovableEntity(int32_t typeCode) : ZActiveEntity(typeCode) {
    RegisterMovableProperties();
    if (ZFStateMachine* machine = GetStateMachine()) {
        machine->AddStateDescription(ZFSM_IDLE, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_MOVE, ZFSM_HEAL | ZFSM_ATTACK, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_ATTACK, ZFSM_MOVE, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_DYING, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_HEAL, ZFSM_MOVE, ZFSMP_DEFAULT);
    }
}

// Withdrawn only while the manager still exists, so the path thread has no request left for this
// entity.
ZMovableEntity::~ZMovableEntity() {
    if (ZPathManager* manager = ZPathManager::GetExistingInstance())
        manager->Withdraw(this);
}

void ZMovableEntity::RegisterMovableProperties() {
    RegisterProperty(u"MaxSpeed", ZCLSID_FLOAT, &MaxSpeed);
    RegisterProperty(u"TurnRadius", ZCLSID_FLOAT, &TurnRadius);
    RegisterProperty(u"Acceleration", ZCLSID_FLOAT, &Acceleration);
    RegisterProperty(u"DeAcceleration", ZCLSID_FLOAT, &Deceleration);
}

// Spins, yielding the time slice on each failed try; the flag is not re-entrant, so the holder
// must not call this again.
void ZMovableEntity::LockPath() {
    while (PathLock.test_and_set(std::memory_order_acquire))
        Sleep(0);
}

void ZMovableEntity::SetSearchingPath() {
    ZActiveEntity::SetSearchingPath(true);
    PushFootprint();
}

void ZMovableEntity::ClearSearchingPath() {
    ZActiveEntity::SetSearchingPath(false);
    PushFootprint();
}

// Air units restamp the air grid and all others the ground grid; nothing happens without a loaded
// map.
void ZMovableEntity::PushFootprint() {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return;
    ZDynamicMap* map = GetEntityID() == ENTID_AIR ? terrain->GetAirDynamicMap() : terrain->GetDynamicMap();
    if (map)
        map->Push(this);
}

bool ZMovableEntity::FindPath(ZVector3 from, ZVector3 to, bool remember) {
    if (HasEntered() || IsRequestPending() || (IsDeployable() && GetDeploymentStatus() != ZDS_UNDEPLOYED))
        return false;
    if (remember) {
        if (IsSearching() && to.x == EndPoint.x && to.z == EndPoint.z)
            return false;
        // For example, with from and to 50 apart the threshold is min(5, 10) = 5, so a goal 3 from
        // EndPoint is refused and EndPoint kept; past 100 apart the threshold stays at 10.
        const float threshold = std::min(GoalShare * Distance2D(from, to), GoalSlack);
        if (Distance2D(to, EndPoint) < threshold)
            return false;
        EndPoint = to;
    }
    ZPathManager* manager = ZPathManager::Get();
    if (!manager)
        return false;
    // Pending before the path thread can see the request, so that its clear is never overwritten.
    RequestPending.store(1, std::memory_order_release);
    // A refused queue clears the mark again so that later requests are not blocked.
    if (manager->FindPath(CellOf(from), CellOf(to), this) != ZPM_OK) {
        RequestPending.store(0, std::memory_order_release);
        return false;
    }
    return true;
}

void ZMovableEntity::AttachPath(ZPath* path) {
    // Any attach, even of an empty path, ends the request; an empty one only ends the search.
    RequestPending.store(0, std::memory_order_release);
    if (!path || path->GetCount() == 0) {
        Handover.fetch_or(HANDOVER_ATTACHED, std::memory_order_acq_rel);
        return;
    }
    LockPath();
    // The existing buffer is reused. A new one that fails to allocate or has no capacity is
    // dropped, and the hand-over then only ends the search.
    if (Path) {
        Path->Clear();
    } else {
        Path.reset(new (std::nothrow) ZPath(ZPathManager::PATH_ROOM));
        if (Path && Path->GetCapacity() == 0)
            Path.reset();
        if (Path)
            Path->Clear();
    }
    if (!Path) {
        UnlockPath();
        Handover.fetch_or(HANDOVER_ATTACHED, std::memory_order_acq_rel);
        return;
    }
    // When the flag is set, the entity's own cell goes first, once, so the merged path starts
    // where it stands.
    if (StartAtCurrentCell) {
        StartAtCurrentCell = 0;
        const ZTerrainPoint cell = CellOf(GetPosition());
        Path->AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    }
    (void)Path->Merge(*path, 0);
    NewPath = 1;
    StartDirectionSettled = 0;
    // Only a non-empty result resets the index and asks for movement.
    const bool move = Path->GetCount() > 0;
    if (move) {
        PathIndex = 0;
        EndDistance = NoEndDistance;
    }
    UnlockPath();
    // Bits are ORed in, so two attaches before the next update combine.
    Handover.fetch_or(HANDOVER_ATTACHED | (move ? HANDOVER_MOVE : 0u), std::memory_order_acq_rel);
}

void ZMovableEntity::ReleasePath() {
    LockPath();
    Path.reset();
    PathIndex = 0;
    UnlockPath();
}

void ZMovableEntity::ApplyHandover() {
    // The exchange takes and clears all bits at once, so each hand-over is applied once.
    const uint32_t handover = Handover.exchange(0, std::memory_order_acq_rel);
    if (handover & HANDOVER_ATTACHED) {
        ZActiveEntity::SetSearchingPath(false);
        SearchingTimeout = 0;
    }
    if (!(handover & HANDOVER_MOVE))
        return;
    // An entity with no speed or a dead one drops the path instead of entering the move state.
    if (MaxSpeed == 0.0f || IsDead()) {
        ReleasePath();
        return;
    }
    if (ZFStateMachine* machine = GetStateMachine())
        machine->SetState(ZFSM_MOVE, static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(MovePriority, ZFSMP_DYING)));
    SetStateFlags(GetStateFlags() & ~ZES_HALTED);
}

int32_t ZMovableEntity::Update(float dt, ZMatrix4* parent) {
    // Applied before the base update so that its state machine sees the move state in the same
    // frame.
    ApplyHandover();
    return ZActiveEntity::Update(dt, parent);
}

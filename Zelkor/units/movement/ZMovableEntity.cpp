#include "Zelkor/units/movement/ZMovableEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Win/Rand.h"
#include "Platform/Win/Thread.h"
#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"

namespace {

constexpr float NoEndDistance = 10000.0f;
// The central object's weather flag of rain.
constexpr uint32_t WeatherRain = 0x2;
// A new goal nearer than this share of the way to the last goal (at most GoalSlack) is not searched again.
constexpr float GoalShare = 0.1f;
constexpr float GoalSlack = 10.0f;
// A guarded unit is left alone this near (squared); else the guard goes this far from it toward itself.
constexpr float GuardNearSquared = 225.0f;
constexpr float GuardDistance = 10.0f;
constexpr float TurnOff = 2.4f;
constexpr float Jitter = 0.25f;
constexpr float RandomNear = 100000.0f;

// A random shift in [-Jitter, Jitter) of the point behind a unit (the game's 15-bit generator), so that repeated
// tries do not repeat.
float JitterShift() {
    return static_cast<float>(Win::Rand()) / 65535.0f - Jitter;
}

float Distance2D(const ZVector3& a, const ZVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

ZTerrainPoint CellOf(const ZVector3& point) {
    ZTerrainPoint cell;
    cell.x = static_cast<int32_t>(point.x);
    cell.z = static_cast<int32_t>(point.z);
    return cell;
}

// The world's bounds on the ground: the scene terrain's extent.
void WorldBounds(float& minX, float& minZ, float& maxX, float& maxZ) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    minX = minZ = 0.0f;
    maxX = terrain ? static_cast<float>(terrain->GetWidth()) : 512.0f;
    maxZ = terrain ? static_cast<float>(terrain->GetDepth()) : 512.0f;
}

} // namespace

ZEntity* ZMovableEntity::Obstacles[500] = {};

ZMovableEntity::ZMovableEntity(int32_t typeCode) : ZActiveEntity(typeCode) {
    RegisterMovableProperties();
    SetFireMode(ZFM_FIRE_AT_WILL);
    if (ZFStateMachine* machine = GetStateMachine()) {
        machine->AddStateDescription(ZFSM_IDLE, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_MOVE, ZFSM_HEAL | ZFSM_ATTACK, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_ATTACK, ZFSM_MOVE, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_DYING, 0, ZFSMP_DEFAULT);
        machine->AddStateDescription(ZFSM_HEAL, ZFSM_MOVE, ZFSMP_DEFAULT);
    }
    Controller.Reset(*this);
}

ZMovableEntity::~ZMovableEntity() {
    if (ZPathManager* manager = ZPathManager::GetExistingInstance())
        manager->Withdraw(this);
    if (NoviPathManager* detours = NoviPathManager::GetExistingInstance())
        detours->Withdraw(this);
    for (ZObject** held : {&StartMoveSound, &MovingSound, &MovingEffect})
        if (*held) {
            (*held)->Release();
            *held = nullptr;
        }
}

void ZMovableEntity::RegisterMovableProperties() {
    RegisterProperty(u"StartMoveSound", ZCLSID_SOUND, &StartMoveSound);
    RegisterProperty(u"MovingSound", ZCLSID_SOUND, &MovingSound);
    RegisterProperty(u"Ambulance", ZCLSID_BOOL, &Ambulance);
    RegisterProperty(u"MaxSpeed", ZCLSID_FLOAT, &MaxSpeed);
    RegisterProperty(u"TurnRadius", ZCLSID_FLOAT, &TurnRadius);
    RegisterProperty(u"Acceleration", ZCLSID_FLOAT, &Acceleration);
    RegisterProperty(u"DeAcceleration", ZCLSID_FLOAT, &Deceleration);
    RegisterProperty(u"MovingEffect", ZCLSID_PARTICLESYSTEM, &MovingEffect);
}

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

void ZMovableEntity::PushFootprint() {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return;
    ZDynamicMap* map = GetEntityID() == ENTID_AIR ? terrain->GetAirDynamicMap() : terrain->GetDynamicMap();
    if (map)
        map->Push(this);
}

void ZMovableEntity::Disable(bool disabled) {
    ZActiveEntity::Disable(disabled);
    MoveDisabled = disabled ? 1 : 0;
}

bool ZMovableEntity::FindPath(ZVector3 from, ZVector3 to, bool remember) {
    if (HasEntered() || IsRequestPending() || (IsDeployable() && GetDeploymentStatus() != ZDS_UNDEPLOYED))
        return false;
    if (remember) {
        if (IsSearching() && to.x == EndPoint.x && to.z == EndPoint.z)
            return false;
        const float threshold = std::min(GoalShare * Distance2D(from, to), GoalSlack);
        if (Distance2D(to, EndPoint) < threshold)
            return false;
    }
    ZPathManager* manager = ZPathManager::Get();
    if (!manager)
        return false;
    // No way ends beyond the playable rectangle, nor leads along it: the goal is kept inside, and a unit that stands
    // beyond it (as its level placed it) is given the way from the nearest cell inside, onto which it steps first.
    to = ZPlayableArea::KeptInside(to);
    from = ZPlayableArea::KeptInside(from);
    // Pending before the path thread can see the request, so that its clear is never overwritten.
    RequestPending.store(1, std::memory_order_release);
    // The goal is remembered before the request is filed (the path thread may answer at once), and forgotten again
    // when no slot took it, so that the same order can be filed once a slot is free.
    const ZVector3 previousEnd = EndPoint;
    if (remember)
        EndPoint = to;
    if (manager->FindPath(CellOf(from), CellOf(to), this) != ZPM_OK) {
        EndPoint = previousEnd;
        RequestPending.store(0, std::memory_order_release);
        return false;
    }
    return true;
}

void ZMovableEntity::AttachPath(ZPath* path) {
    RequestPending.store(0, std::memory_order_release);
    TakeOverPath(path);
}

void ZMovableEntity::KeepHandedPath(ZPath* path) {
    std::lock_guard<std::mutex> lock(HandedLock);
    if (!HandedPath)
        HandedPath.reset(new (std::nothrow) ZPath(ZPathManager::PATH_ROOM));
    if (HandedPath) {
        HandedPath->Clear();
        // A copy cut short by a lack of memory is attached as far as it goes, as an empty one is.
        if (path)
            (void)HandedPath->Merge(*path, 0);
    }
    HandedWaiting = true;
}

void ZMovableEntity::HandOverPath(ZPath* path) {
    KeepHandedPath(path);
    RequestPending.store(0, std::memory_order_release);
    Handover.fetch_or(HANDOVER_PATH, std::memory_order_acq_rel);
}

void ZMovableEntity::HandOverFirstLeg(ZPath* path) {
    KeepHandedPath(path);
    Handover.fetch_or(HANDOVER_PATH, std::memory_order_acq_rel);
}

void ZMovableEntity::TakeOverPath(ZPath* path) {
    if (!path || path->GetCount() == 0) {
        Handover.fetch_or(HANDOVER_ATTACHED, std::memory_order_acq_rel);
        return;
    }
    LockPath();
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
    if (StartAtCurrentCell) {
        StartAtCurrentCell = 0;
        const ZTerrainPoint cell = CellOf(GetPosition());
        Path->AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    }
    (void)Path->Merge(*path, 0);
    NewPath = 1;
    StartDirectionSettled = 0;
    SetStartPoint();
    const bool move = Path->GetCount() > 0;
    if (move) {
        PathIndex = 0;
        EndDistance = NoEndDistance;
    }
    Controller.Reset(*this);
    // The unit's path, with the unit's own cell first when the found path starts at an inserted point.
    Controller.TakePath(*Path);
    UnlockPath();
    Handover.fetch_or(HANDOVER_ATTACHED | (move ? HANDOVER_MOVE : 0u), std::memory_order_acq_rel);
}

void ZMovableEntity::ReleasePath() {
    LockPath();
    Path.reset();
    PathIndex = 0;
    UnlockPath();
}

void ZMovableEntity::ApplyHandover() {
    if (Handover.load(std::memory_order_acquire) & HANDOVER_PATH) {
        Handover.fetch_and(~HANDOVER_PATH, std::memory_order_acq_rel);
        bool waiting = false;
        {
            std::lock_guard<std::mutex> lock(HandedLock);
            std::swap(waiting, HandedWaiting);
            if (waiting)
                std::swap(HandedPath, TakenPath);
        }
        if (waiting)
            TakeOverPath(TakenPath.get());
    }
    const uint32_t handover = Handover.exchange(0, std::memory_order_acq_rel);
    if (handover & HANDOVER_ATTACHED) {
        ZActiveEntity::SetSearchingPath(false);
        SearchingTimeout = 0;
    }
    if (!(handover & HANDOVER_MOVE))
        return;
    if (MaxSpeed == 0.0f || IsDead()) {
        LockPath();
        Controller.Stop();
        UnlockPath();
        ReleasePath();
        return;
    }
    if (ZFStateMachine* machine = GetStateMachine())
        machine->SetState(ZFSM_MOVE, static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(MovePriority, ZFSMP_DYING)));
    SetStateFlags(GetStateFlags() & ~ZES_HALTED);
}

int32_t ZMovableEntity::Update(float dt, ZMatrix4* parent) {
    ApplyHandover();
    // The moving effect is no child of the unit: it runs under the unit's matrix on the unit's clock.
    if (auto* effect = dynamic_cast<ZParticleSystem*>(MovingEffect); effect && effect->GetDetachedRun())
        (void)effect->Update(dt, &GetTransformationM());
    return ZActiveEntity::Update(dt, parent);
}

void ZMovableEntity::PropertyChanged(ZObjectProperty* property) {
    // The moving effect starts by itself when a move starts, unless it rains (no dust rises from wet ground).
    if (property && property->GetPropertyValue() == &MovingEffect)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(MovingEffect)) {
            const Zelkor* engine = Zelkor::GetExistingInstance();
            if (!engine || !(engine->GetWeather() & WeatherRain))
                effect->SetDetachedRun(true);
        }
    ZActiveEntity::PropertyChanged(property);
}

void ZMovableEntity::SetStartPoint() {
    StartPoint = GetPosition();
    StartPointSet = 1;
    if (Path && PathIndex + 1 < Path->GetCount()) {
        ZTerrainPoint& next = Path->GetPoints()[PathIndex + 1];
        next.SegmentLength =
            Distance2D(StartPoint, ZVector3(static_cast<float>(next.x), 0.0f, static_cast<float>(next.z)));
    }
}

bool ZMovableEntity::InsertPoint(ZVector3 point) {
    // The unit's own steps inside Move insert points while Move holds the lock.
    const bool lock = !MoveHoldsLock;
    if (lock)
        LockPath();
    const bool hasEnd = Path && Path->GetCount() > 0;
    ZVector3 end;
    if (hasEnd) {
        const ZTerrainPoint& last = Path->GetPoint(Path->GetCount() - 1);
        end = ZVector3(static_cast<float>(last.x), 0.0f, static_cast<float>(last.z));
    }
    if (lock)
        UnlockPath();
    // The goal stays the path's end, which is the end point already: a search that remembered it would be refused
    // as a goal too near the last one.
    if (!hasEnd || !FindPath(point, end, false))
        return false;
    MovePriority = 0;
    StartAtCurrentCell = 1;
    return true;
}

bool ZMovableEntity::InsertPoint(float& angle, bool forward, float distance) {
    const ZVector3 heading = GetOrientation().Normalized();
    ZVector3 offset;
    if (angle == 0.0f) {
        offset = ZVector3(-heading.x + JitterShift(), 0.0f, -heading.z + JitterShift());
    } else {
        const float turn = angle < 0.0f ? -TurnOff : TurnOff;
        offset = ZVector3(heading.x * std::cos(turn) - heading.z * std::sin(turn), 0.0f,
                          heading.x * std::sin(turn) + heading.z * std::cos(turn));
    }
    offset = offset * distance;
    if (!forward)
        offset = offset * -1.0f;
    float minX, minZ, maxX, maxZ;
    WorldBounds(minX, minZ, maxX, maxZ);
    ZVector3 point = GetPosition() + offset;
    point.x = std::clamp(point.x, minX, maxX);
    point.z = std::clamp(point.z, minZ, maxZ);
    if (ZDynamicMap* map = GetDynamicMap()) {
        bool free = true;
        int32_t obstacles = 0;
        int32_t units = 0;
        const ZVector3 direction = GetOrientation();
        const float width = GetWidth();
        const float length = GetLength();
        (void)map->Fill(point, direction, GetStrength(), width, length, &obstacles, &units, &free, 0, true, this,
                        nullptr);
        if (!free)
            return false;
    }
    return InsertPoint(point);
}

bool ZMovableEntity::IgnoreObstacle(int32_t a, int32_t b, int32_t count) {
    if (a > ObstacleTolerance[0] || b > ObstacleTolerance[1])
        return false;
    if (ObstacleTolerance[0] >= 4 && a <= 1)
        ObstacleTolerance[0] = 3;
    if (ObstacleTolerance[1] >= 4 && b <= 1)
        ObstacleTolerance[1] = 3;
    const uint32_t side = SideOfObjID(GetObjID());
    for (int32_t i = 0; i < std::min<int32_t>(count, 500); ++i)
        if (Obstacles[i] && Obstacles[i]->GetEntityID() == ENTID_HUMAN && SideOfObjID(Obstacles[i]->GetObjID()) == side)
            return false;
    return true;
}

void ZMovableEntity::Obstacle(const ZVector3&, const ZVector3&, ZEntity*) {
    if (!FindPath(GetPosition(), EndPoint, false))
        return;
    MovePriority = 0;
    ZActiveEntity::SetSearchingPath(true);
    SearchingTimeout = SEARCH_TIMEOUT;
}

void ZMovableEntity::Stop() {
    LockPath();
    Controller.SetSpeed(0.0f);
    Controller.Stop();
    UnlockPath();
    ZActiveEntity::SetSearchingPath(false);
    Speed = 0.0f;
    SearchingTimeout = 0;
    AttackMove = 0;
    ReleasePath();
    HoldFire();
    SetAttackOrder(false);
    if (ZFStateMachine* machine = GetStateMachine()) {
        machine->ClearWaitEvents();
        machine->SetState(ZFSM_IDLE, ZFSMP_ORDER);
    }
}

void ZMovableEntity::HaltSpeed() {
    LockPath();
    Controller.SetSpeed(0.0f);
    UnlockPath();
    Speed = 0.0f;
}

void ZMovableEntity::Captured(int32_t side) {
    MovingMode =
        static_cast<uint32_t>(side) == ZSceneManager::GetInstance().GetLocalPlayerNumber() ? ZMM_STRICT : ZMM_LOOSE;
    PatrolRoute.reset();
    ZActiveEntity::Captured(side);
}

bool ZMovableEntity::EjectPassengers(bool now) {
    const bool selected = IsFlagSet(ZEF_SELECTED);
    ZVector3 point = GetUnloadPoint();
    point.y = GetPosition().y;
    if (!now && GetPosition().SquaredDistance(point) >= 9.0f) {
        if (!IsMoving() && !IsHalted() && !IsSearching())
            PostMoveToSelf(point, ZFSMP_DEFAULT);
        (void)ZActiveEntity::EjectPassengers(false);
        return false;
    }
    Stop();
    // Those beyond the crew leave; without such (a vehicle too badly hit to stay in), all do. The crew are the
    // first aboard: the last to board leave.
    const int32_t places = PassengersToUnload();
    std::vector<ZEntity*> leaving = GetPassengers();
    if (places > 0 && static_cast<int32_t>(leaving.size()) > places)
        leaving.erase(leaving.begin(), leaving.end() - places);
    // A soldier who finds no free ground around the vehicle stays aboard (and says so).
    bool anyLeft = false;
    for (ZEntity* passenger : leaving)
        if (auto* active = dynamic_cast<ZActiveEntity*>(passenger); active && active->ProcessCommand(ZUC_LEAVE)) {
            anyLeft = true;
            if (selected)
                active->SelectInScene();
        }
    if (selected && anyLeft)
        DeSelectInScene();
    return true;
}

int32_t ZMovableEntity::PassengersToUnload() const {
    return std::max(GetPassengersCount() - CrewPlaces(), 0);
}

void ZMovableEntity::PostMoveToSelf(const ZVector3& point, uint32_t priority) {
    const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, GetObjID(), priority}, this, this, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
}

void ZMovableEntity::AttachLocalPath(const ZTerrainPoint* points, int count) {
    ZPath path(count);
    path.Clear();
    for (int i = 0; i < count; ++i) {
        path.AddPoint(static_cast<uint32_t>(points[i].x), static_cast<uint32_t>(points[i].z));
        path.GetPoints()[i].Flags[1] = points[i].Flags[1];
    }
    AttachPath(&path);
}

void ZMovableEntity::AddPatrolRoute(float startTime, bool cyclic, ZPath& route) {
    if (PatrolRoute) {
        PatrolRoute->Clear();
    } else {
        PatrolRoute.reset(new (std::nothrow) ZPath(std::max(route.GetCount(), 1)));
        if (!PatrolRoute)
            return;
        PatrolRoute->Clear();
    }
    PatrolCyclic = cyclic ? 1 : 0;
    PatrolStartTime = startTime;
    (void)PatrolRoute->Merge(route, 0);
    PatrolRoute->SetEntity(this);
    PatrolRoute->SetOwner(ZPathManager::GetExistingInstance());
}

ZPath* ZMovableEntity::GetPatrolRoute(float& startTime, bool& cyclic) const {
    startTime = PatrolStartTime;
    cyclic = PatrolCyclic != 0;
    return PatrolRoute.get();
}

void ZMovableEntity::StartPatrol() {
    if (!PatrolRoute || PatrolRoute->GetCount() == 0 || ZelkorGameGetTimeElapsed() < PatrolStartTime)
        return;
    const ZVector3 here = GetPosition();
    int nearest = 0;
    float best = RandomNear;
    for (int i = 0; i < PatrolRoute->GetCount(); ++i) {
        const ZTerrainPoint& p = PatrolRoute->GetPoint(i);
        const float dx = static_cast<float>(p.x) - here.x;
        const float dz = static_cast<float>(p.z) - here.z;
        if (dx * dx + dz * dz < best) {
            best = dx * dx + dz * dz;
            nearest = i;
        }
    }
    const int last = PatrolRoute->GetCount() - 1;
    if (!PatrolCyclic && nearest == last) {
        PatrolRoute.reset();
        return;
    }
    // The leg to walk: from the unit's cell along the route from its nearest point on; a cyclic route closes back
    // to its first point, where the next leg starts.
    ZPath leg(PatrolRoute->GetCount() + 2);
    leg.Clear();
    const ZTerrainPoint cell = CellOf(here);
    leg.AddPoint(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.z));
    for (int i = nearest; i <= last; ++i)
        leg.AddPoint(static_cast<uint32_t>(PatrolRoute->GetPoint(i).x),
                     static_cast<uint32_t>(PatrolRoute->GetPoint(i).z));
    if (PatrolCyclic)
        leg.AddPoint(static_cast<uint32_t>(PatrolRoute->GetPoint(0).x),
                     static_cast<uint32_t>(PatrolRoute->GetPoint(0).z));
    AttachPath(&leg);
    const ZTerrainPoint& end = leg.GetPoint(leg.GetCount() - 1);
    EndPoint = ZVector3(static_cast<float>(end.x) + 0.5f, 0.0f, static_cast<float>(end.z) + 0.5f);
}

void ZMovableEntity::Guard() {
    ZVector3 goal;
    const ZVector3 here = GetPosition();
    if (GuardOrder.Target != 0) {
        ZEntity* guarded = ResolveEntity(GuardOrder.Target);
        if (!guarded || guarded->IsDead()) {
            if (guarded)
                guarded->Release();
            Guarding = 0;
            return;
        }
        const ZVector3 at = guarded->GetPosition();
        guarded->Release();
        if (at.SquaredDistance(here) <= GuardNearSquared)
            return;
        goal = at + (here - at).Normalized() * GuardDistance;
    } else {
        const ZVector3 point(GuardOrder.X, GuardOrder.Y, GuardOrder.Z);
        goal = point.SquaredDistance(here) > GuardStartPoint.SquaredDistance(here) ? point : GuardStartPoint;
    }
    if (Guarding)
        PostMoveToSelf(goal, ZFSMP_DEFAULT);
}

void ZMovableEntity::RandomMove() {
    ZFStateMachine* machine = GetStateMachine();
    if (machine && machine->IsStateActive(ZFSM_MOVE))
        return;
    PostMoveToSelf(GetRandomPoint(40), ZFSMP_INITIATIVE);
}

// A random point stays within the level's playable rectangle where it has one: a unit that stepped aside beyond it
// could be neither seen nor ordered, nor found by the player's units.
ZVector3 ZMovableEntity::GetRandomPoint(uint32_t size) {
    float minX, minZ, maxX, maxZ;
    WorldBounds(minX, minZ, maxX, maxZ);
    if (const ZRect& playable = ZGlobal::MapRect; playable.HasArea()) {
        minX = std::max(minX, static_cast<float>(playable.left));
        maxX = std::min(maxX, static_cast<float>(playable.right));
        minZ = std::max(minZ, static_cast<float>(playable.top));
        maxZ = std::min(maxZ, static_cast<float>(playable.bottom));
    }
    const ZVector3 here = GetPosition();
    const float half = 0.5f * static_cast<float>(size);
    const float x0 = std::max(here.x - half, minX);
    const float x1 = std::min(here.x + half, maxX);
    const float z0 = std::max(here.z - half, minZ);
    const float z1 = std::min(here.z + half, maxZ);
    const float x = x0 + (x1 - x0) * NextRandomEntry();
    const float z = z0 + (z1 - z0) * NextRandomEntry();
    return ZVector3(x, 0.0f, z);
}

// The active entity that moves: every infantry unit, vehicle, tank and aircraft is one. It turns move, guard,
// stop, attack and report messages into path requests, AI states and local orders; it owns the unit's path and
// patrol route and the movement controller that steers the unit along the path; it runs the move, idle, dying
// and approach states of its state machine; and it keeps its movement state in savegames.
//
// Threads: the grid path manager's path thread and the detour finder's worker hand a found path over through
// HandOverPath, which only copies it into the entity's hand-over buffer under a lock of its own and clears the
// request-pending byte. The game thread attaches the newest handed-over path at the start of the entity's next
// frame update, before its state machine runs, so that the path, the controller and the state machine are only
// ever written on the game thread (other units read the controller there while they avoid each other). The path
// lock (an atomic test-and-set flag; a waiter yields its time slice; not re-entrant) still guards the path and the
// controller's route. An entity that is destroyed withdraws its requests from both path services first.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/ZTerrainPoint.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/movement/ZMovableEntityControlor.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

class ZPath;

// Bits of the entity's state flags that a movable entity keeps.
constexpr uint32_t ZES_MOVING = 0x800000;
constexpr uint32_t ZES_HALTED = 0x1000000;
// The object flag of a unit that took part in the sortie to the "WPSPEC2" waypoint.
constexpr uint32_t ZEF_SORTIE = 0x100;

// Moving modes.
constexpr uint32_t ZMM_STRICT = 8;
constexpr uint32_t ZMM_LOOSE = 16;

class ZMovableEntity : public ZActiveEntity {
public:
    // AI ticks before a searching mark is dropped.
    static constexpr int32_t SEARCH_TIMEOUT = 30;
    // Sub-step of the movement integration, in seconds.
    static constexpr float SUB_STEP = 0.0125f;

    explicit ZMovableEntity(int32_t typeCode = ENTID_ENTITY);
    ~ZMovableEntity() override;
    ZMovableEntity(const ZMovableEntity&) = delete;
    ZMovableEntity& operator=(const ZMovableEntity&) = delete;

    // Takes over a found path (game thread): copies it under the path lock and leaves what it sets off in the
    // entity's state to the next ApplyHandover.
    virtual void AttachPath(ZPath* path);
    // Hands a found path over from another thread: it is copied (null or empty: no path was found) and attached on
    // the game thread at the start of the entity's next frame update; a later hand-over replaces one not attached
    // yet.
    virtual void HandOverPath(ZPath* path);
    // Hands over the first straight leg of a path still being searched: attached as a found path is, while the
    // request stays pending until the whole path, which begins with the same leg, follows.
    virtual void HandOverFirstLeg(ZPath* path);
    // Whether the obstacle counts of a blocked footprint may be ignored (none of the first `count` entities of
    // the shared obstacle table is infantry of the unit's side).
    virtual bool IgnoreObstacle(int32_t a, int32_t b, int32_t count);
    // Runs the controller for one AI tick, in fixed sub-steps, and places the unit where it ends.
    virtual void Move(float dt);
    // The vehicles' steering toward a target (see the source).
    virtual void CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                                 float cosine);
    virtual void CorrectOrientation(const float& dt, ZVector3 direction);
    // Re-plans from the unit's position to its end point; the vehicle classes call it when blocked.
    virtual void Obstacle(const ZVector3& a, const ZVector3& b, ZEntity* entity);
    // Whether the unit, facing `heading`, backs up along its way (the unit vector toward where it drives next,
    // `distance` away) instead of turning toward it. Only vehicles ever do.
    virtual bool DrivesBackward(const ZVector2& heading, const ZVector2& way, float distance) { return false; }
    // Asks a unit that stands in its way to step aside, where its kind may (vehicles ask the smaller units of their
    // side that stand still); true when it asked.
    virtual bool AskedToMakeWay(ZEntity* blocker) { return false; }

    bool HandleMessage(ZMessagePacket* packet) override;
    // A moving effect set while it does not rain is marked to start by itself (it runs without being the unit's
    // child, so that the move state's play shows it).
    void PropertyChanged(ZObjectProperty* property) override;
    using ZActiveEntity::Update;
    bool Update(float dt, ZFSMState& state) override;
    int32_t Update(float dt, ZMatrix4* parent) override;
    bool EjectPassengers(bool now) override;
    // Those aboard beyond the crew it needs to move and fire.
    int32_t PassengersToUnload() const override;
    bool IsDisabled() const override { return MoveDisabled && ZActiveEntity::IsDisabled(); }
    void Disable(bool disabled) override;
    void Captured(int32_t side) override;
    [[nodiscard]] bool SaveStates(void* file) override;
    [[nodiscard]] bool LoadStates(FILE* file) override;
    void Stop() override;
    void FindEnemy(const float& step) override;
    void ExecuteNextCommand() override;

    // Queues a grid path request from `from` to `to`; with `remember` the goal becomes the end point. False when
    // refused (inside a vehicle or building, a request pending, not undeployed, too near the last goal, no slot).
    bool FindPath(ZVector3 from, ZVector3 to, bool remember);
    // The path manager dropped the request.
    void PathNotFound() { RequestPending.store(0, std::memory_order_release); }
    bool IsRequestPending() const { return RequestPending.load(std::memory_order_acquire) != 0; }
    // Clears and deletes the path.
    void ReleasePath();
    void SetSearchingPath();
    void ClearSearchingPath();
    bool IsSearching() const { return (GetStateFlags() & ZES_SEARCHING_PATH) != 0; }
    bool IsMoving() const { return (GetStateFlags() & ZES_MOVING) != 0; }
    bool IsHalted() const { return (GetStateFlags() & ZES_HALTED) != 0; }
    // The moving byte: set while the unit is in a turn of its step corrections, or starts a move.
    bool IsMovingByteSet() const { return MovingByte != 0; }
    int32_t GetSearchingTimeout() const { return SearchingTimeout; }
    // Start point := position, and the next path point's length field := its 2-D distance from there.
    void SetStartPoint();
    // A detour through the point: a search from it to the path's end, attached from the unit's cell.
    bool InsertPoint(ZVector3 point);
    // A detour to a point behind the unit (angle 0) or turned 2.4 radians off its heading, `distance` away.
    bool InsertPoint(float& angle, bool forward, float distance);
    void AddPatrolRoute(float startTime, bool cyclic, ZPath& route);
    ZPath* GetPatrolRoute(float& startTime, bool& cyclic) const;
    // Walks the patrol route once the game clock reaches its start time (the idle state calls it): from the route
    // point nearest to the unit to the last, and on a cyclic route back to the first; a finished one-way route is
    // deleted.
    void StartPatrol();
    void Guard();
    void RandomMove();
    // A point drawn within the square of that size around the unit, held within the world's bounds.
    ZVector3 GetRandomPoint(uint32_t size);
    // Yields to a unit whose course crosses this one's soon (halted, speed 1); true when it did.
    bool CrossingPath();
    // A car or a tank: the kinds that steer with their own step corrections and cross courses with care.
    bool IsGroundVehicleKind() const;
    // True when a weapon's target lies within that weapon's maximum range (x-z distance).
    bool HasTargetWithinReach();
    // The first weapon of the largest maximum range; null without weapons.
    ZWeaponEntity* LongestReachingWeapon() const;
    // True when the target of that weapon lies within its range and in its sight.
    bool ChasedTargetInSight() const;

    void Enable() {
        ZActiveEntity::Disable(false);
        MoveDisabled = 0;
    }
    bool IsMoveDisabled() const { return MoveDisabled != 0; }
    float& GetMaxSpeed() { return MaxSpeed; }
    float GetMaxSpeed() const { return MaxSpeed; }
    float GetSpeed() const { return Speed; }
    float GetTurnRadius() const { return TurnRadius; }
    float GetAcceleration() const { return Acceleration; }
    float GetMaxRotAngle() const { return MaxRotAngle; }
    // The largest turn in `dt` at `factor` times the turn rate. A unit without a turn rate (0 or less, as a plain
    // movable entity has) turns at once rather than never.
    float TurnLimit(float dt, float factor = 1.0f) const;
    bool IsSlowing() const { return Slowing != 0; }
    void SetTargetLocked(bool locked) { TargetLocked = locked ? 1 : 0; }
    void StopAtackMove() { AttackMove = 0; }
    uint32_t GetMovingMode() const { return MovingMode; }
    void SetMovingMode(uint32_t mode) { MovingMode = mode; }
    ZVector3 GetEndPoint() const { return EndPoint; }
    ZVector3 GetCurrentSpeed() const { return Controller.GetCurrentSpeed(); }
    ZMovableEntityControlor& GetControler() { return Controller; }
    ZMovableEntityControlor& GetMovementControler() { return Controller; }
    uint32_t GetMovePriority() const { return MovePriority; }
    bool IsArrived() const { return Arrived != 0; }
    bool IsGuarding() const { return Guarding != 0; }
    bool HasFinalOrientation() const { return HasFinalOrientationFlag != 0; }
    const ZVector3& GetFinalOrientation() const { return FinalOrientation; }
    // The path being followed (game thread).
    const ZPath* GetPath() const { return Path.get(); }
    int32_t GetPathIndex() const { return PathIndex; }
    bool IsPathIdle() const { return PathIdle != 0; }

    // The path lock.
    void LockPath();
    void UnlockPath() { PathLock.clear(std::memory_order_release); }

    // The shared table of entities that the footprint tests met (500 entries).
    static ZEntity* Obstacles[500];

protected:
    void SetMaxRotAngle(float angle) { MaxRotAngle = angle; }
    void SetSlowing(bool slowing) { Slowing = slowing ? 1 : 0; }
    // What the vehicle classes steer and order with.
    void SetSpeed(float speed) { Speed = speed; }
    void SetSpeedLaw(float maxSpeed, float acceleration, float deceleration) {
        MaxSpeed = maxSpeed;
        Acceleration = acceleration;
        Deceleration = deceleration;
    }
    void SetTurnRadius(float radius) { TurnRadius = radius; }
    void SetEndPoint(const ZVector3& point) { EndPoint = point; }
    void SetMovePriority(uint32_t priority) { MovePriority = priority; }
    void SetOrderTimer(float timer) { OrderTimer = timer; }
    void ClearWaitTimer() { WaitTimer = 0.0f; }
    void ClearGuarding() { Guarding = 0; }
    void ClearFinalOrientation() { HasFinalOrientationFlag = 0; }
    bool IsStartDirectionSettled() const { return StartDirectionSettled != 0; }
    void SetStartDirectionSettled() { StartDirectionSettled = 1; }
    void SetMovingByte(bool moving) { MovingByte = moving ? 1 : 0; }
    bool HasNewPath() const { return NewPath != 0; }
    bool IsTargetLocked() const { return TargetLocked != 0; }
    ZObject* GetMovingEffect() const { return MovingEffect; }
    ZObject* GetMovingSound() const { return MovingSound; }
    // Attaches a handed-over path and applies what an attached path left for the game thread.
    void ApplyHandover();
    // The controller's route index (the waypoint segment being driven).
    int32_t GetRouteIndex() const { return Controller.GetRouteIndex(); }
    // What the unit classes' own states set of the movement state.
    float& WaitTimerRef() { return WaitTimer; }
    void SetPathIdle(bool idle) { PathIdle = idle ? 1 : 0; }
    void SetArrived(bool arrived) { Arrived = arrived ? 1 : 0; }
    void ResetPathCounter() { PathCounter = 0; }
    // The facing to take at the goal.
    void SetFinalOrientation(const ZVector3& facing) {
        FinalOrientation = facing;
        HasFinalOrientationFlag = 1;
    }
    // Speed 0, the controller's too.
    void HaltSpeed();

private:
    // Hand-over bits from AttachPath.
    static constexpr uint32_t HANDOVER_ATTACHED = 1; // clear the searching bit and its time-out
    static constexpr uint32_t HANDOVER_MOVE = 2;     // start the move state
    static constexpr uint32_t HANDOVER_PATH = 4;     // a path waits in the hand-over buffer

    void RegisterMovableProperties();
    // Stamps the footprint again on the entity's movement grid (ground or air), with its current flags.
    void PushFootprint();
    // Copies a found path into the unit's path and resets the controller on it (game thread).
    void TakeOverPath(ZPath* path);
    // Copies a path into the hand-over buffer.
    void KeepHandedPath(ZPath* path);
    void HandleMoveOrder(ZMessagePacket& packet);
    void HandleGuardOrder(ZMessagePacket& packet);
    void HandleSortie(ZMessagePacket& packet);
    void HandleHitReport(ZMessagePacket& packet);
    void HandleHostileReport(ZMessagePacket& packet);
    // Posts the unit a move order to a point (argument 2 the priority), from itself.
    void PostMoveToSelf(const ZVector3& point, uint32_t priority);
    // A path from the unit's cell through the points, attached on this thread.
    void AttachLocalPath(const ZTerrainPoint* points, int count);
    bool UpdateMoveState(float dt, ZFSMState& state);
    // The vehicle's own correction of the controller's tick (`CorrectPosition` toward the waypoint): a refused
    // position keeps the unit where it stood, a speed its rules cut to 0 stops the controller too.
    void CorrectStep(float dt);
    bool UpdateApproachState(float dt, ZFSMState& state);
    void PlayMovingEffect(bool play);
    bool CanMoveNow() const;
    // Weapon ranges: the largest maximum with the point its weapon aims at (none without a target), the smallest
    // minimum, whether any weapon aims.
    void ScanWeapons(float& largest, float& smallest, bool& aiming, std::optional<ZVector3>* target) const;

    ZObject* StartMoveSound = nullptr;
    ZObject* MovingSound = nullptr;
    std::atomic_flag PathLock = ATOMIC_FLAG_INIT;
    // Set while Move holds the path lock (game thread), so that the steps it runs do not take it again.
    bool MoveHoldsLock = false;
    uint8_t MoveDisabled = 0;
    uint8_t ObstacleCount = 0;
    int32_t SearchingTimeout = 0;
    float MaxRotAngle = 0.0f;
    uint8_t StartDirectionSettled = 0;
    uint8_t TargetLocked = 0;
    uint8_t MovingByte = 0;
    uint8_t PathIdle = 1;
    uint8_t StartPointSet = 0;
    uint8_t Arrived = 0;
    uint8_t Slowing = 0;
    uint8_t StartAtCurrentCell = 0;
    uint8_t HasFinalOrientationFlag = 0;
    bool Ambulance = false;
    uint32_t MovingMode = ZMM_LOOSE;
    float Speed = 0.0f;
    int32_t PathIndex = 0;
    int32_t NewPath = 0;
    float MaxSpeed = 10.0f;
    float TurnRadius = 2.0f;
    float Acceleration = 2.0f;
    float Deceleration = -4.0f;
    float OrderTimer = 5.0f;
    float WaitTimer = 0.0f;
    uint32_t PathCounter = 0;
    ZVector3 EndPoint{0.0f, 0.0f, 0.0f};
    ZVector3 StartPoint{0.0f, 0.0f, 0.0f};
    ZVector3 FinalOrientation{0.0f, 0.0f, 0.0f};
    std::unique_ptr<ZPath> Path;
    std::unique_ptr<ZPath> PatrolRoute;
    uint32_t MovePriority = 0;
    ZObject* MovingEffect = nullptr;
    int32_t ObstacleTolerance[2] = {3, 3};
    ZVector3 GuardStartPoint{0.0f, 0.0f, 0.0f};
    _ZEUnitCommandData GuardOrder{};
    uint8_t Guarding = 0;
    std::atomic<uint8_t> RequestPending{0};
    ZMovableEntityControlor Controller;
    uint8_t PatrolCyclic = 0;
    float PatrolStartTime = 0.0f;
    ZVector3 TrackPoint{0.0f, 0.0f, 0.0f};
    ZVector3 TrackDirection{0.0f, 0.0f, 0.0f};
    bool TrackStarted = false;
    float EndDistance = 10000.0f;
    uint8_t AttackMove = 0;
    uint32_t RefusedSteps = 0;
    // How many entities the footprint test of the last step correction met (in `Obstacles`).
    int32_t StepMet = 0;
    std::atomic<uint32_t> Handover{0};
    // The newest path handed over from another thread and not attached yet, under its own lock.
    std::mutex HandedLock;
    std::unique_ptr<ZPath> HandedPath;
    bool HandedWaiting = false;
    // The game thread's copy of the handed-over path while it attaches it.
    std::unique_ptr<ZPath> TakenPath;
};

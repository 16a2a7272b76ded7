// An active entity that moves by itself over the movement grid and follows the paths that the path finders make.
//
// Threads: the grid path manager's path thread hands a found path over through AttachPath, which copies it under
// the entity's path lock (an atomic test-and-set flag; a waiter yields its time slice; not re-entrant). What a
// path sets off in the entity's state (clearing the searching bit, starting the move state) the path thread never
// does itself: it leaves a hand-over word that the game thread applies at the start of the entity's next frame
// update, before its state machine runs. The request-pending byte is atomic. An entity that is destroyed
// withdraws its requests from the path manager first.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

class ZPath;

// Bits of the entity's state flags that a movable entity keeps.
constexpr uint32_t ZES_MOVING = 0x800000;
constexpr uint32_t ZES_HALTED = 0x1000000;

class ZMovableEntity : public ZActiveEntity {
public:
    // AI ticks before a searching mark is dropped.
    static constexpr int32_t SEARCH_TIMEOUT = 30;

    explicit ZMovableEntity(int32_t typeCode = ENTID_ENTITY);
    ~ZMovableEntity() override;
    ZMovableEntity(const ZMovableEntity&) = delete;
    ZMovableEntity& operator=(const ZMovableEntity&) = delete;

    // Takes over a found path (any thread): copies it under the path lock and leaves the rest to the game thread.
    virtual void AttachPath(ZPath* path);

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
    int32_t GetSearchingTimeout() const { return SearchingTimeout; }

    float& GetMaxSpeed() { return MaxSpeed; }
    float GetTurnRadius() const { return TurnRadius; }
    ZVector3 GetEndPoint() const { return EndPoint; }
    uint32_t GetMovePriority() const { return MovePriority; }
    // The path being followed (game thread; AttachPath on the path thread changes it under the path lock).
    const ZPath* GetPath() const { return Path.get(); }
    int32_t GetPathIndex() const { return PathIndex; }

    // The path lock.
    void LockPath();
    void UnlockPath() { PathLock.clear(std::memory_order_release); }

    using ZActiveEntity::Update;
    int32_t Update(float dt, ZMatrix4* parent) override;

protected:
    // Applies what an attached path left for the game thread.
    void ApplyHandover();

private:
    // Hand-over bits from AttachPath.
    static constexpr uint32_t HANDOVER_ATTACHED = 1; // clear the searching bit and its time-out
    static constexpr uint32_t HANDOVER_MOVE = 2;     // start the move state

    void RegisterMovableProperties();
    // Stamps the footprint again on the entity's movement grid (ground or air), with its current flags.
    void PushFootprint();

    std::atomic_flag PathLock = ATOMIC_FLAG_INIT;
    std::atomic<uint8_t> RequestPending{0};
    std::atomic<uint32_t> Handover{0};
    int32_t SearchingTimeout = 0;
    float MaxSpeed = 10.0f;
    float TurnRadius = 2.0f;
    float Acceleration = 2.0f;
    float Deceleration = -4.0f;
    uint32_t MovePriority = 0;
    int32_t PathIndex = 0;
    int32_t NewPath = 0;
    uint8_t StartDirectionSettled = 0;
    uint8_t StartAtCurrentCell = 0;
    float EndDistance = 10000.0f;
    ZVector3 EndPoint{0.0f, 0.0f, 0.0f};
    std::unique_ptr<ZPath> Path;
};

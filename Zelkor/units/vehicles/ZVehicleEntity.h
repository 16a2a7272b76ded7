// The common part of every ground vehicle, and the base of the aircraft, car and tank kinds: engine smoke when
// damaged, abandonment when badly damaged, the rule that a crewed vehicle needs a crew to fight, repair orders,
// running over infantry in its way, stepping around or asking friendly units to make way, and a body aligned
// with the terrain under it.
//
// Readings of what the design leaves open:
// - "Abandoned": a capturable vehicle that is still alive and falls below 10 health is abandoned: it holds fire
//   (fire mode 1, which a capture sets back to fire at will), is disabled (it neither moves nor fights) and leaves
//   the selection. A repair to exactly 100 clears the abandoned and dead flags and enables it again; a repair by
//   another side also captures it (the active entity's repair state).
// - "A repair unit": a vehicle whose "SpecialTruckType" has its top bit set (a negative value).
// - A repair order is refused for a target of another side than the repairer's and the neutral side unless that
//   target is disabled, so that only abandoned vehicles of the other side can be taken by repairing them.
// - The vehicle's savegame record is the movable entity's: abandonment is the disabled state that record keeps.
#pragma once

#include "Zelkor/units/movement/ZMovableEntity.h"

#include <cstdint>

class ZParticleSystem;

// The object flag bit of a vehicle that reverses toward a path point behind it.
constexpr uint32_t ZEF_REVERSING = 0x20;

class ZVehicleEntity : public ZMovableEntity {
public:
    // Health below which the engine smokes, and below which a capturable vehicle is abandoned.
    static constexpr float SmokeHealth = 20.0f;
    static constexpr float AbandonHealth = 10.0f;

    explicit ZVehicleEntity(int32_t typeCode);
    // Drops the references to the engine smoke and the transport effect.
    ~ZVehicleEntity() override;

    // Sets the body on the terrain: the up axis is the normal of the plane through three footprint corners at
    // their kept (smoothed) terrain heights; forward and side follow; the position stays.
    virtual void AlignMatrix();

    void PropertyChanged(ZObjectProperty* property) override;
    // Position and orientation, the bounding volume, the passengers' positions, then AlignMatrix.
    void SetPO(const ZVector3& position, const ZVector3& orientation) override;
    using ZMovableEntity::Update;
    bool Update(float dt, ZFSMState& state) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    bool HandleMessage(ZMessagePacket* packet) override;
    void Obstacle(const ZVector3& position, const ZVector3& direction, ZEntity* blocker) override;
    bool IgnoreObstacle(int32_t a, int32_t b, int32_t count) override;
    void SetHealth(float health) override;
    // A crewed vehicle fights only with two or more aboard, and with at most one weapon per crew member beyond
    // the driver.
    bool AttackEnemy(ZEntity* target, bool& noWeapons, bool force) override;
    // Whether the vehicle backs up: its kind's step correction starts it (`CorrectPosition`); it stops once the
    // way no longer lies behind it (cosine with its heading at or above its reverse cosine).
    bool DrivesBackward(const ZVector2& heading, const ZVector2& way, float distance) override;
    // A blocker that may be asked: a smaller unit kind of its side, alive, not the heal target and not moving or
    // asked already.
    bool AskedToMakeWay(ZEntity* blocker) override;
    // The movable entity's move; a vehicle that has no way left to follow no longer backs up.
    void Move(float dt) override;
    // The movable entity's record, then abandoned, reversing, the avoidance step and blocked count (bytes), where
    // the avoidance started and the three kept terrain heights (floats). A load refuses flags other than 0 and 1
    // and an avoidance step past the last; an abandoned vehicle comes back disabled and holding fire.
    [[nodiscard]] bool SaveStates(void* file) override;
    [[nodiscard]] bool LoadStates(FILE* file) override;

    bool IsAbandoned() const { return Abandoned; }
    // An abandoned vehicle counts as knocked out as a destroyed one does, so that it is drawn as a wreck.
    bool IsKnockedOut() const override { return Abandoned || ZMovableEntity::IsKnockedOut(); }
    bool IsCapturable() const { return Capturable; }
    bool IsReversing() const { return IsFlagSet(ZEF_REVERSING); }
    float GetMaxReverseDistance() const { return MaxReverseDistance; }
    ZParticleSystem* GetEngineSmoke() const;
    uint8_t GetAvoidanceStep() const { return AvoidanceStep; }
    uint8_t GetBlockedCount() const { return BlockedCount; }
    // A repair unit: its special-truck kind has the top bit set.
    bool IsRepairUnit() const;

protected:
    void SetMaxReverseDistance(float distance) { MaxReverseDistance = distance; }
    // The cosine between heading and way below which the vehicle backs up; kinds that never do keep -2.
    void SetReverseCosine(float cosine) { ReverseCosine = cosine; }
    void SetReversing(bool reversing);
    // The horizontal distance to the waypoint the vehicle drives to, else to its path's current point (0 without
    // either).
    float DistanceToPathPoint();

private:
    void RegisterVehicleProperties();
    bool HandleRepairOrder(ZMessagePacket& packet);
    void HandleDamage();
    void PlayEngineSmoke(bool play);
    void AskToMakeWay(ZEntity* blocker);
    bool MayAskToMakeWay(const ZEntity* blocker) const;

    float MaxReverseDistance = 10.0f;
    float ReverseCosine = -2.0f;
    bool Capturable = true;
    bool Deminer = false;
    ZObject* EngineSmoke = nullptr;
    ZObject* TransportEffect = nullptr;
    bool Abandoned = false;
    uint8_t AvoidanceStep = 0;
    uint8_t BlockedCount = 0;
    ZVector3 AvoidanceStart{0.0f, 0.0f, 0.0f};
    float KeptHeights[3] = {0.0f, 0.0f, 0.0f};
};

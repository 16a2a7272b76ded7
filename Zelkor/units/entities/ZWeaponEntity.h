// What a unit asks of the weapons mounted on it: whether one can take a target, the target it is given, its
// damage and ranges. A weapon is a child entity of its unit; guns, rocket launchers and land mines derive from it.
// It holds what every weapon has: ranges, damage and blast radius, accuracy, ammunition with its reloading, rate
// of fire, barrel elevation, the target and the point it aims at, line of sight and the leading of moving targets.
// The game server reads a weapon's blast radius, infantry multiplier and impact effects when the weapon hits.
//
// The target is held by object id (in the target record) and found through the scene when needed, so a target
// that leaves the scene is simply not found again.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"

class ZParticleSystem;

class ZWeaponEntity : public ZEntity {
public:
    // Registers the weapon's properties; enabled, without a target.
    explicit ZWeaponEntity(int32_t typeCode = ENTID_GUN);
    // Drops the references to the two hit effects.
    ~ZWeaponEntity() override;
    ZWeaponEntity(const ZWeaponEntity&) = delete;
    ZWeaponEntity& operator=(const ZWeaponEntity&) = delete;

    // An aircraft when "CanAttackAir" is set; anything else when "CanAttackGround" is set and its armour is not
    // above the weapon's damage.
    virtual bool CanAttack(ZEntity* target);
    // Aims at the record's target entity or ground point; null clears the target. With force the weapon takes it
    // even while it holds an ordered one, and the target becomes ordered (no automatic retargeting). True when
    // the target was taken.
    virtual bool SetTarget(const _ZEUnitCommandData* target, bool force);
    // The fire flag: the owner's attack logic sets it while the weapon faces its target.
    virtual void SetTargetLocked(bool locked) { FireFlag = locked; }
    virtual float GetDamage() const { return Damage; }
    virtual float GetMinRange() const { return Range.x; }
    virtual float GetMaxRange() const { return Range.y; }
    // Places the weapon's muzzle effects (guns) or rockets at that point.
    virtual void SetFirePosition(const ZVector3&) {}
    // A rocket of this weapon is in flight.
    virtual bool IsRocketLaunched() const { return false; }
    // The position of rocket `index`; false when there is none.
    virtual bool GetRocketPosition(int32_t, ZVector3&) const { return false; }
    // Launchers (bombs among them): fires the next round from the owner's matrix; with keepAmmunition no round is
    // used. False when nothing was launched.
    virtual bool Launch(ZMatrix4*, bool) { return false; }
    // Sets off every round in flight or lying on the ground.
    virtual void Detonate() {}
    virtual void SetChildrenVisible(bool) {}

    // Elevates the barrel toward its target and updates the node; 0 when disabled, else 1.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // The entity's drawing while enabled; 0 otherwise.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;

    // Null without a target. With a target entity still in the scene the aim point becomes its position raised by
    // 1.0 (and the weapon tracks it); the aim point is returned.
    const ZVector3* GetTargetPos();
    // Line of sight from the owner to the aim point (a mortar always sees); sets and answers the visible flag.
    bool CheckVisibility();
    // Leads the point by the target's velocity over the projectile's flight and scatters it by the accuracy, in
    // place; a distance of 0 is measured from the owner. Returns the distance used.
    float CalcTargetPos(ZVector3& point, float distance, const ZVector3* velocity);
    // The projectile speed that leading uses: 100 for guns and cannons, the rocket speed of a launcher, 0 else.
    virtual float GetProjectileSpeed() const;

    // The unit that carries the weapon: the topmost entity above it; null for a weapon on its own, such as a land
    // mine.
    ZEntity* GetOwner() const;
    // Blast radius of an impact.
    float GetRadius() const { return Radius; }
    // Damage against infantry is multiplied by this.
    int32_t GetDmgMultiplier() const { return DmgMultiplier; }
    // Fired where the weapon hits: the object-hit effect when a vehicle or building was hit, else the ground-hit
    // one. Either may be absent; no reference is added for the caller.
    ZParticleSystem* GetGroundHitEffect() const;
    ZParticleSystem* GetObjectHitEffect() const;

    // The target record holds an entity.
    bool IsTargetEntity() const { return HasTarget && Target.Target != 0; }
    // The target entity is dead (false without one; true for one that left the scene).
    bool IsTargetDead() const;
    // The target entity is hidden from the local player (false without one).
    bool IsTargetUnderFog() const;
    bool IsTargetVisible() const { return TargetVisible; }
    // The target came from an explicit order.
    bool IsTargetOrdered() const { return !RetargetAllowed; }
    bool HasTargetFlag() const { return HasTarget; }
    const _ZEUnitCommandData& GetTargetRecord() const { return Target; }
    int32_t& GetAmmunition() { return CurrentAmmunition; }
    int32_t& GetMaxAmmunition() { return Ammunition; }
    float& GetAccuracy() { return Accuracy; }
    const ZVector3& GetRange() const { return Range; }
    float GetAimingTolerance() const { return AimingTolerance; }
    float GetAmmoRecycleTime() const { return AmmoRecycleTime; }
    float GetFireRate() const { return FireRate; }
    bool CanAttackAir() const { return AttackAir; }
    bool IsMortar() const { return Mortar; }
    bool IsReloading() const { return Reloading; }
    bool IsAimed() const { return Aimed; }
    bool IsInRange() const { return InRange; }
    bool IsTargetLocked() const { return FireFlag; }
    // The barrel's recoil is running, and its timer in seconds (a turret's chassis rocks with it).
    bool IsRecoiling() const { return RecoilRunning; }
    float GetRecoilTimer() const { return RecoilTimer; }
    float GetFireRateTimeOut() const { return FireTimer; }
    float GetElevation() const { return Elevation; }
    bool IsEnabled() const { return Enabled; }
    void ActivateWeapon(bool enabled) { Enabled = enabled; }

protected:
    // When the new parent is a unit (the weapon is mounted on it or on one of its parts), the unit lists it among
    // its weapons; the ammunition is filled in every case.
    void ReParent(ZNode* parent) override;

    void SetRadius(float radius) { Radius = radius; }
    void SetDmgMultiplier(int32_t multiplier) { DmgMultiplier = multiplier; }
    // The world matrix of the weapon under the parent's (its own without one).
    ZMatrix4 WorldMatrix(const ZMatrix4* parent) const;
    // The horizontal distance from the owner to the point (from the parent matrix's position without an owner).
    float HorizontalDistanceFromOwner(const ZVector3& point, const ZMatrix4* parent) const;
    // The target entity found through the scene, with a reference for the caller; null without one.
    ZEntity* ResolveTarget() const;
    // Drops a target whose entity died, left the scene or was disabled (unless ordered at a disabled one).
    void DropLostTarget();
    // One round used: at 0 the weapon starts reloading, and a weapon that never reloads loses its target.
    void UseRound();
    // Refills linearly over "AmmoRecycleTime" while reloading; false once the weapon is full again.
    bool Reload(float dt);
    // Whether the owner belongs to the scene's local side.
    bool OwnerIsLocal() const;
    // Every particle-system child plays (muzzle flashes) or stops.
    void PlayEffects();
    void StopEffects();

    ZVector3 Range{10.0f, 0.0f, 0.0f};
    float Damage = 10.0f;
    float Accuracy = 0.5f;
    float AmmoRecycleTime = 0.0f;
    int32_t Ammunition = 0;
    float Recoil = 0.5f;
    float RotationAngle = 0.0f;
    float RotationSpeed = 0.0f;
    float FireRate = 1.0f;
    float AimingTolerance = 0.001f;
    bool AttackAir = false;
    bool AttackGround = true;
    bool Mortar = false;

    bool Enabled = true;
    bool HasTarget = false;
    bool TargetVisible = false;
    bool RetargetAllowed = true;
    bool AttackDisabled = false;
    bool RecoilRunning = false;
    float RecoilTimer = 0.0f;
    float FireTimer = 0.0f;
    bool Reloading = false;
    bool FireFlag = false;
    bool InRange = false;
    bool Aimed = false;
    int32_t CurrentAmmunition = 0;
    bool Tracking = false;
    _ZEUnitCommandData Target{};
    float Elevation = 0.0f;

private:
    void Elevate(float dt, const ZMatrix4* parent);
    // Turns the barrel about its x axis by at most dt x "RotationSpeed" toward `wanted`; aimed once within 0.05.
    void ElevateToward(float wanted, float dt);

    float Radius = 10.0f;
    int32_t DmgMultiplier = 1;
    ZObject* GroundHitEffect = nullptr;
    ZObject* ObjectHitEffect = nullptr;
};

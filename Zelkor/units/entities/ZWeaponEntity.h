// What a unit asks of the weapons mounted on it: whether one can take a target, the target it is given, its
// damage and ranges. Guns, rocket launchers and land mines fill these in; a weapon is a child entity of its unit.
// The game server reads a weapon's blast radius, infantry multiplier and impact effects when the weapon hits.
#pragma once

#include "Zelkor/units/ZEntity.h"

class ZParticleSystem;
struct _ZEUnitCommandData;

class ZWeaponEntity : public ZEntity {
public:
    using ZEntity::ZEntity;

    // Whether the weapon can engage that entity.
    virtual bool CanAttack(ZEntity* target) = 0;
    // Aims at the order's target entity or ground point; null clears the target. With force the weapon takes it
    // even while it holds another.
    virtual void SetTarget(const _ZEUnitCommandData* target, bool force) = 0;
    // Keeps the target until the unit gives another (special-option units).
    virtual void SetTargetLocked(bool locked) = 0;
    virtual float GetDamage() const = 0;
    virtual float GetMinRange() const = 0;
    virtual float GetMaxRange() const = 0;
    // A rocket of this weapon is in flight.
    virtual bool IsRocketLaunched() const = 0;

    // The unit that carries the weapon (its parent entity); null for a weapon on its own, such as a land mine.
    ZEntity* GetOwner() const { return dynamic_cast<ZEntity*>(GetParent()); }
    // Blast radius of an impact.
    float GetRadius() const { return Radius; }
    // Damage against infantry is multiplied by this.
    int32_t GetDmgMultiplier() const { return DmgMultiplier; }
    // Fired where the weapon hits: the object-hit effect when a vehicle or building was hit, else the ground-hit
    // one. Either may be absent; no reference is held here.
    ZParticleSystem* GetGroundHitEffect() const { return GroundHitEffect; }
    ZParticleSystem* GetObjectHitEffect() const { return ObjectHitEffect; }

protected:
    void SetRadius(float radius) { Radius = radius; }
    void SetDmgMultiplier(int32_t multiplier) { DmgMultiplier = multiplier; }
    void SetHitEffects(ZParticleSystem* ground, ZParticleSystem* object) {
        GroundHitEffect = ground;
        ObjectHitEffect = object;
    }

private:
    float Radius = 10.0f;
    int32_t DmgMultiplier = 1;
    ZParticleSystem* GroundHitEffect = nullptr;
    ZParticleSystem* ObjectHitEffect = nullptr;
};

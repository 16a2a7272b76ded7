// A weapon for tests: it takes every living target within its range and remembers the target it holds.
#pragma once

#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

class TestWeapon : public ZWeaponEntity {
public:
    explicit TestWeapon(float range = 1000.0f) : ZWeaponEntity(ENTID_GUN), Range(range) {}

    bool CanAttack(ZEntity* target) override { return target && !target->IsDead(); }
    bool SetTarget(const _ZEUnitCommandData* target, bool force) override {
        ++TargetCalls;
        HasTarget = target != nullptr;
        if (target)
            Target = *target;
        Forced = force;
        // The weapon's own record as well, which its aim point is read from.
        (void)ZWeaponEntity::SetTarget(target, force);
        return HasTarget;
    }
    void SetTargetLocked(bool locked) override { Locked = locked; }
    float GetDamage() const override { return Damage; }
    float GetMinRange() const override { return 0.0f; }
    float GetMaxRange() const override { return Range; }
    bool IsRocketLaunched() const override { return false; }

    float Range;
    float Damage = 10.0f;
    bool HasTarget = false;
    bool Forced = false;
    bool Locked = false;
    int TargetCalls = 0;
    _ZEUnitCommandData Target{};
};

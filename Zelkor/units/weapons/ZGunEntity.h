// A gun or cannon: each frame it decides whether to fire at its target, fires by posting a weapon impact to the
// game server delayed by the bullet's flight, plays its muzzle effects, kicks its barrel back and draws tracers.
// The owner's attack logic gives it targets and sets its fire flag.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

class ZGunEntity : public ZWeaponEntity {
public:
    explicit ZGunEntity(int32_t typeCode = ENTID_GUN);

    // Reloads, fires when the target is aimed at, in range and in sight (or at an enemy in the way), runs the
    // recoil and drops a target that died or was disabled. 0 when disabled, else 1.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // Every particle-system child (the muzzle effects) is placed at the point.
    void SetFirePosition(const ZVector3& point) override;

    // One shot at the point (the target entity's position when there is one, led and scattered): a round used,
    // recoil and muzzle effects started, the impact posted to the game server and a tracer drawn. `counted` goes
    // to the game server, which then also shows the hit.
    void OpenFire(const ZVector3& point, ZEntity* target, const ZMatrix4* parent, bool counted);

    float GetTracerCoolDown() const { return TracerCoolDown; }
    bool IsRecoiling() const { return RecoilRunning; }

private:
    // The barrel's kick back and return along its z axis.
    void RunRecoil(float dt);
    // Fires when aimed and the fire timer has run out.
    void TryFire(const ZMatrix4* parent);
    void AddTracer(const ZVector3& to, float flightTime, const ZMatrix4* parent, const ZEntity* target);

    ZVector3 RestPosition{0.0f, 0.0f, 0.0f};
    float TracerCoolDown = 0.0f;
    // Grows while reloading; a fast gun's shot counts only when it has grown past the fire rate.
    float Accumulator = 100.0f;
};

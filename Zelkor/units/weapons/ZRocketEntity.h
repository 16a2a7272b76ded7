// A rocket, one round of a rocket launcher: once launched it flies on its own, along a ballistic arc to its target
// point or, when guided, steering toward its target, and explodes on the ground, on an enemy, near the target
// point or when its life runs out; the explosion is a weapon impact of its launcher with blast marks on the
// ground. With its time-bomb flag it is a planted bomb: it comes to rest on the ground and explodes when its time
// is up or when it is detonated.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

class ZParticleSystem;
class ZTexture;

class ZRocketEntity : public ZWeaponEntity {
public:
    ZRocketEntity();
    // Drops the references to its blast textures.
    ~ZRocketEntity() override;

    // Launches the rocket from its place under the world matrix toward the point of its own target record; false
    // for a rocket that is not ready (invisible) or already in flight.
    virtual bool Launch(const ZMatrix4& world);
    using ZWeaponEntity::Launch;
    // The impact at the rocket's position, the blast marks, and the rocket back at its place, ready to be reloaded.
    // Nothing for a rocket that is not in flight.
    void Explode();
    // A rocket's detonation is its explosion.
    void Detonate() override { Explode(); }

    // Before launch the weapon's update; in flight the move, the life time and the exhaust.
    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    // Keeps its own copy of the record to fly to (before launch; in flight the current one is kept).
    bool SetTarget(const _ZEUnitCommandData* target, bool force) override;
    // The launch position in flight, the rocket's place otherwise.
    void SetFirePosition(const ZVector3& point) override;
    bool IsRocketLaunched() const override { return Launched; }
    float GetProjectileSpeed() const override { return MaxSpeed; }

    // The rocket belongs to the launcher, under which it is placed and whose impacts its explosions are.
    void AttachTo(ZWeaponEntity* launcher);
    void SetRotationSpeed(float speed) { RotationSpeed = speed; }
    void SetVisible(bool visible) { Ready = visible; }
    bool IsVisible() const { return Ready; }
    float GetMaxSpeed() const { return MaxSpeed; }
    float GetSpeed() const { return Speed; }
    float GetLifeTime() const { return Life; }
    bool IsGuided() const { return Guided; }
    bool IsTimeBomb() const { return TimeBomb; }
    bool IsStopping() const { return Stopping; }
    // Fetches "Terrain/blast.dds" (the bright flash under a low explosion) and forgets the last blast mark.
    void InitTextures();
    // The ballistic arc y(t) = a t t + b t + y0 over the horizontal distance t from its start.
    float GetArcA() const { return ArcA; }
    float GetArcB() const { return ArcB; }
    float GetArcStartHeight() const { return StartHeight; }
    const ZVector3& GetArcStart() const { return ArcStart; }
    const _ZEUnitCommandData& GetFlightTarget() const { return FlightTarget; }

protected:
    // The properties a rocket takes from its launcher.
    float MaxSpeed = 8.0f;
    float Acceleration = 2.0f;
    bool Guided = false;
    bool TimeBomb = false;
    float MaxLifeTime = 10.0f;
    float Correction = 0.3f;
    bool ShowBlast = true;

private:
    // The arc from the rocket's position to the target point.
    void SetupArc(const ZVector3& target);
    void Move(float dt);
    void Steer(const ZVector3& toward, float dt);
    void FollowArc(float dt);
    // Ground, objects and the target point: explodes, or a time bomb stops.
    void CheckContacts();
    void Hit();
    void LeaveBlastMarks(const ZVector3& at, float height);
    // The unit that fired: the launcher's owner.
    ZEntity* Shooter() const;

    ZWeaponEntity* Launcher = nullptr;
    bool Launched = false;
    bool Ready = true;
    bool Stopping = false;
    bool Resting = false;
    float Speed = 0.0f;
    float Life = 0.0f;
    ZMatrix4 LaunchMatrix;
    // The rocket's transformation at its place on the launcher, taken back after the explosion.
    ZMatrix4 RestMatrix;
    ZVector3 ArcStart{0.0f, 0.0f, 0.0f};
    ZVector3 ArcEnd{0.0f, 0.0f, 0.0f};
    float ArcDX = 0.0f;
    float ArcDZ = 0.0f;
    float ArcA = 0.0f;
    float ArcB = 0.0f;
    float StartHeight = 0.0f;
    float ArcLength = 0.0f;
    float Travelled = 0.0f;
    _ZEUnitCommandData FlightTarget{};
    ZTexture* BlastMark = nullptr;
    ZTexture* BlastTexture = nullptr;
};

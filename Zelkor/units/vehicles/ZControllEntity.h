// A turning part of a unit: a wheel, chassis, turret dome or rotor that hangs below its vehicle in the scene
// graph and animates itself from the vehicle's motion, firing and death. Wheels roll with the vehicle's speed
// (a car's front wheels also steer), a chassis leans into turns, dips when the vehicle brakes and rocks when its
// gun recoils or an aircraft is hit, a dome turns its weapons toward their targets at its rotation speed, and
// rotors spin. When the vehicle is destroyed, about one wheel in three, the dome and the chassis of a fast car
// fly off, land on the terrain and stay there as detached, dead parts.
//
// The wheels of a wreck stand still, whatever speed the vehicle had when it was destroyed.
//
// Readings of what the design leaves open: no weapon kind fixes its aim, so a dome's leading weapon is its first
// weapon child with a target; the timer of a chassis recoil toggled by a gun counts per weapon of the vehicle, as
// the design has it; a hit shake that ends resets the chassis's rotation and keeps its place.
#pragma once

#include "Zelkor/units/ZEntity.h"

#include <vector>

class ZWeaponEntity;

class ZControllEntity : public ZEntity {
public:
    // Seconds a dome without targets waits before it turns back to its rest orientation.
    static constexpr float DomeIdleTime = 5.0f;
    // Seconds the wheels of a destroyed car fly; other parts fly for "FlightDuration" (2 by default).
    static constexpr float CarWheelFlight = 8.0f;

    explicit ZControllEntity(int32_t typeCode);

    bool IsControlEntity() const override { return true; }
    // "Orientation" is normalised and taken as the rest orientation.
    void PropertyChanged(ZObjectProperty* property) override;
    // Looks at the point at the part's own height, so that it stays level.
    void SetLookAt(const ZVector3& point) override;
    // Animates the part by its kind while it and its vehicle live; a flown-off part is detached and dies.
    using ZEntity::Update;
    int32_t Update(float dt, ZMatrix4* parent) override;
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;

    // Makes a dome turn back to its rest orientation at once.
    void ForceAlignDome();
    bool IsDomeAligned() const { return !ForceAlign; }
    // A special truck's dome turns its weapons only while active: deploying activates it, folding resets it (at
    // rest, held still).
    void ActivateDome() { DomeActive = true; }
    void ResetDome();
    bool IsDomeActive() const { return DomeActive; }
    bool IsDetached() const { return Detached; }
    bool IsFlightEnabled() const { return FlightEnabled; }
    float GetFlightTimer() const { return FlightTimer; }
    float GetRotationSpeed() const { return RotationSpeed; }
    const ZVector3& GetRestOrientation() const { return Orientation; }

    void RotateWheels(float dt);
    void RotateDome(float dt, const ZMatrix4& parent);
    void RotateChasis(float dt, const ZMatrix4& parent, ZVector3& tilt);
    void RecoilChasis(float dt, ZVector3& tilt);
    ZVector3 ChasisHitShake(float dt);
    void DomeFly(float dt);
    void WheelFly(float dt);
    void CarFly(float dt, const ZMatrix4& parent);

private:
    // The vehicle the part belongs to: its parent node when that is an entity.
    ZEntity* Owner() const;
    bool OwnerIsCar() const;
    bool OwnerReverses() const;
    float OwnerSpeed() const;
    // The part's weapon children (types 134, 135 and 138).
    void Weapons(std::vector<ZWeaponEntity*>& out) const;
    ZControllEntity* DomeChild() const;
    // Leaves the parent's frame: parent x own matrix, set on the terrain at the given height above it.
    void Detach(const ZMatrix4& parent, float x, float z, float above);

    float RotationSpeed = 1.0f;
    float RotationLimit = 0.0f;
    float WheelRoll = 0.0f;
    float RecoilTimer = 0.0f;
    bool Recoiling = false;
    float IdleTimer = 0.0f;
    float LastParentSpeed = 0.0f;
    float FlightTimer = 0.0f;
    float FlightDuration = 2.0f;
    bool FlightEnabled = true;
    bool Detached = false;
    bool RollOver = false;
    ZVector3 LastParentOrientation{0.0f, 0.0f, 1.0f};
    ZVector3 FlightStart{0.0f, 0.0f, 0.0f};
    ZVector3 FlightValues{0.0f, 0.0f, 0.0f};
    ZVector3 ParentStart{0.0f, 0.0f, 0.0f};
    ZVector3 LastTilt{0.0f, 0.0f, 0.0f};
    ZVector3 Orientation{0.0f, 0.0f, 1.0f};
    bool ForceAlign = false;
    bool DomeActive = true;
};

// The flights of a destroyed vehicle's parts: the dome thrown off, wheels bouncing away, a fast car's chassis
// flipping or rolling over.
#include "Zelkor/units/vehicles/ZControllEntity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Win/Rand.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

namespace {

constexpr float FlyPi = std::numbers::pi_v<float>;
// A dome is thrown this fast along the ground and this high (rising to 6 above its start at 0.4 s).
constexpr float DomeThrow = 8.0f;
constexpr float DomeArc = 1.5f;
constexpr float DomeFlight = 1.0f;
// A wheel stays on the car when a draw exceeds this (about two in three).
constexpr int WheelStays = 10922;
// A car's chassis rolls over (instead of flipping) when a draw exceeds this.
constexpr int ChassisRolls = 16382;
constexpr float WheelBounces = 6.283f;
constexpr float LeastBounce = 0.1f;
constexpr float ChassisAbove = 1.0f;

float Draw() {
    return static_cast<float>(Win::Rand()) / static_cast<float>(ZRAND_MAX);
}

} // namespace

void ZControllEntity::DomeFly(float dt) {
    auto* owner = dynamic_cast<ZActiveEntity*>(Owner());
    if (!owner)
        return;
    if (FlightTimer == 0.0f) {
        FlightStart = GetPosition();
        ParentStart = owner->GetPosition();
    }
    ZVector3 back = owner->GetLastHitPoint() - owner->GetPosition();
    ZVector3 throwDirection(0.0f, 1.0f, 0.0f);
    if (back.LengthSquared() > 0.0f)
        throwDirection = owner->GetTransformationM().InverseRotateVector(back.Normalized()) * -1.0f;
    const float t = FlightTimer + dt;
    FlightTimer = t;
    if (t >= DomeFlight)
        return;
    if (!(GetPosition().y < -ParentStart.y)) {
        const float rise = 5.0f * t - 2.0f;
        SetPosition(ZVector3(FlightStart.x + DomeThrow * t * throwDirection.x,
                             FlightStart.y + DomeArc * (4.0f - rise * rise),
                             FlightStart.z + DomeThrow * t * throwDirection.z));
    }
    Rotate(ZVector3(dt * FlyPi, 0.0f, 0.0f));
}

void ZControllEntity::WheelFly(float dt) {
    if (FlightTimer == 0.0f) {
        if (Win::Rand() > WheelStays) {
            FlightEnabled = false;
            FlightTimer = FlightDuration + 1.0f;
            return;
        }
        FlightStart = GetPosition();
        FlightValues.x = 2.0f - 4.0f * Draw();
        FlightValues.z = 2.0f - 4.0f * Draw();
        FlightValues.y = 2.0f + 2.0f * Draw();
    }
    ZVector3 at = GetPosition();
    at.x += dt * FlightValues.x;
    at.z += dt * FlightValues.z;
    at.y = FlightStart.y + std::fabs(std::sin(FlightTimer * WheelBounces)) * FlightValues.y;
    SetPosition(at);
    FlightValues.y = std::max(FlightValues.y - dt, LeastBounce);
    Rotate(ZVector3(0.0f, 0.0f, dt * FlightValues.z));
    FlightTimer += dt;
}

void ZControllEntity::CarFly(float dt, const ZMatrix4& parent) {
    const auto* car = dynamic_cast<const ZMovableEntity*>(Owner());
    if (!car)
        return;
    if (FlightTimer == 0.0f) {
        if (car->GetSpeed() < 0.5f * car->GetMaxSpeed()) {
            FlightEnabled = false;
            return;
        }
        FlightStart = GetPosition();
        FlightValues.y = 1.0f + Draw();
        RollOver = Win::Rand() > ChassisRolls;
    }
    const float share = dt / FlightDuration;
    if (RollOver) {
        Rotate(ZVector3(0.0f, 0.0f, share * 1.57075f));
    } else {
        ZVector3 at = GetPosition();
        at.y = FlightStart.y + std::fabs(std::sin(FlightTimer * 3.1415f)) * FlightValues.y;
        SetPosition(at);
        Rotate(ZVector3((OwnerReverses() ? -share : share) * 3.1415f, 0.0f, 0.0f));
    }
    FlightTimer += dt;
    if (FlightTimer > FlightDuration) {
        const ZVector3 there = car->GetPosition();
        Detach(parent, there.x, there.z, ChassisAbove);
    }
}

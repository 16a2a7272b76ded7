/*
 * Configures a car's speed law, turn limit and strength, drops any final facing, and on the first
 * leg of a path decides whether to back up or drive on before it hands steering to the movable
 * entity. The choice uses the cosine between the flat heading and the flat direction to the
 * target. It is held in the entity's reversing and start-direction flags, so that it takes several
 * calls.
 */
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZGroundDirection.h"

namespace {

constexpr float CarSpeed = 2.0f;
constexpr float CarAcceleration = 2.0f;
constexpr float CarDeceleration = -1.9f;
constexpr float QuarterTurn = 1.5707964f;
constexpr int32_t CarStrength = 5;

} // namespace

ZCarEntity::ZCarEntity() : ZVehicleEntity(ENTID_CAR) {
    SetSpeedLaw(CarSpeed, CarAcceleration, CarDeceleration);
    SetMaxRotAngle(QuarterTurn);
    SetStrength(CarStrength);
    SetReverseCosine(ReverseCosine);
}

// Instead of turning to a final facing, the car just clears it.
void ZCarEntity::CorrectOrientation(const float&, ZVector3) {
    ClearFinalOrientation();
}

void ZCarEntity::CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                                 float cosine) {
    const ZVector3 current = GetPosition();
    const ZVector3 forward = GroundDirection(GetOrientation());
    const ZVector3 wanted = GroundDirection(target - current);
    // Worked out on every call, even when steering goes straight to the base, so that the front
    // wheels always follow the latest turn.
    LastSinAngle = forward.z * wanted.x - forward.x * wanted.z;
    // Once the start direction is settled, or the car has arrived, the movable entity steers
    // alone.
    if (IsStartDirectionSettled() || IsArrived()) {
        ZMovableEntity::CorrectPosition(dt, position, direction, target, cosine);
        return;
    }
    const float c = forward.Dot(wanted);
    // A way lying more than about 130 degrees behind, with no reversing yet, stops the car and
    // starts backing up toward it.
    if (c < ReverseCosine && !IsReversing()) {
        // A side point is inserted on the side given by the turn sine only when no avoidance is
        // running, the moving flag is still clear and the path point lies beyond the reverse
        // distance.
        if (GetAvoidanceStep() == 0 && !IsMovingByteSet() && DistanceToPathPoint() > GetMaxReverseDistance()) {
            float side = LastSinAngle;
            (void)InsertPoint(side, true, SidePointDistance);
        }
        SetMovingByte(true);
        SetSpeed(0.0f);
        SetReversing(true);
        position = current;
        direction = wanted;
        return;
    }
    // When a reversing car has turned so the way is no longer behind it, the car stops and points
    // away from the way. The next call, no longer reversing, settles the start direction.
    if (c >= ReverseCosine && IsReversing()) {
        SetSpeed(0.0f);
        SetMovingByte(true);
        SetReversing(false);
        position = current;
        direction = wanted * -1.0f;
        return;
    }
    SetStartDirectionSettled();
    ZMovableEntity::CorrectPosition(dt, position, direction, target, cosine);
}

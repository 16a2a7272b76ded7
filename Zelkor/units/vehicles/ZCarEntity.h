// The car: a vehicle that backs up toward a way that lies behind it instead of turning on the spot, and takes no
// final facing at the end of a move. Its front wheels steer by the last turn it made.
//
// The wanted direction of the steering is read as the flat unit vector from the car to the target point it is
// given (as for the tank).
#pragma once

#include "Zelkor/units/vehicles/ZVehicleEntity.h"

class ZCarEntity : public ZVehicleEntity {
public:
    // A way lying behind by more than this (cosine below it) makes the car back up.
    static constexpr float ReverseCosine = -0.65f;
    // Distance of the side point a car inserts when its way lies far behind it.
    static constexpr float SidePointDistance = 5.0f;

    // "MaxSpeed" 2, "Acceleration" 2, "DeAcceleration" -1.9, a quarter turn a second, "Strength" 5.
    ZCarEntity();

    // The sine of the last turn toward the way (positive to the right of the forward axis).
    float GetLastSinAngle() const { return LastSinAngle; }

    void CorrectOrientation(const float& dt, ZVector3 direction) override;
    void CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                         float cosine) override;
    // The vehicle's record, then the last turn sine (a float).
    [[nodiscard]] bool SaveStates(void* file) override;
    [[nodiscard]] bool LoadStates(FILE* file) override;

private:
    float LastSinAngle = 0.0f;
};

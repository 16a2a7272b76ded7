// The tank: the vehicle with tank defaults that reverses toward a path point close behind it instead of turning
// around, and, as a repair unit, looks for damaged vehicles to repair.
//
// Readings of what the design leaves open: the wanted direction of the steering is the flat unit vector from the
// tank to the target point it is given; "the current path point beyond the first" is a path index above 0; the
// movement controller keeps no blocked flags, so a refused turn only keeps or restores the position.
#pragma once

#include "Zelkor/units/vehicles/ZVehicleEntity.h"

class ZTankEntity : public ZVehicleEntity {
public:
    static constexpr float ReverseCosine = -0.6f;

    // "MaxSpeed" 2, "Acceleration" 2, "DeAcceleration" -1.9, a quarter turn a second, "MaxReverseDistance" 10,
    // "Strength" 10, not reversing.
    ZTankEntity();

    void CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                         float cosine) override;
    // A repair unit (not in strict moving mode) orders itself to repair the weakest damaged vehicle in viewing
    // range: of its own side, or of any other non-neutral side at 10 health or less. True when it found one.
    bool FindToHelp(const float& step) override;
    // The vehicle's record, then whether a reversal was just started (a byte, 0 or 1).
    [[nodiscard]] bool SaveStates(void* file) override;
    [[nodiscard]] bool LoadStates(FILE* file) override;

private:
    bool ReversalStarted = false;
};

// The vehicles' savegame records, after the movable entity's: a ground vehicle's abandonment, reversing and
// avoidance state with the kept terrain heights under its body; an aircraft's fall; a car's last turn; a tank's
// just-started reversal.
#include "Zelkor/scene/world/ZMapReach.h"
#include "Zelkor/units/entities/ZSaveRecord.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"

#include <cmath>

namespace {

// A loaded avoidance step must be below this, the length of the vehicle's avoidance cycle.
constexpr uint8_t SavedAvoidanceSteps = 7;

// Writes x, y and z as three floats and stops at the first failed write.
bool WriteVector(void* file, const ZVector3& v) {
    return ZSaveRecord::WriteF32(file, v.x) && ZSaveRecord::WriteF32(file, v.y) && ZSaveRecord::WriteF32(file, v.z);
}

bool ReadVector(FILE* file, ZVector3& v) {
    return ZSaveRecord::ReadF32(file, v.x) && ZSaveRecord::ReadF32(file, v.y) && ZSaveRecord::ReadF32(file, v.z);
}

} // namespace

// The vehicle's record follows the movable entity's in this order: abandoned and reversing as 0 or
// 1, avoidance step, blocked count, avoidance start, then the three kept heights written as one
// vector. LoadStates reads it back in the same order.
bool ZVehicleEntity::SaveStates(void* file) {
    return ZMovableEntity::SaveStates(file) && ZSaveRecord::WriteU8(file, Abandoned ? 1 : 0) &&
           ZSaveRecord::WriteU8(file, IsReversing() ? 1 : 0) && ZSaveRecord::WriteU8(file, AvoidanceStep) &&
           ZSaveRecord::WriteU8(file, BlockedCount) && WriteVector(file, AvoidanceStart) &&
           WriteVector(file, ZVector3(KeptHeights[0], KeptHeights[1], KeptHeights[2]));
}

// Everything is read into locals and checked before any member changes. A failed or out-of-range
// record (a flag above 1, a step of 7 or more, a start not near the map, a height that is infinite
// or not a number) returns false and leaves this class's state as it was. The movable entity's
// part has already been loaded by then.
bool ZVehicleEntity::LoadStates(FILE* file) {
    if (!ZMovableEntity::LoadStates(file))
        return false;
    uint8_t abandoned = 0;
    uint8_t reversing = 0;
    uint8_t step = 0;
    uint8_t blocked = 0;
    ZVector3 start;
    ZVector3 heights;
    if (!ZSaveRecord::ReadU8(file, abandoned) || !ZSaveRecord::ReadU8(file, reversing) ||
        !ZSaveRecord::ReadU8(file, step) || !ZSaveRecord::ReadU8(file, blocked) || !ReadVector(file, start) ||
        !ReadVector(file, heights) || abandoned > 1 || reversing > 1 || step >= SavedAvoidanceSteps ||
        !IsNearTheMap(start) || !std::isfinite(heights.x) || !std::isfinite(heights.y) || !std::isfinite(heights.z))
        return false;
    Abandoned = abandoned != 0;
    // An abandoned vehicle gets back its hold-fire and disabled state. The stop and deselection
    // done when it was abandoned are not repeated.
    if (Abandoned) {
        SetFireMode(ZFM_HOLD_FIRE);
        Disable(true);
    }
    SetReversing(reversing != 0);
    AvoidanceStep = step;
    BlockedCount = blocked;
    AvoidanceStart = start;
    KeptHeights[0] = heights.x;
    KeptHeights[1] = heights.y;
    KeptHeights[2] = heights.z;
    return true;
}

// Five floats of the fall follow the vehicle record, and LoadStates reads them back in the same
// order without range checks.
bool ZAirEntity::SaveStates(void* file) {
    return ZVehicleEntity::SaveStates(file) && ZSaveRecord::WriteF32(file, FallHeight) &&
           ZSaveRecord::WriteF32(file, Spin) && ZSaveRecord::WriteF32(file, Tilt) &&
           ZSaveRecord::WriteF32(file, SpinAcceleration) && ZSaveRecord::WriteF32(file, TiltRate);
}

bool ZAirEntity::LoadStates(FILE* file) {
    return ZVehicleEntity::LoadStates(file) && ZSaveRecord::ReadF32(file, FallHeight) &&
           ZSaveRecord::ReadF32(file, Spin) && ZSaveRecord::ReadF32(file, Tilt) &&
           ZSaveRecord::ReadF32(file, SpinAcceleration) && ZSaveRecord::ReadF32(file, TiltRate);
}

// One float, LastSinAngle, follows the vehicle record.
bool ZCarEntity::SaveStates(void* file) {
    return ZVehicleEntity::SaveStates(file) && ZSaveRecord::WriteF32(file, LastSinAngle);
}

bool ZCarEntity::LoadStates(FILE* file) {
    return ZVehicleEntity::LoadStates(file) && ZSaveRecord::ReadF32(file, LastSinAngle);
}

bool ZTankEntity::SaveStates(void* file) {
    return ZVehicleEntity::SaveStates(file) && ZSaveRecord::WriteU8(file, ReversalStarted ? 1 : 0);
}

bool ZTankEntity::LoadStates(FILE* file) {
    uint8_t started = 0;
    // A byte other than 0 or 1 fails the load.
    if (!ZVehicleEntity::LoadStates(file) || !ZSaveRecord::ReadU8(file, started) || started > 1)
        return false;
    ReversalStarted = started != 0;
    return true;
}

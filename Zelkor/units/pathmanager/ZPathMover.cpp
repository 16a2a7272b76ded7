#include "Zelkor/units/pathmanager/ZPathMover.h"

#include <algorithm>

#include "Zelkor/units/movement/ZMovableEntity.h"

ZPathMover ZPathMover::Of(ZMovableEntity* entity) {
    ZPathMover mover;
    if (!entity)
        return mover;
    mover.Entity = entity;
    mover.ObjectId = entity->GetObjID();
    mover.Strength = entity->GetStrength();
    mover.TypeCode = entity->GetEntityID();
    mover.WidthClass = mover.TypeCode == ENTID_AIR
                           ? uint8_t{0}
                           : static_cast<uint8_t>(std::clamp(static_cast<int>(entity->GetWidth()), 1, 2));
    // Only a soldier walks up to what he enters with a soldier's clearance. A vehicle goes close only to repair a
    // patient, and a path cut to a soldier's width led the repair truck into gaps between soldiers it cannot pass.
    mover.Entering = entity->GoingClose() && mover.TypeCode == ENTID_HUMAN;
    return mover;
}

bool ZPathMover::IsAircraft() const {
    return TypeCode == ENTID_AIR;
}

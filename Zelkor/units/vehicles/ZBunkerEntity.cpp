/*
 * A bunker attacks only through its weapons. It builds a single order holding the target's id and
 * position, and offers it to as many of its first weapons as it has occupants, or to all of them
 * when it has no capacity.
 */
#include "Zelkor/units/vehicles/ZBunkerEntity.h"

#include <algorithm>

#include "Zelkor/units/entities/ZWeaponEntity.h"

ZBunkerEntity::ZBunkerEntity() : ZActiveEntity(ENTID_BUNKER) {}

bool ZBunkerEntity::AttackEnemy(ZEntity* target, bool& noWeapons, bool force) {
    // A null target reports that weapons exist, so the caller does not treat the bunker as
    // unarmed.
    if (!target) {
        noWeapons = false;
        return false;
    }
    const uint32_t capacity = GetCapacity();
    // The count is cast to a signed value, so more free places than capacity gives a negative
    // count and no attack.
    const int32_t occupants = static_cast<int32_t>(capacity - GetFreePlaces());
    if (capacity != 0 && occupants <= 0)
        return false;
    // For example, capacity 4 with 1 free place gives 3 occupants. With 5 weapons, only weapons 0
    // to 2 are used.
    const int32_t used = capacity != 0 ? std::min(occupants, GetWeaponsCount()) : GetWeaponsCount();
    const ZVector3 at = target->GetPosition();
    const _ZEUnitCommandData order{target->GetObjID(), at.x, at.y, at.z, {}};
    bool accepted = false;
    // This stays true only when no weapon index is tried at all; each pass of the loop clears it,
    // whether or not that weapon accepts.
    noWeapons = true;
    for (int32_t i = 0; i < used; ++i) {
        ZWeaponEntity* weapon = GetWeapon(i);
        if (weapon && weapon->CanAttack(target) && weapon->SetTarget(&order, force))
            accepted = true;
        noWeapons = false;
    }
    return accepted;
}

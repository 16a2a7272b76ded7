// The bunker: an active entity that does not move and fires through its occupants, one weapon each.
#pragma once

#include "Zelkor/units/entities/ZActiveEntity.h"

class ZBunkerEntity : public ZActiveEntity {
public:
    ZBunkerEntity();

    // A bunker with a capacity fires only while occupied, with as many of its first weapons as it holds
    // occupants; one without a capacity fires all of them.
    bool AttackEnemy(ZEntity* target, bool& noWeapons, bool force) override;
};

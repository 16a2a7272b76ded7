// What the game thread tells the path thread about a mover when it files a request, so that the path thread
// never reads the entity itself: the entity (only ever handed its path back), its object id, strength, type
// code, width class and whether it is about to enter an object.
#pragma once

#include <cstdint>

class ZMovableEntity;

struct ZPathMover {
    ZMovableEntity* Entity = nullptr;
    uint32_t ObjectId = 0;
    int32_t Strength = 0;
    int32_t TypeCode = 0;
    uint8_t WidthClass = 0;
    bool Entering = false;

    // Read from the entity on the game thread. Width class: the width truncated, from 1 to 2 for
    // ground units (a narrow ground unit still searches the ground grid); aircraft 0.
    static ZPathMover Of(ZMovableEntity* entity);
    bool IsAircraft() const;
};

// The root of mission-script conditions and actions: one operation that answers a boolean (a condition's
// Evaluate, an action's Execute), and the look-up of a unit by name.
#pragma once

#include <cstdint>
#include <vector>

class ZEntity;

class ZScriptBase {
public:
    virtual ~ZScriptBase() = default;

    // The first entity with that name (without regard to case): each player's units in player order, then the
    // scene's general entities; null when none matches. No reference is added.
    static ZEntity* FindEntity(const char16_t* name);
    // The unit-type code of an entity that mission conditions compare: 1 soldier, 2 car, 3 tank, 4 aircraft, 0
    // anything else.
    static int32_t UnitTypeOf(const ZEntity& entity);

    // The units that the conditions of the item being updated matched, by object id; emptied by every item update.
    static std::vector<uint32_t> FoundUnits;
};

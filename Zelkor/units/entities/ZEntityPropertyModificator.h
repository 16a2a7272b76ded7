// A named set of replacement values for an entity's properties (damage, ranges, speeds, hit points, armour ...).
// An entity lists the modificators that may apply to it and applies one by its type: every value set here
// (non-zero) replaces the entity's value of the same name; values left at 0 change nothing.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>

// The kinds by which entities pick a modificator; humans apply 100 to 102 by themselves.
enum ZENTITYMODIFICATOR : uint32_t {
    ZEM_NONE = 0,
    ZEM_HUMAN_STAND = 100,
    ZEM_HUMAN_CROUCH = 101,
    ZEM_HUMAN_LIE = 102,
};

class ZEntityPropertyModificator : public ZObject {
public:
    // Class id 32, every value 0.
    ZEntityPropertyModificator();
    ZEntityPropertyModificator& operator=(const ZEntityPropertyModificator& source);

    ZENTITYMODIFICATOR GetType() const { return static_cast<ZENTITYMODIFICATOR>(Type); }

private:
    uint32_t Type = 0;
    ZVector3 FireOrigin{0.0f, 0.0f, 0.0f};
    float Damage = 0.0f;
    float Radius = 0.0f;
    ZVector3 Range{0.0f, 0.0f, 0.0f};
    float Accuracy = 0.0f;
    float RotationSpeed = 0.0f;
    float FireRate = 0.0f;
    uint32_t HitPoints = 0;
    uint32_t Armor = 0;
    uint32_t Defense = 0;
    float ViewingRange = 0.0f;
    float MaxSpeed = 0.0f;
    float Acceleration = 0.0f;
    float DeAcceleration = 0.0f;
    uint32_t HealSpeed = 0;
};

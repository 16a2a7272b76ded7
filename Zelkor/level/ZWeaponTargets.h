// The weapon targets of a savegame's units: each weapon's aim point (zeros without a target). A loaded target is
// found again as the first unit of another side standing on that point's cell, once every unit is in the scene
// (the units of the sides read later are the targets of those read earlier); with no unit of any side there it is
// a ground target at the point.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <vector>

class ZEntity;
class ZLevelReader;
class ZLevelWriter;

// A weapon target read from a savegame: the unit by object id, its weapon by index in its weapon list.
struct ZPendingWeaponTarget {
    uint32_t Unit;
    int32_t Weapon;
    ZVector3 Point;
};

// The weapon count and each weapon's aim point; an entity without weapons writes a count of 0.
void WriteWeaponTargets(ZLevelWriter& out, ZEntity& unit);
// Reads what WriteWeaponTargets wrote, keeping the points of the unit's weapons; false (with the reader's error)
// when the stream is cut short or a point is not a number.
[[nodiscard]] bool ReadWeaponTargets(ZLevelReader& in, const ZEntity& unit, std::vector<ZPendingWeaponTarget>& pending);
// Gives each weapon the unit found on its point's cell, when that unit belongs to another side; the point as a
// ground target when no unit stands there.
void RestoreWeaponTargets(const std::vector<ZPendingWeaponTarget>& pending);

// The 108-byte entity record that scenery, units and carriers share in the environment and dynamic-objects
// sections, and the placing of the entity that a record describes.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <string>

class ZEntity;
class ZLevelReader;
class ZLevelWriter;

// The description name that marks a water body's record.
constexpr char16_t ZLEVEL_WATER_NAME[] = u".Water.";
constexpr int32_t ZENTITY_RECORD_LENGTH = 108;

struct ZEntityRecord {
    std::u16string Description;
    std::u16string ScriptName;
    ZVector3 Position;
    ZVector3 Orientation;
    int32_t Health = 0;
    int32_t LoadingLevel = 0;
    int32_t ScriptingGroup = 0;
    int32_t Locked = 0;
};

// The record of an entity (its description's name, or ".Water." for a water body).
ZEntityRecord MakeEntityRecord(const ZEntity& entity);
void WriteEntityRecord(ZLevelWriter& out, const ZEntityRecord& record);
// Reads a record of the section's version (104 bytes before version 17, locked then 0). Refuses a record whose
// length field is wrong or whose position or orientation is not a finite number.
[[nodiscard]] bool ReadEntityRecord(ZLevelReader& in, int32_t version, ZEntityRecord& record);

// A clone of the record's description (null when the entity manager does not know it) with the record's health,
// the flags, and an object id of that side (class bits 22); not in the scene yet.
ZEntity* CloneFromRecord(const ZEntityRecord& record, uint32_t flags, uint32_t side);
// Places the entity (units and general entities with their initial placing), gives it the record's script name,
// script group, loading level and lock; the caller adds it to the scene.
void PlaceFromRecord(ZEntity& entity, const ZEntityRecord& record);

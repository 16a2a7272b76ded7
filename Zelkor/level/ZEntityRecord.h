// The 108-byte entity record that scenery, units and carriers share in the environment and dynamic-objects
// sections, the placing of the entity that a record describes, and which list of records holds a general entity (one
// filed with the scenery rather than among the players' units). A building that a side's block placed (the unit flag,
// which stamps its footprint on the ground grid, and an object id naming its side) goes back into its side's block, as
// the level had it, so that a load gives it its side again; the scenery section lists the others without passenger
// places, the carriers section those with.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class ZEntity;
class ZLevelReader;
class ZLevelWriter;

// The description name that marks a water body's record.
constexpr char16_t ZLEVEL_WATER_NAME[] = u".Water.";
constexpr int32_t ZENTITY_RECORD_LENGTH = 108;

// The record's length in a file of that version: 108 bytes from version 17 on, 104 before (no lock), 100 before
// version 6 (no scripting group either).
int32_t EntityRecordLength(int32_t version);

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

// The record of an entity (the name its description is filed under, the file the level or savegame named; ".Water."
// for a water body).
ZEntityRecord MakeEntityRecord(const ZEntity& entity);
void WriteEntityRecord(ZLevelWriter& out, const ZEntityRecord& record);
// Reads a record of the section's version (locked 0 before version 17, scripting group 0 before version 6). Refuses
// a record whose length field is wrong or whose position or orientation is not a finite number.
[[nodiscard]] bool ReadEntityRecord(ZLevelReader& in, int32_t version, ZEntityRecord& record);

// A clone of the record's description (null when the entity manager does not know it) with the record's health,
// the flags, and an object id of that side (class bits 22); not in the scene yet.
ZEntity* CloneFromRecord(const ZEntityRecord& record, uint32_t flags, uint32_t side);
// Places the entity (units and general entities with their initial placing, which stamps its footprint on the
// movement grid), gives it the record's script name, script group, loading level and lock; the caller adds it to
// the scene with AddPlacedEntity or gives it up with DropPlacedEntity.
void PlaceFromRecord(ZEntity& entity, const ZEntityRecord& record);
// Adds a placed entity to the scene, which takes its own reference. False when the scene does not hold it then (a
// unit of a side that no player has, or an object id filed already): its footprint is off the movement grids, so
// that the caller's reference may be its last.
[[nodiscard]] bool AddPlacedEntity(ZEntity& entity);
// Gives up a placed entity that does not reach the scene: its footprint leaves the movement grids and the caller's
// reference is dropped.
void DropPlacedEntity(ZEntity& entity);

// A building placed as a unit of a side whose player the scene has.
bool IsSideBuilding(const ZEntity& entity);
// The buildings of the side of that number, in the scene's order.
std::vector<ZEntity*> SideBuildings(uint32_t side);
// The general entities that are no building of a side: those with passenger places (carriers) or those without.
std::vector<ZEntity*> UnsidedGeneralEntities(bool carriers);

/*
 * Converts between scene entities and the entity records of level files, and sorts the scene's
 * general entities into the lists those records are written from. A read record becomes an entity
 * in steps the caller takes in order: CloneFromRecord builds it with its flags and side,
 * PlaceFromRecord positions it and copies the script fields, and then AddPlacedEntity or
 * DropPlacedEntity settles whether it stays. SideBuildings and UnsidedGeneralEntities walk the
 * scene through one traversal and one IsSideBuilding test. As a result, each general entity lands
 * either in its side's list or in exactly one of the two unsided lists.
 */
#include "Zelkor/level/ZEntityRecord.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <functional>

namespace {

// Both the description and the script name are stored in fields of this many units.
constexpr size_t EntityNameSize = 32;
// The object id keeps the side in bits 9 to 11 and the class in bits 0 to 8; for example, side 5
// becomes 5 << 9 = 0xA00.
constexpr uint32_t ObjectIdSideBits = 0xE00;
constexpr uint32_t ObjectIdClassBits = 0x1FF;

// Calls `take` with each entity that the scene files with the scenery: the updated ones, then the still ones.
void ForEachGeneralEntity(const std::function<void(ZEntity&)>& take) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
        if (auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i)))
            take(*entity);
    // Objects in either list that are not entities are passed over.
    for (ZObject* object : scene.GetScenery())
        if (auto* entity = dynamic_cast<ZEntity*>(object))
            take(*entity);
}

} // namespace

int32_t EntityRecordLength(int32_t version) {
    if (version >= 17)
        return ZENTITY_RECORD_LENGTH;
    return version >= 6 ? ZENTITY_RECORD_LENGTH - 4 : ZENTITY_RECORD_LENGTH - 8;
}

ZEntityRecord MakeEntityRecord(const ZEntity& entity) {
    ZEntityRecord record;
    // Water bodies are stored under the fixed marker name instead of a description, and the
    // environment loader uses that name to tell them apart from entities.
    if (entity.GetEntityID() == ENTID_WATER) {
        record.Description = ZLEVEL_WATER_NAME;
    } else {
        const ZObject* description = entity.ZObject::GetDescription();
        // An entity without a description has its own name stored.
        record.Description = description ? description->GetFiledName() : entity.GetName();
    }
    record.ScriptName = entity.GetScriptName();
    record.Position = entity.GetPosition();
    record.Orientation = entity.GetOrientation();
    record.Health = static_cast<int32_t>(entity.GetHealth());
    record.LoadingLevel = entity.GetLoadingLevel();
    record.ScriptingGroup = entity.GetScriptingGroup();
    record.Locked = entity.IsLocked() ? 1 : 0;
    return record;
}

void WriteEntityRecord(ZLevelWriter& out, const ZEntityRecord& record) {
    out.Name8(EntityNameSize, record.Description);
    out.Name8(EntityNameSize, record.ScriptName);
    out.I32(ZENTITY_RECORD_LENGTH);
    out.Position(record.Position);
    out.Direction(record.Orientation, u"an entity's orientation");
    out.I32(record.Health);
    out.I32(record.LoadingLevel);
    out.I32(record.ScriptingGroup);
    out.I32(record.Locked);
}

bool ReadEntityRecord(ZLevelReader& in, int32_t version, ZEntityRecord& record) {
    int32_t length = 0;
    if (!in.Name8(EntityNameSize, record.Description) || !in.Name8(EntityNameSize, record.ScriptName) ||
        !in.I32(length) || !in.Position(record.Position) ||
        !in.Direction(record.Orientation, u"an entity's orientation") || !in.I32(record.Health) ||
        !in.I32(record.LoadingLevel))
        return false;
    // Fields that older versions lack default to 0 before the version-dependent reads.
    record.ScriptingGroup = 0;
    record.Locked = 0;
    if ((version >= 6 && !in.I32(record.ScriptingGroup)) || (version >= 17 && !in.I32(record.Locked)))
        return false;
    // The length is checked only after every field of the version has been read, so it must match
    // that version. A version 10 record must say 104, although the writer always stores 108.
    if (length != EntityRecordLength(version))
        return in.Fail(u"an entity record's length field is wrong");
    return true;
}

ZEntity* CloneFromRecord(const ZEntityRecord& record, uint32_t flags, uint32_t side) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* description = farm.GetObjectW(ZCLSID_ENTITY, record.Description.c_str());
    if (!description)
        return nullptr;
    // The lookup's reference to the description is released once the clone exists; the caller owns
    // the clone's reference.
    ZObject* clone = farm.CloneObject(description, nullptr);
    description->Release();
    auto* entity = dynamic_cast<ZEntity*>(clone);
    // A clone that is not an entity is released, so a null return leaves nothing held.
    if (!entity) {
        if (clone)
            clone->Release();
        return nullptr;
    }
    entity->FlagEnable(flags);
    // The old side and class bits are cleared before the new ones are set, and the other bits of
    // the id are kept.
    entity->SetObjID((entity->GetObjID() & ~(ObjectIdSideBits | ObjectIdClassBits)) | ((side & 7u) << 9) |
                     uint32_t(ZCLSID_ENTITY));
    entity->SetClassID(ZCLSID_ENTITY);
    entity->SetHealth(static_cast<float>(static_cast<uint32_t>(record.Health)));
    return entity;
}

void PlaceFromRecord(ZEntity& entity, const ZEntityRecord& record) {
    const int32_t type = entity.GetEntityID();
    const bool activePlacing = type == ENTID_HUMAN || type == ENTID_CAR || type == ENTID_TANK || type == ENTID_BUNKER;
    auto* general = dynamic_cast<ZGeneralEntity*>(&entity);
    auto* active = dynamic_cast<ZActiveEntity*>(&entity);
    // The placing call is chosen by type and class. A general-type ZGeneralEntity, or a human,
    // car, tank or bunker that is a ZActiveEntity, gets InitialSetPO; every other entity gets only
    // SetPO.
    if (general && type == ENTID_GENERAL)
        general->InitialSetPO(record.Position, record.Orientation);
    else if (active && activePlacing)
        active->InitialSetPO(record.Position, record.Orientation);
    else
        entity.SetPO(record.Position, record.Orientation);
    entity.SetScriptName(record.ScriptName.c_str());
    entity.SetScriptGroup(record.ScriptingGroup);
    entity.SetLoadingLevel(record.LoadingLevel);
    entity.SetLock(record.Locked != 0);
}

bool AddPlacedEntity(ZEntity& entity) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The outcome of AddObject is read back with IsInScene. When the scene did not take the
    // entity, its footprint is cleared, so the caller's release leaves nothing on the grid.
    scene.AddObject(&entity);
    if (scene.IsInScene(&entity))
        return true;
    scene.ClearFootprint(&entity);
    return false;
}

void DropPlacedEntity(ZEntity& entity) {
    ZSceneManager::GetInstance().ClearFootprint(&entity);
    entity.Release();
}

bool IsSideBuilding(const ZEntity& entity) {
    // Only unit-flagged entities of the general type qualify, and only when some player's number
    // equals the side taken from the object id. A building whose side has no player counts as
    // unsided.
    if (!entity.IsFlagSet(ZEF_UNIT) || entity.GetEntityID() != ENTID_GENERAL)
        return false;
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
        if (scene.GetPlayer(i)->GetPlayerNumber() == SideOfObjID(entity.GetObjID()))
            return true;
    return false;
}

std::vector<ZEntity*> SideBuildings(uint32_t side) {
    std::vector<ZEntity*> found;
    ForEachGeneralEntity([&](ZEntity& entity) {
        if (IsSideBuilding(entity) && SideOfObjID(entity.GetObjID()) == side)
            found.push_back(&entity);
    });
    return found;
}

std::vector<ZEntity*> UnsidedGeneralEntities(bool carriers) {
    std::vector<ZEntity*> found;
    ForEachGeneralEntity([&](ZEntity& entity) {
        // Passing true keeps entities with nonzero capacity and false keeps those with zero, so
        // the two calls split the unsided entities between them.
        if (!IsSideBuilding(entity) && (entity.GetCapacity() != 0) == carriers)
            found.push_back(&entity);
    });
    return found;
}

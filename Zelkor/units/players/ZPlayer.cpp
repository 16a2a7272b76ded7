/*
 * Holds one side's units in a list that owns a reference to each, plus a by-id map to the first
 * listed unit of each id. AddEntity takes a reference, and RemoveEntity and Clear drop it after
 * telling the scene manager. Both GetEntity overloads hand the caller a new reference to release.
 */
#include "Zelkor/units/players/ZPlayer.h"

#include "Zelkor/units/ZEntity.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <algorithm>
#include <cassert>
#include <string_view>

ZPlayer::ZPlayer(ZPLAYERKIND kind, uint32_t sideNumber) : Kind(kind), SideNumber(sideNumber) {
    SetClassID(ZCLSID_PLAYER);
}

ZPlayer::~ZPlayer() {
    Clear();
}

void ZPlayer::AddEntity(ZEntity* entity) {
    if (!entity)
        return;
    entity->AddRef();
    Units.push_back(entity);
    // try_emplace leaves an earlier unit with the same id indexed, matching the first one a scan
    // of the list finds.
    UnitsByID.try_emplace(entity->GetObjID(), entity);
}

void ZPlayer::IndexFirstWithID(uint32_t id) {
    UnitsByID.erase(id);
    const auto first = std::find_if(Units.begin(), Units.end(), [id](ZEntity* unit) { return unit->GetObjID() == id; });
    if (first != Units.end())
        UnitsByID.emplace(id, *first);
}

bool ZPlayer::RemoveEntity(ZEntity* entity) {
    auto found = std::find(Units.begin(), Units.end(), entity);
    if (found == Units.end())
        return false;
    Units.erase(found);
    // Reindexes only when the removed unit was the indexed one, because another listed unit may
    // still carry that id.
    if (const auto indexed = UnitsByID.find(entity->GetObjID());
        indexed != UnitsByID.end() && indexed->second == entity)
        IndexFirstWithID(entity->GetObjID());
    if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
        scene->ClearFootprint(entity);
    ZSceneManager::ObjectLeft(entity);
    // Released last, after the scene calls that still use the entity.
    entity->Release();
    return true;
}

ZEntity* ZPlayer::GetEntity(uint32_t id) const {
    if (SideOfObjID(id) != SideNumber)
        return nullptr;
    const auto found = UnitsByID.find(id);
    if (found == UnitsByID.end())
        return nullptr;
    assert(found->second->GetObjID() == id);
    found->second->AddRef();
    return found->second;
}

ZEntity* ZPlayer::GetEntity(const char16_t* name) const {
    if (!name)
        return nullptr;
    for (ZEntity* entity : Units) {
        if (std::u16string_view(entity->GetName()) == name) {
            entity->AddRef();
            return entity;
        }
    }
    return nullptr;
}

int32_t ZPlayer::Update(float dt, ZMatrix4* parent) {
    // By index: a unit's update may add units to the list.
    for (size_t i = 0; i < Units.size(); ++i)
        Units[i]->Update(dt, parent);
    return 0;
}

void ZPlayer::Clear() {
    std::vector<ZEntity*> units;
    // The list is swapped out first, so the list and the index are already empty when ObjectLeft
    // and Release run.
    units.swap(Units);
    UnitsByID.clear();
    for (ZEntity* entity : units) {
        ZSceneManager::ObjectLeft(entity);
        entity->Release();
    }
}

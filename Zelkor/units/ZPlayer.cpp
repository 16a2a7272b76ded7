#include "Zelkor/units/ZPlayer.h"

#include "Zelkor/units/ZEntity.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <algorithm>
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
}

bool ZPlayer::RemoveEntity(ZEntity* entity) {
    auto found = std::find(Units.begin(), Units.end(), entity);
    if (found == Units.end())
        return false;
    Units.erase(found);
    if (ZSceneManager* scene = ZSceneManager::GetExistingInstance())
        scene->ClearFootprint(entity);
    ZSceneManager::ObjectLeft(entity);
    entity->Release();
    return true;
}

ZEntity* ZPlayer::GetEntity(uint32_t id) const {
    if (SideOfObjID(id) != SideNumber)
        return nullptr;
    for (ZEntity* entity : Units) {
        if (entity->GetObjID() == id) {
            entity->AddRef();
            return entity;
        }
    }
    return nullptr;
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
    units.swap(Units);
    for (ZEntity* entity : units) {
        ZSceneManager::ObjectLeft(entity);
        entity->Release();
    }
}

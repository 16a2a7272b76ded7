#include "Zelkor/core/objects/ZClassFarm.h"

#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManager.h"

ZClassFarm::~ZClassFarm() {
    Destroy();
}

int32_t ZClassFarm::Init() {
    Managers.clear();
    Counter = 0;
    return 1;
}

int32_t ZClassFarm::Destroy() {
    while (!Managers.empty()) {
        auto first = Managers.begin();
        ZObjectManager* manager = first->second;
        Managers.erase(first);
        manager->Destroy();
        delete manager;
    }
    return 1;
}

void ZClassFarm::RemoveAllManagerObjects() {
    for (auto& entry : Managers)
        entry.second->Destroy();
}

bool ZClassFarm::RegisterManager(ZObjectManager* manager) {
    if (!manager || !manager->Init() || Managers.count(manager->GetClassID()))
        return false;
    Managers.emplace(manager->GetClassID(), manager);
    return true;
}

ZObjectManager* ZClassFarm::GetManager(ZTCLSID classId) const {
    auto it = Managers.find(classId);
    return it == Managers.end() ? nullptr : it->second;
}

void ZClassFarm::ReleaseManager(ZTCLSID classId) {
    Managers.erase(classId);
}

void ZClassFarm::ReleaseManager(ZObjectManager* manager) {
    for (auto it = Managers.begin(); it != Managers.end(); ++it) {
        if (it->second == manager) {
            Managers.erase(it);
            return;
        }
    }
}

const char16_t* ZClassFarm::GetObjectFileExtension(ZTCLSID classId) const {
    ZObjectManager* manager = GetManager(classId);
    return manager ? manager->GetFileExt() : nullptr;
}

ZObject* ZClassFarm::GetObjectW(ZTCLSID classId, const char16_t* name) {
    ZObjectManager* manager = GetManager(classId);
    if (!manager || !name || !name[0])
        return nullptr;
    return manager->GetObjectW(name);
}

void ZClassFarm::GiveID(ZObjectManager* manager, ZObject* object) {
    if (manager->IsIDRequired())
        object->SetObjID(CreateObjID(manager->GetClassID()));
}

ZObject* ZClassFarm::ForbidenCreateObject(ZTCLSID classId, uint32_t arg, bool flag) {
    ZObjectManager* manager = GetManager(classId);
    ZObject* object = manager ? manager->ForbidenCreateObject(arg) : nullptr;
    if (!object)
        return nullptr;
    GiveID(manager, object);
    object->SetClassID(classId);
    object->SetCreationFlag(flag);
    return object;
}

void ZClassFarm::ForbidenAddObject(ZObject* object) {
    ZObjectManager* manager = object ? GetManager(object->GetClassID()) : nullptr;
    if (!manager)
        return;
    manager->ForbidenAddObject(object);
    GiveID(manager, object);
    object->SetClassID(manager->GetClassID());
}

uint32_t ZClassFarm::CreateObjID(ZTCLSID classId) {
    ++Counter;
    return (((Counter * 8) | (ActivePlayer & 7)) << 9) | static_cast<uint32_t>(classId);
}

ZObject* ZClassFarm::CloneObject(ZTCLSID classId, const char16_t* name, const char16_t* newName) {
    ZObjectManager* manager = GetManager(classId);
    ZObject* source = manager ? manager->Find(name) : nullptr;
    return source ? CloneObject(source, newName) : nullptr;
}

ZObject* ZClassFarm::CloneObject(ZObject* object, const char16_t* newName) {
    ZObjectManager* manager = object ? GetManager(object->GetClassID()) : nullptr;
    ZObject* clone = manager ? manager->CloneObject(object, newName) : nullptr;
    if (clone)
        GiveID(manager, clone);
    return clone;
}

int32_t ZClassFarm::GetObjectsCount(ZTCLSID classId) const {
    ZObjectManager* manager = GetManager(classId);
    return manager ? manager->GetCount() : 0;
}

ZObject* ZClassFarm::LoadObject(ZTCLSID classId, const char16_t* name) {
    ZObjectManager* manager = GetManager(classId);
    ZObject* object = manager ? manager->LoadObject(name) : nullptr;
    if (object)
        GiveID(manager, object);
    return object;
}

bool ZClassFarm::SaveObject(ZTCLSID classId, const char16_t* name) {
    ZObjectManager* manager = GetManager(classId);
    return manager && manager->SaveObject(name, nullptr);
}

bool ZClassFarm::SaveObject(ZObject* object) {
    ZObjectManager* manager = object ? GetManager(object->GetClassID()) : nullptr;
    return manager && manager->SaveObject(object, nullptr, ZFSP_CURRENT, nullptr);
}

bool ZClassFarm::GetInfo(ZTCLSID classId, int32_t what, int32_t* value, char16_t** text) {
    ZObjectManager* manager = GetManager(classId);
    return manager && manager->GetInfo(what, value, text);
}

#include "Zelkor/core/objects/ZDescriptionManager.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObject.h"

#include <algorithm>
#include <string>

void DescriptionList::AddElement(ZObject* object) {
    if (object && !GetElement(object->GetName(), object->GetClassID()))
        Elements.push_front(object);
}

void DescriptionList::RemoveElement(ZObject* object) {
    auto it = std::find(Elements.begin(), Elements.end(), object);
    if (it == Elements.end())
        return;
    if (it == Cursor)
        ++Cursor;
    Elements.erase(it);
}

ZObject* DescriptionList::GetElement(const char16_t* name, ZTCLSID classId) const {
    if (!name)
        return nullptr;
    for (ZObject* object : Elements)
        if (object->GetClassID() == classId && std::u16string_view(object->GetName()) == name)
            return object;
    return nullptr;
}

ZObject* DescriptionList::GetFirst() {
    Cursor = Elements.begin();
    return Cursor == Elements.end() ? nullptr : *Cursor;
}

ZObject* DescriptionList::GetNext() {
    if (Cursor != Elements.end())
        ++Cursor;
    return Cursor == Elements.end() ? nullptr : *Cursor;
}

void DescriptionList::DestroyList() {
    Elements.clear();
    Cursor = Elements.end();
}

ZDescriptionManager::~ZDescriptionManager() {
    DestroyManager();
}

void ZDescriptionManager::AddDescription(ZObject* object) {
    if (!object || Descriptions.GetElement(object->GetName(), object->GetClassID()))
        return;
    Descriptions.AddElement(object);
}

void ZDescriptionManager::RemoveDescription(ZObject* object) {
    if (!object || Descriptions.GetElement(object->GetName(), object->GetClassID()) != object)
        return;
    Descriptions.RemoveElement(object);
    object->Release();
}

ZObject* ZDescriptionManager::GetDescription(const char16_t* name, ZTCLSID classId) {
    if (ZObject* held = Descriptions.GetElement(name, classId))
        return held;
    ZObject* loaded = ZClassFarm::GetInstance().LoadObject(classId, name);
    if (!loaded)
        return nullptr;
    // The file may name its object otherwise: an object of that name already held is the description.
    if (ZObject* held = Descriptions.GetElement(loaded->GetName(), classId)) {
        loaded->Release();
        return held;
    }
    Descriptions.AddElement(loaded);
    return loaded;
}

std::unique_ptr<DescriptionList> ZDescriptionManager::GetDescriptionsByType(ZTCLSID classId) {
    auto list = std::make_unique<DescriptionList>();
    for (ZObject* object = Descriptions.GetFirst(); object; object = Descriptions.GetNext())
        if (object->GetClassID() == classId)
            list->AddElement(object);
    return list;
}

void ZDescriptionManager::DestroyManager() {
    for (ZObject* object = Descriptions.GetFirst(); object; object = Descriptions.GetNext())
        object->Release();
    Descriptions.DestroyList();
}

// The object manager of the objects of class T.
#pragma once

#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManager.h"

#include <new>

template <class T> class ZObjectManagerTemplate : public ZObjectManager {
public:
    using ZObjectManager::CloneObject;
    using ZObjectManager::ZObjectManager;

    T* ForbidenCreateObject(uint32_t) override { return new (std::nothrow) T(); }
    T* GetObjectW(const char16_t* name) override { return static_cast<T*>(ZObjectManager::GetObjectW(name)); }
    // The copy keeps the source's name when given none, and its file name.
    T* CloneObject(ZObject* source, const char16_t* name) override {
        if (!source || source->GetClassID() != GetClassID())
            return nullptr;
        T* clone = ForbidenCreateObject(0);
        if (!clone)
            return nullptr;
        clone->SetClassID(source->GetClassID());
        *clone = static_cast<const T&>(*source);
        clone->SetName(name ? name : source->GetName());
        clone->SetFileName(source->GetFileName().c_str());
        clone->ObjectLoaded();
        return clone;
    }
    T* Find(const char16_t* name, int32_t* index = nullptr) const {
        return static_cast<T*>(ZObjectManager::Find(name, index));
    }
    T* Find(uint32_t objectId, int32_t* index = nullptr) const {
        return static_cast<T*>(ZObjectManager::Find(objectId, index));
    }
    T* GetObjectByIndex(int32_t index) const { return static_cast<T*>(ZObjectManager::GetObjectByIndex(index)); }
};

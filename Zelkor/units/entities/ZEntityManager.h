// The manager of entity descriptions (class id 22): ".ent" object scripts in the entity folders, with object ids.
// It makes entities by type code (the optional id of their object scripts), clones them under generated names
// and lists the entity kinds.
#pragma once

#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <cstdint>

class ZEntity;

class ZEntityManager : public ZObjectManager, public ZSingleton<ZEntityManager> {
public:
    ZEntityManager();

    // The entity of the class for that type code, with the type code stored; null when allocation fails.
    static ZEntity* CreateByType(int32_t typeCode);

    // An entity of that type code.
    ZObject* ForbidenCreateObject(uint32_t typeCode) override;
    // A new entity of the source's type code with its values and file name, named `name` or
    // "<description>_EID<nnnnnn>" after a counter that counts every unnamed clone; null for a source that is no
    // entity.
    ZObject* CloneObject(ZObject* source, const char16_t* name) override;
    using ZObjectManager::CloneObject;
    // For an index into the entity-kind table, its type code and display name; false at or behind the end.
    bool GetInfo(int32_t what, int32_t* value, char16_t** text) override;

private:
    static inline uint32_t CloneCounter = 0;
};

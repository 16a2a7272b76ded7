// The script side of object description files. A file calls its creator function, "CreateObject" unless the
// saver named another, with a table:
//   CreateObject{ Name = "...", CLSID = n, OptionalID = n, IsDescription = 0|1, Description = "...",
//                 prop_1 = {"property name", type, "value text"}, prop_2 = {"name", type, {"item", ...}}, ... }
// which builds the object through the class farm, sets its properties and leaves it in "Loading_RetVal".
#include "Zelkor/core/objects/ZObjectScript.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/game/ZScript.h"
#include "Zelkor/game/ZScriptObjectRefs.h"

#include "Platform/Win/CodePage.h"
#include "Platform/Win/Files/ShownPath.h"

#include <string>

namespace {

const char* const ResultGlobal = "Loading_RetVal";

std::u16string Text(const ZScript::Object& value) {
    const char* text = value.GetString();
    return Win::AnsiToUtf16(text ? text : "");
}

ZObject* ObjectOf(const ZScript::Object& value) {
    return ZScriptObjectOf(value.Host->GetState(), value.Index);
}

void SetResult(ZScript& host, ZObject* object) {
    ZPushScriptObject(host.GetState(), object);
    host.SetGlobal(ResultGlobal);
}

// The object the file left, with a reference for the caller.
ZObject* TakeResult(ZScript& host) {
    ZObject* object = ObjectOf(host.GetGlobal(ResultGlobal));
    if (object)
        object->AddRef();
    host.Pop();
    SetResult(host, nullptr);
    return object;
}

bool IsFiled(ZObject* object) {
    ZObjectManager* manager = ZClassFarm::GetInstance().GetManager(object->GetClassID());
    return manager && manager->GetObjectIndex(object) >= 0;
}

// Pushes a new object for a script: its user data hold it, and a description is also held by its manager.
void PushCreated(ZScript& host, ZObject* object) {
    ZPushScriptObject(host.GetState(), object);
    if (object && !IsFiled(object))
        object->Release();
}

// A new object of the class, named, with its creation reference; a description is filed with its manager,
// which keeps that reference. `descriptionName` names the description that the object copies.
ZObject* CreateInstance(ZTCLSID classId, const std::u16string& name, uint32_t optionalId, bool isDescription,
                        const std::u16string* descriptionName) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* object = farm.ForbidenCreateObject(classId, optionalId, true);
    if (!object)
        return nullptr;
    object->SetName(name.c_str());
    if (isDescription) {
        object->SetIsDescription(1);
        farm.ForbidenAddObject(object);
    }
    if (descriptionName) {
        ZObject* description = farm.GetObjectW(classId, descriptionName->c_str());
        if (isDescription && description)
            object->SetDescriptionText(descriptionName->c_str());
        if (!isDescription || description)
            object->SetDescription(description);
        if (description)
            description->Release();
    }
    return object;
}

// Sets one property of a "prop_n" entry: a value text, or a table of collection items.
void ApplyProperty(ZScript& host, ZObject* object, const ZScript::Object& entry) {
    int top = host.GetTop();
    ZScript::Object name = entry.GetByIndex(1);
    ZScript::Object type = entry.GetByIndex(2);
    ZScript::Object value = entry.GetByIndex(3);
    if (name.IsString() && type.IsNumber()) {
        std::u16string propertyName = Text(name);
        object->CreateProperty(propertyName.c_str(), static_cast<ZTCLSID>(type.GetInteger()));
        if (value.IsTable()) {
            for (int i = 1;; ++i) {
                ZScript::Object item = value.GetByIndex(i);
                if (!item.IsString())
                    break;
                object->InsertObject(propertyName.c_str(), Text(item).c_str(), nullptr, true);
                host.Pop();
            }
        } else if (value.IsString()) {
            object->SetProperty(propertyName.c_str(), Text(value).c_str(), true);
        }
    }
    host.SetTop(top);
}

// CreateObject(table): the object, also left in "Loading_RetVal"; null user data for a table without a class
// id and name, or a class that cannot be made.
int L_CreateObject(lua_State* L) {
    ZScript host(L);
    ZScript::Object table = host.GetObjectW(1);
    ZObject* object = nullptr;
    if (table.IsTable()) {
        ZScript::Object classId = table.GetByName("CLSID");
        ZScript::Object name = table.GetByName("Name");
        ZScript::Object optionalId = table.GetByName("OptionalID");
        ZScript::Object isDescription = table.GetByName("IsDescription");
        ZScript::Object description = table.GetByName("Description");
        if (classId.IsNumber() && name.IsString()) {
            std::u16string descriptionName = Text(description);
            object = CreateInstance(static_cast<ZTCLSID>(classId.GetInteger()), Text(name),
                                    static_cast<uint32_t>(optionalId.GetInteger()), isDescription.GetInteger() != 0,
                                    description.IsString() ? &descriptionName : nullptr);
            if (object && description.IsString())
                object->SetDescriptionText(descriptionName.c_str());
        }
        for (int n = 1; object; ++n) {
            ZScript::Object entry = table.GetByName(("prop_" + std::to_string(n)).c_str());
            if (!entry.IsTable())
                break;
            ApplyProperty(host, object, entry);
            host.Pop();
        }
        host.SetTop(1);
    }
    PushCreated(host, object);
    if (object) {
        host.PushValue(-1);
        host.SetGlobal(ResultGlobal);
    }
    return 1;
}

// Z_CreateInstance(class id, name, optional id, description flag, description name)
int L_CreateInstance(lua_State* L) {
    ZScript host(L);
    ZScript::Object classId = host.GetObjectW(1);
    ZScript::Object name = host.GetObjectW(2);
    ZScript::Object optionalId = host.GetObjectW(3);
    ZScript::Object isDescription = host.GetObjectW(4);
    ZScript::Object description = host.GetObjectW(5);
    ZObject* object = nullptr;
    if (classId.IsNumber() && name.IsString()) {
        std::u16string descriptionName = Text(description);
        object = CreateInstance(static_cast<ZTCLSID>(classId.GetInteger()), Text(name),
                                static_cast<uint32_t>(optionalId.GetInteger()), isDescription.GetInteger() != 0,
                                description.IsString() ? &descriptionName : nullptr);
    }
    PushCreated(host, object);
    return 1;
}

// Z_GetObject(class id, name): the object, or null user data.
int L_GetObject(lua_State* L) {
    ZScript host(L);
    ZScript::Object classId = host.GetObjectW(1);
    ZScript::Object name = host.GetObjectW(2);
    ZObject* object = nullptr;
    if (classId.IsNumber() && name.IsString())
        object = ZClassFarm::GetInstance().GetObjectW(static_cast<ZTCLSID>(classId.GetInteger()), Text(name).c_str());
    ZPushScriptObject(L, object);
    if (object)
        object->Release();
    return 1;
}

// The object and property arguments of Z_InsertObject and Z_SetProperty; null when they are wrong. The property
// is made when the object has none of that name.
ZObject* PropertyArguments(ZScript& host, std::u16string& property, std::u16string& value) {
    ZObject* object = ObjectOf(host.GetObjectW(1));
    ZScript::Object name = host.GetObjectW(2);
    ZScript::Object type = host.GetObjectW(3);
    ZScript::Object text = host.GetObjectW(4);
    if (!object || !name.IsString() || !type.IsNumber() || !text.IsString())
        return nullptr;
    property = Text(name);
    value = Text(text);
    object->CreateProperty(property.c_str(), static_cast<ZTCLSID>(type.GetInteger()));
    return object;
}

// Z_InsertObject(object, property, type, item name): the object, or null user data.
int L_InsertObject(lua_State* L) {
    ZScript host(L);
    std::u16string property, value;
    ZObject* object = PropertyArguments(host, property, value);
    if (object)
        object->InsertObject(property.c_str(), value.c_str(), nullptr, true);
    ZPushScriptObject(L, object);
    return 1;
}

// Z_SetProperty(object, property, type, value text)
int L_SetProperty(lua_State* L) {
    ZScript host(L);
    std::u16string property, value;
    if (ZObject* object = PropertyArguments(host, property, value))
        object->SetProperty(property.c_str(), value.c_str(), true);
    return 0;
}

} // namespace

ZObject* ZRunObjectScript(const char16_t* fileName, ZTFILESYSPATH kind, ZTCLSID classId) {
    ZScript* host = ZScript::Script;
    if (!host || !host->GetState())
        return nullptr;
    SetResult(*host, nullptr);
    int32_t result = host->DoFile(fileName, kind);
    ZObject* object = TakeResult(*host);
    // What the file made and dropped (a first CreateObject, a failed file's object) is given back now.
    ZReleaseDroppedScriptObjects(host->GetState());
    if (!object)
        return nullptr;
    if (result == 0 && object->GetClassID() == classId)
        return object;
    if (result == 0 && ZScript::ErrorLog)
        ZScript::ErrorLog->Print(u"Object file %s made an object of class %d, not %d", Win::ShownPath(fileName).c_str(),
                                 int(object->GetClassID()), int(classId));
    object->Release();
    return nullptr;
}

ZFileSystem* ZObjectFileSystem() {
    return ZScript::FileSystem;
}

void ZRegisterObjectFunctions(ZScript& host) {
    host.Register("Z_CreateInstance", L_CreateInstance);
    host.Register("Z_GetObject", L_GetObject);
    host.Register("Z_InsertObject", L_InsertObject);
    host.Register("Z_SetProperty", L_SetProperty);
    host.Register("CreateObject", L_CreateObject);
}

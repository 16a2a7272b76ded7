#include "Zelkor/core/objects/ZObjectManager.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectScript.h"

#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <string>

namespace {

bool SameName(const char16_t* a, const char16_t* b) {
    return Win::FoldCase(a) == Win::FoldCase(b);
}

} // namespace

ZObjectManager::ZObjectManager(ZTCLSID classId, const char16_t* fileExt, ZTFILESYSPATH path, bool idRequired)
    : IDRequired(idRequired), ClassID(classId), Path(path), FileExt(fileExt) {
    Objects.reserve(32);
}

ZObjectManager::~ZObjectManager() {
    ZObjectManager::Destroy();
}

int32_t ZObjectManager::Init() {
    return Destroy();
}

int32_t ZObjectManager::Destroy() {
    while (!Objects.empty()) {
        ZObject* object = Objects.back();
        Objects.pop_back();
        object->Release();
    }
    return 1;
}

ZObject* ZObjectManager::GetObjectW(const char16_t* name) {
    ZObject* object = Find(name);
    if (!object) {
        ZObject* loaded = LoadObject(name);
        if (!loaded)
            return nullptr;
        if (GetObjectIndex(loaded) < 0 && ForbidenAddObject(loaded)) {
            object = loaded;
        } else {
            // Filed while loading, or one filed under the file's name while it ran: hand out the held one.
            object = GetObjectIndex(loaded) >= 0 ? loaded : Find(loaded->GetFiledName());
            loaded->Release();
        }
    }
    object->AddRef();
    return object;
}

ZObject* ZObjectManager::LoadObject(const char16_t* name) {
    if (!name || !name[0])
        return nullptr;
    std::u16string folded = Win::FoldCase(name);
    if (std::find(Loading.begin(), Loading.end(), folded) != Loading.end())
        return nullptr;
    Loading.push_back(folded);
    std::u16string fileName = Win::FormatWide(u"%s.%s", name, FileExt ? FileExt : u"");
    ZObject* object = ZRunObjectScript(fileName.c_str(), Path, ClassID);
    Loading.pop_back();
    if (!object)
        return nullptr;
    // Filed under the name it was loaded by from now on when its file names it otherwise.
    if (object->GetFileName().empty() && !SameName(object->GetName(), name))
        object->SetFileName(name);
    object->ObjectLoaded();
    return object;
}

bool ZObjectManager::SaveObject(ZObject* object, const char16_t* fileName, ZTFILESYSPATH kind, const char* creator) {
    ZFileSystem* files = ZObjectFileSystem();
    if (!object || !files)
        return false;
    std::u16string name = fileName ? std::u16string(fileName)
                                   : Win::FormatWide(u"%s.%s", object->GetFiledName(), FileExt ? FileExt : u"");
    ZFile* file = files->Create();
    file->SetPath(kind == ZFSP_CURRENT ? Path : kind);
    bool saved = false;
    if (file->Open(name.c_str(), ZFM_WRITE)) {
        file->WriteF("%s{\r\n", creator ? creator : "CreateObject");
        object->Save(file);
        file->WriteF("}\r\n");
        saved = file->Save(name.c_str());
        file->HDReset(nullptr);
    }
    files->Destroy(file);
    return saved;
}

bool ZObjectManager::SaveObject(const char16_t* name, const char16_t* fileName) {
    ZObject* object = Find(name);
    return object && SaveObject(object, fileName, ZFSP_CURRENT, nullptr);
}

bool ZObjectManager::GetInfo(int32_t, int32_t*, char16_t**) {
    return false;
}

void ZObjectManager::Dump() {}

ZObject* ZObjectManager::Find(const char16_t* name, int32_t* index) const {
    if (!name)
        return nullptr;
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (SameName(Objects[i]->GetFiledName(), name)) {
            if (index)
                *index = static_cast<int32_t>(i);
            return Objects[i];
        }
    }
    return nullptr;
}

ZObject* ZObjectManager::Find(uint32_t objectId, int32_t* index) const {
    for (size_t i = 0; i < Objects.size(); ++i) {
        if (Objects[i]->GetObjID() == objectId) {
            if (index)
                *index = static_cast<int32_t>(i);
            return Objects[i];
        }
    }
    return nullptr;
}

int32_t ZObjectManager::GetObjectIndex(const ZObject* object) const {
    auto it = std::find(Objects.begin(), Objects.end(), object);
    return it == Objects.end() ? -1 : static_cast<int32_t>(it - Objects.begin());
}

ZObject* ZObjectManager::GetObjectByIndex(int32_t index) const {
    return index >= 0 && index < GetCount() ? Objects[index] : nullptr;
}

void ZObjectManager::RemoveFromObjectList(ZObject* object) {
    auto it = std::find(Objects.begin(), Objects.end(), object);
    if (it != Objects.end())
        Objects.erase(it);
}

bool ZObjectManager::ForbidenAddObject(ZObject* object) {
    if (!object || Find(object->GetFiledName()))
        return false;
    Objects.push_back(object);
    return true;
}

ZObject* ZObjectManager::CloneObject(const char16_t* name, const char16_t* newName) {
    ZObject* source = Find(name);
    return source ? CloneObject(source, nullptr) : nullptr;
}

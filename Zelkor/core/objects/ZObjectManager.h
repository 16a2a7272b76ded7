// The object manager of one class id: the loaded objects of that class (one reference held on each), found by
// name or id, loaded from the description file "<name>.<extension>" in the folders of one path kind, cloned and
// saved as object scripts. An object loaded from a file is filed under the file's name, which its file may give
// otherwise than its object: two files may make objects of one name, each filed under its own.
#pragma once

#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/core/objects/ZTCLSID.h"

#include <cstdint>
#include <string>
#include <vector>

class ZObject;

class ZObjectManager {
public:
    ZObjectManager(ZTCLSID classId, const char16_t* fileExt, ZTFILESYSPATH path, bool idRequired);
    // Releases the held objects.
    virtual ~ZObjectManager();
    ZObjectManager(const ZObjectManager&) = delete;
    ZObjectManager& operator=(const ZObjectManager&) = delete;

    // Runs Destroy; 1.
    virtual int32_t Init();
    // Releases every held object, last first, and empties the list; 1.
    virtual int32_t Destroy();
    // A new object of the manager's class.
    virtual ZObject* ForbidenCreateObject(uint32_t id) = 0;
    // The object filed under that name, or the one loaded from its file and then held; the caller receives one
    // reference. Null when neither exists.
    virtual ZObject* GetObjectW(const char16_t* name);
    // A new object assigned from the source (of this manager's class), named `name` when given; not held.
    virtual ZObject* CloneObject(ZObject* source, const char16_t* name) = 0;
    // The object that the description file of that name makes, with one reference for the caller, its file name
    // set to that name when the file names it otherwise. Null for an empty name, a name whose file is being loaded
    // already (a file that needs itself), a file that fails or leaves no object of this class.
    virtual ZObject* LoadObject(const char16_t* name);
    // Writes the object script "<creator>{ body }" (creator "CreateObject" when null) into `fileName`, or
    // "<filed name>.<extension>", in the folder of path kind `kind` (0: the manager's own). False when nothing was
    // written.
    virtual bool SaveObject(ZObject* object, const char16_t* fileName, ZTFILESYSPATH kind, const char* creator);
    // Saves the held object of that name.
    virtual bool SaveObject(const char16_t* name, const char16_t* fileName);
    virtual bool GetInfo(int32_t what, int32_t* value, char16_t** text);
    virtual void Dump();

    // By the name it is filed under (ZObject::GetFiledName), without case; null for a null name or when none is
    // held. `index` receives the place when asked.
    ZObject* Find(const char16_t* name, int32_t* index = nullptr) const;
    ZObject* Find(uint32_t objectId, int32_t* index = nullptr) const;
    // -1 when not held.
    int32_t GetObjectIndex(const ZObject* object) const;
    ZObject* GetObjectByIndex(int32_t index) const;
    int32_t GetCount() const { return static_cast<int32_t>(Objects.size()); }
    // Takes the object out of the list without releasing it.
    void RemoveFromObjectList(ZObject* object);
    // Holds the object (taking over the caller's reference) unless one is filed under its filed name; null is
    // ignored. True when the object was added.
    bool ForbidenAddObject(ZObject* object);
    // Clones the held object of that name, keeping its name.
    ZObject* CloneObject(const char16_t* name, const char16_t* newName);

    bool IsIDRequired() const { return IDRequired; }
    ZTCLSID GetClassID() const { return ClassID; }
    ZTFILESYSPATH GetPath() const { return Path; }
    void SetPath(ZTFILESYSPATH path) { Path = path; }
    const char16_t* GetFileExt() const { return FileExt; }
    void SetFileExt(const char16_t* fileExt) { FileExt = fileExt; }

private:
    bool IDRequired;
    ZTCLSID ClassID;
    ZTFILESYSPATH Path;
    const char16_t* FileExt;
    std::vector<ZObject*> Objects;
    // The names, folded, whose files are running now.
    std::vector<std::u16string> Loading;
};

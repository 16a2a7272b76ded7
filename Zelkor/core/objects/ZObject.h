// The root of every engine object that can live in the scene: an object id by which the scene finds it, a class
// id, a name, flags, named properties and a reference count. Objects are shared by reference and deleted when the
// last reference is released; they write themselves out as the body of an object script.
#pragma once

#include "Zelkor/core/objects/ZObjectPropertiesHolder.h"
#include "Zelkor/core/objects/ZTCLSID.h"

#include <cstdint>
#include <string>

class ZFile;
class ZMatrix4;
class ZRenderDevice;
struct ZMessagePacket;

class ZObject : public ZObjectPropertiesHolder {
public:
    // Units of the name and the description text, terminator included.
    static constexpr size_t NameSize = 64;
    static constexpr size_t DescriptionTextSize = 64;

    // Reference count 1; named "ID:n" after the count of objects constructed in the process so far.
    ZObject();
    // An object cannot be copied whole (its properties are bound to its own fields); operator= copies values.
    ZObject(const ZObject&) = delete;
    ~ZObject() override;

    void PropertyChanged(ZObjectProperty* property) override;
    virtual int32_t Update(float dt, ZMatrix4* parent);
    virtual int32_t Render(ZRenderDevice* device, ZMatrix4* parent);
    // Copies at most 63 units; a null name keeps the old one.
    virtual void SetName(const char16_t* name);
    virtual bool HandleMessage(ZMessagePacket* packet);
    // Between objects of one class: takes the source's description and the values of every property but the
    // name, each reported through PropertyChanged. Name, file name, ids and reference count stay.
    virtual ZObject& operator=(const ZObject& source);
    // Writes the object-script body: name, class id, optional id, description, and the properties marked as set.
    virtual bool Save(ZFile* file);
    // Takes the source's non-zero integers, floats and vectors into the properties of the same names.
    virtual void ApplyPropertyChanges(ZObject* source);
    // Called by the object managers after an object was loaded or cloned.
    virtual void ObjectLoaded();

    void AddRef() { ++RefCount; }
    // Drops one reference; at zero the object is deleted and 0 returned, else the new count.
    uint32_t Release();
    uint32_t GetRefCount() const { return RefCount; }

    const char16_t* GetName() const { return Name; }
    // The name its object manager loaded it by (its file's name) when its file names the object otherwise, which a
    // copy its manager clones from it keeps; empty for an object that no file made or that is named like its file.
    const std::u16string& GetFileName() const { return FileName; }
    void SetFileName(const char16_t* name) { FileName = name ? name : u""; }
    // The name its manager files it under: the name its file was loaded by, else its own.
    const char16_t* GetFiledName() const { return FileName.empty() ? Name : FileName.c_str(); }
    uint32_t GetObjID() const { return ObjID; }
    void SetObjID(uint32_t id) { ObjID = id; }
    ZTCLSID GetClassID() const { return ClassID; }
    void SetClassID(ZTCLSID id) { ClassID = id; }

    void FlagEnable(uint32_t mask);
    void FlagDisable(uint32_t mask) { Flags &= ~mask; }
    // True when every bit of mask is set.
    bool IsFlagSet(uint32_t mask) const { return (Flags & mask) == mask; }
    uint32_t GetFlags() const { return Flags; }
    float GetSelectionTime() const { return SelectionTime; }
    void SetSelectionTime(float seconds) { SelectionTime = seconds; }

    bool IsRenderable() const { return Renderable; }
    void SetRenderable(bool renderable) { Renderable = renderable; }
    bool GetInitFromScript() const { return InitFromScript; }
    void SetInitFromScript(bool fromScript) { InitFromScript = fromScript; }
    bool GetCreationFlag() const { return CreationFlag; }
    void SetCreationFlag(bool flag) { CreationFlag = flag; }

    uint32_t GetIsDescription() const { return IsDescription; }
    void SetIsDescription(uint32_t isDescription) { IsDescription = isDescription; }
    ZObject* GetDescription() const { return Description; }
    // Takes the values of another object through operator=, then links to it (to itself when it is a description).
    void SetDescription(ZObject* description);
    // Copies at most 63 units.
    void SetDescriptionText(const char16_t* text);
    const char16_t* GetDescriptionText() const { return DescriptionText; }

protected:
    // The optional id written by Save; entities write their type id.
    virtual int32_t GetOptionalID() const;

private:
    uint32_t IsDescription = 0;
    ZObject* Description;
    uint32_t ObjID = 0;
    ZTCLSID ClassID = ZCLSID_BASEDECAL;
    uint32_t Flags = 0;
    float SelectionTime = 0.0f;
    bool InitFromScript = false;
    bool CreationFlag = false;
    char16_t DescriptionText[DescriptionTextSize] = {};
    bool Renderable = true;
    char16_t Name[NameSize] = {};
    std::u16string FileName;
    ZObjectProperty* NameProperty;
    uint32_t RefCount = 1;
};

// Properties that refer to engine objects by name, the name their managers file them under (ZObject::GetFiledName):
// one object, or a collection of objects of one class. The objects are fetched through the class farm (and cloned
// unless the owner shares objects); each stored object holds one reference, given back when it is replaced or
// removed, and when the property owns its storage, when the property goes.
#pragma once

#include "Zelkor/core/objects/ZObjectProperty.h"

#include <memory>
#include <vector>

class ZObject;

class ZObjectReferenceProperty : public ZObjectProperty {
public:
    ZObjectReferenceProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type, ZObject** field);
    ZObjectReferenceProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type);
    ~ZObjectReferenceProperty() override;
    ZObjectReferenceProperty& operator=(const ZObjectReferenceProperty&) = delete;

    void* GetPropertyValue() override { return Value; }
    // The object's filed name; empty when there is none.
    std::u16string GetValueAsString() const override;
    // Stores the object that `value` points to, taking a reference on it.
    void SetValue(const void* value) override;
    // Fetches the object of that name; false (nothing changed) when there is none.
    bool SetValueFromString(const char16_t* text) override;
    // Takes the object of the source's object's filed name, from a property of the same type and name.
    ZObjectProperty& operator=(const ZObjectProperty& source) override;
    bool IsEqual(const ZObjectProperty* other) const override;

protected:
    void ReleaseValue() override;

private:
    void Store(ZObject* object);

    std::unique_ptr<ZObject*> Owned;
    ZObject** Value;
};

class ZObjectCollectionProperty : public ZObjectProperty {
public:
    using Collection = std::vector<ZObject*>;

    ZObjectCollectionProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type, Collection* field);
    ZObjectCollectionProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type);
    ~ZObjectCollectionProperty() override;
    ZObjectCollectionProperty& operator=(const ZObjectCollectionProperty&) = delete;

    void* GetPropertyValue() override { return Value; }
    // The filed names of the items of the collection's class, joined by "?".
    std::u16string GetValueAsString() const override;
    // Replaces the items by the ones of the collection that `value` points to, taking a reference on each.
    void SetValue(const void* value) override;
    // A collection takes no text: an empty one is accepted, any other rejected.
    bool SetValueFromString(const char16_t* text) override;
    // Appends the objects filed like the source's items of the collection's class, from a property of the same
    // type and name.
    ZObjectProperty& operator=(const ZObjectProperty& source) override;
    bool IsEqual(const ZObjectProperty* other) const override;

    const char16_t* InsertObject(const char16_t* name) override;
    void RemoveObject(const char16_t* name) override;
    void RemoveObject(int32_t index) override;
    void Swap(int32_t i, int32_t j) override;
    void Swap(const char16_t* a, const char16_t* b) override;
    int32_t CollectionSize() const override;

protected:
    void ReleaseValue() override;

private:
    int32_t IndexOf(const char16_t* name) const;
    void Clear();

    std::unique_ptr<Collection> Owned;
    Collection* Value;
};

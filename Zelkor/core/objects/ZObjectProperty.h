// A named, typed value of an engine object that can be read and set as text. Properties are bound to a field of
// their owner, or own their value storage when made by the holder's CreateProperty.
#pragma once

#include "Zelkor/core/objects/ZTCLSID.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ZObjectPropertiesHolder;

class ZObjectProperty {
public:
    ZObjectProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type);
    virtual ~ZObjectProperty() = default;
    // A property is bound to one owner's field: copying it would share that field, so only values are assigned.
    ZObjectProperty(const ZObjectProperty&) = delete;

    // The value's storage.
    virtual void* GetPropertyValue() = 0;
    const void* GetPropertyValue() const { return const_cast<ZObjectProperty*>(this)->GetPropertyValue(); }
    // The text form.
    virtual std::u16string GetValueAsString() const = 0;
    // The text form into a buffer of `size` units, cut to fit and always terminated (when size > 0); returns the
    // length of the whole text.
    size_t GetValueAsString(char16_t* out, size_t size) const;
    std::u16string GetPropertyValueAsBstr() const { return GetValueAsString(); }
    // Copies a value of the property's type (for text buffers a terminated UTF-16 text) into the storage.
    virtual void SetValue(const void* value) = 0;
    // Parses the text into the storage; false when the text is rejected (the value is then unchanged). An empty
    // text changes nothing and is accepted.
    virtual bool SetValueFromString(const char16_t* text) = 0;
    ZTCLSID GetType() const { return Type; }
    // Takes the source's value when the source is of the same type; otherwise nothing changes.
    virtual ZObjectProperty& operator=(const ZObjectProperty& source) = 0;
    virtual bool IsEqual(const ZObjectProperty* other) const = 0;

    // Collections; other properties have no items and ignore these.
    // Adds the object of that name; the stored object's name, or null when there is none.
    virtual const char16_t* InsertObject(const char16_t* name);
    virtual void RemoveObject(const char16_t* name);
    virtual void RemoveObject(int32_t index);
    virtual void Swap(int32_t i, int32_t j);
    virtual void Swap(const char16_t* a, const char16_t* b);
    virtual int32_t CollectionSize() const;

    // Detaches the property from its value: the name is emptied, storage the property owns is freed (with the
    // references it holds) and the value is gone. The other calls keep working on it: it has no value and no text,
    // equals nothing, stores nothing and rejects every text but the empty one.
    void ClearProperty();

    const char16_t* GetName() const { return Name.c_str(); }
    ZObjectPropertiesHolder* GetOwner() const { return Owner; }
    // The flag of the last SetProperty call on this property; saving writes the properties that have it.
    bool GetSetFlag() const { return SetFlag; }
    void SetSetFlag(bool flag) { SetFlag = flag; }

protected:
    // Frees owned storage and lets go of the value.
    virtual void ReleaseValue() = 0;

private:
    ZObjectPropertiesHolder* Owner;
    std::u16string Name;
    ZTCLSID Type;
    bool SetFlag = false;
};

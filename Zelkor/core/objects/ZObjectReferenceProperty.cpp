#include "Zelkor/core/objects/ZObjectReferenceProperty.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectPropertiesHolder.h"

#include "Platform/Win/WideString.h"

#include <algorithm>

namespace {

bool SameReferenceName(const char16_t* a, const char16_t* b) {
    return Win::FoldCase(a) == Win::FoldCase(b);
}

// The object of that class and name with one reference for the caller: the farm's own when the owner shares
// objects, else a clone of it.
ZObject* Fetch(const ZObjectProperty& property, const char16_t* name) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* object = farm.GetObjectW(ReferencedClass(property.GetType()), name);
    if (!object || (property.GetOwner() && property.GetOwner()->GetShareObjects()))
        return object;
    ZObject* clone = farm.CloneObject(object, nullptr);
    object->Release();
    return clone;
}

bool SameProperty(const ZObjectProperty& a, const ZObjectProperty& b) {
    return a.GetType() == b.GetType() && SameReferenceName(a.GetName(), b.GetName());
}

} // namespace

ZObjectReferenceProperty::ZObjectReferenceProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type,
                                                   ZObject** field)
    : ZObjectProperty(owner, name, type), Value(field) {}

ZObjectReferenceProperty::ZObjectReferenceProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type)
    : ZObjectProperty(owner, name, type), Owned(std::make_unique<ZObject*>(nullptr)), Value(Owned.get()) {}

ZObjectReferenceProperty::~ZObjectReferenceProperty() {
    if (Owned)
        Store(nullptr);
}

void ZObjectReferenceProperty::ReleaseValue() {
    if (Owned)
        Store(nullptr);
    Owned.reset();
    Value = nullptr;
}

void ZObjectReferenceProperty::Store(ZObject* object) {
    if (!Value) {
        if (object)
            object->Release();
        return;
    }
    ZObject* old = *Value;
    *Value = object;
    if (old)
        old->Release();
}

std::u16string ZObjectReferenceProperty::GetValueAsString() const {
    return Value && *Value ? (*Value)->GetFiledName() : u"";
}

void ZObjectReferenceProperty::SetValue(const void* value) {
    if (!value || !Value)
        return;
    ZObject* object = *static_cast<ZObject* const*>(value);
    if (object == *Value)
        return;
    if (object)
        object->AddRef();
    Store(object);
}

bool ZObjectReferenceProperty::SetValueFromString(const char16_t* text) {
    if (!text || !text[0])
        return true;
    if (IsCollectionType(GetType()) || !Value)
        return false;
    ZObject* object = Fetch(*this, text);
    if (!object)
        return false;
    Store(object);
    return true;
}

ZObjectProperty& ZObjectReferenceProperty::operator=(const ZObjectProperty& source) {
    const void* value = source.GetPropertyValue();
    if (&source == this || !SameProperty(*this, source) || !value || !Value)
        return *this;
    ZObject* from = *static_cast<ZObject* const*>(value);
    Store(from ? Fetch(*this, from->GetFiledName()) : nullptr);
    return *this;
}

bool ZObjectReferenceProperty::IsEqual(const ZObjectProperty* other) const {
    return other && Value && other->GetPropertyValue() && other->GetType() == GetType() &&
           other->GetValueAsString() == GetValueAsString();
}

ZObjectCollectionProperty::ZObjectCollectionProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type,
                                                     Collection* field)
    : ZObjectProperty(owner, name, type), Value(field) {}

ZObjectCollectionProperty::ZObjectCollectionProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type)
    : ZObjectProperty(owner, name, type), Owned(std::make_unique<Collection>()), Value(Owned.get()) {}

ZObjectCollectionProperty::~ZObjectCollectionProperty() {
    if (Owned)
        Clear();
}

void ZObjectCollectionProperty::ReleaseValue() {
    if (Owned)
        Clear();
    Owned.reset();
    Value = nullptr;
}

void ZObjectCollectionProperty::Clear() {
    if (!Value)
        return;
    Collection items;
    items.swap(*Value);
    for (ZObject* object : items)
        if (object)
            object->Release();
}

std::u16string ZObjectCollectionProperty::GetValueAsString() const {
    std::u16string text;
    if (!Value)
        return text;
    for (ZObject* object : *Value) {
        if (!object || object->GetClassID() != ReferencedClass(GetType()))
            continue;
        if (!text.empty())
            text += u'?';
        text += object->GetFiledName();
    }
    return text;
}

void ZObjectCollectionProperty::SetValue(const void* value) {
    if (!value || !Value || value == Value)
        return;
    Collection items = *static_cast<const Collection*>(value);
    for (ZObject* object : items)
        if (object)
            object->AddRef();
    Clear();
    *Value = std::move(items);
}

bool ZObjectCollectionProperty::SetValueFromString(const char16_t* text) {
    return !text || !text[0];
}

ZObjectProperty& ZObjectCollectionProperty::operator=(const ZObjectProperty& source) {
    const void* value = source.GetPropertyValue();
    if (&source == this || !SameProperty(*this, source) || !value || !Value)
        return *this;
    const Collection& from = *static_cast<const Collection*>(value);
    for (ZObject* object : from) {
        if (!object || object->GetClassID() != ReferencedClass(GetType()))
            continue;
        ZObject* copy = Fetch(*this, object->GetFiledName());
        // An item its owner made for itself (a description's own copy of a weapon) is known by no name the farm
        // holds: the copy is made from the item itself.
        if (!copy && !(GetOwner() && GetOwner()->GetShareObjects()))
            copy = ZClassFarm::GetInstance().CloneObject(object, nullptr);
        if (copy)
            Value->push_back(copy);
    }
    return *this;
}

bool ZObjectCollectionProperty::IsEqual(const ZObjectProperty* other) const {
    if (!other || !Value || !other->GetPropertyValue() || other->GetType() != GetType())
        return false;
    const Collection& items = *static_cast<const Collection*>(other->GetPropertyValue());
    if (items.size() != Value->size())
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i] || !(*Value)[i] || !SameReferenceName(items[i]->GetFiledName(), (*Value)[i]->GetFiledName()))
            return false;
    }
    return true;
}

const char16_t* ZObjectCollectionProperty::InsertObject(const char16_t* name) {
    if (!Value)
        return nullptr;
    ZObject* object = Fetch(*this, name);
    if (!object)
        return nullptr;
    Value->push_back(object);
    return object->GetFiledName();
}

int32_t ZObjectCollectionProperty::IndexOf(const char16_t* name) const {
    if (!name || !Value)
        return -1;
    for (size_t i = 0; i < Value->size(); ++i)
        if ((*Value)[i] && SameReferenceName((*Value)[i]->GetFiledName(), name))
            return static_cast<int32_t>(i);
    return -1;
}

void ZObjectCollectionProperty::RemoveObject(const char16_t* name) {
    RemoveObject(IndexOf(name));
}

void ZObjectCollectionProperty::RemoveObject(int32_t index) {
    if (index < 0 || index >= CollectionSize())
        return;
    ZObject* object = (*Value)[index];
    Value->erase(Value->begin() + index);
    if (object)
        object->Release();
}

void ZObjectCollectionProperty::Swap(int32_t i, int32_t j) {
    if (i >= 0 && j >= 0 && i < CollectionSize() && j < CollectionSize())
        std::swap((*Value)[i], (*Value)[j]);
}

void ZObjectCollectionProperty::Swap(const char16_t* a, const char16_t* b) {
    int32_t i = IndexOf(a);
    int32_t j = IndexOf(b);
    if (i >= 0 && j >= 0)
        Swap(i, j);
}

int32_t ZObjectCollectionProperty::CollectionSize() const {
    return Value ? static_cast<int32_t>(Value->size()) : 0;
}

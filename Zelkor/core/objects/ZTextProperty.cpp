#include "Zelkor/core/objects/ZValueProperty.h"

#include "Platform/Win/WideString.h"

#include <algorithm>

ZTextProperty::ZTextProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type, char16_t* buffer,
                             size_t capacity)
    : ZObjectProperty(owner, name, type), Buffer(buffer), Capacity(capacity) {}

ZTextProperty::ZTextProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type)
    : ZObjectProperty(owner, name, type), Owned(new char16_t[OwnedCapacity]()), Buffer(Owned.get()),
      Capacity(OwnedCapacity) {}

void ZTextProperty::Copy(const char16_t* text) {
    size_t n = std::min(Win::WideLength(text), Capacity - 1);
    std::copy(text, text + n, Buffer);
    Buffer[n] = u'\0';
}

void ZTextProperty::SetValue(const void* value) {
    if (value && Buffer)
        Copy(static_cast<const char16_t*>(value));
}

bool ZTextProperty::SetValueFromString(const char16_t* text) {
    if (!text || !text[0])
        return true;
    if (!Buffer)
        return false;
    Copy(text);
    return true;
}

ZObjectProperty& ZTextProperty::operator=(const ZObjectProperty& source) {
    const void* from = source.GetPropertyValue();
    if (&source != this && source.GetType() == GetType() && from && Buffer)
        Copy(static_cast<const char16_t*>(from));
    return *this;
}

bool ZTextProperty::IsEqual(const ZObjectProperty* other) const {
    const void* value = other ? other->GetPropertyValue() : nullptr;
    return value && Buffer && other->GetType() == GetType() &&
           Win::FoldCase(static_cast<const char16_t*>(value)) == Win::FoldCase(Buffer);
}

void ZTextProperty::ReleaseValue() {
    Owned.reset();
    Buffer = nullptr;
    Capacity = 0;
}

#include "Zelkor/core/objects/ZObjectPropertiesHolder.h"

#include "Zelkor/core/objects/ZPropertyFactory.h"

ZObjectPropertiesHolder::~ZObjectPropertiesHolder() {
    DestroyProperties();
}

void ZObjectPropertiesHolder::PropertyChanged(ZObjectProperty*) {}

bool ZObjectPropertiesHolder::InsertObject(const char16_t* property, const char16_t* name, std::u16string* out,
                                           bool flag) {
    ZObjectProperty* p = GetProperty(property);
    if (!p)
        return false;
    const char16_t* stored = p->InsertObject(name);
    if (!stored)
        return false;
    if (out)
        *out = stored;
    p->SetSetFlag(flag);
    PropertyChanged(p);
    return true;
}

ZObjectProperty* ZObjectPropertiesHolder::Add(std::unique_ptr<ZObjectProperty> property) {
    if (!property)
        return nullptr;
    Index.emplace(property->GetName(), GetPropertiesCount());
    Properties.push_back(std::move(property));
    return Properties.back().get();
}

ZObjectProperty* ZObjectPropertiesHolder::RegisterProperty(const char16_t* name, ZTCLSID type, void* field,
                                                           size_t textCapacity) {
    if (!name || !field || GetProperty(name))
        return nullptr;
    return Add(ZPropertyFactory::Bind(this, name, type, field, textCapacity));
}

ZObjectProperty* ZObjectPropertiesHolder::CreateProperty(const char16_t* name, ZTCLSID type) {
    if (!name)
        return nullptr;
    if (ZObjectProperty* held = GetProperty(name))
        return held;
    return Add(ZPropertyFactory::Create(this, name, type));
}

ZObjectProperty* ZObjectPropertiesHolder::GetProperty(const char16_t* name) const {
    if (!name)
        return nullptr;
    auto it = Index.find(name);
    return it == Index.end() ? nullptr : Properties[it->second].get();
}

ZObjectProperty* ZObjectPropertiesHolder::GetProperty(int32_t index) const {
    return index >= 0 && index < GetPropertiesCount() ? Properties[index].get() : nullptr;
}

void* ZObjectPropertiesHolder::GetPropertyValue(const char16_t* name) const {
    ZObjectProperty* p = GetProperty(name);
    return p ? p->GetPropertyValue() : nullptr;
}

void* ZObjectPropertiesHolder::GetPropertyValue(int32_t index) const {
    ZObjectProperty* p = GetProperty(index);
    return p ? p->GetPropertyValue() : nullptr;
}

namespace {

bool WriteText(const ZObjectProperty* p, char16_t* out, size_t size) {
    if (p) {
        p->GetValueAsString(out, size);
    } else if (out && size > 0) {
        out[0] = u'\0';
    }
    return p != nullptr;
}

} // namespace

bool ZObjectPropertiesHolder::GetPropertyValueAsString(const char16_t* name, char16_t* out, size_t size) const {
    return WriteText(GetProperty(name), out, size);
}

bool ZObjectPropertiesHolder::GetPropertyValueAsString(int32_t index, char16_t* out, size_t size) const {
    return WriteText(GetProperty(index), out, size);
}

std::u16string ZObjectPropertiesHolder::GetPropertyValueAsBstr(const char16_t* name) const {
    ZObjectProperty* p = GetProperty(name);
    return p ? p->GetValueAsString() : std::u16string();
}

std::u16string ZObjectPropertiesHolder::GetPropertyValueAsBstr(int32_t index) const {
    ZObjectProperty* p = GetProperty(index);
    return p ? p->GetValueAsString() : std::u16string();
}

bool ZObjectPropertiesHolder::SetProperty(const char16_t* name, const char16_t* text, bool flag) {
    ZObjectProperty* p = GetProperty(name);
    if (!p)
        return false;
    p->SetSetFlag(flag);
    if (!text || !text[0])
        return true;
    if (!p->SetValueFromString(text))
        return false;
    PropertyChanged(p);
    return true;
}

void ZObjectPropertiesHolder::SetProperty(const char16_t* name, const void* value, bool flag) {
    ZObjectProperty* p = GetProperty(name);
    if (!p)
        return;
    p->SetValue(value);
    p->SetSetFlag(flag);
    PropertyChanged(p);
}

void ZObjectPropertiesHolder::RemoveObject(const char16_t* property, const char16_t* name) {
    if (ZObjectProperty* p = GetProperty(property))
        p->RemoveObject(name);
}

void ZObjectPropertiesHolder::RemoveObject(const char16_t* property, int32_t index) {
    if (ZObjectProperty* p = GetProperty(property))
        p->RemoveObject(index);
}

int32_t ZObjectPropertiesHolder::CollectionSize(const char16_t* property) const {
    ZObjectProperty* p = GetProperty(property);
    return p ? p->CollectionSize() : 0;
}

void ZObjectPropertiesHolder::Swap(const char16_t* property, int32_t i, int32_t j) {
    if (ZObjectProperty* p = GetProperty(property))
        p->Swap(i, j);
}

void ZObjectPropertiesHolder::Swap(const char16_t* property, const char16_t* a, const char16_t* b) {
    if (ZObjectProperty* p = GetProperty(property))
        p->Swap(a, b);
}

void ZObjectPropertiesHolder::DestroyProperties() {
    for (const auto& property : Properties)
        property->ClearProperty();
    Properties.clear();
    Index.clear();
}

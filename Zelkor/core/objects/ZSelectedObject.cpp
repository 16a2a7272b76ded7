#include "Zelkor/core/objects/ZSelectedObject.h"

#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/core/objects/ZObject.h"

#include "Platform/Win/WideString.h"

#include <algorithm>

namespace {

void WriteBuffer(const std::u16string& text, char16_t* buffer, size_t size) {
    if (!buffer || size == 0)
        return;
    size_t n = std::min(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = u'\0';
}

// Depth first below the node, in child order.
ZNode* FindChild(const ZNode* node, ZTCLSID classId, const std::u16string& foldedName) {
    for (int32_t i = 0; i < node->GetChildrenSize(); ++i) {
        ZNode* child = node->GetChild(i);
        if (child->GetClassID() == classId && Win::FoldCase(child->GetName()) == foldedName)
            return child;
        if (ZNode* found = FindChild(child, classId, foldedName))
            return found;
    }
    return nullptr;
}

} // namespace

ZSelectedObject::~ZSelectedObject() {
    Select(nullptr);
}

void ZSelectedObject::Select(ZObject* object) {
    ZObject* old = Selected;
    Selected = object;
    if (old)
        old->Release();
}

ZObjectProperty* ZSelectedObject::Current() const {
    return Selected && CurrentIndex <= INT32_MAX ? Selected->GetProperty(static_cast<int32_t>(CurrentIndex)) : nullptr;
}

HRESULT ZSelectedObject::SelectObject(ZObject* object) {
    Select(object);
    return object ? 0 : E_FAIL;
}

HRESULT ZSelectedObject::SelectChildObject(ZTCLSID classId, const char16_t* name) {
    const ZNode* node = dynamic_cast<const ZNode*>(Selected);
    if (!Selected || !name)
        return E_FAIL;
    ZNode* match = node ? FindChild(node, classId, Win::FoldCase(name)) : nullptr;
    if (!match)
        return E_FAIL;
    match->AddRef();
    Select(match);
    return 0;
}

HRESULT ZSelectedObject::GetPropertyValue(const char16_t* name, std::optional<std::u16string>& value) const {
    value.reset();
    if (!Selected)
        return E_FAIL;
    if (ZObjectProperty* property = Selected->GetProperty(name))
        value = property->GetValueAsString();
    return 0;
}

HRESULT ZSelectedObject::SetPropertyValue(const char16_t* name, const char16_t* text) {
    ZObjectProperty* property = Selected ? Selected->GetProperty(name) : nullptr;
    if (!property)
        return 0;
    property->SetSetFlag(false);
    if (text && text[0] && property->SetValueFromString(text))
        Selected->PropertyChanged(property);
    return 0;
}

HRESULT ZSelectedObject::get_PropertyCount(uint32_t* count) const {
    if (!Selected)
        return E_FAIL;
    if (count)
        *count = static_cast<uint32_t>(Selected->GetPropertiesCount());
    return 0;
}

HRESULT ZSelectedObject::get_PropertyIndex(uint32_t* index) const {
    if (index)
        *index = CurrentIndex;
    return 0;
}

HRESULT ZSelectedObject::put_PropertyIndex(uint32_t index) {
    if (!Selected || index >= static_cast<uint32_t>(Selected->GetPropertiesCount()))
        return E_FAIL;
    CurrentIndex = index;
    return 0;
}

HRESULT ZSelectedObject::get_PropertyName(std::u16string* name) const {
    if (!Selected)
        return E_FAIL;
    ZObjectProperty* property = Current();
    if (name)
        *name = property ? property->GetName() : u"";
    return 0;
}

HRESULT ZSelectedObject::put_PropertyValue(const char16_t* text) {
    ZObjectProperty* property = Current();
    if (!property)
        return 0;
    return SetPropertyValue(property->GetName(), text);
}

HRESULT ZSelectedObject::get_PropertyValue(uint32_t index, std::optional<std::u16string>& value) const {
    value.reset();
    if (!Selected)
        return E_FAIL;
    if (index <= INT32_MAX)
        if (ZObjectProperty* property = Selected->GetProperty(static_cast<int32_t>(index)))
            value = property->GetValueAsString();
    return 0;
}

HRESULT ZSelectedObject::get_PropertyValue(std::optional<std::u16string>& value) const {
    return get_PropertyValue(CurrentIndex, value);
}

HRESULT ZSelectedObject::get_PropertyValueAsString(const char16_t* name, char16_t* buffer, size_t size) const {
    WriteBuffer(Selected ? Selected->GetPropertyValueAsBstr(name) : u"", buffer, size);
    return 0;
}

HRESULT ZSelectedObject::get_PropertyValueAsString(uint32_t index, char16_t* buffer, size_t size) const {
    std::u16string text;
    if (Selected && index <= INT32_MAX)
        text = Selected->GetPropertyValueAsBstr(static_cast<int32_t>(index));
    WriteBuffer(text, buffer, size);
    return 0;
}

HRESULT ZSelectedObject::get_PropertyValueAsString(char16_t* buffer, size_t size) const {
    return get_PropertyValueAsString(CurrentIndex, buffer, size);
}

HRESULT ZSelectedObject::get_PropertyCLSID(ZTCLSID* classId) const {
    ZObjectProperty* property = Current();
    if (property && classId)
        *classId = property->GetType();
    return 0;
}

ZObjectProperty* ZSelectedObject::Collection(const char16_t* property) const {
    ZObjectProperty* p = Selected ? Selected->GetProperty(property) : nullptr;
    return p && IsCollectionType(p->GetType()) ? p : nullptr;
}

HRESULT ZSelectedObject::InsertObject(const char16_t* property, const char16_t* name, std::u16string* inserted) {
    if (Selected)
        Selected->InsertObject(property, name, inserted, false);
    return 0;
}

HRESULT ZSelectedObject::InsertObject(const char16_t* property, const char16_t* name, char16_t* inserted, size_t size) {
    std::u16string text;
    const HRESULT result = InsertObject(property, name, &text);
    WriteBuffer(text, inserted, size);
    return result;
}

HRESULT ZSelectedObject::RemoveObjectByName(const char16_t* property, const char16_t* name) {
    if (ZObjectProperty* collection = Collection(property)) {
        collection->RemoveObject(name);
        Selected->PropertyChanged(collection);
    }
    return 0;
}

HRESULT ZSelectedObject::CollectionSize(const char16_t* property, uint32_t* size) const {
    ZObjectProperty* collection = Collection(property);
    if (size)
        *size = collection ? static_cast<uint32_t>(collection->CollectionSize()) : 0;
    return 0;
}

HRESULT ZSelectedObject::SwapByIndex(const char16_t* property, uint32_t a, uint32_t b) {
    ZObjectProperty* collection = Collection(property);
    if (collection && a <= INT32_MAX && b <= INT32_MAX) {
        collection->Swap(static_cast<int32_t>(a), static_cast<int32_t>(b));
        Selected->PropertyChanged(collection);
    }
    return 0;
}

HRESULT ZSelectedObject::SwapByName(const char16_t* property, const char16_t* a, const char16_t* b) {
    if (ZObjectProperty* collection = Collection(property)) {
        collection->Swap(a, b);
        Selected->PropertyChanged(collection);
    }
    return 0;
}

HRESULT ZSelectedObject::GetSelectedClassID(ZTCLSID* classId) const {
    if (Selected && classId)
        *classId = Selected->GetClassID();
    return 0;
}

HRESULT ZSelectedObject::GetSelectedName(char16_t* buffer, size_t size) const {
    if (Selected)
        WriteBuffer(Selected->GetName(), buffer, size);
    return 0;
}

#include "Zelkor/core/objects/ZObject.h"

#include "Zelkor/core/maths/ZVector3.h"

#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint32_t> ConstructedObjects{0};

void CopyBounded(char16_t* target, size_t size, const char16_t* text) {
    size_t n = std::min(Win::WideLength(text), size - 1);
    std::copy(text, text + n, target);
    target[n] = u'\0';
}

} // namespace

ZObject::ZObject() : Description(this) {
    NameProperty = RegisterProperty(u"Object name", ZCLSID_WTEXT, Name, NameSize);
    uint32_t number = ++ConstructedObjects;
    SetName(Win::FormatWide(u"ID:%d", number).c_str());
}

ZObject::~ZObject() = default;

void ZObject::PropertyChanged(ZObjectProperty*) {}

int32_t ZObject::Update(float, ZMatrix4*) {
    return 0;
}

int32_t ZObject::Render(ZRenderDevice*, ZMatrix4*) {
    return 0;
}

void ZObject::SetName(const char16_t* name) {
    if (name)
        CopyBounded(Name, NameSize, name);
    Name[NameSize - 1] = u'\0';
}

bool ZObject::HandleMessage(ZMessagePacket*) {
    return true;
}

ZObject& ZObject::operator=(const ZObject& source) {
    if (&source == this || source.ClassID != ClassID)
        return *this;
    Description = source.Description;
    for (int32_t i = 0; i < GetPropertiesCount(); ++i) {
        ZObjectProperty* property = GetProperty(i);
        ZObjectProperty* from = source.GetProperty(i);
        if (property == NameProperty || !from)
            continue;
        *property = *from;
        PropertyChanged(property);
    }
    return *this;
}

void ZObject::ApplyPropertyChanges(ZObject* source) {
    if (!source || source == this)
        return;
    for (int32_t i = 0; i < source->GetPropertiesCount(); ++i) {
        ZObjectProperty* from = source->GetProperty(i);
        ZObjectProperty* to = GetProperty(from->GetName());
        if (!to || to->GetType() != from->GetType())
            continue;
        const void* value = from->GetPropertyValue();
        bool take = false;
        switch (from->GetType()) {
        case ZCLSID_LONG:
        case ZCLSID_ULONG:
            take = *static_cast<const int32_t*>(value) != 0;
            break;
        case ZCLSID_FLOAT:
            take = *static_cast<const float*>(value) != 0.0f;
            break;
        case ZCLSID_VECTOR3:
            take = static_cast<const ZVector3*>(value)->LengthSquared() != 0.0f;
            break;
        default:
            break;
        }
        if (take)
            to->SetValue(value);
    }
}

void ZObject::ObjectLoaded() {}

uint32_t ZObject::Release() {
    if (--RefCount == 0) {
        delete this;
        return 0;
    }
    return RefCount;
}

void ZObject::FlagEnable(uint32_t mask) {
    Flags |= mask;
    if (mask & 0x2)
        SelectionTime = 0.0f;
}

void ZObject::SetDescription(ZObject* description) {
    if (description && description != this)
        *this = *description;
    Description = IsDescription ? this : description;
}

void ZObject::SetDescriptionText(const char16_t* text) {
    if (text)
        CopyBounded(DescriptionText, DescriptionTextSize, text);
}

int32_t ZObject::GetOptionalID() const {
    return 0;
}

#include "Zelkor/core/objects/ZObjectProperty.h"

#include <algorithm>

ZObjectProperty::ZObjectProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type)
    : Owner(owner), Name(name ? name : u""), Type(type) {}

size_t ZObjectProperty::GetValueAsString(char16_t* out, size_t size) const {
    std::u16string text = GetValueAsString();
    if (out && size > 0) {
        size_t n = std::min(text.size(), size - 1);
        text.copy(out, n);
        out[n] = u'\0';
    }
    return text.size();
}

void ZObjectProperty::ClearProperty() {
    Name.clear();
    ReleaseValue();
}

const char16_t* ZObjectProperty::InsertObject(const char16_t*) {
    return nullptr;
}

void ZObjectProperty::RemoveObject(const char16_t*) {}

void ZObjectProperty::RemoveObject(int32_t) {}

void ZObjectProperty::Swap(int32_t, int32_t) {}

void ZObjectProperty::Swap(const char16_t*, const char16_t*) {}

int32_t ZObjectProperty::CollectionSize() const {
    return 0;
}

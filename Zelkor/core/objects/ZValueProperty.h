// Properties of plain values: integers, floats, bools, strings, vectors, colours and matrices. The value lives in
// the owner's field, or in storage that the property owns.
#pragma once

#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/core/objects/ZPropertyText.h"

#include <memory>

// Values compare component by component.
template <class V> bool ZValueEqual(const V& a, const V& b) {
    return a == b;
}
inline bool ZValueEqual(const ZColorRGBA& a, const ZColorRGBA& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <class V> class ZValueProperty : public ZObjectProperty {
public:
    // Bound to the owner's field.
    ZValueProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type, V* field)
        : ZObjectProperty(owner, name, type), Value(field) {}
    // With storage of its own.
    ZValueProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type)
        : ZObjectProperty(owner, name, type), Owned(std::make_unique<V>()), Value(Owned.get()) {}
    ZValueProperty& operator=(const ZValueProperty&) = delete;

    void* GetPropertyValue() override { return Value; }
    std::u16string GetValueAsString() const override { return Value ? ZPropertyText::Write(*Value) : u""; }
    void SetValue(const void* value) override {
        if (value && Value)
            *Value = *static_cast<const V*>(value);
    }
    bool SetValueFromString(const char16_t* text) override {
        if (!text || !text[0])
            return true;
        if (!Value)
            return false;
        ZPropertyText::Read(*Value, text);
        return true;
    }
    ZObjectProperty& operator=(const ZObjectProperty& source) override {
        const void* from = source.GetPropertyValue();
        if (&source != this && source.GetType() == GetType() && from && Value)
            *Value = *static_cast<const V*>(from);
        return *this;
    }
    bool IsEqual(const ZObjectProperty* other) const override {
        const void* value = other ? other->GetPropertyValue() : nullptr;
        return value && Value && other->GetType() == GetType() && ZValueEqual(*static_cast<const V*>(value), *Value);
    }

protected:
    void ReleaseValue() override {
        Owned.reset();
        Value = nullptr;
    }

private:
    std::unique_ptr<V> Owned;
    V* Value;
};

// A text held in a fixed buffer of UTF-16 units. Texts longer than the buffer are cut to fit; names compare
// without case.
class ZTextProperty : public ZObjectProperty {
public:
    // Bound to the owner's buffer of `capacity` units (at least 1).
    ZTextProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type, char16_t* buffer,
                  size_t capacity);
    // With a buffer of its own, large enough for any text a property writes.
    ZTextProperty(ZObjectPropertiesHolder* owner, const char16_t* name, ZTCLSID type);
    ZTextProperty& operator=(const ZTextProperty&) = delete;

    void* GetPropertyValue() override { return Buffer; }
    std::u16string GetValueAsString() const override { return Buffer ? Buffer : u""; }
    void SetValue(const void* value) override;
    bool SetValueFromString(const char16_t* text) override;
    ZObjectProperty& operator=(const ZObjectProperty& source) override;
    bool IsEqual(const ZObjectProperty* other) const override;

    // Units in an owned buffer.
    static constexpr size_t OwnedCapacity = 4096;

protected:
    void ReleaseValue() override;

private:
    void Copy(const char16_t* text);

    std::unique_ptr<char16_t[]> Owned;
    char16_t* Buffer;
    size_t Capacity;
};

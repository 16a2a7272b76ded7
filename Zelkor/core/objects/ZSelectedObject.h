// One selected engine object and a text interface over its properties, by name or by a current index: what the
// central object offers a game or an editor for reading and changing objects. Values travel as UTF-16 texts.
//
// Operations answer 0, or E_FAIL where a failure is named; editing operations answer 0 even when they change
// nothing for lack of a selection or a property.
#pragma once

#include "Zelkor/core/objects/ZTCLSID.h"

#include "Platform/Win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ZObject;
class ZObjectProperty;

class ZSelectedObject {
public:
    ZSelectedObject() = default;
    // Releases the selection.
    ~ZSelectedObject();
    ZSelectedObject(const ZSelectedObject&) = delete;
    ZSelectedObject& operator=(const ZSelectedObject&) = delete;

    // Releases the old selection and selects the object, taking over the caller's reference; E_FAIL for null.
    HRESULT SelectObject(ZObject* object);
    // Selects the first node below the selection, depth first in child order, of that class and name (without
    // case), with a reference of its own; E_FAIL with no selection or no match.
    HRESULT SelectChildObject(ZTCLSID classId, const char16_t* name);
    ZObject* GetSelected() const { return Selected; }
    // The current index back at the first property, whatever is selected.
    void ResetPropertyIndex() { CurrentIndex = 0; }

    // The named property's text form, or none when there is no such property; E_FAIL with no selection.
    HRESULT GetPropertyValue(const char16_t* name, std::optional<std::u16string>& value) const;
    // Clears the property's set flag; a non-empty text that the property accepts is taken and reported to the
    // object.
    HRESULT SetPropertyValue(const char16_t* name, const char16_t* text);
    HRESULT get_PropertyCount(uint32_t* count) const;
    HRESULT get_PropertyIndex(uint32_t* index) const;
    // E_FAIL with no selection or an index not below the property count; the current index is then unchanged.
    HRESULT put_PropertyIndex(uint32_t index);
    HRESULT get_PropertyName(std::u16string* name) const;
    // Sets the property named like the current one.
    HRESULT put_PropertyValue(const char16_t* text);
    // The text form of the property at index (none out of range), or at the current index.
    HRESULT get_PropertyValue(uint32_t index, std::optional<std::u16string>& value) const;
    HRESULT get_PropertyValue(std::optional<std::u16string>& value) const;
    // The text form into a buffer of `size` units, cut to fit; an empty text when there is nothing to write.
    HRESULT get_PropertyValueAsString(const char16_t* name, char16_t* buffer, size_t size) const;
    HRESULT get_PropertyValueAsString(uint32_t index, char16_t* buffer, size_t size) const;
    HRESULT get_PropertyValueAsString(char16_t* buffer, size_t size) const;
    HRESULT get_PropertyCLSID(ZTCLSID* classId) const;

    // Collections of the selection, by property name; changes are reported to the object.
    HRESULT InsertObject(const char16_t* property, const char16_t* name, std::u16string* inserted);
    // The same with the inserted item's name written into a buffer of `size` units, cut to fit.
    HRESULT InsertObject(const char16_t* property, const char16_t* name, char16_t* inserted, size_t size);
    HRESULT RemoveObjectByName(const char16_t* property, const char16_t* name);
    HRESULT CollectionSize(const char16_t* property, uint32_t* size) const;
    HRESULT SwapByIndex(const char16_t* property, uint32_t a, uint32_t b);
    HRESULT SwapByName(const char16_t* property, const char16_t* a, const char16_t* b);

    HRESULT GetSelectedClassID(ZTCLSID* classId) const;
    // The selection's name into a buffer of `size` units, cut to fit.
    HRESULT GetSelectedName(char16_t* buffer, size_t size) const;

private:
    // The selection's collection property of that name, or null.
    ZObjectProperty* Collection(const char16_t* property) const;
    void Select(ZObject* object);
    // The selection's property at the current index, or null.
    ZObjectProperty* Current() const;

    ZObject* Selected = nullptr;
    uint32_t CurrentIndex = 0;
};

// The central object's selected object, its properties and collections, the file walk, and objects made and saved
// through the class farm.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/scene/ZSceneManager.h"

#include "Platform/Win/Files/PathResolver.h"

#include <optional>

namespace {

// Hands out the text through the kept string, or null when there is none.
void Hand(const std::optional<std::u16string>& text, std::u16string& kept, const char16_t** out) {
    // A null out leaves both the kept string and the caller untouched.
    if (!out)
        return;
    // The text is copied into a member string so the handed pointer stays valid after the call,
    // until the next hand-out into the same string. An empty text still gives a pointer to "", and
    // only a missing text gives null.
    kept = text.value_or(u"");
    *out = text ? kept.c_str() : nullptr;
}

// A name that stays inside the folder it is looked up in; any other is refused with a line in the error log.
bool StaysInDataFolders(const char16_t* operation, const char16_t* name) {
    // Null names and names refused by IsSafeDataName both fail, and each one writes a line to the
    // error log when a log exists.
    if (name && Win::IsSafeDataName(std::u16string_view(name)))
        return true;
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"%s: \"%s\" leaves the data folders (absolute or with ..); refused", operation,
                                name ? name : u"");
    return false;
}

} // namespace

// Only the out pointer is filled, and the result is always 0, even when nothing is selected.
int32_t Zelkor::GetSelectedObj(ZObject** object) {
    if (object)
        *object = SelectedObject.GetSelected();
    return 0;
}

int32_t Zelkor::SelectObject(ZObject* object) {
    return SelectedObject.SelectObject(object);
}

// The object is looked up in the scene by class and name first. A failed lookup passes null on to
// SelectObject.
int32_t Zelkor::SelectObject(ZTCLSID classId, const char16_t* name) {
    return SelectedObject.SelectObject(ZSceneManager::GetInstance().GetObjectW(classId, name));
}

int32_t Zelkor::SelectChildObject(ZTCLSID classId, const char16_t* name) {
    return SelectedObject.SelectChildObject(classId, name);
}

// The wrapper's text is handed out through HandedValue, so the returned pointer is replaced by the
// next value call of any of these overloads.
int32_t Zelkor::GetPropertyValue(const char16_t* name, const char16_t** value) {
    std::optional<std::u16string> text;
    const int32_t result = SelectedObject.GetPropertyValue(name, text);
    Hand(text, HandedValue, value);
    return result;
}

int32_t Zelkor::SetPropertyValue(const char16_t* name, const char16_t* text) {
    return SelectedObject.SetPropertyValue(name, text);
}

int32_t Zelkor::get_PropertyCount(uint32_t* count) {
    return SelectedObject.get_PropertyCount(count);
}

int32_t Zelkor::get_PropertyIndex(uint32_t* index) {
    return SelectedObject.get_PropertyIndex(index);
}

int32_t Zelkor::put_PropertyIndex(uint32_t index) {
    return SelectedObject.put_PropertyIndex(index);
}

int32_t Zelkor::get_PropertyName(const char16_t** name) {
    std::u16string text;
    const int32_t result = SelectedObject.get_PropertyName(&text);
    // The name is handed out only on success. On any failing result the caller gets null, even if
    // some text was written.
    Hand(result == 0 ? std::optional(text) : std::nullopt, HandedName, name);
    return result;
}

int32_t Zelkor::put_PropertyValue(const char16_t* text) {
    return SelectedObject.put_PropertyValue(text);
}

int32_t Zelkor::get_PropertyValue(const char16_t* name, const char16_t** value) {
    return GetPropertyValue(name, value);
}

int32_t Zelkor::get_PropertyValue(uint32_t index, const char16_t** value) {
    std::optional<std::u16string> text;
    const int32_t result = SelectedObject.get_PropertyValue(index, text);
    Hand(text, HandedValue, value);
    return result;
}

int32_t Zelkor::get_PropertyValue(const char16_t** value) {
    std::optional<std::u16string> text;
    const int32_t result = SelectedObject.get_PropertyValue(text);
    Hand(text, HandedValue, value);
    return result;
}

int32_t Zelkor::get_PropertyValueAsString(const char16_t* name, char16_t* buffer, size_t size) {
    return SelectedObject.get_PropertyValueAsString(name, buffer, size);
}

int32_t Zelkor::get_PropertyValueAsString(uint32_t index, char16_t* buffer, size_t size) {
    return SelectedObject.get_PropertyValueAsString(index, buffer, size);
}

int32_t Zelkor::get_PropertyValueAsString(char16_t* buffer, size_t size) {
    return SelectedObject.get_PropertyValueAsString(buffer, size);
}

int32_t Zelkor::get_PropertyCLSID(ZTCLSID* classId) {
    return SelectedObject.get_PropertyCLSID(classId);
}

// The result is 0 even without a file system; the caller then gets an empty name, which also marks
// the end of the walk.
int32_t Zelkor::GetFirstFile(ZTFILESYSPATH kind, const char16_t** name) {
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    HandFile(files, files ? files->GetFirstFileName(kind) : nullptr, name);
    return 0;
}

int32_t Zelkor::GetNextFile(const char16_t** name) {
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    HandFile(files, files ? files->GetNextFileName() : nullptr, name);
    return 0;
}

// Names that leave the data folders are skipped one by one, each with a log line, until a name
// passes or the walk ends. At the end the caller gets "" rather than null, and the pointer stays
// valid until the next walk call.
void Zelkor::HandFile(ZFileSystem* files, const char16_t* found, const char16_t** name) {
    while (found && !StaysInDataFolders(u"File walk", found))
        found = files->GetNextFileName();
    HandedFile = found ? found : u"";
    if (name)
        *name = HandedFile.c_str();
}

int32_t Zelkor::CloseFileFind() {
    if (ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr())
        files->CloseFileFind();
    return 0;
}

// The result is always 0. A failed creation shows only as a null object.
int32_t Zelkor::CreateObject(ZTCLSID classId, uint32_t id, ZObject** object) {
    ZObject* made = ZClassFarm::GetInstance().ForbidenCreateObject(classId, id, false);
    if (object)
        *object = made;
    else if (made)
        made->Release();
    return 0;
}

int32_t Zelkor::SaveObject(ZTCLSID classId, const char16_t* name) {
    // The name is checked before the class farm sees it. The farm's true or false then becomes 0
    // or E_FAIL.
    if (!StaysInDataFolders(u"SaveObject", name))
        return E_FAIL;
    return ZClassFarm::GetInstance().SaveObject(classId, name) ? 0 : E_FAIL;
}

int32_t Zelkor::InsertObject(const char16_t* property, const char16_t* name, char16_t* inserted, size_t size) {
    return SelectedObject.InsertObject(property, name, inserted, size);
}

int32_t Zelkor::RemoveObjectByName(const char16_t* property, const char16_t* name) {
    return SelectedObject.RemoveObjectByName(property, name);
}

int32_t Zelkor::CollectionSize(const char16_t* property, uint32_t* size) {
    return SelectedObject.CollectionSize(property, size);
}

int32_t Zelkor::SwapByIndex(const char16_t* property, uint32_t a, uint32_t b) {
    return SelectedObject.SwapByIndex(property, a, b);
}

int32_t Zelkor::SwapByName(const char16_t* property, const char16_t* a, const char16_t* b) {
    return SelectedObject.SwapByName(property, a, b);
}

int32_t Zelkor::GetSelectedClassID(ZTCLSID* classId) {
    return SelectedObject.GetSelectedClassID(classId);
}

int32_t Zelkor::GetSelectedName(char16_t* buffer, size_t size) {
    return SelectedObject.GetSelectedName(buffer, size);
}

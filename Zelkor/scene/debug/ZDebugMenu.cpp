/*
 * Every item is owned by Items, while the tree is linked through raw Parent, FirstChild, Next and
 * Previous pointers. Shown is the head of the list on screen, and Selected moves along that list.
 * Register points an item's Data at caller storage or at OwnedValues and files the item by name in
 * Attributes, which GetAttribute and IsFlagSet read. Activate queues event names for CheckEvent to
 * take. Following a link swaps the shown list and adds a Back item on the first visit.
 */
#include "Zelkor/scene/debug/ZDebugMenu.h"

#include "Zelkor/scene/debug/ZDebugTool.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <type_traits>

namespace {

// Item ids count up over the whole process.
int32_t NextItemId = 0;

// Builds "Name: " followed by every value, wrapping the current one with selectedFormat. Flags
// print T or F with their own brackets, so the formats passed for bool go unused. Nothing follows
// the name while Data is null.
template <class T> std::string Values(const ZDebugMenuItem& item, const char* format, const char* selectedFormat) {
    std::string line = std::string(item.Name) + ": ";
    const T* values = static_cast<const T*>(item.Data);
    char text[64];
    for (int32_t i = 0; values && i < item.ValueCount; ++i) {
        const bool current = item.Selected && i == item.CurrentValue;
        if constexpr (std::is_same_v<T, bool>)
            std::snprintf(text, sizeof text, current ? "<%s> " : "%s ", values[i] ? "T" : "F");
        else
            std::snprintf(text, sizeof text, current ? selectedFormat : format, values[i]);
        line += text;
    }
    return line;
}

// Compares lengths first, then each character through tolower on its unsigned char value, which
// keeps negative chars out of tolower.
bool SameWithoutCase(const std::string& a, const char* b) {
    const std::string_view other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string ZDebugMenuItem::Line() const {
    switch (Type) {
    case ZDMT_FLAGS:
        return Values<bool>(*this, "", "");
    case ZDMT_FLOATS:
        return Values<float>(*this, "%f ", "<%f> ");
    case ZDMT_INTEGERS:
        return Values<int32_t>(*this, "%d ", "<%d> ");
    default:
        // Links and events print only their name, bracketed when selected.
        return Selected ? std::string(1, '<').append(Name).append(1, '>') : std::string(Name);
    }
}

void ZDebugMenuItem::Render() {
    // The name is data, never a format.
    ZDebugTool::GetInstance().Printf("%s\n", Line().c_str());
}

// A linear search that returns the first item with the id. Every Back item is given BackItemId, so
// that id finds only the oldest one.
ZDebugMenuItem* ZDebugMenu::FindItem(int32_t id) const {
    for (const auto& item : Items)
        if (item->Id == id)
            return item.get();
    return nullptr;
}

ZDebugMenuItem* ZDebugMenu::AddItem(const char* name, ZDEBUGMENU_TYPE type, int32_t parentId) {
    // The name pointer is stored, not copied, so its string must outlive the item; a null name
    // becomes an empty one.
    Items.push_back(std::make_unique<ZDebugMenuItem>(NextItemId++, name ? name : "", type));
    ZDebugMenuItem* item = Items.back().get();
    ZDebugMenuItem* parent = FindItem(parentId);
    // New items are appended by walking to the last sibling, so the order of calls is the order on
    // screen.
    ZDebugMenuItem* sibling = parent ? parent->FirstChild : First;
    if (!sibling) {
        if (parent) {
            parent->FirstChild = item;
        } else {
            // Only the first top-level item sets First, Shown and Selected; later top-level items
            // are only linked after it.
            First = Shown = Selected = item;
        }
    } else {
        while (sibling->Next)
            sibling = sibling->Next;
        sibling->Next = item;
        item->Previous = sibling;
    }
    item->Parent = parent;
    return item;
}

// A count below 1 or an unknown id changes nothing. A later registration under the same name
// replaces the earlier entry, and the map keeps the item, so Data is read at lookup time.
void ZDebugMenu::Register(int32_t id, const char* name, int32_t count, void* storage) {
    ZDebugMenuItem* item = FindItem(id);
    if (!item || count < 1)
        return;
    if (storage) {
        item->Data = storage;
        item->OwnedValues.clear();
    } else {
        // Owned storage is count int32_t zeros, and Data points at its first element.
        item->OwnedValues.assign(size_t(count), 0);
        item->Data = item->OwnedValues.data();
    }
    // Borrowed storage counts as many values as were registered.
    item->ValueCount = count;
    if (name)
        Attributes[name] = item;
}

void ZDebugMenu::RegisterAttribute(int32_t id, const char* name, void* storage) {
    Register(id, name, 1, storage);
}

void ZDebugMenu::RegisterAttributeV(int32_t id, const char* name, int32_t count, void* storage) {
    Register(id, name, count, storage);
}

void ZDebugMenu::RegisterEvent(int32_t id, const char* eventName) {
    // The event name pointer is stored, not copied, and Activate copies it into the queue each
    // time.
    if (ZDebugMenuItem* item = FindItem(id))
        item->Data = const_cast<char*>(eventName);
}

void ZDebugMenu::RegisterLink(int32_t id, int32_t targetId) {
    ZDebugMenuItem* item = FindItem(id);
    if (!item)
        return;
    // The target id lives in the item's own storage, so the caller need keep nothing alive.
    item->OwnedValues.assign(1, targetId);
    item->Data = item->OwnedValues.data();
    item->ValueCount = 1;
}

void* ZDebugMenu::GetAttribute(const char* name) const {
    auto found = name ? Attributes.find(name) : Attributes.end();
    return found == Attributes.end() ? nullptr : found->second->Data;
}

bool ZDebugMenu::IsFlagSet(const char* name) {
    const ZDebugMenu* menu = GetExistingInstance();
    const void* flag = menu ? menu->GetAttribute(name) : nullptr;
    // Only the first value of the storage is read, as a bool.
    return flag && *static_cast<const bool*>(flag);
}

void ZDebugMenu::RenderMenu() {
    for (ZDebugMenuItem* item = Shown; item; item = item->Next) {
        // Selection flags are refreshed while drawing, so Line only brackets values correctly for
        // items of the shown list.
        item->Selected = item == Selected;
        item->Render();
    }
}

void ZDebugMenu::SelectPrev() {
    if (Selected && Selected->Previous)
        Selected = Selected->Previous;
}

void ZDebugMenu::SelectNext() {
    if (Selected && Selected->Next)
        Selected = Selected->Next;
}

void ZDebugMenu::SelectLeft() {
    if (Selected)
        Selected->CurrentValue = std::max(0, Selected->CurrentValue - 1);
}

// Clamps into 0 to ValueCount minus 1, and an item with no values stays at 0. For example, with
// three values and CurrentValue at 2, the value stays at 2.
void ZDebugMenu::SelectRight() {
    if (Selected)
        Selected->CurrentValue = std::max(0, std::min(Selected->ValueCount - 1, Selected->CurrentValue + 1));
}

void ZDebugMenu::Activate() {
    // An item without Data does nothing, which includes a link never given a target.
    if (!Selected || !Selected->Data)
        return;
    switch (Selected->Type) {
    case ZDMT_LINK:
        FollowLink();
        break;
    case ZDMT_FLAGS:
        if (Selected->CurrentValue < Selected->ValueCount) {
            bool& flag = static_cast<bool*>(Selected->Data)[Selected->CurrentValue];
            flag = !flag;
        }
        break;
    case ZDMT_EVENT:
        // The name is copied, and the same event may be queued more than once.
        PendingEvents.emplace_back(static_cast<const char*>(Selected->Data));
        break;
    default:
        break;
    }
}

bool ZDebugMenu::CheckEvent(const char* name) {
    if (!name)
        return false;
    auto found = std::find_if(PendingEvents.begin(), PendingEvents.end(),
                              [name](const std::string& event) { return SameWithoutCase(event, name); });
    if (found == PendingEvents.end())
        return false;
    // Only the first matching entry is removed, so duplicates stay pending for later checks.
    PendingEvents.erase(found);
    return true;
}

void ZDebugMenu::FollowLink() {
    // The shown list is captured before it changes, so the Back item returns to the list the link
    // was followed from.
    const int32_t shownId = Shown ? Shown->Id : -1;
    ZDebugMenuItem* target = FindItem(*static_cast<const int32_t*>(Selected->Data));
    if (!target)
        return;
    Shown = Selected = target;
    ZDebugMenuItem* last = target;
    while (last->Next)
        last = last->Next;
    // The list gets its way back on the first visit.
    if (last->Id != BackItemId && target->Parent) {
        ZDebugMenuItem* back = AddItem("Back", ZDMT_LINK, target->Parent->Id);
        back->Id = BackItemId;
        back->OwnedValues.assign(1, shownId);
        back->Data = back->OwnedValues.data();
        back->ValueCount = 1;
    }
}

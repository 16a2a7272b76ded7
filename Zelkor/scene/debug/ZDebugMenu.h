// An in-game menu of debug settings drawn as text through the debug tool: a tree of lists whose items are links to
// other lists, rows of flags, floats or integers, or events. Code registers named attributes (storage the menu owns
// or borrows), reads them back by name and polls events. Main thread only.
#pragma once

#include "Zelkor/core/objects/ZSingleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum ZDEBUGMENU_TYPE : int32_t {
    ZDMT_LINK = 0,
    ZDMT_FLAGS = 1,
    ZDMT_FLOATS = 2,
    ZDMT_INTEGERS = 3,
    ZDMT_EVENT = 4,
};

class ZDebugMenuItem {
public:
    ZDebugMenuItem(int32_t id, const char* name, ZDEBUGMENU_TYPE type) : Id(id), Name(name), Type(type) {}
    virtual ~ZDebugMenuItem() = default;

    // One line of text through the debug tool, the selected value in angle brackets.
    virtual void Render();
    // The line Render prints, without its line end.
    std::string Line() const;

    int32_t Id;
    const char* Name;
    ZDEBUGMENU_TYPE Type;
    // The values (bool, float or int by type), the event name, or for a link the target item's id.
    void* Data = nullptr;
    // Storage the menu made for the data; Data points into it.
    std::vector<int32_t> OwnedValues;
    int32_t ValueCount = 0;
    bool Selected = false;
    int32_t CurrentValue = 0;
    ZDebugMenuItem* Parent = nullptr;
    ZDebugMenuItem* FirstChild = nullptr;
    ZDebugMenuItem* Next = nullptr;
    ZDebugMenuItem* Previous = nullptr;
};

class ZDebugMenu : public ZSingleton<ZDebugMenu> {
    friend class ZSingleton<ZDebugMenu>;

public:
    // The id of the "Back" item a list gets when it is first entered through a link.
    static constexpr int32_t BackItemId = 99999;

    // A new item with the next id: the last child of the item parentId, or of the top-level list when no item has
    // that id (the first top-level item becomes the shown list and the selection).
    ZDebugMenuItem* AddItem(const char* name, ZDEBUGMENU_TYPE type, int32_t parentId);
    // Storage for the item's one value (made and zeroed by the menu when null), known by name afterwards.
    void RegisterAttribute(int32_t id, const char* name, void* storage);
    void RegisterAttributeV(int32_t id, const char* name, int32_t count, void* storage);
    void RegisterEvent(int32_t id, const char* eventName);
    void RegisterLink(int32_t id, int32_t targetId);
    // The storage registered under name, or null. Operations on an id no item has do nothing.
    void* GetAttribute(const char* name) const;
    // Whether the flag registered under name is set; false when there is no menu or no such attribute.
    static bool IsFlagSet(const char* name);

    void RenderMenu();
    void SelectPrev();
    void SelectNext();
    void SelectLeft();
    void SelectRight();
    // Follows a link, flips the current flag or queues an event, by the selected item's type.
    void Activate();
    // True (and the event taken) when an event of that name, compared without case, is pending.
    bool CheckEvent(const char* name);

    ZDebugMenuItem* GetSelected() const { return Selected; }
    ZDebugMenuItem* GetShown() const { return Shown; }

private:
    ZDebugMenu() = default;
    void FollowLink();
    ZDebugMenuItem* FindItem(int32_t id) const;
    void Register(int32_t id, const char* name, int32_t count, void* storage);

    ZDebugMenuItem* First = nullptr;
    ZDebugMenuItem* Shown = nullptr;
    ZDebugMenuItem* Selected = nullptr;
    std::vector<std::unique_ptr<ZDebugMenuItem>> Items;
    std::vector<std::string> PendingEvents;
    std::map<std::string, ZDebugMenuItem*> Attributes;
};

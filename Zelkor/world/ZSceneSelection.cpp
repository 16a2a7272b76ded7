// The scene's selection of the local side's units and its ten keyboard groups, both kept as object ids.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <algorithm>
#include <string_view>

namespace {

// False for any entity that is not an active entity.
bool InVehicle(const ZEntity& entity) {
    const auto* active = dynamic_cast<const ZActiveEntity*>(&entity);
    return active && active->InVehicle();
}

// False for any entity that is not an active entity.
bool InsideHouse(const ZEntity& entity) {
    const auto* active = dynamic_cast<const ZActiveEntity*>(&entity);
    return active && active->IsInsideHouse();
}

// The unit's kind: the name of its description object; empty without one.
const char16_t* SubTypeOf(const ZEntity& entity) {
    const ZObject* description = static_cast<const ZObject&>(entity).GetDescription();
    return description ? description->GetName() : u"";
}

// Compares the characters, not the pointers, so two equal names held in different buffers match.
bool SameText(const char16_t* a, const char16_t* b) {
    return std::u16string_view(a) == std::u16string_view(b);
}

} // namespace

// Returns a borrowed pointer, or null for an index out of range, an id that no longer resolves, or
// a non-entity.
ZEntity* ZSceneManager::GetSelectedObject(uint32_t index) {
    if (index >= Selection.size())
        return nullptr;
    ZObject* object = GetObjectW(Selection[index]);
    if (!object)
        return nullptr;
    // The scene holds its own reference to every selectable entity.
    object->Release();
    return dynamic_cast<ZEntity*>(object);
}

// Marks the selection as changed and resets the delay counter to 0.
void ZSceneManager::SelectionChange() {
    SelectionChanged = true;
    SelectionChangeDelay = 0;
}

void ZSceneManager::Select(ZObject* object, bool voice) {
    if (!object) {
        SelectionChanged = true;
        DeSelect(nullptr);
        // A null object means: replace the selection with the first visible dynamic units, at most
        // the selection limit. Only living, enabled, player-controlled units of the local side are
        // taken.
        const int32_t examined = std::min(MAX_NUM_OF_SELECTED_UNITS, VisibleNodeCountDynamic());
        for (int32_t i = 0; i < examined; ++i) {
            ZEntity* unit = GetQuadNodeDynamic(i);
            if (unit && !unit->IsDead() && !unit->IsDisabled() && !unit->IsComputerCotrolled() &&
                SideOfObjID(unit->GetObjID()) == LocalPlayerNumber && !unit->IsFlagSet(ZEF_SELECTED)) {
                unit->FlagEnable(ZEF_SELECTED);
                Selection.push_back(unit->GetObjID());
            }
        }
        UpdateAvailableCommands();
        return;
    }
    auto* entity = dynamic_cast<ZEntity*>(object);
    // A single pick is refused when the unit is dead, disabled or computer controlled, when it
    // sits in a vehicle (generals excepted), or when the selection is already full.
    if (!entity || entity->IsDead() || entity->IsDisabled() || entity->IsComputerCotrolled() ||
        (entity->GetEntityID() != ENTID_GENERAL && InVehicle(*entity)) ||
        SelectedObjectCount() >= MAX_NUM_OF_SELECTED_UNITS)
        return;
    if (voice && entity->GetEntityID() != ENTID_GENERAL)
        if (auto* active = dynamic_cast<ZActiveEntity*>(entity))
            active->PlayVoice(ZV_SELECTION);
    // A general that carries units replaces the whole selection with its passengers, and the
    // general itself is not added. Passengers are not checked for side or state.
    if (entity->GetEntityID() == ENTID_GENERAL && entity->GetCapacity() != 0) {
        DeSelect(nullptr);
        for (ZEntity* passenger : entity->GetPassengers()) {
            passenger->FlagEnable(ZEF_SELECTED);
            Selection.push_back(passenger->GetObjID());
            SelectionChanged = true;
        }
    } else if (!entity->IsFlagSet(ZEF_SELECTED) && SideOfObjID(entity->GetObjID()) == LocalPlayerNumber) {
        entity->FlagEnable(ZEF_SELECTED);
        Selection.push_back(entity->GetObjID());
        SelectionChanged = true;
    }
    UpdateAvailableCommands();
}

// A null object clears every flag it can still resolve, then frees the id storage. A unit that is
// not selected only triggers the command update.
void ZSceneManager::DeSelect(ZObject* object) {
    if (!object) {
        SelectionChanged = true;
        for (uint32_t i = 0; i < Selection.size(); ++i)
            if (ZEntity* entity = GetSelectedObject(i))
                entity->FlagDisable(ZEF_SELECTED);
        std::vector<uint32_t>().swap(Selection);
    } else if (auto found = std::find(Selection.begin(), Selection.end(), object->GetObjID());
               found != Selection.end()) {
        Selection.erase(found);
        object->FlagDisable(ZEF_SELECTED);
        SelectionChanged = true;
    }
    UpdateAvailableCommands();
}

void ZSceneManager::UpdateAvailableCommands() {
    if (Selection.empty()) {
        ZMisc::AvailableCommands = 0;
        return;
    }
    // Heal and repair go to the medics and repair units of the selection alone: a squad that has one offers them.
    constexpr uint32_t healerCommands = ZUC_HEAL | ZUC_REPAIR;
    // Commands are the intersection of the selected units' sets plus any heal or repair. A soldier
    // with MOVE|ATTACK and a medic with MOVE|HEAL give MOVE|HEAL. A selected non-active entity
    // adds 0, which leaves only the healer commands.
    uint32_t mask = 0xFFFFFFFFu;
    uint32_t healers = 0;
    for (uint32_t i = 0; i < Selection.size(); ++i) {
        const auto* active = dynamic_cast<const ZActiveEntity*>(GetSelectedObject(i));
        // What the unit can do now: a carrier without passengers offers no unload.
        uint32_t commands = active ? active->GetCommands() : 0;
        if (active && active->GetEntityID() == ENTID_HUMAN && !active->InVehicle() && !active->IsInsideHouse())
            commands &= ~static_cast<uint32_t>(ZUC_LEAVE);
        mask &= commands;
        healers |= commands & healerCommands;
    }
    ZMisc::AvailableCommands = mask | healers;
}

// n must be a valid index into Groups. The selected ids leave every group first, so each unit is
// in one group. Old members of group n are reset to -1 before the selection is set to n, so a
// reselected member ends up with n.
void ZSceneManager::CreateGroup(int32_t n) {
    if (Selection.empty())
        return;
    for (uint32_t id : Selection)
        for (std::vector<uint32_t>& group : Groups)
            group.erase(std::remove(group.begin(), group.end(), id), group.end());
    std::vector<uint32_t>& group = Groups[static_cast<size_t>(n)];
    for (uint32_t id : group)
        if (ZObject* object = GetObjectW(id)) {
            if (auto* member = dynamic_cast<ZEntity*>(object))
                member->SetSelectionGroup(-1);
            object->Release();
        }
    group = Selection;
    for (uint32_t i = 0; i < Selection.size(); ++i)
        if (ZEntity* member = GetSelectedObject(i))
            member->SetSelectionGroup(n);
}

void ZSceneManager::DisbandGroup(int32_t n) {
    std::vector<uint32_t> members;
    // The group is emptied before its members are deselected.
    members.swap(Groups[static_cast<size_t>(n)]);
    for (uint32_t id : members)
        if (ZObject* object = GetObjectW(id)) {
            if (auto* member = dynamic_cast<ZEntity*>(object)) {
                member->SetSelectionGroup(-1);
                DeSelect(member);
            }
            object->Release();
        }
}

void ZSceneManager::SelectGroup(int32_t n) {
    // An empty group leaves the current selection alone. Members go through Select's checks, so
    // dead or disabled ones are dropped from the selection but stay in the group.
    const std::vector<uint32_t> members = Groups[static_cast<size_t>(n)];
    if (members.empty())
        return;
    DeSelect(nullptr);
    for (uint32_t id : members)
        if (ZObject* object = GetObjectW(id)) {
            Select(object, true);
            object->Release();
        }
}

bool ZSceneManager::IsGroupSelected(int32_t n) {
    const std::vector<uint32_t>& group = Groups[static_cast<size_t>(n)];
    // Sizes must match and every group id must be selected, so any order counts as the same group.
    if (group.size() != Selection.size())
        return false;
    return std::all_of(group.begin(), group.end(), [this](uint32_t id) {
        return std::find(Selection.begin(), Selection.end(), id) != Selection.end();
    });
}

// Removes every trace of the entity from the groups, the mouse hover and the selection; call it
// before the entity goes away.
void ZSceneManager::ForgetEntity(ZEntity* entity) {
    if (!entity)
        return;
    const uint32_t id = entity->GetObjID();
    for (std::vector<uint32_t>& group : Groups)
        group.erase(std::remove(group.begin(), group.end(), id), group.end());
    entity->SetSelectionGroup(-1);
    if (EntityUnderMouse == id)
        EntityUnderMouse = 0;
    DeSelect(entity);
    entity->FlagDisable(ZEF_SELECTED);
}

namespace {

// The local side's units that take orders by kind: alive, player controlled, in no vehicle and no house.
template <class Visit> void ForEachOwnUnit(ZSceneManager& scene, Visit visit) {
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        if (player->GetPlayerNumber() != scene.GetLocalPlayerNumber())
            continue;
        // A copy: selecting may not change the list, but a voice may not either; the copy keeps the walk safe.
        const std::vector<ZEntity*> units = player->GetUnits();
        for (ZEntity* unit : units)
            visit(*unit);
    }
}

// Dead, computer-controlled, riding or housed units are left out.
bool TakesOrdersByKind(const ZEntity& unit) {
    return !unit.IsDead() && !unit.IsComputerCotrolled() && !InVehicle(unit) && !InsideHouse(unit);
}

} // namespace

// Adds to the selection without clearing it. The counter caps attempts, not successes, since
// Select may still refuse a unit.
void ZSceneManager::SelectByEntID(int32_t typeCode) {
    int32_t selected = 0;
    ForEachOwnUnit(*this, [&](ZEntity& unit) {
        if (selected < MAX_NUM_OF_SELECTED_UNITS && TakesOrdersByKind(unit) && unit.GetEntityID() == typeCode) {
            Select(&unit, true);
            ++selected;
        }
    });
    SelectionChanged = true;
}

// Applies the same test as SelectByEntID but with no cap.
int32_t ZSceneManager::CountSelectByEntID(int32_t typeCode) {
    int32_t count = 0;
    ForEachOwnUnit(*this, [&](ZEntity& unit) { count += TakesOrdersByKind(unit) && unit.GetEntityID() == typeCode; });
    return count;
}

void ZSceneManager::SelectBySubType(const char16_t* name, bool deselectOthers) {
    if (!name)
        return;
    ForEachOwnUnit(*this, [&](ZEntity& unit) {
        // Bunkers count even when a vehicle or house test holds; dead units never count.
        if (unit.IsDead() || (unit.GetEntityID() != ENTID_BUNKER && (InVehicle(unit) || InsideHouse(unit))))
            return;
        if (SameText(SubTypeOf(unit), name)) {
            const ZVector3 at = unit.GetPosition();
            // Only matching units inside the camera view are selected; without a camera none are.
            if (Global && Global->Camera && Global->Camera->IsInFrustum(ZVector2(at.x, at.z)))
                Select(&unit, true);
        } else if (deselectOthers) {
            DeSelect(&unit);
        }
    });
    SelectionChanged = true;
}

// No view test here, unlike SelectBySubType; a null name gives false.
bool ZSceneManager::IsSelectableBySubType(const char16_t* name) {
    bool found = false;
    if (name)
        ForEachOwnUnit(*this, [&](ZEntity& unit) {
            found |= !unit.IsDead() &&
                     (unit.GetEntityID() == ENTID_BUNKER || (!InVehicle(unit) && !InsideHouse(unit))) &&
                     SameText(SubTypeOf(unit), name);
        });
    return found;
}

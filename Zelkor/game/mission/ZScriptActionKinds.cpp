/*
 * Carries out each kind of script action. Run switches on the action's kind and calls one handler,
 * which reads the targets resolved when the texts were set, together with the raw parameter texts.
 * Units are looked up by object id through ZHeldEntity at run time, so a unit that no longer
 * resolves is skipped. Side texts and item names are compared case-folded, while special-option
 * names must match exactly. Group formation moves and boarding are handed to FormationMove and
 * Board.
 */
#include "Zelkor/game/mission/ZScriptActionKinds.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/game/mission/ZMessageTable.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/mission/ZScriptAction.h"
#include "Zelkor/game/mission/ZScriptGroupMoves.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include "Platform/Win/WideString.h"

#include <cstring>
#include <string_view>

namespace ZScriptActionKinds {

namespace {

using Action = ZScriptAction;

// A side text turned into a player number and, for the allied sides, whether the computer controls
// the units.
struct SideText {
    uint32_t Side = 0;
    bool ComputerControlled = false;
    bool Allied = false;
};

// Both sides of each comparison are case-folded, so "enemy" matches. An unknown text gives player
// 0 with both flags false.
SideText SideOf(const char* field) {
    const std::u16string text = Win::FoldCase(FieldText(field));
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    if (text == Win::FoldCase(std::u16string_view(u"Alied (Player controlled)")))
        return {scene.GetLocalPlayerNumber(), false, true};
    if (text == Win::FoldCase(std::u16string_view(u"Alied (Computer controlled)")))
        return {scene.GetLocalPlayerNumber(), true, true};
    if (text == Win::FoldCase(std::u16string_view(u"Enemy")))
        return {scene.GetEnemyPlayerNumber(), false, false};
    if (text == Win::FoldCase(std::u16string_view(u"Neutral")))
        return {scene.GetNeutralPlayerNumber(), false, false};
    return {};
}

// The first script item whose case-folded name matches is returned, or null when none does.
ZScriptItem* ItemNamed(const char* field) {
    const std::u16string name = Win::FoldCase(FieldText(field));
    for (const auto& item : ZSceneManager::GetInstance().GetScriptItems())
        if (Win::FoldCase(FieldText(item->GetName())) == name)
            return item.get();
    return nullptr;
}

void Deselect(ZEntity& unit) {
    unit.DeSelectInScene();
}

// The mark of an allied side goes to the unit and its passengers; a unit on another side than the text's changes
// side; a selected unit leaves the selection.
void ChangeSide(ZEntity& unit, const SideText& side) {
    // Control changes only for the allied texts. Under Enemy or Neutral the unit and its
    // passengers keep their control flag and only change owner.
    if (side.Allied) {
        unit.SetComputerControlled(side.ComputerControlled);
        for (ZEntity* passenger : unit.GetPassengers())
            passenger->SetComputerControlled(side.ComputerControlled);
    }
    // The current owner is read from the object id, so a unit already on that side is not captured
    // again.
    if (SideOfObjID(unit.GetObjID()) != side.Side)
        unit.Captured(static_cast<int32_t>(side.Side));
    if (unit.IsFlagSet(ZEF_SELECTED))
        Deselect(unit);
}

void MoveUnit(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget1())));
    if (unit.Entity)
        ScriptedMove(*unit.Entity, WaypointPoint(action.GetActionParam2()));
}

// The camera keeps its view direction and distance, its flight put onto the ground under the point it looks at. A
// level file carries no camera positions, only its way points: a name that no camera position has is looked up
// among them before the last camera position is taken.
void CameraToPosition(const Action& action) {
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (!camera)
        return;
    const std::vector<ZTWAYPOINT>& positions = ZSceneManager::GetInstance().GetCameraPositions();
    const ZTWAYPOINT* named = FindNamedPoint(positions, action.GetActionParam2());
    if (!named)
        named = FindWaypoint(action.GetActionParam2());
    // When neither list has the name, the last camera position is used, and the origin when there
    // are no camera positions at all.
    if (!named && !positions.empty())
        named = &positions.back();
    const ZVector3 at = named ? named->Position : ZVector3(0.0f, 0.0f, 0.0f);
    // The eye keeps its offset from the point looked at. For example, eye (10,20,10), look-at
    // (0,0,0) and point (50,0,50) give eye (60,20,60) looking at (50,0,50).
    camera->MoveTo(at + (camera->GetPosition() - camera->GetLookAt()), at, 3.0f, true);
}

void CameraToUnit(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget1())));
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (!unit.Entity || !camera)
        return;
    const ZVector3 at = unit.Entity->GetPosition();
    camera->MoveTo(at + (camera->GetPosition() - camera->GetLookAt()), at, 1.0f, true);
}

void Report(const Action& action) {
    // An unknown key shows nothing; Find has already logged it once the file was read soundly.
    const std::u16string* text = ZMessageTable::Find(FieldText(action.GetActionParam1()));
    if (!text)
        return;
    // strtol reads the leading number of the second text, and a text with no number gives picture
    // 0.
    const int32_t picture = static_cast<int32_t>(std::strtol(action.GetActionParam2(), nullptr, 10));
    if (ZMissionMenus* menus = ZMissionMenus::Get())
        menus->AddReport(*text, picture);
    else if (Global && Global->MainLog)
        Global->MainLog->Print(u"Mission report (no menus to show it): %s", text->c_str());
}

void UnitSide(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget1())));
    if (unit.Entity)
        ChangeSide(*unit.Entity, SideOf(action.GetActionParam2()));
}

void GroupEnter(const Action& action) {
    ZHeldEntity carrier(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget2())));
    if (!carrier.Entity)
        return;
    const ZVector3 at = carrier.Entity->GetPosition();
    // The order carries the carrier's id and position, and only the group's units of the human
    // type are sent to enter.
    const _ZEUnitCommandData order{carrier.Entity->GetObjID(), at.x, at.y, at.z, {}};
    for (ZEntity* unit : UnitsOfGroup(action.GetTarget1()))
        if (ZScriptBase::UnitTypeOf(*unit) == ZConditionParam::UT_HUMAN)
            PostOrder(*unit, ZEM_ENTER, &order);
}

void Unload(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget2())));
    if (unit.Entity)
        unit.Entity->EjectPassengers(true);
}

void MissionEnd(bool victory) {
    ZSceneManager::GetInstance().ShowMissionEnd(victory ? u"Mission successful!" : u"Mission failed!", victory);
}

void GroupSide(const Action& action) {
    const SideText side = SideOf(action.GetActionParam2());
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Every player's units are scanned, so group members are found whichever side now owns them.
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        // Units of the player the text names are not captured. They still get the control flag and
        // leave the selection.
        const bool changes = player->GetPlayerNumber() != side.Side;
        // A unit that changes side leaves this player's list: the scan starts again from its first unit.
        bool again = true;
        while (again) {
            again = false;
            for (ZEntity* unit : player->GetUnits()) {
                if (unit->GetScriptingGroup() != action.GetTarget1())
                    continue;
                for (ZEntity* passenger : unit->GetPassengers()) {
                    if (changes)
                        passenger->Captured(static_cast<int32_t>(side.Side));
                    passenger->SetComputerControlled(side.ComputerControlled);
                }
                unit->SetComputerControlled(side.ComputerControlled);
                if (unit->IsFlagSet(ZEF_SELECTED))
                    Deselect(*unit);
                // A captured unit now belongs to the target side and is not captured again, so the
                // rescans end after a pass that captures nothing.
                if (changes) {
                    unit->Captured(static_cast<int32_t>(side.Side));
                    again = true;
                    break;
                }
            }
        }
    }
}

void ObjectiveState(const Action& action) {
    const int32_t state = action.GetTarget2();
    // A state outside ZOS_INACTIVE to ZOS_FAILED is ignored.
    if (state < ZOS_INACTIVE || state > ZOS_FAILED)
        return;
    const std::u16string title = FieldText(action.GetActionParam1());
    ZSceneManager::GetInstance().GetObjectivesManager().SetObjectiveState(title.c_str(),
                                                                          static_cast<ZOBJECTIVESTATE>(state));
}

void ScriptOrder(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget1())));
    // The script order is sent with zero-filled order data.
    const _ZEUnitCommandData zeros{};
    if (unit.Entity)
        PostOrder(*unit.Entity, ZEM_SCRIPT_ORDER, &zeros);
}

void StopUnit(const Action& action) {
    ZHeldEntity unit(ZActiveEntity::ResolveEntity(static_cast<uint32_t>(action.GetTarget1())));
    if (unit.Entity)
        PostOrder(*unit.Entity, ZEM_STOP, nullptr);
}

void SwitchItem(const Action& action, bool on) {
    ZScriptItem* item = ItemNamed(action.GetActionParam1());
    if (!item)
        return;
    item->SetActive(on);
    // Switching an item off also clears its permanent flag, and switching it on leaves that flag
    // as it was.
    if (!on)
        item->SetPermanent(false);
}

void Reinforcement(const Action& action) {
    // The second text names the unit class to clone, and the leading number of the first text,
    // kept in Target1, becomes its script group.
    const std::u16string name = FieldText(action.GetActionParam2());
    if (name.empty())
        return;
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* description = farm.GetObjectW(ZCLSID_ENTITY, name.c_str());
    if (!description)
        return;
    ZObject* clone = farm.CloneObject(description, nullptr);
    // The references from GetObjectW and CloneObject are both released in this function. A clone
    // that is not an entity is only released.
    description->Release();
    auto* unit = dynamic_cast<ZEntity*>(clone);
    if (unit) {
        unit->FlagEnable(ZEF_UNIT);
        unit->SetPosition(ZVector3(0.0f, 0.0f, 0.0f));
        unit->SetScriptGroup(action.GetTarget1());
        ZSceneManager::GetInstance().AddUnitForSpawn(unit);
    }
    if (clone)
        clone->Release();
}

void Spawn(const Action& action) {
    // An unknown side text spawns for player 0 without computer control.
    const SideText side = SideOf(action.GetActionParam1());
    const ZVector3 at = WaypointPoint(action.GetActionParam2());
    ZSceneManager::GetInstance().SpawnUnits(at.x, at.z, side.Side, side.ComputerControlled);
}

void StopGroup(const Action& action) {
    // With the flag set, the units found by the item's conditions stop. Without it, the group in
    // Target1 stops.
    if (action.GetOnlyForFullfilledCond()) {
        for (uint32_t id : ZScriptBase::FoundUnits) {
            ZHeldEntity unit(ZActiveEntity::ResolveEntity(id));
            if (unit.Entity)
                PostOrder(*unit.Entity, ZEM_STOP, nullptr);
        }
        return;
    }
    for (ZEntity* unit : UnitsOfGroup(action.GetTarget1()))
        PostOrder(*unit, ZEM_STOP, nullptr);
}

void MoveWaypoint(const Action& action) {
    std::vector<ZTWAYPOINT>& waypoints = ZSceneManager::GetInstance().GetWaypoints();
    const ZTWAYPOINT* from = FindWaypoint(action.GetActionParam1());
    const ZTWAYPOINT* to = FindWaypoint(action.GetActionParam2());
    if (!from)
        return;
    // The way point is copied before the erase, which would otherwise leave `from` pointing at a
    // moved element.
    ZTWAYPOINT moved = *from;
    const bool both = to != nullptr;
    if (both)
        moved.Position = to->Position;
    // The index comes from the pointer's distance into the vector. Without a target the way point
    // is only removed. With one, it goes to the end carrying the target's position.
    waypoints.erase(waypoints.begin() + (from - waypoints.data()));
    if (both)
        waypoints.push_back(moved);
}

void DeployFound(const Action& action) {
    // The action works only on the units the conditions found, so without the flag it does
    // nothing.
    if (!action.GetOnlyForFullfilledCond())
        return;
    const ZVector3 point = WaypointPoint(action.GetActionParam2());
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (uint32_t id : ZScriptBase::FoundUnits) {
        ZHeldEntity unit(ZActiveEntity::ResolveEntity(id));
        if (!unit.Entity)
            continue;
        ZVector3 at = point;
        // When DeployEntity succeeds, the unit is placed at the point with its height taken from
        // the terrain, or 0 when there is no map. Every found unit is stopped either way.
        if (scene.DeployEntity(unit.Entity, at, false)) {
            const ZTerrain* terrain = scene.GetMap();
            at.y = terrain ? terrain->GetHeight(at.x, at.z) : 0.0f;
            unit.Entity->SetPO(at, unit.Entity->GetOrientation());
        }
        PostOrder(*unit.Entity, ZEM_STOP, nullptr);
    }
}

void RemoveGroup(const Action& action) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The ids are collected before any removal, so the removing loop never walks the group map's
    // range.
    std::vector<uint32_t> ids;
    const auto [first, last] = scene.GetScriptGroupMap().equal_range(action.GetTarget1());
    for (auto it = first; it != last; ++it)
        ids.push_back(it->second);
    for (uint32_t id : ids) {
        ZHeldEntity unit(ZActiveEntity::ResolveEntity(id));
        if (unit.Entity)
            scene.RemoveEntity(unit.Entity);
    }
}

void GrantOption(const Action& action) {
    static constexpr std::pair<const char*, int32_t> Names[] = {
        {"Sentry AT", 0}, {"Sentry machinegun", 1}, {"Sentry mortar", 2},
        {"Airstrike", 3}, {"KamUcav", 4},           {"Mortar attack", 5},
    };
    // The text is measured with strnlen, so a field with no terminator stops at its size. The
    // number in Target1 becomes the count of the matching option. For example, "Airstrike" with 3
    // sets option 3's count to 3. A name that matches nothing changes no count.
    const std::string_view name(action.GetActionParam2(), strnlen(action.GetActionParam2(), ZConditionParam::TextSize));
    for (const auto& [text, option] : Names)
        if (name == text) {
            ZSpecialOptions::GetInstance().SetSpecialOptionCount(option, action.GetTarget1());
            return;
        }
}

} // namespace

void Run(const ZScriptAction& action) {
    // Each case returns the handler's void result, and a kind outside the enum falls to default.
    switch (action.GetAction()) {
    case Action::SEA_MOVE_UNIT:
        return MoveUnit(action);
    case Action::SEA_CAMERA_TO_POSITION:
        return CameraToPosition(action);
    case Action::SEA_CAMERA_TO_UNIT:
        return CameraToUnit(action);
    case Action::SEA_REPORT:
        return Report(action);
    case Action::SEA_UNIT_SIDE:
        return UnitSide(action);
    case Action::SEA_ACTIVATE_ITEM:
        return SwitchItem(action, true);
    case Action::SEA_GROUP_ENTER:
        return GroupEnter(action);
    case Action::SEA_UNLOAD:
        return Unload(action);
    case Action::SEA_MISSION_SUCCESS:
        return MissionEnd(true);
    case Action::SEA_MISSION_FAILED:
        return MissionEnd(false);
    case Action::SEA_GROUP_FORMATION:
        return FormationMove(action.GetOnlyForFullfilledCond(), action.GetTarget1(), action.GetActionParam2());
    case Action::SEA_GROUP_SIDE:
        return GroupSide(action);
    case Action::SEA_GROUP_BOARD:
        return Board(action.GetTarget1());
    case Action::SEA_OBJECTIVE_STATE:
        return ObjectiveState(action);
    case Action::SEA_SCRIPT_ORDER:
        return ScriptOrder(action);
    case Action::SEA_STOP_UNIT:
        return StopUnit(action);
    case Action::SEA_DEACTIVATE_ITEM:
        return SwitchItem(action, false);
    case Action::SEA_REINFORCEMENT:
        return Reinforcement(action);
    case Action::SEA_SPAWN:
        return Spawn(action);
    case Action::SEA_STOP_GROUP:
        return StopGroup(action);
    case Action::SEA_MOVE_WAYPOINT:
        return MoveWaypoint(action);
    case Action::SEA_DEPLOY_FOUND:
        return DeployFound(action);
    case Action::SEA_REMOVE_GROUP:
        return RemoveGroup(action);
    case Action::SEA_GRANT_OPTION:
        return GrantOption(action);
    default:
        // An action never given a kind does nothing.
        return;
    }
}

} // namespace ZScriptActionKinds

#include "Game/TestDriveChecks.h"

#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Platform/Win/WideString.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/world/ZSceneUnits.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::u16string Game::TopDialogName() {
    const ZGUIDialog* top = ZMenuManager::GetInstance().GetTopMenu();
    return top ? top->GetName() : u"";
}

bool Game::ControlCentre(const std::u16string& dialog, const std::u16string& id, int32_t& x, int32_t& y) {
    const ZGUIDialog* open = ZMenuManager::GetInstance().IsVisible(dialog.c_str());
    const ZDxControl* control = open ? open->GetControlByID(id.c_str()) : nullptr;
    if (!control || !control->IsVisible())
        return false;
    int dialogX = 0, dialogY = 0, controlX = 0, controlY = 0, width = 0, height = 0;
    open->GetLocation(dialogX, dialogY);
    control->GetAbsoluteLocation(controlX, controlY);
    control->GetSize(width, height);
    int centreX = dialogX + controlX + width / 2, centreY = dialogY + controlY + height / 2;
    ZDxDialog::DialogToScreen(centreX, centreY);
    x = centreX;
    y = centreY;
    return true;
}

bool Game::SelectionWithin(float x, float z, float radius) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const int32_t count = scene.SelectedObjectCount();
    for (int32_t i = 0; i < count; ++i) {
        const ZEntity* unit = scene.GetSelectedObject(uint32_t(i));
        if (!unit)
            return false;
        const ZVector3 at = unit->GetPosition();
        const float dx = at.x - x, dz = at.z - z;
        if (dx * dx + dz * dz > radius * radius)
            return false;
    }
    return count > 0;
}

namespace {

// The point on screen of a world point as the render window projects it, the inverse of how it takes a click into
// the world; false when it lies behind the view or outside the window.
bool OnScreen(ZVector3 at, int32_t& x, int32_t& y) {
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    if (!window)
        return false;
    ZMatrix4 world;
    const ZVector3 screen = window->Project(at, world);
    x = int32_t(screen.x);
    y = int32_t(screen.y);
    return screen.z > 0.0f && screen.z < 1.0f && x >= 0 && x < int32_t(window->GetWidth()) && y >= 0 &&
           y < int32_t(window->GetHeight());
}

// The first living unit of any side with that script name; null when there is none.
const ZEntity* LivingUnitNamed(const std::u16string& scriptName) {
    const ZEntity* found = nullptr;
    ForEachUnit(ZSceneManager::GetInstance(), [&](const ZPlayer&, const ZEntity& unit) {
        if (!found && !unit.IsDead() && unit.GetScriptName() == scriptName)
            found = &unit;
    });
    return found;
}

} // namespace

bool Game::UnitOnScreen(const std::u16string& scriptName, int32_t& x, int32_t& y) {
    const ZEntity* unit = LivingUnitNamed(scriptName);
    return unit && OnScreen(unit->GetPosition() + ZVector3(0.0f, 1.0f, 0.0f), x, y);
}

bool Game::UnitShownOnScreen(const std::u16string& scriptName, int32_t& x, int32_t& y) {
    const ZEntity* unit = LivingUnitNamed(scriptName);
    return unit && unit->IsFlagSet(ZEF_VISIBLE) && OnScreen(unit->GetPosition() + ZVector3(0.0f, 1.0f, 0.0f), x, y);
}

bool Game::GroundOnScreen(float groundX, float groundZ, int32_t& x, int32_t& y) {
    const ZTerrain* map = ZSceneManager::GetInstance().GetMap();
    return map && OnScreen(ZVector3(groundX, map->GetHeight(groundX, groundZ), groundZ), x, y);
}

bool Game::MiniMapOnScreen(float groundX, float groundZ, int32_t& x, int32_t& y) {
    const ZTerrain* map = ZSceneManager::GetInstance().GetMap();
    const ZMiniMap* miniMap = map ? map->GetMiniMap() : nullptr;
    if (!miniMap || !miniMap->IsEnabled())
        return false;
    // The minimap's own mapping from a window point to the ground, turned round.
    const ZRect& area = ZGlobal::MapRect;
    const ZRect& screen = miniMap->GetScreenRect();
    const float size = float(miniMap->GetSize());
    const float fx = (groundX - float(area.left)) / float(std::max(std::abs(area.right - area.left), 1));
    const float fz = (groundZ - float(area.top)) / float(std::max(std::abs(area.bottom - area.top), 1));
    if (fx < 0.0f || fx > 1.0f || fz < 0.0f || fz > 1.0f)
        return false;
    const float acrossX = fx * (1.0f - 2.0f * miniMap->GetOffsetX() / size) + miniMap->GetOffsetX() / size;
    const float acrossZ = fz * (1.0f - 2.0f * miniMap->GetOffsetZ() / size) + miniMap->GetOffsetZ() / size;
    x = int32_t(std::lround(float(screen.left) + (1.0f - acrossX) * float(screen.right - screen.left)));
    y = int32_t(std::lround(float(screen.top) + (1.0f - acrossZ) * float(screen.bottom - screen.top)));
    return miniMap->IsCursorOverMiniMap(ZVector3(float(x), float(y), 0.0f));
}

bool Game::UnitsOnScreen(const std::vector<std::u16string>& scriptNames, int32_t& left, int32_t& top, int32_t& right,
                         int32_t& bottom) {
    left = top = INT32_MAX;
    right = bottom = INT32_MIN;
    for (const std::u16string& name : scriptNames) {
        int32_t x = 0, y = 0;
        if (!UnitOnScreen(name, x, y))
            return false;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    return !scriptNames.empty();
}

std::vector<Game::ForceMember> Game::PlayersLivingUnits() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ForceMember> force;
    ForEachUnit(scene, [&](const ZPlayer&, const ZEntity& unit) {
        if (!unit.IsDead() && SideOfObjID(unit.GetObjID()) == scene.GetLocalPlayerNumber())
            force.push_back({unit.GetObjID(), unit.GetScriptName() ? unit.GetScriptName() : u""});
    });
    return force;
}

const Game::ForceMember* Game::FirstLostUnit(const std::vector<ForceMember>& force) {
    const std::vector<ForceMember> living = PlayersLivingUnits();
    for (const ForceMember& member : force)
        if (std::none_of(living.begin(), living.end(), [&](const ForceMember& m) { return m.Id == member.Id; }))
            return &member;
    return nullptr;
}

std::string Game::FirstUnitOutside() {
    std::string found;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ForEachUnit(scene, [&](const ZPlayer& player, const ZEntity& unit) {
        const ZVector3 at = unit.GetPosition();
        if (!found.empty() || unit.IsDead() || unit.HasEntered() ||
            player.GetPlayerNumber() == scene.GetNeutralPlayerNumber() || ZPlayableArea::HoldsPoint(at.x, at.z))
            return;
        found += '"';
        found += Win::Utf16ToUtf8(unit.GetScriptName() ? unit.GetScriptName() : u"");
        found += "\" of side ";
        found += std::to_string(player.GetPlayerNumber());
        found += " at ";
        found += std::to_string(at.x);
        found += ", ";
        found += std::to_string(at.z);
    });
    return found;
}

bool Game::NoLivingUnitNamed(const std::u16string& scriptName) {
    return LivingUnitNamed(scriptName) == nullptr;
}

bool Game::ObjectiveAccomplished(const std::u16string& title) {
    const ZObjectiveItem* objective = ZSceneManager::GetInstance().GetObjectivesManager().Find(title.c_str());
    return objective && objective->GetState() == ZOS_ACOMPLISHED;
}

bool Game::PathsAnswered(std::chrono::milliseconds limit) {
    Zelkor* engine = Zelkor::GetExistingInstance();
    ZPathManager* manager = ZPathManager::GetExistingInstance();
    if (!engine || !manager || !engine->GetPathThread().IsRunning())
        return true;
    const bool answered = manager->AnswerHeldRequests(limit);
    manager->HoldRequests(true);
    return answered;
}

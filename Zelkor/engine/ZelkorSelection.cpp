// The central object's mouse selection: clicks, double clicks and the selection box turned into changes of the
// scene's selection, right clicks handed to the orders.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/render/ZViewportManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr int32_t KeyLeftShift = 0x2A, KeyRightShift = 0x36;
constexpr int32_t KeyLeftCtrl = 0x1D, KeyRightCtrl = 0x9D;
constexpr int32_t KeyLeftAlt = 0x38, KeyRightAlt = 0xB8;
constexpr float NoHit = 1000000.0f;

bool ShiftHeld() {
    return ZelkorInputIsKey(KeyLeftShift) || ZelkorInputIsKey(KeyRightShift);
}

bool CtrlHeld() {
    return ZelkorInputIsKey(KeyLeftCtrl) || ZelkorInputIsKey(KeyRightCtrl);
}

bool AltHeld() {
    return ZelkorInputIsKey(KeyLeftAlt) || ZelkorInputIsKey(KeyRightAlt);
}

bool InVehicle(const ZEntity& entity) {
    const auto* active = dynamic_cast<const ZActiveEntity*>(&entity);
    return active && active->InVehicle();
}

// An own unit that clicks and boxes take: alive, in no vehicle, not computer controlled.
bool Pickable(const ZEntity& unit) {
    return !unit.IsDead() && !InVehicle(unit) && !unit.IsComputerCotrolled();
}

// Selecting a carrier that is empty keeps quiet.
bool SelectionVoice(const ZEntity& unit) {
    return !(unit.GetFreePlaces() != 0 && unit.GetPassengersCount() == 0);
}

// The entities outside the players' lists that the local side owns and that carry passengers.
template <class Visit> void ForEachLoadedCarrier(ZSceneManager& scene, Visit visit) {
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i) {
        auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i));
        if (entity && entity->IsFlagSet(ZEF_UNIT) && SideOfObjID(entity->GetObjID()) == scene.GetLocalPlayerNumber() &&
            entity->GetPassengersCount() > 0)
            visit(*entity);
    }
}

// The active local players.
template <class Visit> void ForEachLocalPlayer(ZSceneManager& scene, Visit visit) {
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i) {
        ZPlayer* player = scene.GetPlayer(i);
        if (player->GetPlayerNumber() == scene.GetLocalPlayerNumber() && player->IsEnabled())
            visit(*player);
    }
}

// Keeps the entity when the ray meets its bounding volume strictly nearer than the best so far.
void TakeIfNearer(ZEntity& entity, const ZVector3& origin, const ZVector3& direction, ZEntity*& best,
                  float& bestDistance) {
    const ZBoundVolume* volume = entity.GetBoundingVolume();
    ZVector3 hit;
    if (!volume || !volume->IntersectOBB(origin, direction, hit))
        return;
    const float distance = (hit - origin).Length();
    if (distance < bestDistance) {
        best = &entity;
        bestDistance = distance;
    }
}

} // namespace

ZViewport* Zelkor::WorkingViewport() {
    return Viewports ? Viewports->GetViewportByID(WorkingViewportId) : nullptr;
}

void Zelkor::UpdateSelectionActions() {
    if (ZSceneManager::GetInstance().SelectionCount() == 0) {
        ZMisc::DefaultAction = ZUC_NONE;
        ZMisc::Pointer = ZPK_NORMAL;
    } else {
        ZMisc::DefaultAction = ZUC_MOVE;
        ZMisc::Pointer = ZPK_MOVE;
    }
}

int32_t Zelkor::Click(uint32_t x, uint32_t y, uint32_t button) {
    LeftClickGaveOrder = false;
    if (!GetPlayingStatus())
        return 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const bool shift = ShiftHeld();
    // A click with no terrain has no minimap to offer it to.
    if (auto* terrain = dynamic_cast<ZTerrain*>(scene.GetTerrain()))
        if (ZMiniMap* miniMap = terrain->GetMiniMap();
            miniMap && miniMap->CatchClick(ZVector3(float(x), float(y), 0.0f), button == 1, shift))
            return 0;
    if (button == 1) {
        // The order goes by what lies under the click itself: the pick under the cursor runs on every fourth frame
        // only, and a click soon after the pointer came onto a carrier would give the order of the ground before it.
        scene.UpdateCursorPick(int32_t(x), int32_t(y));
        OverrideForPicked();
        ZMisc::RClick(ZVector2(float(x), float(y)), shift);
        return 0;
    }
    const bool ctrl = CtrlHeld();
    ZVector3 origin, direction;
    const ZViewport* viewport = WorkingViewport();
    const bool ray = viewport && viewport->Unproject(float(x), float(y), origin, direction) == 0;
    if (ZSpecialOptions::GetInstance().IsSpecOptionSelected()) {
        // The option goes where the click's own ray meets the ground, or nowhere when it meets none (the sky over the
        // map's edge): the ground point under the pointer is picked on every fourth frame only, not while the pointer
        // is over the panel that chose the option, and is kept while the pointer is over the sky.
        std::optional<ZVector3> ground;
        ZVector3 hit;
        if (const auto* terrain = dynamic_cast<const ZTerrain*>(scene.GetTerrain());
            ray && terrain && terrain->IntersectTerrain(origin, direction, hit) == 0)
            ground = hit;
        ZSpecialOptions::GetInstance().ActivateSpecialOption(ground);
        return 0;
    }
    // An order chosen in the panel (Attack, Demine ...) is given where the left click lands, as a right click
    // would give it, and the selection that takes it stays.
    if (ZMisc::IsOrderChosen() && scene.SelectionCount() > 0) {
        if (ray)
            ZMisc::RClick(origin, direction, shift);
        LeftClickGaveOrder = true;
        return 0;
    }
    if (!shift)
        scene.DeSelect(nullptr);
    if (ray) {
        ZEntity* best = nullptr;
        float bestDistance = NoHit;
        ForEachLocalPlayer(scene, [&](ZPlayer& player) {
            for (ZEntity* unit : player.GetUnits())
                if (Pickable(*unit))
                    TakeIfNearer(*unit, origin, direction, best, bestDistance);
            if (!best)
                return;
            if (ctrl || DoubleClickFlag) {
                scene.SelectBySubType(static_cast<const ZObject*>(best)->GetDescription()
                                          ? static_cast<const ZObject*>(best)->GetDescription()->GetName()
                                          : u"",
                                      !shift);
                UpdateSelectionActions();
            } else if (shift) {
                if (best->IsFlagSet(ZEF_SELECTED))
                    scene.DeSelect(best);
                else
                    scene.Select(best, true);
            } else {
                scene.Select(best, SelectionVoice(*best));
            }
            // The clicked unit is the one whose properties the central object's property calls read and set.
            best->AddRef();
            static_cast<void>(SelectedObject.SelectObject(best));
        });
        ZEntity* carrier = nullptr;
        bestDistance = NoHit;
        ForEachLoadedCarrier(scene,
                             [&](ZEntity& entity) { TakeIfNearer(entity, origin, direction, carrier, bestDistance); });
        if (carrier) {
            if (shift)
                scene.DeSelect(carrier);
            else
                scene.Select(carrier, false);
        }
    }
    UpdateSelectionActions();
    return 0;
}

int32_t Zelkor::DoubleClick(uint32_t x, uint32_t y) {
    // A double click whose first click gave the chosen order (a new player's habit) keeps the selection that took it.
    if (std::exchange(LeftClickGaveOrder, false))
        return 0;
    DoubleClickFlag = true;
    const int32_t result = Click(x, y, 0);
    DoubleClickFlag = false;
    return result;
}

int32_t Zelkor::ApplySelectionBox() {
    if (PauseShown)
        return 0;
    const ZRect box = SelectionBox;
    if (std::abs(box.right - box.left) <= 1 && std::abs(box.bottom - box.top) <= 1)
        return Click(uint32_t((box.left + box.right) / 2), uint32_t((box.top + box.bottom) / 2), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const bool alt = AltHeld();
    if (!ShiftHeld() && !alt)
        scene.DeSelect(nullptr);
    const ZViewport* viewport = WorkingViewport();
    if (!viewport)
        return 0;
    const auto inside = [&](const ZEntity& entity) {
        ZVector3 screen;
        (void)viewport->Project(entity.GetPosition(), screen);
        const int32_t sx = int32_t(screen.x), sy = int32_t(screen.y);
        return box.left <= sx && sx <= box.right && box.top <= sy && sy <= box.bottom;
    };
    int32_t count = 0;
    bool full = false;
    // Adds or, with Alt, removes one entity; false once a 29th would be added.
    const auto take = [&](ZEntity& entity, bool voice) {
        if (alt) {
            scene.DeSelect(&entity);
            return true;
        }
        if (++count > ZSceneManager::MAX_NUM_OF_SELECTED_UNITS)
            return false;
        scene.Select(&entity, voice);
        return true;
    };
    ForEachLocalPlayer(scene, [&](ZPlayer& player) {
        for (ZEntity* unit : player.GetUnits())
            if (!full && Pickable(*unit) && inside(*unit))
                full = !take(*unit, SelectionVoice(*unit));
    });
    ForEachLoadedCarrier(scene, [&](ZEntity& entity) {
        if (!full && inside(entity))
            full = !take(entity, false);
    });
    return 0;
}

#include "Zelkor/units/orders/ZMisc.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

uint32_t ZMisc::DefaultAction = ZUC_NONE;
uint32_t ZMisc::OverrideAction = ZUC_NONE;
bool ZMisc::MoveChosen = false;
int32_t ZMisc::Pointer = ZPK_MOVE;
int32_t ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
uint32_t ZMisc::AvailableCommands = 0;
bool ZMisc::bIsMouseOverGUI = false;

namespace {

constexpr int32_t PlayingState = 4;

bool SpecialOptionSelected() {
    const ZSpecialOptions* options = ZSpecialOptions::GetExistingInstance();
    return options && options->IsSpecOptionSelected();
}

void CancelSpecialOption() {
    if (ZSpecialOptions* options = ZSpecialOptions::GetExistingInstance())
        options->SelectSpecOption(ZSpecialOptions::SPECOPT_NONE);
}

// The pointer kind of a right-click action; -1 for an action that keeps the pointer.
int32_t PointerOfAction(uint32_t action) {
    switch (action) {
    case ZUC_MOVE:
        return ZPK_MOVE;
    case ZUC_ATTACK:
    case ZUC_BOMB_OTHER:
    case ZUC_ATTACK_GROUND:
        return ZPK_ATTACK;
    case ZUC_GUARD:
        return ZPK_GUARD;
    case ZUC_ENTER:
        return ZPK_ENTER;
    case ZUC_HEAL:
        return ZPK_HEAL;
    case ZUC_REPAIR:
        return ZPK_REPAIR;
    case ZUC_PLANT_BOMB:
        return ZPK_BOMB;
    case ZUC_DETONATE:
        return ZPK_RADIO_BOMB;
    case ZUC_DEMINE:
        return ZPK_DEMINE;
    case ZUC_LEAVE:
    case ZUC_UNLOAD:
    case ZUC_DEPLOY:
    case ZUC_UNDEPLOY:
    case ZUC_NONE:
        return ZPK_NORMAL;
    default:
        return -1;
    }
}

// The actions a right click gives against the ground point.
bool IsGroundOrder(uint32_t action) {
    switch (action) {
    case ZUC_MOVE:
    case ZUC_ATTACK:
    case ZUC_GUARD:
    case ZUC_PLANT_BOMB:
    case ZUC_BOMB_OTHER:
    case ZUC_DETONATE:
    case ZUC_DEMINE:
    case ZUC_ATTACK_GROUND:
        return true;
    default:
        return false;
    }
}

// Why the selection is given no ground order where the ray points, or null: the ray meets no ground (the sky, the
// void beyond the terrain), or meets it beyond the playable rectangle.
const char16_t* GroundRefusal(ZSceneManager& scene, uint32_t action, const ZVector3& origin,
                              const ZVector3& direction) {
    if (!IsGroundOrder(action) || scene.SelectedObjectCount() == 0)
        return nullptr;
    const ZTerrain* terrain = scene.GetMap();
    ZVector3 ground;
    if (!terrain || terrain->IntersectTerrain(origin, direction.Normalized(), ground) != 0)
        return u" The order cannot be given there: no ground lies under the pointer.";
    if (!ZPlayableArea::HoldsPoint(ground.x, ground.z))
        return u" The order cannot be given there: that ground lies off the map.";
    return nullptr;
}

// A living unit of a side that is neither the player's nor the neutral one. The hover offers the attack on one it
// shows; the ray of a right click meets one it does not show (hidden by the fog of war) as well.
bool IsHostileUnit(const ZEntity& entity) {
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOfObjID(entity.GetObjID());
    return entity.IsFlagSet(ZEF_UNIT) && !entity.IsDead() && side != scene.GetLocalPlayerNumber() &&
           side != scene.GetNeutralPlayerNumber();
}

} // namespace

bool ZMisc::SetDefaultAction(uint32_t action) {
    DefaultAction = OverrideAction = action;
    MoveChosen = false;
    CancelSpecialOption();
    if (const int32_t pointer = PointerOfAction(action); pointer >= 0)
        Pointer = pointer;
    PointerOverride = Pointer;
    return true;
}

bool ZMisc::ChooseOrder(uint32_t action, int32_t pointer) {
    DefaultAction = OverrideAction = action;
    Pointer = PointerOverride = pointer;
    MoveChosen = action == ZUC_MOVE;
    return true;
}

bool ZMisc::ResetDefaultAction() {
    MoveChosen = false;
    const ZSceneManager* scene = ZSceneManager::GetExistingInstance();
    if (scene && scene->SelectedObjectCount() > 0) {
        DefaultAction = ZUC_MOVE;
        Pointer = ZPK_MOVE;
    } else {
        DefaultAction = ZUC_NONE;
        Pointer = ZPK_NORMAL;
    }
    return true;
}

uint32_t ZMisc::GetAction() {
    if (SpecialOptionSelected())
        return ZUC_NONE;
    return OverrideAction != DefaultAction && OverrideAction != ZUC_NONE ? OverrideAction : DefaultAction;
}

bool ZMisc::IsOrderChosen() {
    if (SpecialOptionSelected())
        return false;
    switch (DefaultAction) {
    case ZUC_MOVE:
        return MoveChosen;
    case ZUC_ATTACK:
    case ZUC_GUARD:
    case ZUC_ENTER:
    case ZUC_HEAL:
    case ZUC_REPAIR:
    case ZUC_PLANT_BOMB:
    case ZUC_DETONATE:
    case ZUC_BOMB_OTHER:
    case ZUC_DEMINE:
    case ZUC_ATTACK_GROUND:
        return true;
    default:
        return false;
    }
}

int32_t ZMisc::GetPointer() {
    if (bIsMouseOverGUI || ZelkorGetGameState() != PlayingState)
        return ZPK_NORMAL;
    if (SpecialOptionSelected() && PointerOverride != ZPK_NORMAL)
        return ZPK_ATTACK;
    if (PointerOverride == Pointer || PointerOverride == ZPK_NO_OVERRIDE)
        return Pointer;
    return PointerOverride;
}

void ZMisc::RClick(const ZVector2& point, bool append) {
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    ZVector3 origin, direction;
    if (!window || window->Unproject(point.x, point.y, origin, direction) != 0)
        return;
    RClick(origin, direction, append);
}

void ZMisc::RClick(const ZVector3& origin, const ZVector3& direction, bool append) {
    ZSceneManager* scene = ZSceneManager::GetExistingInstance();
    ZVector3 point;
    ZEntity* entity = scene && scene->GetTerrain() ? scene->CollideRay(origin, direction, point, 0) : nullptr;
    if (scene && !SpecialOptionSelected()) {
        const uint32_t action = GetAction();
        if (entity) {
            OrderAtEntity(action, *entity, point, append);
        } else if (const char16_t* refusal = GroundRefusal(*scene, action, origin, direction)) {
            if (TellRefusal)
                TellRefusal(refusal);
        } else {
            OrderAtGround(action, point, append);
        }
    }
    ResetDefaultAction();
}

void ZMisc::OrderAtGround(uint32_t action, const ZVector3& point, bool append) {
    switch (action) {
    case ZUC_MOVE:
        UnitMoveSelected(point, append);
        break;
    case ZUC_ATTACK:
        // Shift makes an attack at a ground point an attack on the ground, given at once rather than queued.
        UnitAttackSelected(point, append, false);
        break;
    case ZUC_GUARD:
        UnitGuardSelected(point);
        break;
    case ZUC_PLANT_BOMB:
    case ZUC_BOMB_OTHER:
        UnitBombSelected(point);
        break;
    case ZUC_DETONATE:
        UnitRadioBombSelected(point);
        break;
    case ZUC_DEMINE:
        UnitDemineSelected(point);
        break;
    case ZUC_ATTACK_GROUND:
        UnitAttackSelected(point, true, append);
        break;
    default:
        break;
    }
}

// A general entity (a building) is ordered against as the ground under it for moves and guards. An attack on it is
// aimed at its middle and names it, so that the weapons fire at it until it falls and then stop at its ruin: an attack
// move there would drop its aim on the way, and the ray's ground point lies behind the building where the click met
// its roof.
void ZMisc::OrderAtEntity(uint32_t action, ZEntity& entity, const ZVector3& point, bool append) {
    const bool general = entity.GetEntityID() == ENTID_GENERAL;
    switch (action) {
    case ZUC_MOVE:
        if (general)
            UnitMoveSelected(point, append);
        else if (!append && IsHostileUnit(entity))
            MoveOntoEnemy(entity);
        else
            UnitMoveSelected(entity.GetPosition(), append);
        break;
    case ZUC_ATTACK:
        UnitAttackSelected(&entity, append);
        break;
    case ZUC_GUARD:
        if (general)
            UnitGuardSelected(point);
        else
            UnitGuardSelected(&entity);
        break;
    case ZUC_ENTER:
        UnitEnterSelected(&entity);
        break;
    case ZUC_HEAL:
        UnitHealSelected(&entity);
        break;
    case ZUC_REPAIR:
        UnitRepairSelected(&entity);
        break;
    case ZUC_ATTACK_GROUND:
        UnitAttackSelected(point, true, false);
        break;
    default:
        OrderAtGround(action, point, append);
        break;
    }
}

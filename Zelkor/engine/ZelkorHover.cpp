// The central object's hover: once a frame, what lies under the cursor sets the pointer override and the tooltip.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

// An entity of another side gets a tooltip in Hover and an action override in OverrideForPicked
// only while it carries this flag.
constexpr uint32_t ShownToLocalSide = ZEF_EFFECTS_SHOWN;
constexpr int32_t NeutralColour = int32_t(0x8FAFAF00u);
constexpr int32_t OwnColour = int32_t(0x8F0000AFu);
constexpr int32_t OtherColour = int32_t(0x8FAF0000u);

// Clears the override as far as the current pointer kind allows: the enter pointer falls back to
// no action, heal and repair show no action but keep their override action, and the bomb and
// demine pointers keep their action while losing the pointer override. Other kinds are left as
// they are.
void ResetOverride() {
    switch (ZMisc::Pointer) {
    case ZPK_MOVE:
    case ZPK_ATTACK:
    case ZPK_GUARD:
    case ZPK_NORMAL:
        ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
        ZMisc::OverrideAction = ZUC_NONE;
        break;
    case ZPK_ENTER:
        ZMisc::PointerOverride = ZPK_NO_ACTION;
        ZMisc::OverrideAction = ZUC_NONE;
        break;
    case ZPK_HEAL:
    case ZPK_REPAIR:
        ZMisc::PointerOverride = ZPK_NO_ACTION;
        break;
    case ZPK_BOMB:
    case ZPK_RADIO_BOMB:
    case ZPK_DEMINE:
        ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
        break;
    default:
        break;
    }
}

// Only the move pointer is marked as blocked; every other pointer keeps its override.
void BlockedOverride() {
    if (ZMisc::Pointer == ZPK_MOVE) {
        ZMisc::PointerOverride = ZPK_NO_ACTION;
        ZMisc::OverrideAction = ZUC_BLOCKED;
    }
}

// The hovered entity: one of a side whose player is disabled, and one that is neither an uncovered unit nor an
// uncovered carrier, counts as none.
ZEntity* HoveredEntity(ZSceneManager& scene) {
    ZEntity* entity = scene.GetEntityUnderMouse();
    if (!entity)
        return nullptr;
    const uint32_t side = SideOfObjID(entity->GetObjID());
    // Each player whose number matches the entity's side is checked, so a disabled one hides the
    // entity.
    for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
        if (ZPlayer* player = scene.GetPlayer(i); player->GetPlayerNumber() == side && !player->IsEnabled())
            return nullptr;
    // A visible entity passes if it is a unit or has a nonzero capacity.
    if (!entity->IsFlagSet(ZEF_VISIBLE) || !(entity->IsFlagSet(ZEF_UNIT) || entity->GetCapacity() != 0))
        return nullptr;
    return entity;
}

} // namespace

// Ground off the playable map is no place to go. Ground within it that cannot be stood on (a steep bank, water, a
// building's footprint) takes the move as well: the order goes to the nearest free place.
void Zelkor::HoverGround(const ZVector3& point) {
    const ZRect& map = ZGlobal::MapRect;
    // The bounds are strict, so a point lying exactly on an edge is blocked: with map.left 0, a
    // point at x 0 fails the test.
    if (!(float(map.left) < point.x && point.x < float(map.right) && float(map.top) < point.z &&
          point.z < float(map.bottom))) {
        BlockedOverride();
        return;
    }
    ResetOverride();
}

// With a selection, a hovered entity sets an own- or other-entity action, and bare ground goes
// through the map bounds test. Without a selection, only the local side's units change the
// pointer.
void Zelkor::OverrideForPicked() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZEntity* hovered = HoveredEntity(scene);
    const uint32_t local = scene.GetLocalPlayerNumber();
    const bool selection = scene.SelectionCount() > 0;
    if (selection && hovered) {
        const uint32_t side = SideOfObjID(hovered->GetObjID());
        if (side == local)
            ZMisc::SetActionOverride(PO_OWN_ENTITY, hovered);
        else if (side == scene.GetNeutralPlayerNumber() || hovered->IsFlagSet(ShownToLocalSide | ZEF_UNIT))
            ZMisc::SetActionOverride(PO_OTHER_ENTITY, hovered);
        else
            ResetOverride();
    } else if (selection) {
        HoverGround(scene.GetPositionUnderMouse());
    } else if (!hovered) {
        ResetOverride();
    } else if (hovered->IsFlagSet(ZEF_UNIT)) {
        if (SideOfObjID(hovered->GetObjID()) != local) {
            ResetOverride();
        } else if (ZMisc::Pointer == ZPK_MOVE || ZMisc::Pointer == ZPK_NORMAL) {
            ZMisc::PointerOverride = ZPK_SELECTION;
        } else if (ZMisc::Pointer == ZPK_ATTACK || ZMisc::Pointer == ZPK_GUARD) {
            ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
            ZMisc::OverrideAction = ZUC_NONE;
        } else if (ZMisc::Pointer == ZPK_ENTER) {
            ZMisc::PointerOverride = ZPK_NO_ACTION;
            ZMisc::OverrideAction = ZUC_NONE;
        } else if (ZMisc::Pointer >= ZPK_HEAL && ZMisc::Pointer <= ZPK_DEMINE) {
            ZMisc::PointerOverride = ZPK_NO_ACTION;
        }
    }
}

void Zelkor::OverrideForGround(const ZVector3& point) {
    HoverGround(point);
}

int32_t Zelkor::Hover() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The tooltip font is created on the first hover that finds none.
    if (TooltipFont == -1)
        CreateTooltipFont();
    // While the selection box is dragged or no game is playing, no unit stays shown and the
    // override is not touched.
    if (ShowSelectionBoxFlag || !GetPlayingStatus()) {
        ShownUnit = 0;
        return 0;
    }
    const bool overGUI = ZMisc::IsMouseOverGUI();
    ZEntity* hovered = overGUI ? nullptr : HoveredEntity(scene);
    // Over the GUI no entity is picked, and OverrideForPicked is skipped below.
    if (overGUI)
        ShownUnit = 0;
    const uint32_t local = scene.GetLocalPlayerNumber();
    // Only a hovered entity of the local side keeps ShownUnit set; every other case clears it at
    // the end.
    bool hide = true;
    if (hovered && !hovered->IsDead() && hovered->GetShowInfo()) {
        const uint32_t side = SideOfObjID(hovered->GetObjID());
        int32_t colour = 0;
        if (side == scene.GetNeutralPlayerNumber()) {
            colour = NeutralColour;
        } else if (side == local) {
            colour = OwnColour;
            hide = false;
            ShownUnit = hovered->GetObjID();
        } else if (hovered->IsFlagSet(ShownToLocalSide)) {
            colour = OtherColour;
        }
        const char16_t* text = hovered->GetDescription();
        // A colour of zero marks an entity of another side that lacks the flag, so it gets no
        // tooltip, and neither does an empty description.
        if (colour != 0 && text && *text)
            DrawToolTip(text, int32_t(CursorPos[0]), int32_t(CursorPos[1]), colour, -1);
    }
    if (!overGUI)
        OverrideForPicked();
    if (hide)
        ShownUnit = 0;
    return 0;
}

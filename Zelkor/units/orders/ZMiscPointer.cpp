// The pointer and override action that what lies under the cursor suggests.
#include "Zelkor/units/orders/ZMisc.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

// A result: the pointer override, and the override action unless it is left alone.
struct Override {
    // A negative Pointer means nothing changes (see Unchanged and SetActionOverride).
    int32_t Pointer;
    uint32_t Action;
    // When false, OverrideAction keeps its current value and Action is ignored.
    bool SetsAction;
};

constexpr Override Only(int32_t pointer) {
    return {pointer, 0, false};
}

constexpr Override Both(int32_t pointer, uint32_t action) {
    return {pointer, action, true};
}

// Pointer -1 makes SetActionOverride return without touching either field.
constexpr Override Unchanged{-1, 0, false};
// Clears both the pointer override and the override action.
const Override Plain = Both(ZPK_NO_OVERRIDE, ZUC_NONE);

bool Available(uint32_t command) {
    // True when any bit of command is among the available commands.
    return (ZMisc::AvailableCommands & command) != 0;
}

bool Intact(const ZEntity& entity) {
    return !entity.IsDead();
}

uint32_t SideOf(const ZEntity& entity) {
    return SideOfObjID(entity.GetObjID());
}

// An own entity under the move pointer: heal, repair or board it.
Override MoveOverOwn(const ZEntity* entity) {
    // Nothing under the pointer while over own units still shows the selection pointer.
    if (!entity)
        return Only(ZPK_SELECTION);
    const int32_t type = entity->GetEntityID();
    const float health = entity->GetHealth();
    // The first match wins: a wounded own human (e.g. health 60) offers heal before entering is
    // considered.
    if (Available(ZUC_HEAL) && Intact(*entity) && type == ENTID_HUMAN && health < 100.0f)
        return Both(ZPK_HEAL, ZUC_HEAL);
    // Repair excludes humans and aircraft; a damaged vehicle that could also be entered shows
    // repair.
    if (Available(ZUC_REPAIR) && type != ENTID_HUMAN && type != ENTID_AIR && health < 100.0f && Intact(*entity))
        return Both(ZPK_REPAIR, ZUC_REPAIR);
    // Boarding needs a free place and an entity neither dead nor disabled.
    if (Available(ZUC_ENTER) && Intact(*entity) && !entity->IsDisabled() && entity->GetFreePlaces() != 0)
        return Both(ZPK_ENTER, ZUC_ENTER);
    return Only(ZPK_SELECTION);
}

// Another side's entity under the move pointer: demine, repair, board or attack it. A carrier left empty passes to
// the neutral side, which is why a neutral carrier can be boarded; neutral entities are never attacked, every other
// side's are.
Override MoveOverOther(const ZEntity* entity) {
    // A null entity of another side falls back to attack.
    if (!entity)
        return Both(ZPK_ATTACK, ZUC_ATTACK);
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOf(*entity);
    const bool targetable = entity->IsFlagSet(ZEF_UNIT);
    // A landmine is only demined here; without demining it falls through to the attack test below.
    if (entity->GetEntityID() == ENTID_LANDMINE) {
        if (Available(ZUC_DEMINE))
            return Both(ZPK_DEMINE, ZUC_DEMINE);
    } else {
        // A disabled entity is repairable at any health; a damaged one only while it carries no
        // passengers.
        if (Available(ZUC_REPAIR) &&
            (entity->IsDisabled() || (entity->GetHealth() < 100.0f && entity->GetPassengersCount() == 0)) &&
            Intact(*entity))
            return Both(ZPK_REPAIR, ZUC_REPAIR);
        // Only neutral or local-player entities flagged ZEF_UNIT can be boarded.
        if (Available(ZUC_ENTER) && (side == scene.GetNeutralPlayerNumber() || side == scene.GetLocalPlayerNumber()) &&
            entity->GetFreePlaces() != 0 && Intact(*entity) && !entity->IsDisabled() && targetable)
            return Both(ZPK_ENTER, ZUC_ENTER);
    }
    // Attack needs a living, non-neutral entity flagged ZEF_UNIT; anything else clears both
    // overrides.
    if (side != scene.GetNeutralPlayerNumber() && targetable && Intact(*entity))
        return Both(ZPK_ATTACK, ZUC_ATTACK);
    return Plain;
}

Override ForMove(POINTEROVERRIDE what, const ZEntity* entity) {
    switch (what) {
    case PO_GROUND:
        return Plain;
    case PO_OWN_ENTITY: {
        return MoveOverOwn(entity);
    }
    case PO_OTHER_ENTITY:
        return MoveOverOther(entity);
    // PO_BLOCKED clears the action while PO_NO_ACTION sets ZUC_BLOCKED; both show the no-action
    // pointer.
    case PO_BLOCKED:
        return Both(ZPK_NO_ACTION, ZUC_NONE);
    case PO_NO_ACTION:
        return Both(ZPK_NO_ACTION, ZUC_BLOCKED);
    default:
        return Unchanged;
    }
}

Override ForEnter(POINTEROVERRIDE what, const ZEntity* entity) {
    // With the enter pointer, only an own entity with a free place leaves the pointer plain;
    // everything else shows no action and clears the action.
    if (what == PO_GROUND || what == PO_OTHER_ENTITY || what == PO_BLOCKED)
        return Both(ZPK_NO_ACTION, ZUC_NONE);
    if (what == PO_OWN_ENTITY)
        return entity && entity->GetFreePlaces() != 0 ? Plain : Both(ZPK_NO_ACTION, ZUC_NONE);
    return Unchanged;
}

Override ForHeal(POINTEROVERRIDE what, const ZEntity* entity) {
    // The heal and repair pointers set only the pointer, never the action.
    if (what == PO_GROUND || what == PO_OTHER_ENTITY || what == PO_BLOCKED)
        return Only(ZPK_NO_ACTION);
    if (what == PO_OWN_ENTITY)
        return !entity || entity->GetEntityID() != ENTID_HUMAN || entity->GetHealth() >= 100.0f ? Only(ZPK_NO_ACTION)
                                                                                                : Only(ZPK_NO_OVERRIDE);
    return Unchanged;
}

Override ForRepair(POINTEROVERRIDE what, const ZEntity* entity) {
    switch (what) {
    case PO_GROUND:
    case PO_BLOCKED:
        return Only(ZPK_NO_ACTION);
    case PO_OWN_ENTITY:
        if (!entity || entity->GetEntityID() == ENTID_HUMAN || entity->GetEntityID() == ENTID_AIR ||
            entity->GetHealth() >= 100.0f)
            return Only(ZPK_NO_ACTION);
        return Only(ZPK_NO_OVERRIDE);
    case PO_OTHER_ENTITY:
        // Same repair test as MoveOverOther: disabled, or damaged with no passengers, and alive;
        // otherwise no action.
        if (!entity || (!entity->IsDisabled() && (entity->GetHealth() >= 100.0f || entity->GetPassengersCount() > 0)) ||
            !Intact(*entity))
            return Only(ZPK_NO_ACTION);
        return Only(ZPK_NO_OVERRIDE);
    default:
        return Unchanged;
    }
}

Override ForPointer(int32_t pointer, POINTEROVERRIDE what, const ZEntity* entity) {
    // Nothing under the cursor resets to the normal pointer and no action, whatever the current
    // pointer.
    if (what == PO_NOTHING)
        return Both(ZPK_NORMAL, ZUC_NONE);
    switch (pointer) {
    case ZPK_MOVE:
        return ForMove(what, entity);
    case ZPK_ATTACK:
        // Situations from PO_GROUND through PO_BLOCKED in enum order clear both overrides; others
        // leave them.
        return what >= PO_GROUND && what <= PO_BLOCKED ? Plain : Unchanged;
    case ZPK_GUARD:
        // Another side's entity cannot be guarded.
        if (what == PO_OTHER_ENTITY)
            return Only(ZPK_NO_ACTION);
        return what == PO_GROUND || what == PO_OWN_ENTITY || what == PO_BLOCKED ? Plain : Unchanged;
    case ZPK_ENTER:
        return ForEnter(what, entity);
    case ZPK_HEAL:
        return ForHeal(what, entity);
    case ZPK_REPAIR:
        return ForRepair(what, entity);
    case ZPK_BOMB:
    case ZPK_RADIO_BOMB:
        // Bombs go on ground or blocked cells, never on entities.
        if (what == PO_GROUND || what == PO_BLOCKED)
            return Only(ZPK_NO_OVERRIDE);
        return what == PO_OWN_ENTITY || what == PO_OTHER_ENTITY ? Only(ZPK_NO_ACTION) : Unchanged;
    case ZPK_DEMINE:
        if (what == PO_GROUND)
            return Only(ZPK_NO_OVERRIDE);
        if (what == PO_OWN_ENTITY || what == PO_BLOCKED)
            return Only(ZPK_NO_ACTION);
        if (what == PO_OTHER_ENTITY)
            return Only(entity && entity->GetEntityID() == ENTID_LANDMINE ? ZPK_NO_OVERRIDE : ZPK_NO_ACTION);
        return Unchanged;
    case ZPK_NORMAL:
        if (what == PO_GROUND)
            return Plain;
        if (what == PO_OWN_ENTITY)
            return Only(ZPK_SELECTION);
        return what == PO_OTHER_ENTITY || what == PO_BLOCKED ? Only(ZPK_NO_OVERRIDE) : Unchanged;
    default:
        return Unchanged;
    }
}

} // namespace

void ZMisc::SetActionOverride(POINTEROVERRIDE what, ZEntity* entity) {
    // Pointer is the current pointer kind; the pointer override is written only for a non-negative
    // result, and the action only when SetsAction is true.
    const Override result = ForPointer(Pointer, what, entity);
    if (result.Pointer < 0)
        return;
    PointerOverride = result.Pointer;
    if (result.SetsAction)
        OverrideAction = result.Action;
}

// The orders and modes that the player gives every selected unit.
#include "Zelkor/units/orders/ZMisc.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHumanEntity.h"

namespace {

// The selected entities, resolved once before an order changes anything.
std::vector<ZEntity*> Selected() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*> units;
    // Null slots in the selection are skipped, so the vector may hold fewer entities than
    // SelectedObjectCount reports.
    for (int32_t i = 0; i < scene.SelectedObjectCount(); ++i)
        if (ZEntity* entity = scene.GetSelectedObject(uint32_t(i)))
            units.push_back(entity);
    return units;
}

// A point order carries 0 in the field where EntityPayload puts the target's object id; the last
// member is value-initialized.
_ZEUnitCommandData PointPayload(const ZVector3& point) {
    return {0, point.x, point.y, point.z, {}};
}

// The target's position is copied now, so the payload keeps where the target stood when the order
// was given, not where it moves later.
_ZEUnitCommandData EntityPayload(const ZEntity& target) {
    const ZVector3 at = target.GetPosition();
    return {target.GetObjID(), at.x, at.y, at.z, {}};
}

// Only active entities have a command queue; any other entity passes through unchanged.
void ClearQueue(ZEntity& unit) {
    if (auto* active = dynamic_cast<ZActiveEntity*>(&unit))
        active->ClearAllCommands();
}

// A local order from the unit to itself, delivered at the next message update.
void PostOrder(ZEntity& unit, uint32_t code, uint32_t first, const _ZEUnitCommandData* payload) {
    // Sender and receiver are both the unit, with no delay and low priority; a null payload goes
    // with length 0, otherwise the whole struct's bytes follow the message.
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, first, ZFSMP_ORDER}, &unit, &unit, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(payload),
                                                   payload ? uint32_t(sizeof *payload) : 0u);
}

// The common form: each selected unit's queue emptied and the order posted.
bool OrderAll(uint32_t code, uint32_t first, const _ZEUnitCommandData& payload) {
    // Every selected entity is ordered, active or not; clearing the queue first makes the posted
    // order replace, not follow, anything already queued.
    for (ZEntity* unit : Selected()) {
        ClearQueue(*unit);
        PostOrder(*unit, code, first, &payload);
    }
    return true;
}

// A heal or repair order goes to the selected units that offer it, which go to the patient: the others of a mixed
// selection carry on with what they were doing, and the patient is not sent to himself unless he can treat himself.
bool OrderHealers(uint32_t command, ZEntity& patient) {
    // The payload is built once from the patient and shared by every healer.
    const _ZEUnitCommandData payload = EntityPayload(patient);
    for (ZEntity* unit : Selected()) {
        const auto* active = dynamic_cast<const ZActiveEntity*>(unit);
        // command is a ZUC_* bit: a unit is ordered only when its GetCommands mask has it (e.g.
        // ZUC_REPAIR for a repair), and non-active entities are skipped.
        if (!active || !(active->GetCommands() & command))
            continue;
        ClearQueue(*unit);
        // Heal and repair both post ZEM_HEAL; they differ only in which capability bit chose the
        // units.
        PostOrder(*unit, ZEM_HEAL, 0, &payload);
    }
    return true;
}

// Calls apply on each selected active entity, skipping the rest, and always reports true.
template <class Apply> bool ForEachSelectedActive(Apply apply) {
    for (ZEntity* unit : Selected())
        if (auto* active = dynamic_cast<ZActiveEntity*>(unit))
            apply(*active);
    return true;
}

} // namespace

bool ZMisc::UnitStopAllActions() {
    for (ZEntity* unit : Selected()) {
        // Each unit's queue is cleared and a ZEM_STOP posted with no payload; the return value is
        // that of resetting the default action.
        ClearQueue(*unit);
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_STOP, 0, 0}, unit, unit, 0.0f, ZMP_LOW, nullptr, 0);
    }
    return ResetDefaultAction();
}

bool ZMisc::UnitAttackSelected(const ZVector3& point, bool ground, bool append) {
    const _ZEUnitCommandData payload = PointPayload(point);
    for (ZEntity* unit : Selected()) {
        auto* active = dynamic_cast<ZActiveEntity*>(unit);
        // Only an appended ground attack is queued on an active unit as an AttackPoint command,
        // keeping its existing queue; every other case clears the queue and posts.
        if (append && ground && active) {
            active->AddNewCommand(
                {ZActiveEntity::ZCommand::AttackPoint, point.x, point.y, point.z, 0, ZActiveEntity::ZCommand::New});
            continue;
        }
        ClearQueue(*unit);
        // The first word is 0 for a ground attack and 1 otherwise.
        PostOrder(*unit, ZEM_ATTACK, ground ? 0u : 1u, &payload);
    }
    return true;
}

bool ZMisc::UnitAttackSelected(ZEntity* target, bool append) {
    // A null target orders no one and still reports success.
    if (!target)
        return true;
    const _ZEUnitCommandData payload = EntityPayload(*target);
    for (ZEntity* unit : Selected()) {
        auto* active = dynamic_cast<ZActiveEntity*>(unit);
        // An appended entity attack queues AttackEntity with the target's id and its position at
        // order time.
        if (append && active) {
            active->AddNewCommand({ZActiveEntity::ZCommand::AttackEntity, payload.X, payload.Y, payload.Z,
                                   target->GetObjID(), ZActiveEntity::ZCommand::New});
            continue;
        }
        ClearQueue(*unit);
        PostOrder(*unit, ZEM_ATTACK, 0, &payload);
    }
    return true;
}

bool ZMisc::UnitGuardSelected(const ZVector3& point) {
    return OrderAll(ZEM_GUARD, 0, PointPayload(point));
}

bool ZMisc::UnitGuardSelected(ZEntity* target) {
    // Short-circuits: a null target returns true without ordering anyone.
    return !target || OrderAll(ZEM_GUARD, 0, EntityPayload(*target));
}

bool ZMisc::UnitEnterSelected(ZEntity* carrier) {
    return !carrier || OrderAll(ZEM_ENTER, 0, EntityPayload(*carrier));
}

bool ZMisc::UnitDeploySelected(const ZVector3& point) {
    return OrderAll(ZEM_DEPLOY, 0, PointPayload(point));
}

bool ZMisc::UnitUndeploySelected(const ZVector3& point) {
    return OrderAll(ZEM_UNDEPLOY, 0, PointPayload(point));
}

bool ZMisc::UnitHealSelected(ZEntity* target) {
    return !target || OrderHealers(ZUC_HEAL, *target);
}

bool ZMisc::UnitRepairSelected(ZEntity* target) {
    return !target || OrderHealers(ZUC_REPAIR, *target);
}

bool ZMisc::UnitBombSelected(const ZVector3& point) {
    return OrderAll(ZEM_BOMB, 0, PointPayload(point));
}

bool ZMisc::UnitBombSelected(ZEntity* target) {
    // Bombing an entity is bombing the point it stands on now; the order keeps no reference to the
    // entity.
    return !target || UnitBombSelected(target->GetPosition());
}

bool ZMisc::UnitRadioBombSelected(const ZVector3& point) {
    // Shares ZEM_BOMB with the plain bomb order, told apart by the first word 1.
    return OrderAll(ZEM_BOMB, 1, PointPayload(point));
}

bool ZMisc::UnitDemineSelected(const ZVector3& point) {
    return OrderAll(ZEM_DEMINE, 0, PointPayload(point));
}

bool ZMisc::ExitSelected() {
    // Leaving is issued through ProcessCommand at once rather than posted for the next message
    // update; its result is ignored.
    return ForEachSelectedActive([](ZActiveEntity& unit) {
        unit.ClearAllCommands();
        (void)unit.ProcessCommand(ZUC_LEAVE);
    });
}

// Soldiers with a bomb placed set it off; when one has none, the next right click places it.
bool ZMisc::RadioBombSelected() {
    // Set when any selected soldier has no radio bomb placed; non-human units are cleared but
    // otherwise ignored.
    bool anyWithout = false;
    ForEachSelectedActive([&](ZActiveEntity& unit) {
        unit.ClearAllCommands();
        if (const auto* human = dynamic_cast<const ZHumanEntity*>(&unit)) {
            if (human->IsRadioBombPlaced())
                (void)unit.ProcessCommand(ZUC_DETONATE);
            else
                anyWithout = true;
        }
    });
    // Only then does the default action become ZUC_DETONATE; when every soldier detonated, or none
    // was selected, it stays as it was.
    return !anyWithout || SetDefaultAction(ZUC_DETONATE);
}

bool ZMisc::MovingModeLoose() {
    return ForEachSelectedActive([](ZActiveEntity& unit) {
        // Only movable entities take a moving mode; other active units are left alone.
        if (auto* movable = dynamic_cast<ZMovableEntity*>(&unit))
            movable->SetMovingMode(ZMM_LOOSE);
    });
}

bool ZMisc::MovingModeStrict() {
    return ForEachSelectedActive([](ZActiveEntity& unit) {
        if (auto* movable = dynamic_cast<ZMovableEntity*>(&unit))
            movable->SetMovingMode(ZMM_STRICT);
    });
}

bool ZMisc::FireModeHold() {
    // Fire mode applies to every active unit, movable or not.
    return ForEachSelectedActive([](ZActiveEntity& unit) { unit.SetFireMode(ZFM_HOLD_FIRE); });
}

bool ZMisc::FireModeReturn() {
    return ForEachSelectedActive([](ZActiveEntity& unit) { unit.SetFireMode(ZFM_RETURN_FIRE); });
}

bool ZMisc::FireModeAtWill() {
    return ForEachSelectedActive([](ZActiveEntity& unit) { unit.SetFireMode(ZFM_FIRE_AT_WILL); });
}

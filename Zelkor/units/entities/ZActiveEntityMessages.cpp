// How an active entity answers messages: orders, damage reports, its destruction, help calls.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/ZEntityEffects.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>

namespace {

// Seconds after which a unit under fire listens to help calls and damage reports again.
constexpr float UnderFireSpell = 5.0f;

// Turns a packet argument into a state priority, capped at ZFSMP_DYING: any larger value becomes
// the dying priority, and smaller ones pass through unchanged.
_ZFSMPRIORITY PriorityOf(uint32_t argument) {
    return static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(argument, ZFSMP_DYING));
}

// The order's payload when the packet carries a whole one.
_ZEUnitCommandData* PayloadOf(ZMessagePacket& packet) {
    // A missing payload, or one shorter than a whole order, gives null, so no caller reads the
    // struct past the packet's bytes.
    if (!packet.Payload || packet.PayloadSize < sizeof(_ZEUnitCommandData))
        return nullptr;
    return reinterpret_cast<_ZEUnitCommandData*>(packet.Payload);
}

} // namespace

// Id 0 means no object and is not looked up. A found object that is not an entity is released
// here; an entity goes back to the caller, which wraps it in ZHeldEntity at every call in this
// file.
ZEntity* ZActiveEntity::ResolveEntity(uint32_t objectId) {
    if (objectId == 0)
        return nullptr;
    ZObject* object = ZSceneManager::GetInstance().GetObjectW(objectId);
    auto* entity = dynamic_cast<ZEntity*>(object);
    if (!entity && object)
        object->Release();
    return entity;
}

bool ZActiveEntity::HasCrew() const {
    return const_cast<ZActiveEntity*>(this)->GetCapacity() == 0 || GetPassengersCount() >= 1;
}

// A unit without capacity can always attack the ground. Otherwise a bunker needs one passenger and
// any other unit needs two, so a vehicle holding one passenger fails.
bool ZActiveEntity::HasGroundAttackCrew() const {
    if (const_cast<ZActiveEntity*>(this)->GetCapacity() == 0)
        return true;
    return GetPassengersCount() >= (GetEntityID() == ENTID_BUNKER ? 1 : 2);
}

// Aims each weapon that can hit the target at its id and current position, and returns true if at
// least one accepts. noWeapons is set only when there are no weapons at all, not when all of them
// refused.
bool ZActiveEntity::AttackEnemy(ZEntity* target, bool& noWeapons, bool force) {
    if (!target) {
        noWeapons = false;
        return false;
    }
    const ZVector3 at = target->GetPosition();
    const _ZEUnitCommandData order{target->GetObjID(), at.x, at.y, at.z, {}};
    bool accepted = false;
    for (ZWeaponEntity* weapon : Weapons) {
        if (weapon->CanAttack(target) && weapon->SetTarget(&order, force))
            accepted = true;
    }
    noWeapons = Weapons.empty();
    return accepted;
}

// Neutral units call nobody. Each living unit of the caller's side within its viewing range,
// except itself and humans that have entered something, gets a low-priority help message. Its
// payload carries the attacker's id and position, which HandleMessage's help case reads.
void ZActiveEntity::CallUnit(ZEntity* attacker, bool fromAttack) {
    if (!attacker)
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOfObjID(GetObjID());
    if (side == scene.GetNeutralPlayerNumber())
        return;
    const ZVector3 here = GetPosition();
    const float range = GetViewingRange();
    std::vector<ZEntity*> near;
    UnitsAround(here, range, near);
    const ZVector3 at = attacker->GetPosition();
    const _ZEUnitCommandData call{attacker->GetObjID(), at.x, at.y, at.z, {}};
    const ZMessage message{fromAttack ? ZEM_HELP_ATTACKED : ZEM_HELP_REPORT, GetObjID(), 1};
    for (ZEntity* unit : near) {
        if (unit == this || unit->IsDead() || SideOfObjID(unit->GetObjID()) != side)
            continue;
        if (unit->GetPosition().SquaredDistance(here) > range * range)
            continue;
        if (unit->GetEntityID() == ENTID_HUMAN && unit->HasEntered())
            continue;
        ZMessageServer::GetInstance().PostLocalMessage(message, this, unit, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&call), sizeof call);
    }
}

// A dead entity answers only ZEM_REMOVE_WRECK. Unknown codes and refused attack orders return
// false; every handled message is also passed to ZEntity::HandleMessage and returns true.
bool ZActiveEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet || (IsDead() && packet->Code != ZEM_REMOVE_WRECK))
        return false;
    // After five seconds the under-fire mark lapses, so damage reports and help calls are answered
    // again, since both skip a unit under fire.
    if (IsUnderFire() && GetUnderFireTime() > UnderFireSpell)
        SetUnderFire(false, 0.0f);
    switch (packet->Code) {
    case ZEM_ATTACK:
    case ZEM_ATTACK_WAYPOINT:
        // An order is refused while disabled, while a deployable unit is not deployed, while
        // powered without power, or when its payload is incomplete; HandleAttackOrder relies on
        // this check for its payload.
        if (IsDisabled() || !IsDeployedOrNotDeployable() || (Powered && !HasPowerFlag) || !PayloadOf(*packet))
            return false;
        if (!HandleAttackOrder(*packet))
            return false;
        break;
    case ZEM_STOP:
        Stop();
        break;
    case ZEM_DESTROYED:
        HandleDestroyed(*packet);
        break;
    case ZEM_NOTHING:
        break;
    case ZEM_HIT_BY_EXPLOSION:
    case ZEM_HIT_BY_BULLET:
        HandleDamageReport(*packet);
        break;
    case ZEM_REMOVE_WRECK:
        HandleRemoveWreck();
        break;
    case ZEM_TARGET_HIT:
        HoldFire();
        break;
    case ZEM_HELP_ATTACKED:
    case ZEM_HELP_REPORT:
        if (const _ZEUnitCommandData* call = PayloadOf(*packet)) {
            // A help call is answered only against an entity of another side, and only when this
            // unit is not under fire itself; the attack is not forced and its result is not used.
            ZHeldEntity attacker(ResolveEntity(call->Target));
            if (attacker.Entity && SideOfObjID(attacker.Entity->GetObjID()) != SideOfObjID(GetObjID()) &&
                !IsUnderFire()) {
                bool noWeapons = false;
                AttackEnemy(attacker.Entity, noWeapons, false);
            }
        }
        break;
    default:
        return false;
    }
    ZEntity::HandleMessage(packet);
    return true;
}

// The order's point is moved to the target's current position first. A living target that is not a
// general gets a forced attack; if no weapon accepts, the negative voice plays, but true is still
// returned.
bool ZActiveEntity::HandleAttackOrder(ZMessagePacket& packet) {
    _ZEUnitCommandData& order = *PayloadOf(packet);
    const _ZFSMPRIORITY priority = PriorityOf(packet.Arg2);
    ZFStateMachine* machine = GetStateMachine();
    ZHeldEntity target(ResolveEntity(order.Target));
    if (target.Entity) {
        const ZVector3 at = target.Entity->GetPosition();
        order.X = at.x;
        order.Y = at.y;
        order.Z = at.z;
    }
    if (target.Entity && !target.Entity->IsDead() && target.Entity->GetEntityID() != ENTID_GENERAL) {
        bool noWeapons = false;
        if (AttackEnemy(target.Entity, noWeapons, true)) {
            if (machine && !machine->IsStateActive(ZFSM_ATTACK))
                machine->SetState(ZFSM_ATTACK, priority);
            // The attack voice plays only for orders sent at ZFSMP_ORDER priority.
            if (packet.Arg2 == ZFSMP_ORDER)
                PlayVoice(ZV_ATTACK);
        } else {
            PlayVoice(ZV_NEGATIVE);
        }
    } else {
        // A missing or dead target, or a general, becomes a ground attack at the order's point. It
        // is refused without the crew that HasGroundAttackCrew asks for, and a nonzero Arg1 also
        // starts an enemy search.
        if (!HasGroundAttackCrew())
            return false;
        for (ZWeaponEntity* weapon : Weapons)
            weapon->SetTarget(&order, true);
        if (machine && !machine->IsStateActive(ZFSM_ATTACK))
            machine->SetState(ZFSM_ATTACK, priority);
        if (packet.Arg2 == ZFSMP_ORDER)
            PlayVoice(ZV_ATTACK);
        if (packet.Arg1 != 0)
            FindEnemy(0.0f);
    }
    if (SpecialOption)
        for (ZWeaponEntity* weapon : Weapons)
            weapon->SetTargetLocked(true);
    return true;
}

// A destroyed entity leaves the selection and every group at once.
void ZActiveEntity::HandleDestroyed(ZMessagePacket& packet) {
    SetHealth(0.0f);
    SetDeadState(true, 0.0f, ZECS_DESTROYED);
    // The hit point is taken from the payload only when a whole order came with it; otherwise the
    // last one stays.
    if (const _ZEUnitCommandData* data = PayloadOf(packet))
        LastHitPoint = ZVector3(data->X, data->Y, data->Z);
    if (ZFStateMachine* machine = GetStateMachine())
        machine->SetState(ZFSM_DYING, ZFSMP_DYING);
    LeaveSelection();
}

void ZActiveEntity::HandleDamageReport(ZMessagePacket& packet) {
    // The under-fire voice plays for every report to a unit of the local player, even before the
    // payload is checked.
    if (SideOfObjID(GetObjID()) == ZSceneManager::GetInstance().GetLocalPlayerNumber())
        PlayVoice(ZV_UNDER_FIRE);
    _ZEUnitCommandData* report = PayloadOf(packet);
    if (!report)
        return;
    ZHeldEntity attacker(ResolveEntity(report->Target));
    if (!attacker.Entity)
        return;
    // The report's point is kept as the hit point and is then overwritten in place with the
    // attacker's position. A landmine's report stops once the hit point is kept.
    LastHitPoint = ZVector3(report->X, report->Y, report->Z);
    if (attacker.Entity->GetEntityID() == ENTID_LANDMINE)
        return;
    const ZVector3 at = attacker.Entity->GetPosition();
    report->X = at.x;
    report->Y = at.y;
    report->Z = at.z;
    // An attacker beyond the playable rectangle (a strike's battery behind the lines) is out of play: nobody is
    // called against it and it is not fired back at.
    if (IsUnderFire() || SideOfObjID(attacker.Entity->GetObjID()) == SideOfObjID(GetObjID()) ||
        !ZPlayableArea::HoldsPoint(at.x, at.z))
        return;
    // Help is called even under hold fire. Only after that does the unit mark itself under fire,
    // whether or not a weapon accepts, and fire back at ZFSMP_INITIATIVE.
    CallUnit(attacker.Entity, true);
    if (FireMode == ZFM_HOLD_FIRE)
        return;
    SetUnderFire(true, 0.0f);
    bool noWeapons = false;
    if (AttackEnemy(attacker.Entity, noWeapons, false))
        if (ZFStateMachine* machine = GetStateMachine())
            machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
}

// A blast clears away a wreck only once it has lain its fade time, as a corpse lies: the fire that goes on around a
// wreck in the player's view (its crew shot beside it, shells at what stands behind it) left it for a few seconds.
void ZActiveEntity::HandleRemoveWreck() {
    if (!HasToFade())
        return;
    FireEntityEffect(ExpEffectBig, GetPosition());
    // Ending the dying state lets its ZFSME_END branch stop the weapons and clear the entity's
    // state bits.
    if (ZFStateMachine* machine = GetStateMachine())
        if (ZFSMState* dying = machine->IsStateActive(ZFSM_DYING))
            dying->ActivateEvent(ZFSME_END);
    ClearFootprint();
    ZSceneManager::GetInstance().QTreeRemove(this);
    DestroyBurnDecal();
}

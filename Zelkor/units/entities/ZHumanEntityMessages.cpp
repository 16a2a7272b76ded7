// The human's orders and reports: bombs, healing, clearing mines, entering, being shot at; its own search for
// enemies, mines and the wounded.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>

namespace {

// A health of 100 counts as full for the human and, in FindToHelp, for any unit it looks at.
constexpr float HumanFullHealth = 100.0f;
// A click within the square root of 2, about 1.41 units, of a mine picks it whatever its mark
// size.
constexpr float MinePickSquared = 2.0f;
// Mines are spotted within a third of the viewing range: a range of 30 gives a radius of 9.9.
constexpr float MineDetectionShare = 0.33f;
// Starting distance of the nearest-mine search; a mine at a squared distance of 100000 or more,
// over about 316 units, is never taken as the nearest.
constexpr float NoMineYet = 100000.0f;
constexpr uint32_t MovingOrSearching = ZES_MOVING | ZES_SEARCHING_PATH;

// Message priorities above ZFSMP_DYING are cut down to it; smaller ones pass unchanged.
_ZFSMPRIORITY PriorityOf(uint32_t argument) {
    return static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(argument, ZFSMP_DYING));
}

// Null when the packet carries no payload, or one smaller than a command record, so a short
// payload is never read as a record.
_ZEUnitCommandData* PayloadOf(ZMessagePacket& packet) {
    if (!packet.Payload || packet.PayloadSize < sizeof(_ZEUnitCommandData))
        return nullptr;
    return reinterpret_cast<_ZEUnitCommandData*>(packet.Payload);
}

// Posts the message to this object from itself at low priority with no delay, with the record as
// its payload.
void PostToSelf(ZObject* self, uint32_t code, uint32_t argument1, uint32_t argument2, const _ZEUnitCommandData& data) {
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{code, argument1, argument2}, self, self, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&data), sizeof data);
}

bool IsEnterable(int32_t type) {
    return type == ENTID_AIR || type == ENTID_TANK || type == ENTID_GENERAL || type == ENTID_CAR ||
           type == ENTID_BUNKER;
}

} // namespace

// True ends the message here; false means it was refused or left alone. Most other codes go on to
// the movable entity's handler. A dead human answers only the wreck removal.
bool ZHumanEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet || (IsDead() && packet->Code != ZEM_REMOVE_WRECK))
        return false;
    ZFStateMachine* machine = GetStateMachine();
    switch (packet->Code) {
    case ZEM_MOVE:
        // A move given as an order to a soldier who is outside cancels its walk home and any heal
        // or demine work; moves at other priorities leave these alone.
        if (packet->Arg2 == ZFSMP_ORDER && !HasEntered()) {
            Home = 0;
            SetGoingClose(false);
            KillStateIfActive(ZFSM_HEAL);
            KillStateIfActive(ZFSM_DEMINE);
        }
        break;
    case ZEM_BOMB:
        // A second bomb order is refused while the bomb state runs.
        if (StateActive(ZFSM_BOMB))
            return false;
        if (!HandleBombOrder(*packet))
            return false;
        break;
    case ZEM_HEAL:
        // The heal order is always reported as not handled, even when it started the heal state.
        HandleHealOrder(*packet);
        return false;
    case ZEM_DEMINE:
        HandleDemineOrder(*packet);
        return true;
    case ZEM_STOP:
        if (!HasEntered())
            Home = 0;
        break;
    case ZEM_ENTER:
        // An enter order that is refused is still answered true here; an accepted one goes on to
        // the base handler.
        if (!HandleEnterOrder(*packet))
            return true;
        break;
    case ZEM_HIT_BY_EXPLOSION:
        // The kind of hit decides the death: an explosion throws the body, a bullet drops it where
        // it stands.
        SetAttacked();
        KilledByBullet = 0;
        break;
    case ZEM_HIT_BY_BULLET:
        SetAttacked();
        KilledByBullet = 1;
        // A bullet breaks off a walk unless the moving mode is strict.
        if (machine && machine->IsStateActive(ZFSM_MOVE) && GetMovingMode() != ZMM_STRICT)
            (void)machine->KillState(ZFSM_MOVE, ZFSMP_DYING);
        break;
    case ZEM_REMOVE_WRECK:
        return true;
    case ZEM_HELP_REPORT:
        // A help report marks the human as shot at when the attacker named in it belongs to the
        // local player.
        if (const _ZEUnitCommandData* call = PayloadOf(*packet)) {
            ZHeldEntity attacker(ResolveEntity(call->Target));
            if (attacker.Entity &&
                SideOfObjID(attacker.Entity->GetObjID()) == ZSceneManager::GetInstance().GetLocalPlayerNumber()) {
                SetAttacked();
                SetUnderFire(true, 0.0f);
            }
        }
        return true;
    default:
        break;
    }
    return ZMovableEntity::HandleMessage(packet);
}

// False when the order is answered without the movable entity's handler.
bool ZHumanEntity::HandleBombOrder(ZMessagePacket& packet) {
    // A payload naming an object is rewritten in place with that object's position and a zero
    // target, so the launcher aims at a fixed point. Arg1 of 1 picks the radio bomb. A missing
    // launcher leaves the order to the base handler; an empty bomb launcher refuses it.
    _ZEUnitCommandData* order = PayloadOf(packet);
    if (!order)
        return true;
    {
        ZHeldEntity target(ResolveEntity(order->Target));
        if (target.Entity) {
            const ZVector3 at = target.Entity->GetPosition();
            *order = _ZEUnitCommandData{0, at.x, at.y, at.z, {}};
        }
    }
    ZFStateMachine* machine = GetStateMachine();
    if (packet.Arg1 == 1) {
        if (!RadioBombLauncher)
            return true;
        // RadioBombChosen marks the order, so the bomb state records the radio bomb as placed when
        // it ends.
        RadioBombChosen = 1;
        RadioBombLauncher->SetTarget(order, true);
        machine->ClearWaitEvents();
        (void)machine->SetState(ZFSM_BOMB, PriorityOf(packet.Arg2));
        PlayVoice(ZV_SELECTION);
        return true;
    }
    if (!BombLauncher)
        return true;
    if (BombLauncher->GetAmmunition() <= 0)
        return false;
    BombLauncher->SetTarget(order, true);
    machine->ClearWaitEvents();
    (void)machine->SetState(ZFSM_BOMB, PriorityOf(packet.Arg2));
    return true;
}

// Refusals come in this order: no target; a general, refused without a voice; a neutral unit that
// is working and either at full health or carrying passengers; a unit of the wrong kind for this
// helper; then an aircraft or a working enemy.
void ZHumanEntity::HandleHealOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData* order = PayloadOf(packet);
    ZHeldEntity target(order ? ResolveEntity(order->Target) : nullptr);
    if (!target.Entity) {
        PlayVoice(ZV_NEGATIVE);
        return;
    }
    ZEntity& patient = *target.Entity;
    const int32_t type = patient.GetEntityID();
    if (type == ENTID_GENERAL)
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t side = SideOfObjID(patient.GetObjID());
    if (side == scene.GetNeutralPlayerNumber() && !patient.IsDisabled() &&
        (patient.GetHealth() >= HumanFullHealth || patient.GetPassengersCount() > 0)) {
        PlayVoice(ZV_NEGATIVE);
        return;
    }
    const uint32_t commands = GetAvailableCommands();
    // A medic sent to a machine, or a repairer sent to a human, is refused, and the order also
    // goes on to the movable entity's handler.
    if (((commands & ZUC_HEAL) && type != ENTID_HUMAN) || ((commands & ZUC_REPAIR) && type == ENTID_HUMAN)) {
        PlayVoice(ZV_NEGATIVE);
        (void)ZMovableEntity::HandleMessage(&packet);
        return;
    }
    if (type == ENTID_AIR || (side == scene.GetEnemyPlayerNumber() && !patient.IsDisabled())) {
        PlayVoice(ZV_NEGATIVE);
        return;
    }
    // The shared wait timer is reset before the heal state is set.
    SetHealTarget(patient.GetObjID());
    WaitTimerRef() = 0.0f;
    if (ZFStateMachine* machine = GetStateMachine())
        (void)machine->SetState(ZFSM_HEAL, PriorityOf(packet.Arg2));
}

// An order that names a mine takes it only if it is a land mine; a point order searches the mine
// manager instead. Either way one reference is taken here, SetDemineTarget takes its own, and the
// local one is released afterwards. The voice answers an order given at order priority, and every
// point order.
void ZHumanEntity::HandleDemineOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData* order = PayloadOf(packet);
    if (!order) {
        PlayVoice(ZV_NEGATIVE);
        return;
    }
    ZLandMine* mine = nullptr;
    bool voice = packet.Arg2 == ZFSMP_ORDER;
    if (order->Target != 0) {
        ZHeldEntity target(ResolveEntity(order->Target));
        mine = dynamic_cast<ZLandMine*>(target.Entity);
        if (mine && mine->GetEntityID() == ENTID_LANDMINE)
            mine->AddRef();
        else
            mine = nullptr;
    } else if (ZLandMineManager* mines = ZLandMineManager::GetInstancePtr()) {
        // A click anywhere on a mine's mark takes that mine, the nearest where marks overlap.
        float nearest = 0.0f;
        for (int32_t i = 0; i < mines->GetMineCount(); ++i) {
            ZLandMine* candidate = mines->GetMineIndexed(i);
            const ZVector3 at = candidate->GetPosition();
            const float dx = at.x - order->X;
            const float dz = at.z - order->Z;
            const float d = dx * dx + dz * dz;
            const float mark = candidate->GetMarkSize();
            // A mine is picked within 1.41 units or within its mark: with a mark of 3, a click 2.8
            // units off (d = 8) still picks it. Removed mines are skipped, and the nearest match
            // wins.
            if (!candidate->IsRemoved() && (d < MinePickSquared || d <= mark * mark) && (!mine || d < nearest)) {
                mine = candidate;
                nearest = d;
            }
        }
        if (mine)
            mine->AddRef();
        voice = true;
    }
    if (!mine) {
        PlayVoice(ZV_NEGATIVE);
        return;
    }
    SetDemineTarget(mine);
    mine->Release();
    WaitTimerRef() = 0.0f;
    if (ZFStateMachine* machine = GetStateMachine())
        (void)machine->SetState(ZFSM_DEMINE, PriorityOf(packet.Arg2));
    if (voice)
        PlayVoice(ZV_SELECTION);
}

// False when the order is refused (answered without the movable entity's handler).
bool ZHumanEntity::HandleEnterOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData* order = PayloadOf(packet);
    ZHeldEntity target(order && !HasEntered() ? ResolveEntity(order->Target) : nullptr);
    if (!target.Entity || !IsEnterable(target.Entity->GetEntityID()) || target.Entity->GetFreePlaces() == 0 ||
        target.Entity->IsDead() || target.Entity->IsDisabled()) {
        PlayVoice(ZV_NEGATIVE);
        return false;
    }
    if (target.Entity->GetObjID() == Home)
        return true;
    KillStateIfActive(ZFSM_MOVE);
    SetHome(target.Entity);
    (void)EnterObject(target.Entity, false);
    return true;
}

// Every weapon's CanAttack is called, because the call comes before the ||. When none can hit a
// ground target and at least one bomb is left, a thrower (not a planter) posts itself a bomb order
// at the target unless it is already bombing, and reports that it has a weapon.
bool ZHumanEntity::AttackEnemy(ZEntity* target, bool& noWeapons, bool force) {
    bool any = false;
    for (int32_t i = 0; i < GetWeaponsCount(); ++i)
        any = GetWeapon(i)->CanAttack(target) || any;
    if (target && target->GetEntityID() != ENTID_AIR && !any && BombLauncher && BombLauncher->GetAmmunition() >= 1 &&
        !(GetAvailableCommands() & ZUC_PLANT_BOMB)) {
        if (!StateActive(ZFSM_BOMB)) {
            const ZVector3 at = target->GetPosition();
            PostToSelf(this, ZEM_BOMB, 0, ZFSMP_ORDER, _ZEUnitCommandData{0, at.x, at.y, at.z, {}});
        }
        noWeapons = false;
        return true;
    }
    return ZMovableEntity::AttackEnemy(target, noWeapons, force);
}

// A human busy healing, clearing mines, bombing, or sitting in a vehicle looks for nothing. A
// deminer of the local player outside any house first scans every mine not yet removed and reveals
// those in reach. When it is idle in loose mode, it posts itself a demine order for the nearest
// mine in reach instead of hunting enemies that tick.
void ZHumanEntity::FindEnemy(const float& step) {
    if (StateActive(ZFSM_HEAL) || StateActive(ZFSM_DEMINE) || StateActive(ZFSM_BOMB) || IsInVehicle())
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZLandMineManager* mines = ZLandMineManager::GetInstancePtr();
    if ((GetAvailableCommands() & ZUC_DEMINE) && SideOfObjID(GetObjID()) == scene.GetLocalPlayerNumber() &&
        !IsInHouse() && mines) {
        const float radius = MineDetectionShare * GetViewingRange();
        const ZVector3 here = GetPosition();
        ZLandMine* nearest = nullptr;
        float best = NoMineYet;
        for (int32_t i = 0; i < mines->GetMineCount(); ++i) {
            ZLandMine* mine = mines->GetMineIndexed(i);
            if (mine->IsRemoved())
                continue;
            const ZVector3 at = mine->GetPosition();
            const float d = (at.x - here.x) * (at.x - here.x) + (at.z - here.z) * (at.z - here.z);
            if (d < best) {
                best = d;
                nearest = mine;
            }
            // Every mine within reach is marked, not only the nearest: the player sees all that were found.
            if (d < radius * radius)
                mine->SetVisible(true);
        }
        if (nearest && best < radius * radius && GetMovingMode() == ZMM_LOOSE && StateActive(ZFSM_IDLE)) {
            const ZVector3 at = nearest->GetPosition();
            PostToSelf(this, ZEM_DEMINE, GetObjID(), ZFSMP_DEFAULT, _ZEUnitCommandData{0, at.x, at.y, at.z, {}});
            return;
        }
    }
    // Otherwise every weapon refreshes its view before the movable entity's search.
    for (int32_t i = 0; i < GetWeaponsCount(); ++i)
        (void)GetWeapon(i)->CheckVisibility();
    ZMovableEntity::FindEnemy(step);
}

// A medic below full health that is neither moving nor searching a path treats itself first.
// Otherwise, in loose mode, it scans the units of every player within viewing range that are
// alive, of its side or disabled, not aircraft and not at full health. A medic keeps humans, a
// unit that only repairs keeps machines, and the one with the lowest health wins. The chosen unit
// is sent as a heal order at initiative priority.
bool ZHumanEntity::FindToHelp(const float&) {
    const uint32_t commands = GetAvailableCommands();
    const bool medic = (commands & ZUC_HEAL) != 0;
    const bool repairer = (commands & ZUC_REPAIR) != 0;
    if (!medic && !repairer)
        return false;
    ZEntity* chosen = nullptr;
    if (medic && GetHealth() < HumanFullHealth && !(GetStateFlags() & MovingOrSearching)) {
        chosen = this;
    } else if (GetMovingMode() == ZMM_LOOSE) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        const uint32_t side = SideOfObjID(GetObjID());
        const ZVector3 here = GetPosition();
        const float range = GetViewingRange();
        float lowest = 0.0f;
        for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
            for (ZEntity* unit : scene.GetPlayer(p)->GetUnits()) {
                const bool human = unit->GetEntityID() == ENTID_HUMAN;
                if (unit->IsDead() || (SideOfObjID(unit->GetObjID()) != side && !unit->IsDisabled()) ||
                    unit->GetPosition().SquaredDistance(here) > range * range || unit->GetEntityID() == ENTID_AIR ||
                    human != medic || unit->GetHealth() == HumanFullHealth)
                    continue;
                if (!chosen || unit->GetHealth() < lowest) {
                    chosen = unit;
                    lowest = unit->GetHealth();
                }
            }
    }
    if (!chosen)
        return false;
    const ZVector3 at = chosen->GetPosition();
    PostToSelf(this, ZEM_HEAL, GetObjID(), ZFSMP_INITIATIVE,
               _ZEUnitCommandData{chosen->GetObjID(), at.x, at.y, at.z, {}});
    return true;
}

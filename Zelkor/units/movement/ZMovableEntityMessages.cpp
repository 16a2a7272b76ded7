// How a movable entity answers messages: move, guard, sortie, stop, attack, hit and hostile reports.
#include "Zelkor/units/movement/ZMovableEntity.h"

#include <algorithm>
#include <cmath>

#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

// Seconds after which a recently hit unit listens to reports again.
constexpr float RecentlyHitSpell = 5.0f;
// The starting value for the smallest minimum range. Without weapons it stays this large, so the
// range check in HandleHitReport fails.
constexpr float NoMinimumRange = 1000000.0f;
// The sortie's end cell when the level has no way point "WPSPEC2".
constexpr int32_t SortieCorner = 511;

// Null when the payload is missing or shorter than the command data. Each handler is reached only
// after this check, so reading its fields stays within the buffer.
_ZEUnitCommandData* PayloadOf(ZMessagePacket& packet) {
    if (!packet.Payload || packet.PayloadSize < sizeof(_ZEUnitCommandData))
        return nullptr;
    return reinterpret_cast<_ZEUnitCommandData*>(packet.Payload);
}

// Clamps the argument to no more than ZFSMP_DYING before it becomes the enum.
_ZFSMPRIORITY PriorityOf(uint32_t argument) {
    return static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(argument, ZFSMP_DYING));
}

ZTerrainPoint Cell(int32_t x, int32_t z) {
    ZTerrainPoint p;
    p.x = x;
    p.z = z;
    return p;
}

// The cell of the level's first way point named "WPSPEC2", else the map's far corner.
ZTerrainPoint SortieEnd() {
    // The first match wins, and its position is truncated to a cell.
    for (const ZTWAYPOINT& waypoint : ZSceneManager::GetInstance().GetWaypoints())
        if (waypoint.Name == u"WPSPEC2")
            return Cell(static_cast<int32_t>(waypoint.Position.x), static_cast<int32_t>(waypoint.Position.z));
    return Cell(SortieCorner, SortieCorner);
}

} // namespace

// Each value is reset first. Null weapons are skipped. The target is the aim of the weapon with
// the strictly largest maximum range, so on a tie the earlier weapon wins, and it is empty when
// that weapon has no aim.
void ZMovableEntity::ScanWeapons(float& largest, float& smallest, bool& aiming, std::optional<ZVector3>* target) const {
    largest = 0.0f;
    smallest = NoMinimumRange;
    aiming = false;
    if (target)
        target->reset();
    for (int32_t i = 0; i < GetWeaponsCount(); ++i) {
        ZWeaponEntity* weapon = GetWeapon(i);
        if (!weapon)
            continue;
        if (weapon->GetMaxRange() > largest) {
            largest = weapon->GetMaxRange();
            if (target) {
                const ZVector3* aim = weapon->GetTargetPos();
                *target = aim ? std::optional<ZVector3>(*aim) : std::nullopt;
            }
        }
        smallest = std::min(smallest, weapon->GetMinRange());
    }
    aiming = GetCurrentState() & ZECS_ATTACKING;
}

// Cars, tanks and aircraft that can carry passengers cannot move while empty. GetCapacity is
// reached through const_cast because it is not const.
bool ZMovableEntity::CanMoveNow() const {
    if (MaxSpeed == 0.0f || MoveDisabled || (IsDeployable() && GetDeploymentStatus() != ZDS_UNDEPLOYED))
        return false;
    const int32_t type = GetEntityID();
    const bool vehicle = type == ENTID_CAR || type == ENTID_TANK || type == ENTID_AIR;
    return !(vehicle && const_cast<ZMovableEntity*>(this)->GetCapacity() > 0 && GetPassengersCount() == 0);
}

// A dead unit handles only the wreck removal. Any under-fire mark older than 5 seconds is cleared
// first, so the hit and hostile handlers below see the unit as free again.
bool ZMovableEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet || (IsDead() && packet->Code != ZEM_REMOVE_WRECK))
        return false;
    if (IsUnderFire() && GetUnderFireTime() > RecentlyHitSpell)
        SetUnderFire(false, 0.0f);
    switch (packet->Code) {
    case ZEM_MOVE:
        // A unit that cannot move reports the order as handled and drops its pending search.
        if (!CanMoveNow()) {
            ClearSearchingPath();
            return true;
        }
        if (!PayloadOf(*packet))
            break;
        HandleMoveOrder(*packet);
        break;
    case ZEM_ATTACK:
        // The order is refused outright when the unit is disabled, undeployed or unpowered.
        if (IsDisabled() || (IsDeployable() && GetDeploymentStatus() != ZDS_DEPLOYED) || (IsPowered() && !HasPower()))
            return false;
        if (PayloadOf(*packet) && packet->Arg1 < 2) {
            if (ZFStateMachine* machine = GetStateMachine())
                (void)machine->KillState(ZFSM_MOVE, PriorityOf(packet->Arg2));
            AttackMove = packet->Arg1 == 1 ? 1 : 0;
        }
        break;
    case ZEM_ATTACK_WAYPOINT:
        if (PayloadOf(*packet))
            HandleSortie(*packet);
        break;
    case ZEM_GUARD:
        // Without a payload the guard order is rewritten into a move and sent through again. With
        // the payload still missing, it then goes to ZActiveEntity's handler.
        if (!PayloadOf(*packet)) {
            packet->Code = ZEM_MOVE;
            return HandleMessage(packet);
        }
        HandleGuardOrder(*packet);
        break;
    case ZEM_STOP:
        Stop();
        // Stop, hit and help messages go to ZEntity's handler, not ZActiveEntity's.
        return ZEntity::HandleMessage(packet);
    case ZEM_HIT_BY_EXPLOSION:
    case ZEM_HIT_BY_BULLET:
        HandleHitReport(*packet);
        return ZEntity::HandleMessage(packet);
    case ZEM_HELP_ATTACKED:
    case ZEM_HELP_REPORT:
        HandleHostileReport(*packet);
        return ZEntity::HandleMessage(packet);
    default:
        break;
    }
    return ZActiveEntity::HandleMessage(packet);
}

void ZMovableEntity::HandleMoveOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData& order = *PayloadOf(packet);
    // Only order-priority moves clear the state machine's waits, reset the search flag and play
    // the voice.
    if (packet.Arg2 == ZFSMP_ORDER) {
        if (ZFStateMachine* machine = GetStateMachine())
            machine->ClearWaitEvents();
        ZActiveEntity::SetSearchingPath(false);
        PlayVoice(ZV_MOVE);
    }
    if (IsSearching())
        return;
    const ZVector3 facing(order.Facing[0], order.Facing[1], order.Facing[2]);
    // A zero facing vector means no final orientation.
    HasFinalOrientationFlag = facing.LengthSquared() > 0.0f ? 1 : 0;
    FinalOrientation = HasFinalOrientationFlag ? facing.Normalized() : ZVector3(0.0f, 0.0f, 0.0f);
    OrderTimer = 0.0f;
    MovePriority = packet.Arg2;
    const ZVector3 goal(order.X, order.Y, order.Z);
    // A move sent by another unit is a request to make way and starts no path search.
    if (packet.Sender != GetObjID()) {
        // Another unit asks this one to make way. One standing still steps aside and stays there: walked back to its
        // cell at once, it stood in the way of the vehicle that asked it again.
        LockPath();
        const bool following = Path && Path->GetCount() > 0 && !PathIdle;
        UnlockPath();
        if (following) {
            (void)InsertPoint(goal);
            return;
        }
        const ZVector3 here = GetPosition();
        ZTerrainPoint points[2] = {Cell(static_cast<int32_t>(here.x), static_cast<int32_t>(here.z)),
                                   Cell(static_cast<int32_t>(goal.x + 0.5f), static_cast<int32_t>(goal.z + 0.5f))};
        points[1].Flags[1] = 1;
        MovePriority = ZFSMP_ORDER;
        AttachLocalPath(points, 2);
        return;
    }
    SetSearchingPath();
    // A player's order is searched even where it repeats the goal of one before, which the unit may have stopped
    // short of: the goal is no longer taken as the one already on its way.
    const ZVector3 lastGoal = EndPoint;
    // EndPoint is restored when the search fails, so a failed order leaves the earlier goal in
    // place.
    if (packet.Arg2 == ZFSMP_ORDER)
        EndPoint = GetPosition();
    if (!FindPath(GetPosition(), goal, true))
        EndPoint = lastGoal;
    SearchingTimeout = SEARCH_TIMEOUT;
}

void ZMovableEntity::HandleGuardOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData& order = *PayloadOf(packet);
    // Each resolved entity is released once its side has been read.
    if (ZEntity* target = ResolveEntity(order.Target)) {
        const bool foreign = SideOfObjID(target->GetObjID()) != SideOfObjID(GetObjID());
        target->Release();
        if (foreign) {
            PlayVoice(ZV_NEGATIVE);
            return;
        }
    }
    // The guard start is the position where the order arrives.
    GuardStartPoint = GetPosition();
    Guarding = 1;
    GuardOrder = order;
    Guard();
}

void ZMovableEntity::HandleSortie(ZMessagePacket& packet) {
    const _ZEUnitCommandData& order = *PayloadOf(packet);
    const ZVector3 here = GetPosition();
    // Both cells are truncated, unlike the rounded goal of a make-way request.
    const ZTerrainPoint points[3] = {Cell(static_cast<int32_t>(here.x), static_cast<int32_t>(here.z)),
                                     Cell(static_cast<int32_t>(order.X), static_cast<int32_t>(order.Z)), SortieEnd()};
    AttachLocalPath(points, 3);
    FlagEnable(ZEF_SORTIE);
}

void ZMovableEntity::HandleHitReport(ZMessagePacket& packet) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Only the local player's units play the under-fire voice.
    if (SideOfObjID(GetObjID()) == scene.GetLocalPlayerNumber())
        PlayVoice(ZV_UNDER_FIRE);
    _ZEUnitCommandData* order = PayloadOf(packet);
    ZEntity* attacker = order ? ResolveEntity(order->Target) : nullptr;
    if (!attacker)
        return;
    // An attacker beyond the playable rectangle (a strike's battery behind the lines) is out of play: nobody goes
    // after it there.
    const ZVector3 from = attacker->GetPosition();
    // Landmines, own-side attackers, and hits taken while already under fire start no response.
    const bool hostile = attacker->GetEntityID() != ENTID_LANDMINE &&
                         SideOfObjID(attacker->GetObjID()) != SideOfObjID(GetObjID()) && !IsUnderFire() &&
                         ZPlayableArea::HoldsPoint(from.x, from.z);
    if (hostile) {
        CallUnit(attacker, true);
        // Marking the unit under fire makes it ignore later hit and hostile reports until
        // HandleMessage clears the mark after 5 seconds.
        if (GetFireMode() != ZFM_HOLD_FIRE) {
            SetUnderFire(true, 0.0f);
            float largest, smallest;
            bool aiming;
            ScanWeapons(largest, smallest, aiming, nullptr);
            ZFStateMachine* machine = GetStateMachine();
            bool noWeapons = false;
            // A strict unit that is not following a route fights only within its weapons' range
            // band. For an attacker of the enemy player it also needs the attacker visible;
            // otherwise it moves randomly, unless it is already aiming.
            if (MovingMode == ZMM_STRICT && Controller.GetMode() != ZMovableEntityControlor::MODE_FOLLOWING) {
                const float d = attacker->GetPosition().SquaredDistance(GetPosition());
                const bool attackable = SideOfObjID(attacker->GetObjID()) != scene.GetEnemyPlayerNumber() ||
                                        attacker->IsFlagSet(ZEF_VISIBLE);
                if (d >= smallest * smallest && d <= largest * largest && attackable &&
                    AttackEnemy(attacker, noWeapons, false)) {
                    if (machine)
                        (void)machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
                } else if (!aiming) {
                    RandomMove();
                }
            } else if (MovingMode == ZMM_LOOSE && !aiming) {
                if (AttackEnemy(attacker, noWeapons, false)) {
                    if (machine)
                        (void)machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
                } else {
                    RandomMove();
                }
            }
        }
    }
    // Every path that resolved the attacker reaches this release.
    attacker->Release();
}

void ZMovableEntity::HandleHostileReport(ZMessagePacket& packet) {
    _ZEUnitCommandData* order = PayloadOf(packet);
    // Only loose units that are not under fire answer reports.
    if (MovingMode != ZMM_LOOSE || !order || IsUnderFire())
        return;
    ZEntity* target = ResolveEntity(order->Target);
    if (!target)
        return;
    if (const ZVector3 at = target->GetPosition(); !ZPlayableArea::HoldsPoint(at.x, at.z)) {
        target->Release();
        return;
    }
    float largest, smallest;
    bool aiming;
    ScanWeapons(largest, smallest, aiming, nullptr);
    bool noWeapons = false;
    // A unit already aiming keeps its target.
    if (SideOfObjID(target->GetObjID()) != SideOfObjID(GetObjID()) && !aiming && AttackEnemy(target, noWeapons, false))
        if (ZFStateMachine* machine = GetStateMachine())
            (void)machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
    target->Release();
}

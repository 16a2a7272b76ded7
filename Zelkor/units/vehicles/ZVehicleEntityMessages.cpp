// How a vehicle answers messages (repair orders, damage, destruction) and what it does when its way is blocked:
// asking smaller units of its side to make way, stepping around, and running over infantry.
#include "Zelkor/units/vehicles/ZVehicleEntity.h"

#include <algorithm>

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

namespace {

// The avoidance runs through these steps in turn, one for each time the vehicle is blocked.
constexpr uint8_t AvoidanceSteps = 7;
// Once more than this many blocks have begun an avoidance round, HasNewPath is consulted, and only
// when it returns true does the count start over at 0. It is not called before the count passes
// this.
constexpr uint8_t BlockedRestart = 5;
// A blocker this straight ahead (cosine with the forward axis) is asked to step aside rather than forward.
constexpr float StraightAhead = 0.8f;
// A neutral patient that is not disabled is refused a repair at or above this health, and also
// when it carries passengers.
constexpr float VehicleFullHealth = 100.0f;
// At most this many entries of Obstacles are examined in IgnoreObstacle, whatever count the caller
// passes.
constexpr int32_t ObstacleRoom = 500;

// The result is null unless the packet carries a payload at least as large as a unit command, so a
// short or missing payload makes the repair order fail.
const _ZEUnitCommandData* VehicleCommandOf(const ZMessagePacket& packet) {
    if (!packet.Payload || packet.PayloadSize < sizeof(_ZEUnitCommandData))
        return nullptr;
    return reinterpret_cast<const _ZEUnitCommandData*>(packet.Payload);
}

} // namespace

// Repair orders are answered here alone and never reach ZMovableEntity. Destruction and wreck
// removal turn the engine smoke off, and hits run the damage checks. These codes, like every other
// code, then go on to the base class. A null packet answers false.
bool ZVehicleEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return false;
    switch (packet->Code) {
    case ZEM_HEAL:
        return HandleRepairOrder(*packet);
    case ZEM_DESTROYED:
    case ZEM_REMOVE_WRECK:
        PlayEngineSmoke(false);
        break;
    case ZEM_HIT_BY_EXPLOSION:
    case ZEM_HIT_BY_BULLET:
        HandleDamage();
        break;
    default:
        break;
    }
    return ZMovableEntity::HandleMessage(packet);
}

bool ZVehicleEntity::HandleRepairOrder(ZMessagePacket& packet) {
    const _ZEUnitCommandData* order = VehicleCommandOf(packet);
    if (IsDead() || !order)
        return false;
    ZHeldEntity target(ResolveEntity(order->Target));
    // A general as target is turned down without the negative voice that the other refusals play.
    if (target.Entity && target.Entity->GetEntityID() == ENTID_GENERAL)
        return false;
    const uint32_t neutral = ZSceneManager::GetInstance().GetNeutralPlayerNumber();
    bool refused = !target.Entity;
    if (!refused) {
        ZEntity& patient = *target.Entity;
        const uint32_t side = SideOfObjID(patient.GetObjID());
        const bool disabled = patient.IsDisabled();
        // These patients are refused: a neutral one that is not disabled and is at full health or
        // carrying passengers; a human when this is a repair unit; the vehicle itself; any
        // aircraft; and one of another, non-neutral side that is not disabled. A disabled enemy
        // therefore passes, and so does a damaged, empty neutral unit.
        refused = (side == neutral && !disabled &&
                   (patient.GetHealth() >= VehicleFullHealth || patient.GetPassengersCount() > 0)) ||
                  (IsRepairUnit() && patient.GetEntityID() == ENTID_HUMAN) || &patient == this ||
                  patient.GetEntityID() == ENTID_AIR ||
                  (side != SideOfObjID(GetObjID()) && side != neutral && !disabled);
    }
    if (refused) {
        PlayVoice(ZV_NEGATIVE);
        return false;
    }
    SetHealTarget(target.Entity->GetObjID());
    ClearWaitTimer();
    if (ZFStateMachine* machine = GetStateMachine())
        (void)machine->SetState(ZFSM_HEAL, static_cast<_ZFSMPRIORITY>(std::min<uint32_t>(packet.Arg2, ZFSMP_DYING)));
    return true;
}

// Smoke is switched on at every hit below SmokeHealth. Abandonment of a capturable vehicle runs
// once, because the Abandoned flag keeps later hits from repeating the stop, hold-fire, disable
// and deselect.
void ZVehicleEntity::HandleDamage() {
    if (IsDead())
        return;
    if (GetHealth() < SmokeHealth)
        PlayEngineSmoke(true);
    if (Capturable && !Abandoned && GetHealth() < AbandonHealth) {
        Abandoned = true;
        Stop();
        SetFireMode(ZFM_HOLD_FIRE);
        Disable(true);
        DeSelectInScene();
    }
}

void ZVehicleEntity::Obstacle(const ZVector3& position, const ZVector3& direction, ZEntity* blocker) {
    // The vehicle halts on every block, whichever avoidance step follows.
    SetSpeed(0.0f);
    // The block count and the start position are recorded only at the start of a round of steps.
    if (AvoidanceStep == 0) {
        ++BlockedCount;
        if (BlockedCount > BlockedRestart && HasNewPath())
            BlockedCount = 0;
        AvoidanceStart = GetPosition();
    }
    const ZVector3 forward = GetOrientation();
    // This is the y component of forward × direction. Its sign says on which side the direction
    // lies, and it is zero when the two are parallel. With forward (0,0,1) and direction (1,0,0)
    // it is 1.
    float turn = forward.z * direction.x - forward.x * direction.z;
    float angle = 0.0f;
    switch (AvoidanceStep) {
    case 0:
        AskToMakeWay(blocker);
        break;
    case 1:
        (void)InsertPoint(angle, true, GetLength());
        break;
    case 2:
        // Parallel directions give no side, so the second try takes side 1 and the third side −1.
        if (turn == 0.0f)
            turn = 1.0f;
        (void)InsertPoint(turn, true, GetLength());
        break;
    case 3:
        turn = turn == 0.0f ? -1.0f : -turn;
        (void)InsertPoint(turn, true, GetLength());
        break;
    case 4:
        (void)InsertPoint(angle, false, GetLength());
        break;
    case 5:
        // The sixth block hands the obstacle to the movable entity's own handling.
        ZMovableEntity::Obstacle(position, direction, blocker);
        break;
    default:
        // The movement controller keeps no blocked counters of its own to raise.
        break;
    }
    // Step 6 does nothing, and (6 + 1) % 7 brings the next block back to step 0, a fresh round
    // that counts another block.
    AvoidanceStep = static_cast<uint8_t>((AvoidanceStep + 1) % AvoidanceSteps);
}

// Only a living blocker of the same side may be asked, and it must have a lower entity id, not be
// this vehicle's heal target, and be neither moving nor already halted. A null blocker may not be
// asked.
bool ZVehicleEntity::MayAskToMakeWay(const ZEntity* blocker) const {
    return blocker && blocker->GetEntityID() < GetEntityID() && !blocker->IsDead() &&
           SideOfObjID(blocker->GetObjID()) == SideOfObjID(GetObjID()) && blocker->GetObjID() != GetHealTarget() &&
           (blocker->GetStateFlags() & (ZES_MOVING | ZES_HALTED)) == 0;
}

// Reports whether the blocker qualified and was asked.
bool ZVehicleEntity::AskedToMakeWay(ZEntity* blocker) {
    if (!MayAskToMakeWay(blocker))
        return false;
    AskToMakeWay(blocker);
    return true;
}

void ZVehicleEntity::AskToMakeWay(ZEntity* blocker) {
    if (!MayAskToMakeWay(blocker))
        return;
    const ZVector3 there = blocker->GetPosition();
    ZVector3 toBlocker = there - GetPosition();
    toBlocker.y = 0.0f;
    // A blocker on the same spot in the horizontal plane gives no direction, so nothing is sent.
    if (toBlocker.LengthSquared() == 0.0f)
        return;
    toBlocker.Normalize();
    ZVector3 forward = GetOrientation();
    forward.y = 0.0f;
    ZVector3 away = toBlocker;
    // A blocker within about 37° of the heading (cosine 0.8) is sent sideways, along the direction
    // to it turned a quarter turn in the horizontal plane. With toBlocker and forward both
    // (0,0,1), away is (−1,0,0), and with width 3 the point lies 6 units to that side of the
    // blocker. A vehicle with no horizontal heading pushes blockers straight on.
    if (forward.LengthSquared() > 0.0f && forward.Normalized().Dot(toBlocker) >= StraightAhead)
        away = ZVector3(-toBlocker.z, 0.0f, toBlocker.x);
    const ZVector3 point = there + away * (2.0f * GetWidth());
    const _ZEUnitCommandData order{0, point.x, point.y, point.z, {}};
    ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, GetObjID(), 0}, this, blocker, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&order), sizeof order);
    // The halted flag makes MayAskToMakeWay turn this blocker down until the flag is cleared, so
    // one block sends it one move order.
    blocker->SetStateFlags(blocker->GetStateFlags() | ZES_HALTED);
}

// Only when the base class ignores the obstacle does the vehicle check what is under it. Any
// living human at least as strong as the vehicle makes it answer false. Otherwise each living
// human or general weaker than it is sent a destroyed message carrying the vehicle's position and
// leaves its render batch, and the answer is true. A general at least as strong is skipped but
// does not block.
bool ZVehicleEntity::IgnoreObstacle(int32_t a, int32_t b, int32_t count) {
    if (!ZMovableEntity::IgnoreObstacle(a, b, count))
        return false;
    const int32_t met = std::min(count, ObstacleRoom);
    // Infantry as strong as the vehicle is not run over: it blocks the footprint.
    for (int32_t i = 0; i < met; ++i)
        if (const ZEntity* other = Obstacles[i];
            other && !other->IsDead() && other->GetEntityID() == ENTID_HUMAN && other->GetStrength() >= GetStrength())
            return false;
    const ZVector3 here = GetPosition();
    const _ZEUnitCommandData payload{0, here.x, here.y, here.z, {}};
    for (int32_t i = 0; i < met; ++i) {
        ZEntity* victim = Obstacles[i];
        if (!victim || victim->IsDead())
            continue;
        const int32_t type = victim->GetEntityID();
        if ((type != ENTID_HUMAN && type != ENTID_GENERAL) || victim->GetStrength() >= GetStrength())
            continue;
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 1, 0}, this, victim, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
        ZSceneManager::GetInstance().LeaveRenderBatch(victim);
    }
    return true;
}

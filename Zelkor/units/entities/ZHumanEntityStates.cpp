// The human's AI tick: the idle, move, attack, dying, bomb, heal and demine states, the turn toward a target,
// the body thrown by an explosion and the reaction to fire.
#include "Zelkor/units/entities/ZHumanEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// Any of these flags means the human is already walking, halted or searching a path, so no new
// move is posted.
constexpr uint32_t BusyBits = ZES_MOVING | ZES_HALTED | ZES_SEARCHING_PATH;
// A bomb is turned toward its target for three seconds, thrown, and the state ends three seconds later.
constexpr float BombTime = 6.0f;
constexpr float BombThrowTime = 3.0f;
// Facing counts as aimed when the dot product of the flat directions is at least 0.9999, which is
// within about 0.8 degrees.
constexpr float AimedCosine = 0.9999f;
// How long a thrown body flies, in seconds.
constexpr float BodyFlightTime = 0.8f;
// A mine is worked on within 2 units, measured on the flat.
constexpr float DemineReachSquared = 4.0f;
// Seconds of work a mine takes before it is cleared.
constexpr float DemineTime = 5.0f;
// Under fire this long, a lying human stands up again; a neutral rifleman takes up its rocket launcher.
constexpr float LieDownTime = 3.0f;
constexpr float NeutralArmTime = 10.0f;
// A hit point closer than about 0.32 units gives no direction to face.
constexpr float LastHitNearSquared = 0.1f;

// Drops the height and normalises; a vertical or zero vector comes back as zero.
ZVector3 Flat(ZVector3 v) {
    v.y = 0.0f;
    const float length = v.Length();
    return length > 0.0f ? v / length : v;
}

// The terrain height at x, z, or the given value when the scene has no terrain.
float Terrain(float x, float z, float otherwise) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return terrain ? terrain->GetHeight(x, z) : otherwise;
}

} // namespace

// Only the seven human states are handled; any other returns false. A dead human keeps counting
// its time dead in every state, while a living one aboard a vehicle does nothing at all. Inside a
// house, bomb and demine work is skipped and the tick goes straight to Tail. The dying, bomb and
// demine parts return their own result without Tail.
bool ZHumanEntity::Update(float dt, ZFSMState& state) {
    switch (state.GetStateID()) {
    case ZFSM_IDLE:
    case ZFSM_MOVE:
    case ZFSM_ATTACK:
    case ZFSM_DYING:
    case ZFSM_BOMB:
    case ZFSM_HEAL:
    case ZFSM_DEMINE:
        break;
    default:
        return false;
    }
    if (IsDead()) {
        AddDeathTime(dt);
    } else if (IsInVehicle()) {
        return false;
    }
    switch (state.GetStateID()) {
    case ZFSM_IDLE:
        UpdateIdle(state);
        break;
    case ZFSM_MOVE:
        UpdateMove(state);
        break;
    case ZFSM_ATTACK:
        UpdateAttack(dt, state);
        break;
    case ZFSM_DYING:
        return UpdateDying(dt, state);
    case ZFSM_BOMB:
        if (!IsInHouse())
            return UpdateBomb(dt, state);
        break;
    case ZFSM_HEAL:
        UpdateHeal(state);
        break;
    // Only the demine state reaches this default, since the others were filtered above.
    default:
        if (!IsInHouse())
            return UpdateDemine(dt, state);
        break;
    }
    return Tail(dt, state);
}

// A living human entering idle plays a random idle and its moving effect. Each idle tick clears
// the keep-walking flag before Tail reads it.
void ZHumanEntity::UpdateIdle(ZFSMState& state) {
    if (state.ActiveEvent() == ZFSME_ACTIVATED && !IsDead()) {
        AnimSet.PlayRandomIdle();
        if (auto* effect = dynamic_cast<ZParticleSystem*>(GetMovingEffect()))
            effect->Play(true);
    }
    KeepWalkingFlag = 0;
}

// The movable entity's own move state does the rest of the start: it clears arrived and path-idle, sets the
// state running and takes the first step.
void ZHumanEntity::UpdateMove(ZFSMState& state) {
    // A soldier aboard does not animate a walk.
    if (HasEntered())
        return;
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED: {
        AnimSet.SetAction(ZHA_MOVE);
        AnimSet.Apply();
        // Starting a walk unlocks every weapon's target and stops the operate effect, ending any
        // aim or work in place.
        for (int32_t i = 0; i < GetWeaponsCount(); ++i)
            GetWeapon(i)->SetTargetLocked(false);
        StopOperateEffect();
        WaitTimerRef() = 0.0f;
        SetMovingByte(true);
        if (auto* effect = dynamic_cast<ZParticleSystem*>(GetMovingEffect());
            effect && effect->GetState() != ZPS_PLAYING)
            effect->Play(true);
        KeepWalkingFlag = 0;
        break;
    }
    case ZFSME_RUNNING:
        // BlockedIdle makes each switch happen once: a halted walker plays one random idle, and
        // the walk animation returns when it moves again.
        if (IsHalted()) {
            if (!BlockedIdle) {
                BlockedIdle = 1;
                AnimSet.PlayRandomIdle();
            }
        } else if (BlockedIdle) {
            BlockedIdle = 0;
            AnimSet.SetAction(ZHA_MOVE);
            AnimSet.Apply();
        }
        break;
    // At the end of a walk the animation picks the next job: operate for heal or demine, shooting
    // for an attack.
    case ZFSME_END:
        KeepWalkingFlag = 0;
        if (IsDead()) {
            HaltSpeed();
        } else if (StateActive(ZFSM_HEAL) || StateActive(ZFSM_DEMINE)) {
            AnimSet.PlayOperate();
        } else if (StateActive(ZFSM_ATTACK)) {
            AnimSet.SetAction(ZHA_SHOOT);
            AnimSet.Apply();
        }
        break;
    default:
        break;
    }
}

// The attack lasts while some weapon has a target; the soldier turns and locks its aim only when
// standing still or halted. At the end every weapon's target is cleared.
void ZHumanEntity::UpdateAttack(float dt, ZFSMState& state) {
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED:
        AnimSet.SetAction(ZHA_SHOOT);
        AnimSet.Apply();
        break;
    case ZFSME_RUNNING: {
        if (IsDead()) {
            state.ActivateEvent(ZFSME_END);
            break;
        }
        bool aiming = false;
        for (int32_t i = 0; i < GetWeaponsCount() && !aiming; ++i)
            aiming = GetWeapon(i)->GetTargetPos() != nullptr;
        if (!aiming)
            state.ActivateEvent(ZFSME_END);
        else if (!IsMoving() || IsHalted())
            GunFire(dt);
        break;
    }
    case ZFSME_END:
        for (int32_t i = 0; i < GetWeaponsCount(); ++i)
            GetWeapon(i)->SetTarget(nullptr, false);
        break;
    default:
        break;
    }
}

bool ZHumanEntity::UpdateDying(float dt, ZFSMState& state) {
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED: {
        // Death first takes the soldier out of any carrier, stops it, removes it from the
        // selection and the movement grid, and sets off a placed radio bomb.
        if (HasEntered())
            (void)ProcessCommand(ZUC_LEAVE);
        KillStateIfActive(ZFSM_MOVE);
        SetPathIdle(true);
        HaltSpeed();
        FlightTime = 0.0f;
        PlayVoice(ZV_DYING);
        state.ActivateEvent(ZFSME_RUNNING);
        LeaveSelection();
        if (ZDynamicMap* map = GetDynamicMap())
            map->Pop(this, GetPosition());
        if (RadioBombPlaced)
            (void)ProcessCommand(ZUC_DETONATE);
        // A soldier killed by an explosion while not lying turns to face the hit point, unless the
        // hit was closer than LastHitNearSquared, and plays the thrown death. A bullet death, or a
        // soldier lying down, gets the other death.
        if (!KilledByBullet && AnimSet.GetStance() != ZHS_LIE) {
            const ZVector3 toHit = GetLastHitPoint() - GetPosition();
            if (toHit.x * toHit.x + toHit.y * toHit.y + toHit.z * toHit.z > LastHitNearSquared) {
                const ZVector3 facing = Flat(toHit);
                if (facing.x != 0.0f || facing.z != 0.0f)
                    SetOrientation(facing);
            }
            AnimSet.PlayRandomDeath(true);
        } else {
            AnimSet.PlayRandomDeath(false);
        }
        return true;
    }
    case ZFSME_RUNNING:
        // Only an explosion's victim flies, one step per tick.
        if (!KilledByBullet)
            (void)BodyFly(dt);
        return true;
    case ZFSME_END:
        return false;
    default:
        return true;
    }
}

bool ZHumanEntity::UpdateBomb(float dt, ZFSMState& state) {
    // The launcher is the radio one when the order chose it. On activation, a target within the
    // launcher's range starts the throw (or the operate animation for a planter) and sets the
    // state running.
    ZWeaponEntity* launcher = CurrentBombLauncher();
    const bool planting = (GetAvailableCommands() & ZUC_PLANT_BOMB) != 0;
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED: {
        if (!launcher)
            return false;
        launcher->ActivateWeapon(true);
        const ZVector3* target = launcher->GetTargetPos();
        if (!target)
            return false;
        BombTimer = BombTime;
        const float range = launcher->GetMaxRange();
        if (target->SquaredDistance(GetPosition()) <= range * range) {
            SetArrived(true);
            if (!planting) {
                launcher->SetFirePosition(FireOrigin);
                AnimSet.SetAction(ZHA_BOMB);
                AnimSet.Apply();
            } else {
                AnimSet.PlayOperate();
            }
            state.ActivateEvent(ZFSME_RUNNING);
            return true;
        }
        // Out of range, an idle human in loose mode, or any planter, walks to the target and keeps
        // the state.
        const bool busy = (GetStateFlags() & BusyBits) != 0;
        if (!busy && (GetMovingMode() == ZMM_LOOSE || planting)) {
            SetGoingClose(true);
            PostMove(*target, 0);
            return true;
        }
        // On its way to the target the order waits until an entering tick finds the target in range.
        return busy && GoingClose();
    }
    case ZFSME_RUNNING:
        // With dt 0.5 the timer goes 5.5, 5.0 … 3.0 while the soldier turns toward the target; the
        // bomb leaves at 2.5, and the state ends at 0. The launch clears the launcher's target,
        // which the else branch needs before it launches.
        BombTimer -= dt;
        if (BombTimer >= BombThrowTime) {
            GunFire(dt);
            if (launcher)
                launcher->SetTargetLocked(false);
        } else if (launcher && launcher->GetTargetPos()) {
            launcher->SetTargetLocked(true);
            launcher->SetChildrenVisible(true);
            (void)launcher->Launch(&GetTransformationM(), true);
            launcher->SetTargetLocked(false);
            launcher->SetTarget(nullptr, true);
            // A planter moves off at random after laying its bomb.
            if (planting)
                RandomMove();
        }
        if (BombTimer <= 0.0f) {
            BombTimer = 0.0f;
            // A chosen radio bomb counts as placed only once the full timer has run out, and only
            // then can it be detonated.
            if (RadioBombChosen) {
                RadioBombPlaced = 1;
                RadioBombChosen = 0;
            }
            state.ActivateEvent(ZFSME_END);
        }
        return true;
    case ZFSME_END:
        // Ending clears the radio choice and the walk toward the target.
        RadioBombChosen = 0;
        SetGoingClose(false);
        return false;
    default:
        return true;
    }
}

void ZHumanEntity::UpdateHeal(ZFSMState& state) {
    auto* effect = dynamic_cast<ZParticleSystem*>(GetOperateEffect());
    // While running outside a house, the operate animation is applied again on each tick that the
    // operate effect plays.
    if (state.ActiveEvent() == ZFSME_RUNNING && !IsInHouse() && effect && effect->GetState() == ZPS_PLAYING)
        AnimSet.PlayOperate();
}

// Uses the wait timer, which the demine order and each new walk reset. Within 2 units of a mine
// that is not removed, the human stops any walk and faces the mine. The first tick at timer 0
// starts the animation and effect, and the state ends once the timer passes five seconds: with dt
// 0.1 that is about 51 ticks. Out of reach and not busy, the human stops the effect, resets the
// timer and walks to the mine.
bool ZHumanEntity::UpdateDemine(float dt, ZFSMState& state) {
    float& timer = WaitTimerRef();
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED:
        state.ActivateEvent(ZFSME_RUNNING);
        ResetPathCounter();
        return true;
    case ZFSME_RUNNING: {
        if (!DemineTarget)
            return true;
        // A mine removed in the meantime ends the work and any walk toward it.
        if (DemineTarget->IsRemoved()) {
            KillStateIfActive(ZFSM_MOVE);
            state.ActivateEvent(ZFSME_END);
            return true;
        }
        const ZVector3 mine = DemineTarget->GetPosition();
        const ZVector3 here = GetPosition();
        const float dx = mine.x - here.x;
        const float dz = mine.z - here.z;
        if (dx * dx + dz * dz < DemineReachSquared) {
            if (StateActive(ZFSM_MOVE)) {
                SetFinalOrientation(Flat(mine - here));
                SetArrived(true);
            }
            if (timer == 0.0f) {
                AnimSet.PlayOperate();
                PlayOperateEffect();
                timer += dt;
                return true;
            }
            if (timer > DemineTime)
                state.ActivateEvent(ZFSME_END);
            timer += dt;
            return true;
        }
        if (GetStateFlags() & BusyBits)
            return true;
        StopOperateEffect();
        timer = 0.0f;
        PostMove(mine, 0);
        return true;
    }
    case ZFSME_END:
        if (!DemineTarget)
            return false;
        StopOperateEffect();
        // Only a living human whose timer passed five seconds clears the mine; an interrupted job
        // keeps its target.
        if (!IsDead() && timer > DemineTime) {
            DemineTarget->SetRemoved(true);
            SetDemineTarget(nullptr);
        }
        return false;
    default:
        return true;
    }
}

bool ZHumanEntity::Tail(float dt, ZFSMState& state) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The reaction starts on the first tick under fire: while the under-fire time is still 0, the
    // human lies down. After three seconds of fire, or when told to keep walking, it stands up and
    // the reaction ends.
    if (!IsDead() && ReactionPending) {
        if (GetUnderFireTime() == 0.0f) {
            (void)ProcessCommand(ZUC_LIE_DOWN);
            SetUnderFire(true, GetUnderFireTime());
        } else if (GetUnderFireTime() > LieDownTime || KeepWalkingFlag) {
            (void)ProcessCommand(ZUC_STAND_UP);
            ReactionPending = 0;
        }
    }
    // A neutral rifleman under fire for over ten seconds switches to its rocket launcher, drops
    // any bomb order, resets its fire time and moves on at half its speed.
    if (SideOfObjID(GetObjID()) == scene.GetNeutralPlayerNumber() && AnimSet.GetUnitType() == ZHU_RIFLEMAN &&
        GetUnderFireTime() > NeutralArmTime) {
        (void)ProcessCommand(ZUC_SWITCH_WEAPON);
        AnimSet.UnitType() = ZHU_ROCKET;
        AnimSet.Apply();
        KillStateIfActive(ZFSM_BOMB);
        SetUnderFire(false, 0.0f);
        GetMaxSpeed() *= 0.5f;
    }
    const bool result = ZMovableEntity::Update(dt, state);
    // After the movable entity's update, a soldier that has a home, is outside it and is not
    // following retries EnterObject each tick; a home that no longer resolves is forgotten.
    if (GetControler().GetMode() != ZMovableEntityControlor::MODE_FOLLOWING && Home != 0 && !HasEntered()) {
        ZEntity* home = ResolveEntity(Home);
        if (home) {
            (void)EnterObject(home, false);
            home->Release();
        } else {
            Home = 0;
        }
    }
    return result;
}

void ZHumanEntity::GunFire(float dt) {
    ZWeaponEntity* weapon = nullptr;
    const ZVector3* target = nullptr;
    // The bomb launcher goes first while BombTimer is set and the launcher has a target; otherwise
    // the first weapon with a target is used.
    if (BombTimer != 0.0f && BombLauncher && (target = BombLauncher->GetTargetPos()) != nullptr)
        weapon = BombLauncher;
    for (int32_t i = 0; i < GetWeaponsCount() && !weapon; ++i)
        if ((target = GetWeapon(i)->GetTargetPos()) != nullptr)
            weapon = GetWeapon(i);
    if (!weapon)
        return;
    const ZVector3 forward = Flat(GetOrientation());
    const ZVector3 toTarget = Flat(*target - GetPosition());
    // Once aimed, the weapon is locked. Otherwise it is unlocked and the soldier turns by the
    // angle whose sine is the flat cross product, at most dt times the maximum turn rate: with c =
    // 0.5 the angle is about 0.52, and a step of 0.3 limits the turn to 0.3.
    if (forward.Dot(toTarget) >= AimedCosine) {
        weapon->SetTargetLocked(true);
        return;
    }
    weapon->SetTargetLocked(false);
    const float c = std::clamp(toTarget.x * forward.z - toTarget.z * forward.x, -1.0f, 1.0f);
    const float step = dt * GetMaxRotAngle();
    Rotate(ZVector3(0.0f, std::clamp(std::asin(c), -step, step), 0.0f));
    // The controller steers on from the new heading when the soldier moves on.
    const ZVector3 facing = GetOrientation();
    LockPath();
    GetControler().SetHeading(ZVector2(facing.x, facing.z));
    UnlockPath();
}

bool ZHumanEntity::BodyFly(float dt) {
    // On the first call the flight starts at the body's place, heading away from the last hit
    // point (along +z when they coincide), at a speed of 3 plus twice a random draw.
    if (FlightTime == 0.0f) {
        FlightStart = GetPosition();
        const ZVector3 away = GetPosition() - GetLastHitPoint();
        const float length = away.Length();
        FlightDirection = length > 0.0f ? away / length : ZVector3(0.0f, 0.0f, 1.0f);
        FlightSpeed = 2.0f * NextRandomEntry() + 3.0f;
    }
    // The body lies where it landed.
    if (FlightTime >= BodyFlightTime)
        return false;
    FlightTime += dt;
    const float t = FlightTime;
    ZVector3 at = FlightStart + FlightDirection * (std::min(t, BodyFlightTime) * FlightSpeed);
    at.y = FlightStart.y;
    // With u = 1.2 t, the height gain 8 u (0.9 - u) peaks at t = 0.375 with 1.62 units and turns
    // negative after t = 0.75; it is clamped to the terrain. At t ≥ 0.8 the body is set on the
    // ground and the flight ends: at speed 4 it lands 3.2 units away.
    if (t < BodyFlightTime) {
        const float u = 1.2f * t;
        at.y = FlightStart.y - 8.0f * u * (u - 0.9f);
        at.y = std::max(at.y, Terrain(at.x, at.z, at.y));
        PlaceBody(at);
        return true;
    }
    at.y = Terrain(at.x, at.z, at.y);
    PlaceBody(at);
    return false;
}

void ZHumanEntity::PlaceBody(const ZVector3& at) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The body leaves the quadtree before it moves and goes back in afterwards, so the tree files
    // it under its new place.
    scene.QTreeRemove(this);
    SetPO(at, GetOrientation());
    scene.QTreeInsert(this);
}

void ZHumanEntity::SetAttacked() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Only the first hit while standing and not already under fire starts the reaction that Tail
    // plays. One random entry is drawn and dropped here, which advances the shared sequence.
    if (!IsUnderFire() && AnimSet.GetStance() == ZHS_STAND) {
        (void)NextRandomEntry();
        ReactionPending = 1;
    }
    // A neutral rocket soldier takes its rifle back.
    if (SideOfObjID(GetObjID()) == scene.GetNeutralPlayerNumber() && AnimSet.GetUnitType() == ZHU_ROCKET) {
        (void)ProcessCommand(ZUC_SWITCH_WEAPON);
        AnimSet.UnitType() = ZHU_RIFLEMAN;
        AnimSet.Apply();
    }
}

// The movable entity's AI tick: the move, idle, dying and approach states, the enemy search with closing in,
// and the queued move commands.
#include "Zelkor/units/movement/ZMovableEntity.h"

#include <algorithm>
#include <cmath>

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

constexpr float StatesNoEndDistance = 10000.0f;
constexpr float StatesFullHealth = 100.0f;
constexpr float PatientReach = 8.0f;
constexpr float PatientShare = 0.25f;
constexpr float SlowEffectSpeed = 1.0f;
constexpr float CloseInShare = 0.9f;
constexpr float AttackMoveShare = 0.2f;
constexpr int32_t MaxCandidates = 500;

// Where a healer goes to reach his patient: a quarter of the way from the patient toward him. A vehicle whose footprint
// that ground cannot take (a patient in a rank, the ground between him and his neighbour too narrow) goes to the
// nearest free ground from which its work reaches him: its way to the narrow ground would be refused at every try.
ZVector3 ApproachGoal(ZMovableEntity& healer, const ZVector3& patient, float reach) {
    const ZVector3 here = healer.GetPosition();
    const ZVector3 goal = patient + (here - patient) * PatientShare;
    if (healer.GetEntityID() == ENTID_HUMAN)
        return goal;
    ZVector3 free = goal;
    if (!ZSceneManager::GetInstance().DeployEntity(&healer, free, false))
        return goal;
    return std::hypot(free.x - patient.x, free.z - patient.z) < reach - 1.0f ? free : goal;
}

// A figure set up for firing practice, which neither fires nor moves, is no threat: it is fired on only when ordered.
bool IsPracticeTarget(const ZEntity& entity) {
    const auto* figure = dynamic_cast<const ZMovableEntity*>(&entity);
    return figure && figure->GetWeaponsCount() == 0 && figure->GetMaxSpeed() <= 0.0f;
}

} // namespace

void ZMovableEntity::PlayMovingEffect(bool play) {
    auto* effect = dynamic_cast<ZParticleSystem*>(MovingEffect);
    if (!effect)
        return;
    if (play)
        effect->Continue();
    else
        effect->Pause();
}

bool ZMovableEntity::Update(float dt, ZFSMState& state) {
    const bool result = ZActiveEntity::Update(dt, state);
    ZFStateMachine* machine = GetStateMachine();
    // Escort: follow a moving patient.
    if (GetHealTarget() != 0 && machine && machine->IsStateActive(ZFSM_HEAL) && machine->IsStateActive(ZFSM_MOVE) &&
        GetSearchTimer() >= 1.0f + NextRandomEntry()) {
        if (ZEntity* patient = ResolveEntity(GetHealTarget())) {
            if (auto* mover = dynamic_cast<ZMovableEntity*>(patient); mover && mover->IsMoving()) {
                WaitTimer = 0.0f;
                PostMoveToSelf(patient->GetPosition(), ZFSMP_DEFAULT);
            }
            patient->Release();
        }
    }
    if (SearchingTimeout > 0 && --SearchingTimeout == 0)
        ZActiveEntity::SetSearchingPath(false);
    if (Ambulance && GetPassengersCount() > 0 &&
        static_cast<int32_t>(GetRunningTime()) != static_cast<int32_t>(GetRunningTime() - dt)) {
        const std::vector<ZEntity*> passengers = GetPassengers();
        for (auto it = passengers.rbegin(); it != passengers.rend(); ++it) {
            ZEntity* passenger = *it;
            passenger->SetHealth(passenger->GetHealth() + static_cast<float>(GetHealSpeed()));
            if (passenger->GetHealth() > StatesFullHealth) {
                passenger->SetHealth(StatesFullHealth);
                if (auto* active = dynamic_cast<ZActiveEntity*>(passenger))
                    (void)active->ProcessCommand(ZUC_LEAVE);
            }
        }
    }
    switch (state.GetStateID()) {
    case ZFSM_MOVE:
        return UpdateMoveState(dt, state);
    case ZFSM_IDLE:
        switch (state.ActiveEvent()) {
        case ZFSME_ACTIVATED:
            state.ActivateEvent(ZFSME_RUNNING);
            return true;
        case ZFSME_RUNNING:
            if (Guarding && !IsSearching()) {
                ZEntity* guarded = ResolveEntity(GuardOrder.Target);
                auto* mover = dynamic_cast<ZMovableEntity*>(guarded);
                if (!guarded || (mover && mover->IsMoving()))
                    Guard();
                if (guarded)
                    guarded->Release();
            } else if (!Guarding && PatrolRoute && !IsSearching() && !IsMoving()) {
                StartPatrol();
            }
            return true;
        case ZFSME_END:
            return false;
        default:
            return true;
        }
    case ZFSM_DYING:
        switch (state.ActiveEvent()) {
        case ZFSME_ACTIVATED:
            if (GetEntityID() != ENTID_AIR)
                Arrived = 1;
            Move(dt);
            return result;
        case ZFSME_RUNNING:
            Move(dt);
            return result;
        case ZFSME_END:
            LockPath();
            Controller.Stop();
            UnlockPath();
            ReleasePath();
            return false;
        default:
            return result;
        }
    case ZFSM_HEAL:
        return UpdateApproachState(dt, state);
    default:
        return result;
    }
}

bool ZMovableEntity::UpdateMoveState(float dt, ZFSMState& state) {
    auto* effect = dynamic_cast<ZParticleSystem*>(MovingEffect);
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED: {
        Arrived = 0;
        PathIdle = 0;
        OrderTimer = 0.0f;
        EndDistance = StatesNoEndDistance;
        state.ActivateEvent(ZFSME_RUNNING);
        auto* sound = dynamic_cast<ZSound*>(StartMoveSound);
        if (sound && SoundDriver && !SoundDriver->IsObjectPlaying(sound)) {
            sound->SetPosition(GetPosition(), 0.0f);
            SoundDriver->PlaySoundW(sound, false);
        }
        if (effect && effect->GetState() != ZPS_PLAYING)
            effect->Play(false);
        Move(dt);
        return true;
    }
    case ZFSME_RUNNING:
        if (IsDead()) {
            state.ActivateEvent(ZFSME_END);
            return true;
        }
        PlayMovingEffect(Controller.GetSpeed() > SlowEffectSpeed && !IsHalted());
        Move(dt);
        // A chase ends where the target first comes into sight within reach, looked for at every step: the search
        // for enemies comes only every second or two, by when the unit has walked on into the target's own reach.
        if (IsAttackOrder() && ChasedTargetInSight()) {
            SetAttackOrder(false);
            Arrived = 1;
        }
        if (Controller.GetMode() != ZMovableEntityControlor::MODE_FOLLOWING || Arrived)
            state.ActivateEvent(ZFSME_END);
        return true;
    case ZFSME_END:
        Arrived = 1;
        Move(dt);
        if (Arrived) {
            Arrived = 0;
            SetStateFlags(GetStateFlags() & ~(ZES_MOVING | ZES_HALTED));
            // A chase whose path was asked for as this walk ended goes on along it.
            if (!IsSearching())
                SetAttackOrder(false);
        }
        if (effect)
            effect->Pause();
        if (GetEntityID() != ENTID_AIR) {
            LockPath();
            Controller.Stop();
            UnlockPath();
        }
        if (Guarding)
            Guard();
        return false;
    default:
        return true;
    }
}

bool ZMovableEntity::UpdateApproachState(float dt, ZFSMState& state) {
    if (state.ActiveEvent() == ZFSME_END)
        return false;
    if (state.ActiveEvent() == ZFSME_ACTIVATED)
        state.ActivateEvent(ZFSME_RUNNING);
    ZEntity* patient = ResolveEntity(GetHealTarget());
    if (!patient)
        return true;
    if (patient->IsDead() || patient->GetHealth() == StatesFullHealth) {
        patient->Release();
        return true;
    }
    const ZVector3 here = GetPosition();
    const ZVector3 at = patient->GetPosition();
    // The approach ends where the healing can run: a patient much longer than his healer would leave him waiting
    // just out of reach.
    const float reach =
        std::min(static_cast<float>(static_cast<int32_t>(patient->GetLength())) + PatientReach, GetHealReach(*patient));
    ZFStateMachine* machine = GetStateMachine();
    if (at.SquaredDistance(here) < reach * reach) {
        if (machine && machine->IsStateActive(ZFSM_MOVE) && !Arrived) {
            ZVector3 facing = at - here;
            facing.y = 0.0f;
            FinalOrientation = facing.Normalized();
            HasFinalOrientationFlag = 1;
            Arrived = 1;
        }
    } else if (!IsMoving() && !IsHalted() && !IsSearching()) {
        WaitTimer = 0.0f;
        PostMoveToSelf(ApproachGoal(*this, at, reach), ZFSMP_DEFAULT);
    }
    patient->Release();
    (void)dt;
    return true;
}

void ZMovableEntity::FindEnemy(const float& step) {
    ZFStateMachine* machine = GetStateMachine();
    if ((machine && machine->IsStateActive(ZFSM_HEAL)) || (IsDeployable() && GetDeploymentStatus() != ZDS_DEPLOYED) ||
        (IsPowered() && !HasPower()) || FindToHelp(step))
        return;
    float largest = 0.0f;
    float smallest = 0.0f;
    bool aiming = false;
    // Taken before an attack move drops the weapons' targets: the unit still closes in on the ordered point.
    std::optional<ZVector3> aim;
    ScanWeapons(largest, smallest, aiming, &aim);
    if (AttackMove)
        for (int32_t i = 0; i < GetWeaponsCount(); ++i)
            if (ZWeaponEntity* weapon = GetWeapon(i))
                weapon->SetTarget(nullptr, false);
    if (GetFireMode() != ZFM_FIRE_AT_WILL)
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZVector3 here = GetPosition();
    const uint32_t side = SideOfObjID(GetObjID());
    std::vector<ZEntity*> near;
    UnitsAround(here, std::max(GetViewingRange(), largest), near);
    if (near.size() > static_cast<size_t>(MaxCandidates))
        near.resize(MaxCandidates);
    auto scan = [&](float low, float high) {
        for (ZEntity* enemy : near) {
            const uint32_t enemySide = SideOfObjID(enemy->GetObjID());
            if (enemySide == side || enemySide == scene.GetNeutralPlayerNumber() || enemy->IsDead() ||
                enemy->IsDisabled() || enemy->GetHealth() == 0.0f)
                continue;
            if (enemySide == scene.GetEnemyPlayerNumber() && !enemy->IsFlagSet(ZEF_VISIBLE))
                continue;
            if (enemySide == scene.GetLocalPlayerNumber() && !enemy->IsFlagSet(0x400))
                continue;
            if (IsPracticeTarget(*enemy))
                continue;
            const float d = enemy->GetPosition().SquaredDistance(here);
            if (d < low || d > high)
                continue;
            ZEntity* blocker = nullptr;
            (void)scene.Visible(here, enemy->GetPosition(), &blocker);
            if (blocker && !blocker->IsDead())
                continue;
            bool noWeapons = false;
            // On an attack move an enemy beyond every weapon's reach is aimed at, so the unit closes in on him,
            // but the attack state, which ends the walk, waits until he is within reach.
            const bool withinReach = !AttackMove || d <= largest * largest;
            if (AttackEnemy(enemy, noWeapons, false) && withinReach && machine && !machine->IsStateActive(ZFSM_ATTACK))
                (void)machine->SetState(ZFSM_ATTACK, ZFSMP_INITIATIVE);
        }
    };
    scan(smallest * smallest, largest * largest);
    if (MovingMode == ZMM_LOOSE && machine && !machine->IsStateActive(ZFSM_ATTACK)) {
        const float view = GetViewingRange();
        scan(0.0f, view > largest ? view * view : smallest * smallest);
    }
    // Closing in on the point the longest-reaching weapon aims at: its target, or the point of an attack move. A unit
    // in strict mode closes in on an ordered target as on one its weapons chose, so that the player's units walk
    // into reach of the enemy they were ordered to attack.
    const bool chasing = IsAttackOrder();
    if (!aim || largest <= 0.0f || MaxSpeed <= 0.0f || !(!IsMoving() || chasing || AttackMove))
        return;
    const ZVector3 target = *aim;
    const float dx = target.x - here.x;
    const float dz = target.z - here.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if ((d < smallest || d > largest) && !Guarding) {
        if (d < smallest) {
            if (!HasEntered())
                RandomMove();
        } else if (SideOfObjID(GetObjID()) == scene.GetNeutralPlayerNumber()) {
            HoldFire();
        } else if (!HasEntered() && d > 0.0f) {
            const float share = AttackMove ? AttackMoveShare : CloseInShare;
            const ZVector3 toward = target + ZVector3(-dx / d, 0.0f, -dz / d) * (share * largest);
            PostMoveToSelf(toward, ZFSMP_INITIATIVE);
        }
    } else if (ZWeaponEntity* longest = LongestReachingWeapon(); longest && !longest->CheckVisibility()) {
        // In reach but out of sight (a hill or a building between): the unit walks a path toward the target until
        // it sees it.
        if (chasing || HasEntered() || Guarding)
            return;
        // The walk is asked for even where an earlier chase had the same goal, which the unit stopped short of once
        // it saw the target (a soldier of its own squad may have stepped into its line of fire since); a walk that
        // is not found leaves the unit free to chase at its next search.
        const ZVector3 lastGoal = EndPoint;
        EndPoint = here;
        SetAttackOrder(true);
        if (FindPath(here, target, true)) {
            MovePriority = ZFSMP_INITIATIVE;
            ZActiveEntity::SetSearchingPath(true);
            SearchingTimeout = SEARCH_TIMEOUT;
        } else {
            EndPoint = lastGoal;
            SetAttackOrder(false);
        }
    } else if (chasing) {
        SetAttackOrder(false);
        Arrived = 1;
    }
}

bool ZMovableEntity::ChasedTargetInSight() const {
    ZWeaponEntity* longest = LongestReachingWeapon();
    const ZVector3* aim = longest ? longest->GetTargetPos() : nullptr;
    if (!aim)
        return false;
    const ZVector3 here = GetPosition();
    const float d = std::hypot(aim->x - here.x, aim->z - here.z);
    return d >= longest->GetMinRange() && d <= longest->GetMaxRange() && longest->CheckVisibility();
}

ZWeaponEntity* ZMovableEntity::LongestReachingWeapon() const {
    ZWeaponEntity* longest = nullptr;
    for (int32_t i = 0; i < GetWeaponsCount(); ++i)
        if (ZWeaponEntity* weapon = GetWeapon(i);
            weapon && (!longest || weapon->GetMaxRange() > longest->GetMaxRange()))
            longest = weapon;
    return longest;
}

void ZMovableEntity::ExecuteNextCommand() {
    const std::deque<ZCommand>& queue = GetCommandQueue();
    if (queue.empty())
        return;
    if (queue.front().CommandKind != ZCommand::Move) {
        ZActiveEntity::ExecuteNextCommand();
        return;
    }
    ZCommand& command = FrontCommand();
    const bool following = Controller.GetMode() == ZMovableEntityControlor::MODE_FOLLOWING;
    const bool active = Controller.IsActive();
    switch (command.CommandProgress) {
    case ZCommand::New:
        if (!following && active) {
            const _ZEUnitCommandData order{0, command.X, command.Y, command.Z, {}};
            ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_MOVE, GetObjID(), ZFSMP_ORDER}, this, this,
                                                           0.0f, ZMP_HIGH, reinterpret_cast<const uint8_t*>(&order),
                                                           sizeof order);
            command.CommandProgress = ZCommand::Started;
        }
        break;
    case ZCommand::Started:
        if (following || !active)
            command.CommandProgress = ZCommand::UnderWay;
        break;
    case ZCommand::UnderWay:
        // The end of a first leg is not the end of the move: the rest of its path is still being searched.
        if (!following && active && !IsRequestPending())
            command.CommandProgress = ZCommand::Done;
        break;
    case ZCommand::Done:
        PopFrontCommand();
        break;
    default:
        break;
    }
}

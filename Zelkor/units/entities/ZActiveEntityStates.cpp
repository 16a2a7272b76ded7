// The state update of an active entity: what every state shares (deploying, the enemy search, the command
// queue), and the idle, attack, dying and heal states.
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

namespace {

// Seconds a heal runs before the first step, and between steps.
constexpr float HealWarmUp = 3.0f;
constexpr float HealStep = 1.0f;
constexpr float FullHealth = 100.0f;
// The room between a healer and his patient beyond their half lengths.
constexpr float HealMargin = 8.0f;

} // namespace

// The deploy timer runs only until it reaches DeployTime. Reaching it while deploying or
// undeploying cycles the status once; entering a new phase sets the timer back to zero.
void ZActiveEntity::CommonStateWork(float dt) {
    RunningTime += dt;
    if (Deployable && DeployTimer < DeployTime) {
        DeployTimer += dt;
        if (DeployTimer >= DeployTime && (DeploymentStatus == ZDS_DEPLOYING || DeploymentStatus == ZDS_UNDEPLOYING))
            CycleDeploymentStatus();
    }
    if (!IsDead() && !IsDisabled() && !SpecialOption && !ZGlobal::EditorMode) {
        SearchTimer += dt;
        // The threshold is drawn afresh each frame between one and two seconds, so searches come
        // at irregular times. A neutral unit searches only while under fire, and the elapsed time
        // is passed to FindEnemy.
        if (SearchTimer >= RandomFloat(1.0f, 2.0f)) {
            const bool neutral = SideOfObjID(GetObjID()) == ZSceneManager::GetInstance().GetNeutralPlayerNumber();
            if (!neutral || IsUnderFire())
                FindEnemy(SearchTimer);
            SearchTimer = 0.0f;
        }
    }
    UpdateSpecialTruck(dt);
    ExecuteNextCommand();
}

// Every state runs the shared work first. The return value says whether the state goes on, and an
// unknown state gets false.
bool ZActiveEntity::Update(float dt, ZFSMState& state) {
    CommonStateWork(dt);
    switch (state.GetStateID()) {
    case ZFSM_IDLE:
        // On activation the idle state drops to default priority and starts its sound unless it is
        // already playing, then runs until something sends ZFSME_END.
        if (state.ActiveEvent() == ZFSME_ACTIVATED) {
            state.SetPriority(ZFSMP_DEFAULT);
            auto* sound = dynamic_cast<ZSound*>(IdleSound);
            if (sound && SoundDriver && !SoundDriver->IsObjectPlaying(sound)) {
                sound->SetPosition(GetPosition(), 0.0f);
                SoundDriver->PlaySoundW(sound, false);
            }
            state.ActivateEvent(ZFSME_RUNNING);
        }
        return state.ActiveEvent() != ZFSME_END;
    case ZFSM_ATTACK:
        switch (state.ActiveEvent()) {
        case ZFSME_ACTIVATED:
            SetCurrentState(GetCurrentState() | ZECS_ATTACKING);
            state.ActivateEvent(ZFSME_RUNNING);
            return true;
        case ZFSME_RUNNING:
            // The attack lasts while the attacking bit stays set. Once that bit is cleared
            // elsewhere or the entity dies, the state ends and its end branch clears the bit.
            if (!(GetCurrentState() & ZECS_ATTACKING) || IsDead())
                state.ActivateEvent(ZFSME_END);
            return true;
        case ZFSME_END:
            SetCurrentState(GetCurrentState() & ~ZECS_ATTACKING);
            return false;
        default:
            return true;
        }
    case ZFSM_DYING:
        return UpdateDyingState(dt, state);
    case ZFSM_HEAL:
        return UpdateHealState(dt, state);
    default:
        return false;
    }
}

bool ZActiveEntity::UpdateDyingState(float dt, ZFSMState& state) {
    switch (state.ActiveEvent()) {
    // Dying drops queued waits, keeps the current state bits in the dead state, leaves the
    // selection and stops blocking or letting others through, all before the footprint and the
    // death marks.
    case ZFSME_ACTIVATED:
        if (ZFStateMachine* machine = GetStateMachine())
            machine->ClearWaitEvents();
        SetDeadState(true, 0.0f, GetCurrentState());
        LeaveSelection();
        SetStateFlags(GetStateFlags() & ~(ZES_LETS_THROUGH | ZES_BLOCKS));
        StampFootprint();
        MarkDeath();
        state.ActivateEvent(ZFSME_RUNNING);
        return true;
    case ZFSME_RUNNING:
        AddDeathTime(dt);
        // The corpse lies while ZECS_DESTROYED stays set; HandleRemoveWreck can also end the state
        // directly.
        if (!(GetCurrentState() & ZECS_DESTROYED))
            state.ActivateEvent(ZFSME_END);
        return true;
    case ZFSME_END:
        HoldFire();
        SetCurrentState(0);
        return false;
    default:
        return true;
    }
}

float ZActiveEntity::GetHealReach(const ZEntity& patient) const {
    // Half the two lengths, rounded to the nearest whole unit, plus the margin: lengths 5 and 6
    // give 5.5, rounded to 6, for a reach of 14.
    return static_cast<float>(static_cast<int32_t>((patient.GetLength() + GetLength()) * 0.5f + 0.5f)) + HealMargin;
}

bool ZActiveEntity::UpdateHealState(float dt, ZFSMState& state) {
    ZHeldEntity target(ResolveEntity(HealTarget));
    switch (state.ActiveEvent()) {
    case ZFSME_ACTIVATED:
        state.ActivateEvent(ZFSME_RUNNING);
        LastHealStep = 0.0f;
        SetGoingClose(true);
        return true;
    case ZFSME_RUNNING: {
        // The patient is looked up again each frame, and the heal ends when it is gone, dead or
        // already whole.
        if (!target.Entity || target.Entity->IsDead() || !(target.Entity->GetHealth() < FullHealth)) {
            state.ActivateEvent(ZFSME_END);
            return true;
        }
        // Out of reach the effect stops and the timer does not advance, so the warm-up counts only
        // time spent in reach.
        if (target.Entity->GetPosition().Distance(GetPosition()) >= GetHealReach(*target.Entity)) {
            StopPlayingOperateEffect();
            return true;
        }
        target.Entity->SetShowInfo(true);
        if (HealTimer == 0.0f)
            PlayOperateEffect(target.Entity == this ? GetPosition() : target.Entity->GetPosition());
        // The first step comes once HealTimer reaches three seconds, and later ones a second
        // apart. With heal speed 10, health 75 becomes 85, 95, then 105, which is cut to 100
        // below.
        if (HealTimer >= HealWarmUp && HealTimer - LastHealStep >= HealStep) {
            LastHealStep = HealTimer;
            target.Entity->SetHealth(target.Entity->GetHealth() + static_cast<float>(GetHealSpeed()));
        }
        if (target.Entity->GetHealth() >= FullHealth) {
            target.Entity->SetHealth(FullHealth);
            target.Entity->SetShowInfo(false);
            StopPlayingOperateEffect();
            SetGoingClose(false);
            state.ActivateEvent(ZFSME_END);
            // A patient of another side that is healed to full is captured by the healer's side.
            const uint32_t side = SideOfObjID(GetObjID());
            if (SideOfObjID(target.Entity->GetObjID()) != side)
                target.Entity->Captured(static_cast<int32_t>(side));
        }
        HealTimer += dt;
        return true;
    }
    case ZFSME_END:
        StopPlayingOperateEffect();
        if (target.Entity)
            target.Entity->SetShowInfo(false);
        SetGoingClose(false);
        HealTimer = 0.0f;
        return false;
    default:
        return true;
    }
}

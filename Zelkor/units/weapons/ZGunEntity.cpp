/*
 * Runs a gun each frame: Update reloads, lets TryFire decide on a shot, runs the barrel's recoil
 * and advances the fire timer. TryFire checks aim, the fire timer and the horizontal range. It
 * then fires at the target if the line to it is clear, or at a blocker that is neither of the
 * owner's side nor neutral. OpenFire spends a round, restarts the recoil, leads a moving unit,
 * posts the impact delayed by the round's flight and hands the tracer to AddTracer. FireTimer,
 * Accumulator, the recoil timer and the tracer cool-down persist across frames and are shared by
 * these steps.
 */
#include "Zelkor/units/weapons/ZGunEntity.h"

#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include <algorithm>

namespace {

// Shots of a gun at least this slow always count.
constexpr float SlowFireRate = 0.5f;
// Seconds of flight per unit of distance.
constexpr float FlightPerDistance = 0.01f;
// The recoil: a kick over the first 0.05 s, the return until 0.45 s.
constexpr float KickTime = 0.05f;
// Past this many seconds from the shot, the barrel is put back at rest and the recoil ends.
constexpr float RecoilTime = 0.45f;
// Seconds after a tracer before the next one may be drawn, so rapid fire does not draw a tracer
// for every round.
constexpr float TracerCoolDownTime = 0.07f;
constexpr float TracerStreak = 8.0f;
constexpr float TracerFramesAtLeast = 1.5f;
// Tracers glow in full colours (0xBBGGRR), yellow from the player's units and orange-red from the others: the pale
// tints of white that they had did not stand out against snow, sand or a sunlit field.
constexpr uint32_t LocalTracerColour = 0x30E0FF;
constexpr uint32_t OtherTracerColour = 0x2060FF;

} // namespace

ZGunEntity::ZGunEntity(int32_t typeCode) : ZWeaponEntity(typeCode) {}

void ZGunEntity::SetFirePosition(const ZVector3& point) {
    for (ZObject* child : Children)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(child))
            effect->SetPosition(point);
}

// A disabled gun returns 0 before even the base update. While Reload reports reloading, the
// accumulator grows by 2·dt·FireRate and nothing else runs, so a recoil in progress pauses. With
// FireRate 0.1 and dt 0.02 that is 0.004 a frame.
int32_t ZGunEntity::Update(float dt, ZMatrix4* parent) {
    if (!Enabled)
        return 0;
    ZWeaponEntity::Update(dt, parent);
    if (TracerCoolDown > 0.0f)
        TracerCoolDown -= dt;
    if (Reload(dt)) {
        Accumulator += 2.0f * dt * FireRate;
        return 1;
    }
    // Without a target the accumulator is set high, so the first shot at the next target counts.
    if (!HasTarget)
        Accumulator = 100.0f;
    const ZEntity* owner = GetOwner();
    // With a dead or missing owner nothing more runs. With no target, a recoil that is still
    // running is finished by the steps below.
    if (!owner || owner->IsDead() || (!HasTarget && !RecoilRunning))
        return 1;
    TryFire(parent);
    RunRecoil(dt);
    FireTimer += dt;
    DropLostTarget();
    return 1;
}

// TryFire is called only after Update has checked that the owner exists and lives. The fire timer
// must strictly exceed FireRate.
void ZGunEntity::TryFire(const ZMatrix4* parent) {
    if (!HasTarget || !FireFlag || !Aimed || !(FireTimer > FireRate))
        return;
    // A slow gun (FireRate 0.5 or more) counts every shot. A faster gun counts a shot only when
    // the accumulator exceeds FireRate, and then empties it. With FireRate 0.1 the first shot at a
    // new target counts (accumulator 100), and the next counted shot needs reloading to grow the
    // accumulator past 0.1.
    bool counted = FireRate >= SlowFireRate;
    if (!counted && Accumulator > FireRate) {
        counted = true;
        Accumulator = 0.0f;
    }
    // The timer restarts even when the target turns out to be out of range, so range is tested
    // once per fire interval.
    FireTimer = 0.0f;
    const ZVector3 aim(Target.X, Target.Y, Target.Z);
    const float d = HorizontalDistanceFromOwner(aim, parent);
    // Both bounds are exclusive, so a distance equal to Range.x or Range.y is out of range.
    if (d <= Range.x || d >= Range.y) {
        InRange = false;
        return;
    }
    InRange = true;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZVector3 from = parent ? parent->GetTranslateVector() : GetPosition();
    ZEntity* blocker = nullptr;
    if (scene.Visible(from, aim, &blocker)) {
        TargetVisible = true;
        ZHeldEntity target(ResolveTarget());
        OpenFire(aim, target.Entity, parent, counted);
        return;
    }
    TargetVisible = false;
    // When sight is blocked with no entity in the way, there is no shot.
    if (!blocker)
        return;
    const uint32_t side = SideOfObjID(blocker->GetObjID());
    // A living blocker of the owner's side is spared; a dead one can be shot.
    if (side == SideOfObjID(GetOwner()->GetObjID()) && !blocker->IsDead())
        return;
    // Neutral blockers are never fired at. Other blockers take the shot at their position, with no
    // target entity and so no lead.
    if (side != scene.GetNeutralPlayerNumber())
        OpenFire(blocker->GetPosition(), nullptr, parent, counted);
}

// The rest position is taken only when the recoil timer is at 0, so a shot fired mid-recoil keeps
// the earlier rest position rather than the displaced barrel's.
void ZGunEntity::OpenFire(const ZVector3& point, ZEntity* target, const ZMatrix4* parent, bool counted) {
    UseRound();
    if (RecoilTimer == 0.0f)
        RestPosition = GetPosition();
    RecoilRunning = true;
    RecoilTimer = 0.0f;
    PlayEffects();

    ZVector3 aim = target ? target->GetPosition() : point;
    const auto* mover = dynamic_cast<const ZMovableEntity*>(target);
    // Only movable entities with ids from ENTID_HUMAN to ENTID_AIR are led by their current speed;
    // other targets and points get no velocity.
    const bool leads = mover && mover->GetEntityID() >= ENTID_HUMAN && mover->GetEntityID() <= ENTID_AIR;
    const ZVector3 velocity = leads ? mover->GetCurrentSpeed() : ZVector3(0.0f, 0.0f, 0.0f);
    const float distance = CalcTargetPos(aim, 0.0f, leads ? &velocity : nullptr);
    // The impact is delayed by this time, so a target 150 units away is hit 1.5 s after the shot.
    const float flight = distance * FlightPerDistance;

    const _ZEUnitCommandData impact{target ? target->GetObjID() : 0u, aim.x, aim.y, aim.z, {}};
    // The third message field is 1 for a counted shot and 0 otherwise. The impact data names the
    // target, or 0 when firing at a point.
    ZMessageServer::GetInstance().PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, GetObjID(), counted ? 1u : 0u},
                                                    GetOwner(), flight, ZMP_LOW,
                                                    reinterpret_cast<const uint8_t*>(&impact), sizeof impact);
    AddTracer(aim, flight, parent, target);
}

// No tracer is drawn during the cool-down, for a weapon whose id is not ENTID_GUN, or for infantry
// firing at an aircraft.
void ZGunEntity::AddTracer(const ZVector3& to, float flightTime, const ZMatrix4* parent, const ZEntity* target) {
    const ZEntity* owner = GetOwner();
    const bool humanAtAircraft =
        owner && owner->GetEntityID() == ENTID_HUMAN && target && target->GetEntityID() == ENTID_AIR;
    if (TracerCoolDown > 0.0f || GetEntityID() != ENTID_GUN || humanAtAircraft)
        return;
    const ZMatrix4 world = WorldMatrix(parent);
    ZVector3 from = world.GetTranslateVector();
    // The tracer starts at the gun's world position, or at the muzzle of a particle-system child;
    // with several children, the last one wins.
    for (ZObject* child : Children)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(child)) {
            ZMatrix4 muzzle;
            muzzle.Mul(world, effect->GetTransformationM());
            from = muzzle.GetTranslateVector();
        }
    // A round that reaches its target within the frame it is fired in would be gone before any frame is drawn: its
    // tracer takes a frame and a half at least, so that the frame after the shot shows it once.
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // With 0.005 s of flight and 0.016 s frames, the tracer lasts 0.024 s.
    const float shown = std::max(flightTime, TracerFramesAtLeast * scene.GetFrameTime());
    scene.GetTracerManager().AddTracer(from, to, shown, OwnerIsLocal() ? LocalTracerColour : OtherTracerColour,
                                       TracerStreak);
    TracerCoolDown = TracerCoolDownTime;
}

void ZGunEntity::RunRecoil(float dt) {
    if (!RecoilRunning)
        return;
    RecoilTimer += dt;
    const float r = RecoilTimer;
    // After 0.45 s the barrel is put back exactly at rest and the timer is cleared, so the next
    // shot takes a fresh rest position.
    if (r > RecoilTime) {
        SetPosition(RestPosition);
        RecoilTimer = 0.0f;
        RecoilRunning = false;
        return;
    }
    // A gun without recoil still runs the timer but never moves.
    if (Recoil == 0.0f)
        return;
    // The kick (40 − 400r)r climbs from 0 to its peak of 1 at r = 0.05. Then 1 − (r − 0.05)·2.5
    // falls back to 0 at r = 0.45, joining the first curve at 1 with no jump.
    const float kick = r <= KickTime ? (40.0f - 400.0f * r) * r : 1.0f - (r - KickTime) * 2.5f;
    // The barrel is pushed back along −z by up to a quarter of Recoil, for example 0.5 units at
    // the peak for Recoil 2.
    SetPosition(ZVector3(RestPosition.x, RestPosition.y, RestPosition.z - Recoil * 0.25f * kick));
}

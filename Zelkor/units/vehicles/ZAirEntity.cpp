/*
 * Flies an aircraft, aims it and brings it down when destroyed. HandleMessage sends destruction
 * into the dying state and sends a move order into a path request. Update then works per state:
 * while attacking it turns toward the first weapon target it is not facing. On entering the dying
 * state it seeds a random fall (StartFall), then each step moves and tumbles the wreck (Move,
 * AnimDying) until the fall time runs out or the terrain rises above the fall height, and then
 * lands it once (Land). The Landed flag, set only by Land and cleared on destruction, switches the
 * grid GetDynamicMap reports and stops Move.
 */
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZGroundDirection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Win/Rand.h"
#include "Zelkor/core/global/ZPlayableArea.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

// The aircraft's turn limit, in radians, given to SetMaxRotAngle.
constexpr float AirQuarterTurn = 1.5707964f;
// Death time after which the wreck lands even while it is still in the air.
constexpr float FallTime = 5.0f;
// Drop of FallHeight per second of the fall. Over the full 5 s that is 45, the aeroplane cruise
// height.
constexpr float FallSpeed = 9.0f;
// Scales a helicopter's random spin acceleration and tilt rate. For example, a drawn tilt rate of
// 1.5 becomes 0.45.
constexpr float HelicopterDamping = 0.3f;
constexpr float HelicopterSpinShare = 0.3f;
constexpr float HelicopterTiltFactor = 8.0f;
// Above this speed the aircraft turns on a radius of 2; at or below it the radius is 0.
constexpr float TurnSpeed = 1.0f;
constexpr float MovingTurnRadius = 2.0f;
// A weapon counts as faced when the cosine between the flat heading and the flat direction to its
// target is at least this, about 3.6 degrees.
constexpr float FacingCosine = 0.998f;
// Added to half the wreck's larger horizontal extent to give the crater decal's size.
constexpr float CraterMargin = 3.0f;
constexpr uint32_t CraterLifetime = 30000;
// Highest cell index a move goal may have; goals are clamped to 0..511 on both axes.
constexpr int32_t LastCell = 511;

float GroundAtCell(float x, float z) {
    // The position is truncated to an integer cell before sampling the height. With no terrain the
    // ground counts as height 0.
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return terrain ? terrain->GetHeight(static_cast<int32_t>(x), static_cast<int32_t>(z)) : 0.0f;
}

// A draw in (-1, 1) pushed out to a size of at least 1.
float AtLeastOne(float value) {
    // For example, 0.4 becomes 1 and -0.2 becomes -1, while 1.7 and -1.3 stay as they are. This
    // keeps the tilt rate from being close to zero.
    if (value > -1.0f && value < 0.0f)
        return -1.0f;
    if (value >= 0.0f && value < 1.0f)
        return 1.0f;
    return value;
}

// The heading a tumbled wreck keeps once it lies on the ground: the least turn that sets its body upright, so that a
// wreck on its side or its back keeps the way its nose points and one standing on its tail or its nose falls onto its
// belly.
ZVector3 UprightWreckHeading(const ZVector3& forward, const ZVector3& up) {
    // At or below this up.y the body is almost upside down, and 1 + up.y is near zero. The turn is
    // skipped and the forward axis is only flattened.
    constexpr float UpsideDown = -0.999f;
    ZVector3 heading = forward;
    if (up.y > UpsideDown) {
        // Rodrigues' turn about up x (0, 1, 0), by the angle between the two.
        const ZVector3 axis(-up.z, 0.0f, up.x);
        const ZVector3 across = axis.Cross(forward);
        heading = forward + across + axis.Cross(across) * (1.0f / (1.0f + up.y));
    }
    // Falls back to +z when the flattened heading has zero length.
    const ZVector3 flat = GroundDirection(heading);
    return flat.LengthSquared() > 0.0f ? flat : ZVector3(0.0f, 0.0f, 1.0f);
}

// Null when no class farm exists. Callers release what it returns.
ZObject* FarmObject(ZTCLSID kind, const char16_t* name) {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    return farm ? farm->GetObjectW(kind, name) : nullptr;
}

} // namespace

ZAirEntity::ZAirEntity() : ZVehicleEntity(ENTID_AIR) {
    // The bool chooses the aeroplane or the helicopter behaviour: cruise height, tumble axes and
    // fall damping.
    RegisterProperty(u"AirPlane", ZCLSID_BOOL, &AirPlane);
    SetMaxRotAngle(AirQuarterTurn);
    SetStrength(0);
}

ZDynamicMap* ZAirEntity::GetDynamicMap() const {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (!terrain)
        return nullptr;
    // The ground grid is used only once the aircraft is both landed and dead; a falling wreck
    // stays on the air grid.
    return Landed && IsDead() ? terrain->GetDynamicMap() : terrain->GetAirDynamicMap();
}

bool ZAirEntity::HandleMessage(ZMessagePacket* packet) {
    if (!packet)
        return false;
    switch (packet->Code) {
    // The message is taken even when the aircraft is already dead, so a second destruction never
    // reaches the vehicle handler.
    case ZEM_DESTROYED:
        if (!IsDead())
            HandleDestroyed(*packet);
        return true;
    case ZEM_MOVE:
        // A move order whose payload is missing or too short falls through to the vehicle handler.
        if (!packet->Payload || packet->PayloadSize < sizeof(_ZEUnitCommandData))
            break;
        HandleMoveOrder(*packet);
        return true;
    default:
        break;
    }
    return ZVehicleEntity::HandleMessage(packet);
}

void ZAirEntity::HandleDestroyed(ZMessagePacket& packet) {
    // Cleared so that the falling wreck uses the air grid and Move keeps running until Land sets
    // it again.
    Landed = false;
    SetDeadState(true, 0.0f, ZECS_DESTROYED);
    if (ZFStateMachine* machine = GetStateMachine()) {
        // Pending wait events are cleared before the switch to the dying state.
        machine->ClearWaitEvents();
        (void)machine->SetState(ZFSM_DYING, ZFSMP_DYING);
    }
    LeaveSelection();
    ClearFootprint();
    ClearGuarding();
    // Those aboard go down with it.
    ZEntity::HandleMessage(&packet);
}

void ZAirEntity::HandleMoveOrder(ZMessagePacket& packet) {
    // The caller has already checked that the payload is at least the size of the command data.
    const auto& order = *reinterpret_cast<const _ZEUnitCommandData*>(packet.Payload);
    // The move voice plays only for an order of the order priority.
    if (packet.Arg2 == ZFSMP_ORDER)
        PlayVoice(ZV_MOVE);
    // A moving aircraft turns on a radius of 2, and one at or below speed 1 turns on the spot.
    SetTurnRadius(GetSpeed() > TurnSpeed ? MovingTurnRadius : 0.0f);
    const ZVector3 here = GetPosition();
    ZTerrainPoint start;
    start.x = static_cast<int32_t>(here.x);
    start.z = static_cast<int32_t>(here.z);
    // The aircraft flies to a goal inside the playable rectangle, whether it came in from beyond it or not.
    const ZVector3 inside = ZPlayableArea::KeptInside(ZVector3(order.X, order.Y, order.Z));
    ZTerrainPoint goal;
    goal.x = static_cast<int32_t>(inside.x);
    goal.z = static_cast<int32_t>(inside.z);
    // For example, a kept-inside x of 600.2 truncates to 600 and clamps to 511.
    goal.x = std::clamp(goal.x, 0, LastCell);
    goal.z = std::clamp(goal.z, 0, LastCell);
    // The end point uses the clamped cell coordinates but the order's own height.
    SetEndPoint(ZVector3(static_cast<float>(goal.x), order.Y, static_cast<float>(goal.z)));
    // The move priority and the searching flag are set only when the path manager accepts the
    // request. The order timer below is reset either way.
    if (ZPathManager* manager = ZPathManager::Get(); manager && manager->FindPath(start, goal, this) == ZPM_OK) {
        SetMovePriority(packet.Arg2);
        ZActiveEntity::SetSearchingPath(true);
    }
    SetOrderTimer(0.0f);
}

void ZAirEntity::Move(float dt) {
    if (Landed && IsDead())
        return;
    // The height rule below works from the height before the base move, not after it.
    const float before = GetPosition().y;
    ZVehicleEntity::Move(dt);
    ZVector3 at = GetPosition();
    const float ground = GroundAtCell(at.x, at.z);
    // For example, a helicopter with ground at 5 and a height of 40 sinks to 39.97. With ground at
    // 20 and a height of 28, it is raised to 30, since 28 - 10 is below 20.
    const float cruise = AirPlane ? PlaneCruise : HelicopterCruise;
    if (before - Clearance < ground)
        at.y = ground + Clearance;
    else if (ground < cruise && cruise < before)
        at.y = before - SinkStep;
    else
        at.y = before;
    // The bounding volume is transformed again after every change of position, so collision tests
    // see the new place.
    SetPosition(at);
    if (ZBoundVolume* volume = GetBoundingVolume())
        volume->Transform(GetTransformationM());
}

void ZAirEntity::AnimDying(float dt) {
    // An aeroplane rolls about x and tilts about z. A helicopter turns 0.3 of the spin about z and
    // 8 times the tilt about y.
    if (AirPlane) {
        Rotate(ZVector3(Spin, 0.0f, 0.0f));
        Rotate(ZVector3(0.0f, 0.0f, Tilt));
    } else {
        Rotate(ZVector3(0.0f, 0.0f, HelicopterSpinShare * Spin));
        Rotate(ZVector3(0.0f, HelicopterTiltFactor * Tilt, 0.0f));
    }
    ZVector3 at = GetPosition();
    // The height comes from FallHeight, overriding the height that Move set just before.
    at.y = FallHeight;
    SetPosition(at);
    // Spin and Tilt grow each step, so the angles passed to Rotate grow over the fall.
    Spin += dt * SpinAcceleration;
    Tilt += dt * TiltRate;
    FallHeight -= FallSpeed * dt;
    if (ZBoundVolume* volume = GetBoundingVolume())
        volume->Transform(GetTransformationM());
}

void ZAirEntity::UpdateEngineSound() {
    auto* sound = dynamic_cast<ZSound*>(GetMovingSound());
    if (!sound || !SoundDriver)
        return;
    const bool playing = SoundDriver->IsObjectPlaying(sound);
    // While alive, the engine sound follows the aircraft and is restarted whenever it has stopped.
    // Once dead, it is stopped.
    if (!IsDead()) {
        sound->SetPosition(GetPosition(), 0.0f);
        if (!playing)
            (void)SoundDriver->PlaySoundW(sound, false);
    } else if (playing) {
        SoundDriver->StopPlayingSound(sound);
    }
}

void ZAirEntity::AlignToTargets(float dt) {
    ZFStateMachine* machine = GetStateMachine();
    // While moving, aligned starts true: the aircraft never turns toward targets, but still locks
    // the ones it already faces.
    bool aligned = machine && machine->IsStateActive(ZFSM_MOVE);
    const ZVector3 here = GetPosition();
    for (int32_t i = 0; i < GetWeaponsCount(); ++i) {
        ZWeaponEntity* weapon = GetWeapon(i);
        const ZVector3* target = weapon ? weapon->GetTargetPos() : nullptr;
        if (!target)
            continue;
        const ZVector3 toTarget = GroundDirection(*target - here);
        // A faced target also sets aligned, so later targets in the loop cause no turn during this
        // update.
        if (GroundDirection(GetOrientation()).Dot(toTarget) >= FacingCosine) {
            weapon->SetTargetLocked(true);
            aligned = true;
            continue;
        }
        weapon->SetTargetLocked(false);
        // Only the first unfaced target gets a correction in each update.
        if (!aligned) {
            CorrectOrientation(dt, toTarget);
            aligned = true;
        }
    }
}

void ZAirEntity::StartFall() {
    PlayVoice(ZV_DYING);
    // The fall starts from the height the aircraft had when it died.
    FallHeight = GetPosition().y;
    Spin = 0.0f;
    Tilt = 0.0f;
    // Spin acceleration is drawn in 0..0.3. The tilt rate is drawn in -2..2 and pushed out to a
    // size of at least 1.
    SpinAcceleration = RandomFloat(0.0f, 0.3f);
    TiltRate = AtLeastOne(RandomFloat(-2.0f, 2.0f));
    if (!AirPlane) {
        SpinAcceleration *= HelicopterDamping;
        TiltRate *= HelicopterDamping;
    }
}

// The wreck comes down on the nearest free ground inside the playable rectangle, never in a building or a unit,
// and then stands on the ground's movement grid as a ground vehicle's wreck does. It lies level on the ground,
// whatever way the tumbling fall left it turned.
void ZAirEntity::Land() {
    // The second row of the pose is read as the body's up axis.
    const ZMatrix4& pose = GetTransformationM();
    SetOrientation(UprightWreckHeading(GetOrientation(), ZVector3(pose.m[4], pose.m[5], pose.m[6])));
    ZVector3 here = ZPlayableArea::Inside(GetPosition(), 1.0f);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    static_cast<void>(scene.LandEntity(this, here));
    here.y = GroundAtCell(here.x, here.z);
    // The entity is taken out of the scene's quadtree before it moves and put back after, so the
    // tree files it under its landed place.
    const bool filed = IsInScene();
    if (filed)
        scene.QTreeRemove(this);
    SetPosition(here);
    if (ZBoundVolume* volume = GetBoundingVolume())
        volume->Transform(GetTransformationM());
    if (filed)
        scene.QTreeInsert(this);
    // Landed is set before the footprint is stamped, so GetDynamicMap already names the ground
    // grid.
    Landed = true;
    StampFootprint();
    // The explosion effect is fired at the landing point, and the farm's reference is then
    // released.
    if (auto* explosion = dynamic_cast<ZParticleSystem*>(FarmObject(ZCLSID_PARTICLESYSTEM, u"exp_effect_big"))) {
        ZEffectManager::GetInstance().Fire(explosion, here);
        explosion->Release();
    }
    // The crater's size is half the larger horizontal side of the box plus 3. For example, an 8 by
    // 6 box gives 4 + 3 = 7. A volume that is not an axis-aligned box gives 3.
    float extent = 0.0f;
    if (const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume())) {
        const ZVector3 size = box->CornerMax(true) - box->CornerMin(true);
        extent = std::max(size.x, size.z);
    }
    char name[32];
    // The number is 1 to 3, written with two digits. For example, a draw of 1 gives
    // "Damage_blast_02.dds".
    std::snprintf(name, sizeof name, "Damage_blast_%.2d.dds", Win::Rand() % 3 + 1);
    // The name is widened byte by byte to UTF-16, which keeps it unchanged because it holds only
    // ASCII characters.
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    if (auto* crater = dynamic_cast<ZTexture*>(FarmObject(ZCLSID_TEXTURE, wide.c_str()))) {
        (void)ZDecalManager::GetInstance().AddDecal(here.x, here.z, 0.5f * extent + CraterMargin, crater, 0.0f, 1.0f,
                                                    true, 1.0f, CraterLifetime, false);
        crater->Release();
    }
    SetCurrentState(0);
}

bool ZAirEntity::Update(float dt, ZFSMState& state) {
    // The engine sound is updated on every update, whatever the state.
    UpdateEngineSound();
    switch (state.GetStateID()) {
    case ZFSM_ATTACK:
        if (state.ActiveEvent() == ZFSME_RUNNING)
            AlignToTargets(dt);
        break;
    case ZFSM_DYING:
        // The first dying update only seeds the fall and moves on to running. Returning true keeps
        // the vehicle update out of the dying state's steps.
        if (state.ActiveEvent() == ZFSME_ACTIVATED) {
            StartFall();
            state.ActivateEvent(ZFSME_RUNNING);
            return true;
        }
        if (state.ActiveEvent() == ZFSME_RUNNING) {
            AddDeathTime(dt);
            const ZVector3 here = GetPosition();
            // The wreck lands once more than 5 s have passed or the terrain at its cell is above
            // FallHeight. Ground exactly at FallHeight lets it fall one more step.
            if (GetDeathTime() <= FallTime && !(GroundAtCell(here.x, here.z) > FallHeight)) {
                Move(dt);
                AnimDying(dt);
            } else {
                // Land runs once. After the end event, neither branch matches and the vehicle
                // update handles the state.
                Land();
                state.ActivateEvent(ZFSME_END);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return ZVehicleEntity::Update(dt, state);
}

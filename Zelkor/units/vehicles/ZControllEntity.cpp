/*
 * Animates a vehicle's parts (wheels, chassis, dome and propellers) relative to the entity that is
 * their parent, and throws parts off when that owner is destroyed. Update dispatches on the part's
 * entity id while both part and owner live. Once the owner is dead and the flight time has run
 * out, it detaches wheels and domes onto the terrain and marks the part dead. Render hides parts
 * by the owner's death state and during shadow passes. For the chassis, recoil and hit shake from
 * RecoilChasis and lean from RotateChasis are combined through one tilt vector that starts at zero
 * on each update.
 */
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/units/vehicles/ZGroundDirection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// A dome whose flat facing is within this cosine of its rest facing counts as back at rest.
constexpr float AlignedCosine = 0.9998f;
// How fast a chassis leans, in radians a second about each axis, and how strongly it follows the vehicle.
constexpr float LeanRate = 0.1f;
constexpr float LeanShare = 0.02f;
// On a change of speed, a helicopter's chassis pitches 5 times as much and the other way to a
// ground vehicle's; an aeroplane's does not pitch.
constexpr float HelicopterPitch = 5.0f;
// A gun's recoil toggles the chassis's rocking once the gun's own timer reaches this.
constexpr float GunRecoilToggle = 1.0f;
// Recoil timer value at which the chassis stops rocking.
constexpr float RecoilEnd = 2.8f;
constexpr float RecoilRise = 0.1f;
constexpr float RecoilPeak = 0.3f;
// Scales a unit facing into small tilt angles. For example, a facing of (1, 0, 0) gives a z tilt
// of about 0.042.
constexpr float RecoilDivisor = 24.0f;
// Shake time after which the chassis is put back. Until the peak the shake rises on a sine; after
// it, the damped swing with a fall of 0.2 takes over.
constexpr float ShakeEnd = 1.0f;
constexpr float ShakePeak = 0.3f;
constexpr float ShakeFall = 0.2f;

// The third row of the matrix is taken as the forward axis.
ZVector3 Forward(const ZMatrix4& m) {
    return ZVector3(m.m[8], m.m[9], m.m[10]);
}

// The sine of the turn from `from` to `to` on the ground (positive toward +x from +z).
float TurnSine(const ZVector3& from, const ZVector3& to) {
    // For example, from (0, 0, 1) to (1, 0, 0) the result is 1, a quarter turn toward +x.
    return to.x * from.z - to.z * from.x;
}

// The rocking curve of a recoil or hit: a quick rise over the first part, then a damped swing.
float Swing(float t, float start, float fall) {
    // The rise lasts 0.2 after start and reaches sin(pi/2) = 1 at its end.
    if (t <= start + (RecoilPeak - RecoilRise))
        return std::sin((t - start) * 5.0f * Pi / 2.0f);
    // At t = fall the value is (1 - 0.1) * cos 0 = 0.9. The amplitude then shrinks as 1 / (2.5 (t
    // - fall) + 1), and the swing repeats every 1.2 time units.
    return (1.0f / (2.5f * (t - fall) + 1.0f) - 0.1f) * std::cos(5.0f / 3.0f * (t - fall) * Pi);
}

} // namespace

ZControllEntity::ZControllEntity(int32_t typeCode) : ZEntity(typeCode) {
    // Orientation is both the part's set facing and the dome's rest facing, which ResetDome and
    // RotateDome return to.
    RegisterProperty(u"RotationSpeed", ZCLSID_FLOAT, &RotationSpeed);
    RegisterProperty(u"RotationLimit", ZCLSID_FLOAT, &RotationLimit);
    RegisterProperty(u"Orientation", ZCLSID_VECTOR3, &Orientation);
}

void ZControllEntity::PropertyChanged(ZObjectProperty* property) {
    // A zero vector is ignored. Any other value is normalised before it is applied.
    if (property && property->GetPropertyValue() == &Orientation && Orientation.LengthSquared() > 0.0f) {
        Orientation.Normalize();
        SetOrientation(Orientation);
    }
    ZEntity::PropertyChanged(property);
}

void ZControllEntity::SetLookAt(const ZVector3& point) {
    // The point is moved to the part's own height, so the part turns only about the vertical.
    ZEntity::SetLookAt(ZVector3(point.x, GetPosition().y, point.z));
}

ZEntity* ZControllEntity::Owner() const {
    ZNode* parent = GetParent();
    // A part has an owner only when its parent is an entity object. Every owner-dependent step
    // below skips a part with no owner.
    return parent && parent->GetClassID() == ZCLSID_ENTITY ? dynamic_cast<ZEntity*>(parent) : nullptr;
}

bool ZControllEntity::OwnerIsCar() const {
    const ZEntity* owner = Owner();
    return owner && owner->GetEntityID() == ENTID_CAR;
}

bool ZControllEntity::OwnerReverses() const {
    const ZEntity* owner = Owner();
    return owner && owner->IsFlagSet(ZEF_REVERSING);
}

// A wreck keeps the speed it last had: its parts take it as standing.
float ZControllEntity::OwnerSpeed() const {
    const auto* mover = dynamic_cast<const ZMovableEntity*>(Owner());
    return mover && !mover->IsDead() ? mover->GetSpeed() : 0.0f;
}

void ZControllEntity::Weapons(std::vector<ZWeaponEntity*>& out) const {
    // Only guns, cannons and rockets among the direct children count. Matches are appended; out is
    // not cleared first.
    for (ZObject* child : Children)
        if (auto* weapon = dynamic_cast<ZWeaponEntity*>(child)) {
            const int32_t type = weapon->GetEntityID();
            if (type == ENTID_GUN || type == ENTID_CANNON || type == ENTID_ROCKET)
                out.push_back(weapon);
        }
}

ZControllEntity* ZControllEntity::DomeChild() const {
    // The first direct child with the dome id.
    for (ZObject* child : Children)
        if (auto* part = dynamic_cast<ZControllEntity*>(child); part && part->GetEntityID() == ENTID_DOME)
            return part;
    return nullptr;
}

void ZControllEntity::ForceAlignDome() {
    // Has no effect on any part other than a dome.
    if (GetEntityID() == ENTID_DOME)
        ForceAlign = true;
}

void ZControllEntity::ResetDome() {
    SetOrientation(Orientation);
    IdleTimer = 0.0f;
    ForceAlign = false;
    // Until DomeActive is set again, RotateDome leaves the dome where it is.
    DomeActive = false;
}

int32_t ZControllEntity::Update(float dt, ZMatrix4* parent) {
    ZEntity* owner = Owner();
    const ZMatrix4 identity;
    // Without a parent matrix, an identity frame is used.
    const ZMatrix4& frame = parent ? *parent : identity;
    const int32_t type = GetEntityID();
    // Only live parts of a live owner are animated. Parts of a dead owner take their death steps
    // inside these same calls.
    if (!IsDead() && owner) {
        switch (type) {
        case ENTID_WHEEL:
        case ENTID_STEERING_WHEEL:
            RotateWheels(dt);
            break;
        case ENTID_CHASIS: {
            ZVector3 tilt(0.0f, 0.0f, 0.0f);
            RecoilChasis(dt, tilt);
            RotateChasis(dt, frame, tilt);
            break;
        }
        case ENTID_DOME:
            RotateDome(dt, frame);
            break;
        case ENTID_VERTICAL_PROPELLER:
            Rotate(ZVector3(dt * RotationSpeed, 0.0f, 0.0f));
            break;
        case ENTID_HORIZONTAL_PROPELLER:
            Rotate(ZVector3(0.0f, dt * RotationSpeed, 0.0f));
            break;
        default:
            break;
        }
    }
    // Only wheels and domes are thrown off on the owner's death; the chassis stays.
    const bool flies = type == ENTID_WHEEL || type == ENTID_STEERING_WHEEL || type == ENTID_DOME;
    // This runs once per part, because the part is marked dead here and the test then fails.
    if (owner && owner->IsDead() && flies && FlightTimer >= FlightDuration && !IsDead()) {
        if (FlightEnabled && !Detached) {
            ZMatrix4 world;
            world.Mul(frame, GetTransformationM());
            Detach(frame, world.m[12], world.m[14], 0.0f);
        }
        SetDead(true);
    }
    (void)ZEntity::Update(dt, Detached ? nullptr : parent);
    return 1;
}

void ZControllEntity::Detach(const ZMatrix4& parent, float x, float z, float above) {
    ZMatrix4 world;
    world.Mul(parent, GetTransformationM());
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // Only the height is replaced, by the terrain at (x, z) plus above. The world x and z keep the
    // matrix's own translation.
    world.m[13] = (terrain ? terrain->GetHeight(x, z) : 0.0f) + above;
    SetMatrix(world);
    Detached = true;
}

int32_t ZControllEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    const ZEntity* owner = Owner();
    const bool ownerDead = owner && owner->IsDead();
    // While the dead owner lacks the destroyed state bit, none of its parts are drawn.
    if (ownerDead && !(owner->GetCurrentState() & ZECS_DESTROYED))
        return 0;
    // Parts still in flight cast no shadow, except the chassis.
    if (ownerDead && GetEntityID() != ENTID_CHASIS && FlightTimer > 0.0f && ZRenderDevice::ShadowMappingInProgress)
        return 0;
    // A dead dome is hidden, so a dome that has landed is not drawn.
    if (GetEntityID() == ENTID_DOME && IsDead())
        return 0;
    return ZEntity::Render(device, Detached ? nullptr : parent);
}

void ZControllEntity::RotateWheels(float dt) {
    const ZEntity* owner = Owner();
    if (!owner)
        return;
    // A dead car's wheels fly for the car wheel flight time and then stop.
    if (owner->IsDead() && OwnerIsCar()) {
        FlightDuration = CarWheelFlight;
        if (FlightEnabled && FlightTimer < CarWheelFlight)
            WheelFly(dt);
        return;
    }
    const float speed = OwnerSpeed();
    const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume());
    // The box height divides the distance rolled. For example, speed 2 with height 0.5 over 0.1 s
    // rolls 0.4 radians.
    const float height = box ? std::fabs(box->CornerMax(false).y - box->CornerMin(false).y) : 0.0f;
    // A standing owner, or a wheel with no box height, does not roll.
    if (!(speed > 0.0f) || height == 0.0f)
        return;
    float step = dt * speed / height;
    if (OwnerReverses())
        step = -step;
    // A car's steering wheel keeps its roll angle and has its rotation rebuilt each time, with a
    // steer of half the car's last turn sine. Other wheels rotate incrementally.
    if (GetEntityID() == ENTID_STEERING_WHEEL && OwnerIsCar()) {
        WheelRoll += step;
        const auto* car = static_cast<const ZCarEntity*>(owner);
        GetTransformationM().SetOnlyRotate(WheelRoll, 0.5f * car->GetLastSinAngle(), 0.0f);
    } else {
        Rotate(ZVector3(step, 0.0f, 0.0f));
    }
}

void ZControllEntity::RotateChasis(float dt, const ZMatrix4& parent, ZVector3& tilt) {
    const ZEntity* owner = Owner();
    // A bunker's chassis never leans.
    if (!owner || owner->GetEntityID() == ENTID_BUNKER)
        return;
    // Of dead owners, only a car's chassis moves, and only while its flight lasts.
    if (owner->IsDead()) {
        if (OwnerIsCar() && FlightEnabled && FlightTimer < FlightDuration)
            CarFly(dt, parent);
        return;
    }
    // The last speed and orientation are kept only when dt is positive, which also keeps the
    // divisions by dt finite.
    if (dt > 0.0f) {
        const ZVector3 o = owner->GetOrientation();
        const ZVector3 delta = o - LastParentOrientation;
        const float sign = OwnerReverses() ? -1.0f : 1.0f;
        const float speed = OwnerSpeed();
        if (delta.LengthSquared() != 0.0f)
            tilt.z += ((delta.x * o.z - delta.z * o.x) / dt) * speed * LeanShare * sign;
        if (speed != LastParentSpeed) {
            // Slowing pitches forward. For example, a speed from 2 to 1.5 over 0.1 s gives 5 *
            // 0.02 = 0.1.
            const float a = ((LastParentSpeed - speed) / dt) * LeanShare * sign;
            if (owner->GetEntityID() != ENTID_AIR)
                tilt.x += a;
            else if (!static_cast<const ZAirEntity*>(owner)->IsAirPlane())
                tilt.x -= HelicopterPitch * a;
        }
        LastParentSpeed = speed;
        LastParentOrientation = o;
    }
    // The shown tilt moves toward the wanted one by at most 0.1 * dt per axis. For example, 0.01
    // radians per update at dt = 0.1.
    if (tilt.x != LastTilt.x || tilt.z != LastTilt.z) {
        const float most = LeanRate * dt;
        LastTilt.x += std::clamp(tilt.x - LastTilt.x, -most, most);
        LastTilt.z += std::clamp(tilt.z - LastTilt.z, -most, most);
        GetTransformationM().SetOnlyRotate(LastTilt.x, 0.0f, LastTilt.z);
    }
}

void ZControllEntity::RecoilChasis(float dt, ZVector3& tilt) {
    auto* owner = dynamic_cast<ZActiveEntity*>(Owner());
    if (!owner || owner->IsDead())
        return;
    for (int32_t i = 0; i < owner->GetWeaponsCount(); ++i) {
        const ZWeaponEntity* weapon = owner->GetWeapon(i);
        // A recoiling cannon whose own timer has reached 1 flips the rocking and restarts it. A
        // younger recoil just keeps the chassis rocking.
        if (weapon && weapon->GetEntityID() == ENTID_CANNON && weapon->IsRecoiling()) {
            if (weapon->GetRecoilTimer() >= GunRecoilToggle) {
                Recoiling = !Recoiling;
                RecoilTimer = 0.0f;
            } else {
                Recoiling = true;
            }
        }
        // A pending hit shake takes effect only when no recoil is running.
        if (owner->IsShakeChasis() && !(RecoilTimer > 0.0f)) {
            // Only an aircraft's chassis takes the hit shake. For any other owner, a pending shake
            // skips this weapon's recoil step.
            if (owner->GetEntityID() != ENTID_AIR)
                continue;
            tilt = ChasisHitShake(dt);
        }
        const ZControllEntity* dome = DomeChild();
        // Recoil needs a dome child and a non-zero recoil value on the owner.
        if (!Recoiling || owner->GetRecoil() == 0.0f || !dome)
            continue;
        RecoilTimer += dt;
        if (RecoilTimer >= RecoilEnd) {
            Recoiling = false;
            RecoilTimer = 0.0f;
            continue;
        }
        const ZVector3 o = dome->GetOrientation();
        // The tilt leans away from the dome's facing. Before RecoilRise it keeps its full size;
        // after that it follows the swing curve scaled by the owner's recoil. The last weapon's
        // pass sets the tilt that is used.
        tilt = ZVector3(-o.z / RecoilDivisor, 0.0f, o.x / RecoilDivisor);
        const float t = RecoilTimer;
        if (t >= RecoilRise)
            tilt = tilt * (Swing(t, RecoilRise, RecoilPeak) * owner->GetRecoil());
    }
}

ZVector3 ZControllEntity::ChasisHitShake(float dt) {
    auto* owner = dynamic_cast<ZActiveEntity*>(Owner());
    if (!owner)
        return ZVector3(0.0f, 0.0f, 0.0f);
    // FlightTimer serves as the shake's clock, and the starting positions are recorded when it is
    // zero.
    if (FlightTimer == 0.0f) {
        ParentStart = owner->GetPosition();
        FlightStart = GetPosition();
    }
    FlightTimer += dt;
    const float t = FlightTimer;
    // After 1 s the chassis is reset to identity at its starting place, and the owner's shake flag
    // is cleared.
    if (t >= ShakeEnd) {
        GetTransformationM().Identity();
        SetPosition(FlightStart);
        FlightTimer = 0.0f;
        owner->SetShakeChasis(false);
        return ZVector3(0.0f, 0.0f, 0.0f);
    }
    // The hit direction is normalised only when it is non-zero, then turned into the owner's local
    // frame.
    ZVector3 hit = owner->GetLastHitPoint() - owner->GetPosition();
    if (hit.LengthSquared() > 0.0f)
        hit.Normalize();
    const ZVector3 local = owner->GetTransformationM().InverseRotateVector(hit);
    // At t = 0.2 the rise reaches 1. After 0.3 the damped swing takes over; for example, at t =
    // 0.3 it gives 0.7 * cos(pi/6), about 0.61.
    const float k = t <= ShakePeak ? std::sin(t * 5.0f * Pi / 2.0f) : Swing(t, 0.0f, ShakeFall);
    const float recoil = owner->GetRecoil();
    return ZVector3(-local.z / RecoilDivisor * k * recoil, 0.0f, local.x / RecoilDivisor * k * recoil);
}

void ZControllEntity::RotateDome(float dt, const ZMatrix4& parent) {
    const ZEntity* owner = Owner();
    if (!owner)
        return;
    // A dead owner's dome flies until the dome itself is dead.
    if (owner->IsDead()) {
        if (!IsDead())
            DomeFly(dt);
        return;
    }
    // A disabled owner or an inactive dome leaves the dome where it is.
    if (owner->IsDisabled() || !DomeActive)
        return;
    std::vector<ZWeaponEntity*> weapons;
    Weapons(weapons);
    // The first weapon with a target leads; only it turns the dome.
    ZWeaponEntity* lead = nullptr;
    for (ZWeaponEntity* weapon : weapons)
        if (!lead && weapon->GetTargetPos())
            lead = weapon;
    // With no target, or when forced, the dome waits DomeIdleTime and then turns back toward its
    // rest facing. When forced, it turns at once.
    if (!lead || ForceAlign) {
        IdleTimer += dt;
        if (IdleTimer <= DomeIdleTime && !ForceAlign)
            return;
        const ZVector3 forward = GroundDirection(GetOrientation());
        const float c = std::clamp(forward.Dot(Orientation), -1.0f, 1.0f);
        if (c < AlignedCosine) {
            // The turn is at most RotationSpeed * dt and never more than the angle still left, and
            // it goes to the side the turn sine gives.
            const float turn = std::min(dt * RotationSpeed, std::acos(c));
            Rotate(ZVector3(0.0f, TurnSine(forward, Orientation) >= 0.0f ? turn : -turn, 0.0f));
        } else {
            IdleTimer = 0.0f;
            ForceAlign = false;
        }
        return;
    }
    ZMatrix4 world;
    // The aim works from the dome's world frame, so the owner's own turn is included.
    world.Mul(parent, GetTransformationM());
    const ZVector3 forward = GroundDirection(Forward(world));
    // The dome's place in the world: a truck's dome hangs below the truck's body, not the truck itself.
    const ZVector3 centre = world.GetTranslateVector();
    for (ZWeaponEntity* weapon : weapons) {
        const ZVector3* target = weapon->GetTargetPos();
        if (!target)
            continue;
        IdleTimer = 0.0f;
        const ZVector3 toTarget = GroundDirection(*target - centre);
        // (1 - cos) / 2 is the squared sine of half the angle. For example, a tolerance of 0.01
        // allows about 11.5 degrees.
        if ((1.0f - forward.Dot(toTarget)) / 2.0f <= weapon->GetAimingTolerance()) {
            weapon->SetTargetLocked(true);
            continue;
        }
        weapon->SetTargetLocked(false);
        // Other weapons only lock when they happen to be aimed; they never turn the dome.
        if (weapon != lead)
            continue;
        const float step = dt * RotationSpeed;
        // The angle comes from the turn sine, so the step is clamped to RotationSpeed * dt. The
        // weapon locks when what is left fits within one step.
        const float a = std::asin(std::clamp(TurnSine(forward, toTarget), -1.0f, 1.0f));
        const float turn = std::clamp(a, -step, step);
        if (std::fabs(a) <= step)
            weapon->SetTargetLocked(true);
        // A non-zero limit skips any turn that would bring the facing beyond it from the rest
        // facing, measured by the same half-angle rule.
        if (RotationLimit != 0.0f) {
            const ZVector3 rest = GroundDirection(GetOrientation());
            const ZVector3 turned(rest.x * std::cos(turn) + rest.z * std::sin(turn), 0.0f,
                                  rest.z * std::cos(turn) - rest.x * std::sin(turn));
            if ((1.0f - turned.Dot(Orientation)) / 2.0f > RotationLimit)
                continue;
        }
        Rotate(ZVector3(0.0f, turn, 0.0f));
    }
}

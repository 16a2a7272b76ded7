#include "Zelkor/units/weapons/ZRocketEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// A guided rocket turns while its cosine to the target is below this.
constexpr float OnCourse = 0.998f;
constexpr float SteeringRate = 3.0f;
// Per move step: how fast a stopping time bomb slows, and the speed it keeps.
constexpr float StoppingDeceleration = 0.5f;
constexpr float CreepSpeed = 0.2f;
// A rocket explodes within this squared distance of its target point.
constexpr float ArrivalDistanceSq = 3.0f;
// Blast marks: drawn for explosions less than 3 units above the ground, the bright flash below 1 unit.
constexpr float MarkHeight = 3.0f;
constexpr float FlashHeight = 1.0f;
constexpr float MarkSizePerDamage = 0.001f;
constexpr float LargestMark = 15.0f;
constexpr float FlashScale = 5.0f;
constexpr uint32_t MarkLifetime = 8000;
constexpr uint32_t FlashLifetime = 1000;
// Arcs whose denominator is smaller than this are flown as straight lines.
constexpr float FlatArc = 1e-6f;
// How far above a crest over the line to its target a rocket's arc passes, the spacing of the ground's samples, and
// the last stretch before the target, which is not sampled.
constexpr float ArcGroundClearance = 0.5f;
constexpr float ArcSampleSpacing = 1.0f;
constexpr float ArcFinalStretch = 1.5f;

// Whether a coordinate's cell (rounded to the nearest) can be a grid cell: not negative, not beyond any map.
bool InGrid(float v) {
    return v + 0.5f >= 0.0f && v + 0.5f < 65536.0f;
}

bool IsMovingUnit(const ZEntity& entity) {
    return entity.GetEntityID() >= ENTID_HUMAN && entity.GetEntityID() <= ENTID_AIR;
}

// The initial slope of an arc of horizontal length `length` along (dx, dz) from `start` that rises `h` to its end:
// `slope`, or the least steeper one whose arc passes above the ground wherever the ground rises over the straight
// line to the end, as a crest does before a target on it.
float RocketSlopeOverGround(const ZTerrain& terrain, const ZVector3& start, float dx, float dz, float length, float h,
                            float slope) {
    for (float t = ArcSampleSpacing; t < length - ArcFinalStretch; t += ArcSampleSpacing) {
        const float ground = terrain.GetHeight(start.x + dx * t, start.z + dz * t);
        if (ground <= start.y + h * t / length)
            continue;
        // The arc's height at t is start.y + h (t / length)^2 + slope t (1 - t / length).
        const float rise = t * (1.0f - t / length);
        slope = std::max(slope, (ground + ArcGroundClearance - start.y - h * (t / length) * (t / length)) / rise);
    }
    return slope;
}

// v turned about the unit axis by the angle.
ZVector3 Turn(const ZVector3& v, const ZVector3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

} // namespace

ZRocketEntity::ZRocketEntity() : ZWeaponEntity(ENTID_ROCKET) {
    RegisterProperty(u"MaxSpeed", ZCLSID_FLOAT, &MaxSpeed);
    RegisterProperty(u"Acceleration", ZCLSID_FLOAT, &Acceleration);
    RegisterProperty(u"Guided", ZCLSID_BOOL, &Guided);
    RegisterProperty(u"TimeBomb", ZCLSID_BOOL, &TimeBomb);
    RegisterProperty(u"MaxLifeTime", ZCLSID_FLOAT, &MaxLifeTime);
    RegisterProperty(u"Correction", ZCLSID_FLOAT, &Correction);
    RegisterProperty(u"ShowBlast", ZCLSID_BOOL, &ShowBlast);
}

ZRocketEntity::~ZRocketEntity() {
    for (ZTexture** texture : {&BlastMark, &BlastTexture}) {
        if (*texture)
            (*texture)->Release();
        *texture = nullptr;
    }
}

void ZRocketEntity::AttachTo(ZWeaponEntity* launcher) {
    Launcher = launcher;
    ReParent(launcher);
}

void ZRocketEntity::InitTextures() {
    if (BlastMark)
        BlastMark->Release();
    BlastMark = nullptr;
    if (!BlastTexture)
        BlastTexture =
            dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"Terrain/blast.dds"));
}

ZEntity* ZRocketEntity::Shooter() const {
    return Launcher ? Launcher->GetOwner() : GetOwner();
}

bool ZRocketEntity::SetTarget(const _ZEUnitCommandData* target, bool force) {
    if (Launched)
        FlightTarget = Target;
    else
        FlightTarget = target ? *target : _ZEUnitCommandData{};
    return ZWeaponEntity::SetTarget(target, force);
}

void ZRocketEntity::SetFirePosition(const ZVector3& point) {
    if (Launched)
        LaunchMatrix.SetTranslation(point);
    else
        SetPosition(point);
}

bool ZRocketEntity::Launch(const ZMatrix4& world) {
    if (!Ready || Launched)
        return false;
    RestMatrix = GetTransformationM();
    LaunchMatrix.Mul(world, RestMatrix);
    SetTransformation(LaunchMatrix);
    Life = MaxLifeTime;
    Speed = 0.0f;
    Stopping = false;
    Resting = false;
    ZVector3 aim(FlightTarget.X, FlightTarget.Y, FlightTarget.Z);
    ZHeldEntity target(ZActiveEntity::ResolveEntity(FlightTarget.Target));
    if (target.Entity) {
        aim = target.Entity->GetPosition();
        if (const auto* mover = dynamic_cast<const ZMovableEntity*>(target.Entity); mover && IsMovingUnit(*mover)) {
            const ZVector3 velocity = mover->GetCurrentSpeed();
            CalcTargetPos(aim, 0.0f, &velocity);
        }
        FlightTarget.X = aim.x;
        FlightTarget.Y = aim.y;
        FlightTarget.Z = aim.z;
    }
    if (!Guided)
        SetupArc(aim);
    Launched = true;
    for (ZObject* child : Children)
        if (auto* exhaust = dynamic_cast<ZParticleSystem*>(child)) {
            exhaust->Play(true);
            break;
        }
    RecoilRunning = true;
    return true;
}

void ZRocketEntity::SetupArc(const ZVector3& target) {
    const ZVector3 start = GetPosition();
    ArcStart = start;
    ArcEnd = target;
    Travelled = 0.0f;
    StartHeight = start.y;
    const float dx = target.x - start.x, dz = target.z - start.z;
    ArcLength = std::sqrt(dx * dx + dz * dz);
    ArcA = 0.0f;
    ArcB = 0.0f;
    if (ArcLength <= 0.0f) {
        ArcDX = ArcDZ = 0.0f;
        return;
    }
    ArcDX = dx / ArcLength;
    ArcDZ = dz / ArcLength;
    const float h = target.y - start.y;
    // A rocket launched level at a target above it would pass under the straight line to it, into the slope of
    // the hill it stands on: it rises at least along that line.
    const float line = h / std::sqrt(dx * dx + dz * dz + h * h);
    const float s = std::clamp(std::max(GetOrientation().y, line), -1.0f, 1.0f);
    const float c = std::sqrt(1.0f - s * s);
    const float d = ArcLength;
    const float denominator = c * d * (c - d);
    if (std::fabs(denominator) < FlatArc) {
        // A launch straight up or down, or a target within a unit: the straight line to the target.
        ArcB = h / d;
        return;
    }
    ArcA = (s * d - h * c) / denominator;
    ArcB = (h * c * c - s * d * d) / denominator;
    // A thrown time bomb keeps its arc; a rocket is lofted over a crest between it and its target.
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    if (TimeBomb || !terrain)
        return;
    const float lofted = RocketSlopeOverGround(*terrain, start, ArcDX, ArcDZ, d, h, ArcB);
    if (lofted > ArcB) {
        ArcB = lofted;
        ArcA = (h - lofted * d) / (d * d);
    }
}

void ZRocketEntity::FollowArc(float dt) {
    if (ArcLength <= 0.0f) {
        // A target straight below or above: down (or up) to it.
        const float dy = ArcEnd.y >= GetPosition().y ? 1.0f : -1.0f;
        SetPosition(GetPosition() + ZVector3(0.0f, dy * Speed * dt, 0.0f));
        return;
    }
    const float t = Travelled;
    ZVector3 at(ArcStart.x + ArcDX * t, ArcA * t * t + ArcB * t + StartHeight, ArcStart.z + ArcDZ * t);
    const ZVector3 tangent = ZVector3(ArcDX, 2.0f * ArcA * t + ArcB, ArcDZ).Normalized();
    at += tangent * (Speed * dt);
    Travelled = std::fabs(ArcDX) > std::fabs(ArcDZ) ? (at.x - ArcStart.x) / ArcDX : (at.z - ArcStart.z) / ArcDZ;
    SetPosition(at);
    SetOrientation(tangent);
}

void ZRocketEntity::Steer(const ZVector3& toward, float dt) {
    const ZVector3 forward = GetOrientation().Normalized();
    const float cosine = std::clamp(forward.Dot(toward), -1.0f, 1.0f);
    if (cosine >= OnCourse)
        return;
    ZVector3 axis = forward.Cross(toward);
    if (axis.LengthSquared() == 0.0f)
        axis = ZVector3(0.0f, 1.0f, 0.0f);
    const float angle = std::min(dt * Correction * SteeringRate, std::acos(cosine));
    SetOrientation(Turn(forward, axis.Normalized(), angle));
}

void ZRocketEntity::Move(float dt) {
    Speed = Stopping ? std::max(Speed - StoppingDeceleration, CreepSpeed) : std::min(Speed + Acceleration, MaxSpeed);
    if (Resting)
        return;
    if (Guided) {
        ZHeldEntity target(ZActiveEntity::ResolveEntity(FlightTarget.Target));
        if (target.Entity) {
            const ZVector3 at = target.Entity->GetPosition();
            FlightTarget.X = at.x;
            FlightTarget.Y = at.y;
            FlightTarget.Z = at.z;
        } else {
            // A target that left the scene: the rocket flies on to where it was last.
            FlightTarget.Target = 0;
        }
        if (Speed == MaxSpeed)
            Steer((ZVector3(FlightTarget.X, FlightTarget.Y, FlightTarget.Z) - GetPosition()).Normalized(), dt);
        SetPosition(GetPosition() + GetOrientation().Normalized() * (Speed * dt));
    } else {
        FollowArc(dt);
    }
    CheckContacts();
}

void ZRocketEntity::Hit() {
    if (TimeBomb)
        Stopping = true;
    else
        Explode();
}

void ZRocketEntity::CheckContacts() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZTerrain* terrain = scene.GetMap();
    ZVector3 at = GetPosition();
    if (terrain && terrain->GetHeight(at.x, at.z) >= at.y) {
        if (!TimeBomb) {
            Explode();
            return;
        }
        at.y = terrain->GetHeight(at.x, at.z);
        SetPosition(at);
        Stopping = true;
        Resting = true;
    }
    const ZEntity* shooter = Shooter();
    const ZDynamicMap* map = terrain ? terrain->GetDynamicMap() : nullptr;
    ZEntity* occupant = nullptr;
    if (map && InGrid(at.x) && InGrid(at.z) &&
        map->GetObstacle(static_cast<int32_t>(at.x + 0.5f), static_cast<int32_t>(at.z + 0.5f), &occupant) && occupant &&
        occupant != shooter && !occupant->IsBulletPass()) {
        const auto* box = dynamic_cast<const ZBoundAABB*>(occupant->GetBoundingVolume());
        const float top = occupant->GetPosition().y + (box ? box->CornerMax(false).y - box->CornerMin(false).y : 0.0f);
        const bool ownSide = shooter && SideOfObjID(occupant->GetObjID()) == SideOfObjID(shooter->GetObjID());
        const bool shelter = shooter && occupant == shooter->GetCarrier();
        if (at.y <= top && !ownSide && !shelter) {
            Hit();
            if (!Launched)
                return;
        }
    }
    const ZVector3 aim(FlightTarget.X, FlightTarget.Y, FlightTarget.Z);
    if (at.SquaredDistance(aim) < ArrivalDistanceSq) {
        Hit();
        if (!Launched)
            return;
    }
    if (TimeBomb && shooter && shooter->GetPosition().Distance(at) > Range.y)
        Stopping = true;
}

void ZRocketEntity::Explode() {
    if (!Launched)
        return;
    Launched = false;
    Ready = false;
    Stopping = false;
    Resting = false;
    Speed = 0.0f;
    Life = 0.0f;
    const ZVector3 at = GetPosition();
    const _ZEUnitCommandData impact{0u, at.x, at.y, at.z, {}};
    const uint32_t weapon = Launcher ? Launcher->GetObjID() : GetObjID();
    ZMessageServer::GetInstance().PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, weapon, 1}, Shooter(), 0.0f, ZMP_LOW,
                                                    reinterpret_cast<const uint8_t*>(&impact), sizeof impact);
    StopEffects();
    if (ShowBlast) {
        const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        LeaveBlastMarks(at, terrain ? at.y - terrain->GetHeight(at.x, at.z) : at.y);
    }
    FlightTarget = Target;
    SetTransformation(RestMatrix);
}

void ZRocketEntity::LeaveBlastMarks(const ZVector3& at, float height) {
    if (!(height >= 0.0f && height < MarkHeight))
        return;
    if (BlastMark)
        BlastMark->Release();
    BlastMark = ZGameServer::BlastMarkTexture(RandomInt(ZGameServer::BlastMarkCount - 1));
    const float size = std::min(Damage * MarkSizePerDamage, LargestMark);
    ZDecalManager& decals = ZDecalManager::GetInstance();
    // A mark that the decal manager refuses (at the map's edge, or with its lists full) is simply not shown.
    if (BlastMark)
        static_cast<void>(decals.AddDecal(at.x, at.z, (MarkHeight - height) * size, BlastMark, 0.0f, 1.0f, true, 1.0f,
                                          MarkLifetime, false));
    if (height < FlashHeight && BlastTexture)
        static_cast<void>(decals.AddDecal(at.x, at.z, (FlashHeight - height) * size * FlashScale, BlastTexture, 0.0f,
                                          1.0f, true, 1.0f, FlashLifetime, true));
}

int32_t ZRocketEntity::Update(float dt, ZMatrix4* parent) {
    if (!Launched) {
        const ZEntity* shooter = Shooter();
        if (shooter && shooter->IsDead())
            return 0;
        return ZWeaponEntity::Update(dt, parent);
    }
    if (MaxSpeed > 0.0f)
        Move(dt);
    if (Launched && MaxLifeTime > 0.0f) {
        Life -= dt;
        if (Life <= 0.0f)
            Explode();
    }
    ZWeaponEntity::Update(dt, nullptr);
    return 1;
}

int32_t ZRocketEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    if (Launched) {
        ZNode::Render(device, nullptr);
        return 0;
    }
    const ZEntity* shooter = Shooter();
    if (shooter && (shooter->IsDead() || shooter->GetEntityID() == ENTID_HUMAN))
        return 0;
    if (!Ready) {
        for (ZObject* child : Children)
            if (dynamic_cast<ZParticleSystem*>(child))
                child->Render(device, parent);
        return 0;
    }
    return ZWeaponEntity::Render(device, parent);
}

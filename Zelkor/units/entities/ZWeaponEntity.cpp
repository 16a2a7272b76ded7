#include "Zelkor/units/entities/ZWeaponEntity.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// Elevations closer than this to the wanted one count as aimed.
constexpr float AimedElevation = 0.05f;
// An aircraft counts as aimed at once the barrel's cosine to it exceeds this.
constexpr float AimedAtAircraft = 0.9f;
// The aim point of a target entity lies this far above its position.
constexpr float AimHeight = 1.0f;
constexpr float GunProjectileSpeed = 100.0f;
// The spread of a shot is (1 - accuracy) x this share of the distance, three times that along the line of fire.
constexpr float SpreadPerDistance = 10.0f * 0.01f;
constexpr float SpreadAlongFire = 3.0f;

} // namespace

ZWeaponEntity::ZWeaponEntity(int32_t typeCode) : ZEntity(typeCode) {
    RegisterProperty(u"Range", ZCLSID_VECTOR3, &Range);
    RegisterProperty(u"Damage", ZCLSID_FLOAT, &Damage);
    RegisterProperty(u"Radius", ZCLSID_FLOAT, &Radius);
    RegisterProperty(u"Accuracy", ZCLSID_FLOAT, &Accuracy);
    RegisterProperty(u"AmmoRecycleTime", ZCLSID_FLOAT, &AmmoRecycleTime);
    RegisterProperty(u"Ammunition", ZCLSID_LONG, &Ammunition);
    RegisterProperty(u"Recoil", ZCLSID_FLOAT, &Recoil);
    RegisterProperty(u"RotationAngle", ZCLSID_FLOAT, &RotationAngle);
    RegisterProperty(u"RotationSpeed", ZCLSID_FLOAT, &RotationSpeed);
    RegisterProperty(u"FireRate", ZCLSID_FLOAT, &FireRate);
    RegisterProperty(u"AimingTolerance", ZCLSID_FLOAT, &AimingTolerance);
    RegisterProperty(u"CanAttackAir", ZCLSID_BOOL, &AttackAir);
    RegisterProperty(u"CanAttackGround", ZCLSID_BOOL, &AttackGround);
    RegisterProperty(u"GroundHitEffect", ZCLSID_PARTICLESYSTEM, &GroundHitEffect);
    RegisterProperty(u"ObjectHitEffect", ZCLSID_PARTICLESYSTEM, &ObjectHitEffect);
    RegisterProperty(u"Mortar", ZCLSID_BOOL, &Mortar);
    RegisterProperty(u"DmgMultiplier", ZCLSID_LONG, &DmgMultiplier);
}

ZWeaponEntity::~ZWeaponEntity() {
    for (ZObject** effect : {&GroundHitEffect, &ObjectHitEffect}) {
        if (*effect)
            (*effect)->Release();
        *effect = nullptr;
    }
}

ZParticleSystem* ZWeaponEntity::GetGroundHitEffect() const {
    return dynamic_cast<ZParticleSystem*>(GroundHitEffect);
}

ZParticleSystem* ZWeaponEntity::GetObjectHitEffect() const {
    return dynamic_cast<ZParticleSystem*>(ObjectHitEffect);
}

ZEntity* ZWeaponEntity::GetOwner() const {
    ZEntity* owner = nullptr;
    for (ZNode* node = GetParent(); node; node = node->GetParent())
        if (auto* entity = dynamic_cast<ZEntity*>(node))
            owner = entity;
    return owner;
}

bool ZWeaponEntity::CanAttack(ZEntity* target) {
    if (!target)
        return false;
    if (target->GetEntityID() == ENTID_AIR)
        return AttackAir;
    return AttackGround && target->GetArmor() <= static_cast<uint32_t>(Damage);
}

bool ZWeaponEntity::SetTarget(const _ZEUnitCommandData* data, bool force) {
    if (!data) {
        HasTarget = false;
        AttackDisabled = false;
        Target.Target = 0;
        FireFlag = false;
        Tracking = false;
        RetargetAllowed = true;
        return false;
    }
    Tracking = true;
    if (force)
        RetargetAllowed = false;
    else if (!RetargetAllowed)
        return false;
    ZHeldEntity next(ZActiveEntity::ResolveEntity(data->Target));
    if (next.Entity && IsTargetEntity()) {
        ZHeldEntity current(ResolveTarget());
        if (current.Entity && current.Entity->IsDead())
            return false;
        // While the current target is in range and in sight, only a more dangerous (or, as dangerous, a weaker)
        // one replaces it.
        if (current.Entity && RetargetAllowed && current.Entity->GetEntityID() != ENTID_GENERAL &&
            next.Entity->GetEntityID() != ENTID_GENERAL && InRange && TargetVisible) {
            const auto* currentUnit = dynamic_cast<const ZActiveEntity*>(current.Entity);
            const auto* nextUnit = dynamic_cast<const ZActiveEntity*>(next.Entity);
            const float currentDamage = currentUnit ? currentUnit->GetDamage() : 0.0f;
            const float nextDamage = nextUnit ? nextUnit->GetDamage() : 0.0f;
            if (currentDamage > nextDamage)
                return false;
            if (currentDamage == nextDamage && next.Entity->GetHealth() > current.Entity->GetHealth())
                return false;
        }
    }
    FireFlag = false;
    Aimed = false;
    HasTarget = true;
    Target = *data;
    if (next.Entity && force && next.Entity->IsDisabled())
        AttackDisabled = true;
    if (Target.Target != 0 && !next.Entity)
        Target.Target = 0;
    else if (next.Entity && force && next.Entity->IsDead())
        Target.Target = 0;
    return true;
}

ZEntity* ZWeaponEntity::ResolveTarget() const {
    return HasTarget ? ZActiveEntity::ResolveEntity(Target.Target) : nullptr;
}

const ZVector3* ZWeaponEntity::GetTargetPos() {
    if (!HasTarget)
        return nullptr;
    ZHeldEntity target(ResolveTarget());
    if (target.Entity) {
        Tracking = true;
        const ZVector3 at = target.Entity->GetPosition();
        Target.X = at.x;
        Target.Y = at.y + AimHeight;
        Target.Z = at.z;
    }
    return reinterpret_cast<const ZVector3*>(&Target.X);
}

bool ZWeaponEntity::IsTargetDead() const {
    if (!IsTargetEntity())
        return false;
    ZHeldEntity target(ResolveTarget());
    return !target.Entity || target.Entity->IsDead();
}

bool ZWeaponEntity::IsTargetUnderFog() const {
    if (!IsTargetEntity())
        return false;
    ZHeldEntity target(ResolveTarget());
    return target.Entity && !target.Entity->IsFlagSet(ZEF_VISIBLE);
}

bool ZWeaponEntity::CheckVisibility() {
    const ZVector3* aim = GetTargetPos();
    ZEntity* owner = GetOwner();
    if (!aim) {
        TargetVisible = false;
        return false;
    }
    const ZVector3 from = owner ? owner->GetPosition() : GetPosition();
    TargetVisible = Mortar || ZSceneManager::GetInstance().Visible(from, *aim, nullptr);
    return TargetVisible;
}

float ZWeaponEntity::GetProjectileSpeed() const {
    const int32_t type = GetEntityID();
    return type == ENTID_GUN || type == ENTID_CANNON ? GunProjectileSpeed : 0.0f;
}

float ZWeaponEntity::CalcTargetPos(ZVector3& point, float distance, const ZVector3* velocity) {
    const float speed = GetProjectileSpeed();
    ZEntity* owner = GetOwner();
    const ZVector3 origin = owner ? owner->GetPosition() : GetPosition();
    if (distance == 0.0f)
        distance = origin.Distance(point);
    if (speed > 0.0f && velocity) {
        const float flight = distance / speed;
        point.x += velocity->x * flight;
        point.z += velocity->z * flight;
    }
    const float r = (1.0f - Accuracy) * SpreadPerDistance * distance;
    const float along = SpreadAlongFire * RandomFloat(-r, r);
    const float across = RandomFloat(-r, r);
    // A point straight above or below the owner has no line of fire to scatter along.
    const ZVector3 line = ZVector3(point.x - origin.x, 0.0f, point.z - origin.z).Normalized();
    point.x += line.x * along + line.z * across;
    point.z += line.z * along - line.x * across;
    return distance;
}

bool ZWeaponEntity::OwnerIsLocal() const {
    const ZEntity* owner = GetOwner();
    return owner && SideOfObjID(owner->GetObjID()) == ZSceneManager::GetInstance().GetLocalPlayerNumber();
}

void ZWeaponEntity::ReParent(ZNode* parent) {
    auto* unit = dynamic_cast<ZActiveEntity*>(parent);
    if (unit && unit->GetEntityID() >= ENTID_HUMAN && unit->GetEntityID() <= ENTID_BUNKER)
        unit->AddWeapon(this);
    CurrentAmmunition = Ammunition;
    ZEntity::ReParent(parent);
}

float ZWeaponEntity::HorizontalDistanceFromOwner(const ZVector3& point, const ZMatrix4* parent) const {
    const ZEntity* owner = GetOwner();
    const ZVector3 from = owner ? owner->GetPosition() : parent ? parent->GetTranslateVector() : GetPosition();
    const float dx = point.x - from.x, dz = point.z - from.z;
    return std::sqrt(dx * dx + dz * dz);
}

ZMatrix4 ZWeaponEntity::WorldMatrix(const ZMatrix4* parent) const {
    ZMatrix4 world = const_cast<ZWeaponEntity*>(this)->GetTransformationM();
    if (parent)
        world.Mul(*parent, ZMatrix4(world));
    return world;
}

void ZWeaponEntity::ElevateToward(float wanted, float dt) {
    const float off = wanted - Elevation;
    if (std::fabs(off) < AimedElevation) {
        Aimed = true;
        return;
    }
    Aimed = false;
    const float change = std::clamp(off, -dt * RotationSpeed, dt * RotationSpeed);
    Elevation += change;
    Rotate(ZVector3(-change, 0.0f, 0.0f));
}

void ZWeaponEntity::Elevate(float dt, const ZMatrix4* parent) {
    if (RotationSpeed == 0.0f) {
        Aimed = true;
        return;
    }
    const ZVector3 base = parent ? parent->GetTranslateVector() : GetPosition();
    const ZVector3 aim(Target.X, Target.Y, Target.Z);
    ZHeldEntity target(ResolveTarget());
    if (!target.Entity || target.Entity->GetEntityID() != ENTID_AIR) {
        const float h = aim.y - base.y;
        const float s = GetEntityID() == ENTID_ROCKET ? base.SquaredDistance(aim) : 0.0f;
        const float v = h > 0.0f ? s + h * h : s - h * h;
        float wanted = 0.0f;
        if (v >= 0.0f) {
            const float d = std::sqrt(v);
            const float span = Range.y - Range.x;
            const float t = span > 0.0f ? std::clamp((d - Range.x) / span, 0.0f, 1.0f) : (d >= Range.y ? 1.0f : 0.0f);
            wanted = std::min((Mortar ? 1.0f - t : t) * RotationAngle, RotationAngle);
        }
        ElevateToward(wanted, dt);
        return;
    }
    const ZVector3 toward = (aim - base).Normalized();
    const ZMatrix4 world = WorldMatrix(parent);
    const ZVector3 forward = ZVector3(world.m[8], world.m[9], world.m[10]).Normalized();
    const float cosine = toward.Dot(forward);
    if (cosine > AimedAtAircraft) {
        Aimed = true;
        return;
    }
    Aimed = false;
    if (toward.y > forward.y)
        Rotate(ZVector3(-std::min(dt * RotationSpeed, std::acos(std::clamp(cosine, -1.0f, 1.0f))), 0.0f, 0.0f));
    else if (toward.y >= 0.0f)
        Rotate(ZVector3(dt * RotationSpeed, 0.0f, 0.0f));
}

int32_t ZWeaponEntity::Update(float dt, ZMatrix4* parent) {
    if (!Enabled)
        return 0;
    if (!HasTarget) {
        if (std::fabs(Elevation) >= AimedElevation) {
            Aimed = false;
            const float change = std::min(std::fabs(Elevation), dt * RotationSpeed);
            const float signedChange = Elevation > 0.0f ? -change : change;
            Elevation += signedChange;
            Rotate(ZVector3(-signedChange, 0.0f, 0.0f));
        } else {
            Aimed = true;
        }
        if (IsUnderFire())
            SetUnderFire(true, GetUnderFireTime() + dt);
        for (ZObject* child : Children) {
            auto* effect = dynamic_cast<ZParticleSystem*>(child);
            if (effect && effect->GetState() == ZPS_PLAYING) {
                ZNode::Update(dt, parent);
                break;
            }
        }
        return 1;
    }
    ZEntity::Update(dt, parent);
    GetTargetPos();
    Elevate(dt, parent);
    return 1;
}

int32_t ZWeaponEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    return Enabled ? ZEntity::Render(device, parent) : 0;
}

void ZWeaponEntity::DropLostTarget() {
    if (!IsTargetEntity())
        return;
    ZHeldEntity target(ResolveTarget());
    if (!target.Entity || target.Entity->IsDead() || (target.Entity->IsDisabled() && !AttackDisabled))
        SetTarget(nullptr, true);
}

void ZWeaponEntity::UseRound() {
    --CurrentAmmunition;
    if (CurrentAmmunition > 0)
        return;
    Reloading = true;
    if (AmmoRecycleTime == 0.0f) {
        Target.Target = 0;
        HasTarget = false;
    }
}

bool ZWeaponEntity::Reload(float dt) {
    if (!Reloading)
        return false;
    if (CurrentAmmunition < Ammunition) {
        // A weapon that never reloads stays empty.
        if (AmmoRecycleTime > 0.0f) {
            FireTimer += dt;
            CurrentAmmunition = static_cast<int32_t>(static_cast<float>(Ammunition) / AmmoRecycleTime * FireTimer);
        }
        return true;
    }
    Reloading = false;
    return false;
}

void ZWeaponEntity::PlayEffects() {
    for (ZObject* child : Children)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(child))
            effect->Play(true);
}

void ZWeaponEntity::StopEffects() {
    for (ZObject* child : Children)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(child))
            effect->Stop();
}

/*
 * Behaviour shared by vehicles: registered properties, engine smoke, the reversing flag, the crew
 * rule for attacks and a body that follows the terrain. SetPO moves the passengers along and then
 * calls AlignMatrix. AlignMatrix smooths terrain heights under three footprint corners and
 * rebuilds the rotation from their plane. Update advances the smoke and stops a crewed vehicle
 * that has nobody aboard. Render draws the smoke and moving effect only while the effects flag is
 * set.
 */
#include "Zelkor/units/vehicles/ZVehicleEntity.h"
#include "Zelkor/units/vehicles/ZGroundDirection.h"

#include <algorithm>
#include <cmath>

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/core/objects/ZReleaseAndClear.h"

namespace {

// Each kept terrain height under the body moves this share of the way toward the new height per alignment.
constexpr float HeightSmoothing = 0.15f;
// Avoidance ends once the vehicle is this far (squared) from where it started.
constexpr float AvoidanceLeaveSquared = 3.0f;

// The body's forward axis on the ground; +z for a body that faces straight up or down.
ZVector3 FlatForward(const ZVector3& orientation) {
    const ZVector3 forward = GroundDirection(orientation);
    return forward.LengthSquared() > 0.0f ? forward : ZVector3(0.0f, 0.0f, 1.0f);
}

} // namespace

ZVehicleEntity::ZVehicleEntity(int32_t typeCode) : ZMovableEntity(typeCode) {
    RegisterVehicleProperties();
}

ZVehicleEntity::~ZVehicleEntity() {
    ReleaseAndClear(EngineSmoke);
    ReleaseAndClear(TransportEffect);
}

void ZVehicleEntity::RegisterVehicleProperties() {
    // Registered in the constructor so that loaded property values land directly in these fields.
    RegisterProperty(u"MaxReverseDistance", ZCLSID_FLOAT, &MaxReverseDistance);
    RegisterProperty(u"Capturable", ZCLSID_BOOL, &Capturable);
    RegisterProperty(u"EngineSmoke", ZCLSID_PARTICLESYSTEM, &EngineSmoke);
    RegisterProperty(u"TransportEffect", ZCLSID_PARTICLESYSTEM, &TransportEffect);
    RegisterProperty(u"Deminer", ZCLSID_BOOL, &Deminer);
}

void ZVehicleEntity::PropertyChanged(ZObjectProperty* property) {
    // A null property is passed through to the base with no vehicle handling.
    const void* value = property ? property->GetPropertyValue() : nullptr;
    if (value == &Deminer)
        SetDeminer(Deminer);
    // The vehicle's own effects are no children of it: they run on their own clock.
    if (value == &EngineSmoke || value == &TransportEffect)
        if (auto* effect = dynamic_cast<ZParticleSystem*>(*static_cast<ZObject* const*>(value)))
            effect->SetDetachedRun(true);
    // The base runs after the vehicle's own handling, for every property.
    ZMovableEntity::PropertyChanged(property);
}

ZParticleSystem* ZVehicleEntity::GetEngineSmoke() const {
    return dynamic_cast<ZParticleSystem*>(EngineSmoke);
}

bool ZVehicleEntity::IsRepairUnit() const {
    // The top bit of the special truck kind marks a repair unit; a negative kind has it set.
    return (static_cast<uint32_t>(GetSpecialTruckType()) & 0x80000000u) != 0;
}

void ZVehicleEntity::SetReversing(bool reversing) {
    if (reversing)
        FlagEnable(ZEF_REVERSING);
    else
        FlagDisable(ZEF_REVERSING);
}

float ZVehicleEntity::DistanceToPathPoint() {
    // The waypoint being driven to; before the controller has taken the path, the path's current point.
    ZVector2 way;
    // Falls back to the path point when the controller has no waypoint. Without a path, or with an
    // index past its end, the result is 0.
    if (!GetControler().GetWaypoint(way)) {
        const ZPath* path = GetPath();
        if (!path || GetPathIndex() >= path->GetCount())
            return 0.0f;
        const ZTerrainPoint& point = path->GetPoint(GetPathIndex());
        way = ZVector2(static_cast<float>(point.x), static_cast<float>(point.z));
    }
    const ZVector3 here = GetPosition();
    // A 2D waypoint keeps world z in its y.
    return std::hypot(way.x - here.x, way.y - here.z);
}

bool ZVehicleEntity::DrivesBackward(const ZVector2& heading, const ZVector2& way, float) {
    // This only ends a reversal; reversals are started by a kind's CorrectPosition.
    if (IsReversing() && heading.Dot(way) >= ReverseCosine)
        SetReversing(false);
    return IsReversing();
}

void ZVehicleEntity::Move(float dt) {
    ZMovableEntity::Move(dt);
    if (GetControler().GetMode() != ZMovableEntityControlor::MODE_FOLLOWING)
        SetReversing(false);
}

void ZVehicleEntity::SetPO(const ZVector3& position, const ZVector3& orientation) {
    // The base sets position and orientation first, so passengers and the alignment see the new
    // place.
    ZNode::SetPO(position, orientation);
    for (ZEntity* passenger : GetPassengers())
        passenger->SetPosition(position);
    AlignMatrix();
}

void ZVehicleEntity::AlignMatrix() {
    const ZVector3 here = GetPosition();
    // Avoidance ends more than the square root of 3 (about 1.73) from its start, and the blocked
    // count resets with it.
    if (AvoidanceStep != 0 && here.SquaredDistance(AvoidanceStart) > AvoidanceLeaveSquared) {
        AvoidanceStep = 0;
        BlockedCount = 0;
    }
    const auto* box = dynamic_cast<const ZBoundAABB*>(GetBoundingVolume());
    if (!box)
        return;
    const ZVector3& low = box->CornerMin(false);
    const ZVector3& high = box->CornerMax(false);
    const ZVector3 forward = FlatForward(GetOrientation());
    // Side is forward turned a quarter on the ground: forward (0,0,1) gives side (1,0,0).
    const ZVector3 side(forward.z, 0.0f, -forward.x);
    // Box corners in body terms, x along side and z along forward: (min,min), (max,min) and
    // (max,max).
    const float footprint[3][2] = {{low.x, low.z}, {high.x, low.z}, {high.x, high.z}};
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ZVector3 corners[3];
    for (int i = 0; i < 3; ++i) {
        corners[i] = ZVector3(here.x, 0.0f, here.z) + side * footprint[i][0] + forward * footprint[i][1];
        const float ground = terrain ? terrain->GetHeight(corners[i].x, corners[i].z) : 0.0f;
        // Example: a kept height of 0 over ground 10 becomes 1.5, then 2.775, so the body settles
        // over several alignments.
        KeptHeights[i] += HeightSmoothing * (ground - KeptHeights[i]);
        corners[i].y = KeptHeights[i];
    }
    // A box without a footprint has no plane to follow.
    ZVector3 up = (corners[2] - corners[1]).Cross(corners[1] - corners[0]);
    if (up.LengthSquared() == 0.0f)
        return;
    up.Normalize();
    // Rebuilding side and forward from the new up keeps the heading while tilting the body onto
    // the plane.
    const ZVector3 newSide = up.Cross(forward).Normalized();
    const ZVector3 newForward = newSide.Cross(up).Normalized();
    ZMatrix4& matrix = GetTransformationM();
    const ZVector3 rows[3] = {newSide, up, newForward};
    // Only the 3x3 rotation rows are written. The translation is left alone, so the position
    // stays.
    for (int r = 0; r < 3; ++r) {
        matrix.m[4 * r] = rows[r].x;
        matrix.m[4 * r + 1] = rows[r].y;
        matrix.m[4 * r + 2] = rows[r].z;
    }
}

void ZVehicleEntity::PlayEngineSmoke(bool play) {
    ZParticleSystem* smoke = GetEngineSmoke();
    if (!smoke)
        return;
    if (!play)
        smoke->Stop();
    else if (smoke->GetState() != ZPS_PLAYING)
        smoke->Play(true);
}

void ZVehicleEntity::SetHealth(float health) {
    ZMovableEntity::SetHealth(health);
    // Smoke stops once health is at least 20. It is only stopped here, never started.
    if (health >= SmokeHealth)
        if (ZParticleSystem* smoke = GetEngineSmoke(); smoke && smoke->GetState() == ZPS_PLAYING)
            smoke->Stop();
    // Only a repair to exactly 100 revives and re-enables the vehicle.
    if (health == 100.0f) {
        SetDead(false);
        Abandoned = false;
        Enable();
    }
}

bool ZVehicleEntity::Update(float dt, ZFSMState& state) {
    if (ZParticleSystem* smoke = GetEngineSmoke())
        (void)smoke->Update(dt, &GetTransformationM());
    // A crewed vehicle with every place free stops when it is in the move state.
    if (GetCapacity() != 0 && GetFreePlaces() == GetCapacity() && state.GetStateID() == ZFSM_MOVE)
        Stop();
    return ZMovableEntity::Update(dt, state);
}

int32_t ZVehicleEntity::Render(ZRenderDevice* device, ZMatrix4* parent) {
    const bool effects = IsFlagSet(ZEF_EFFECTS_SHOWN);
    if (effects)
        if (ZParticleSystem* smoke = GetEngineSmoke())
            (void)smoke->Render(device, &GetTransformationM());
    const int32_t result = ZMovableEntity::Render(device, parent);
    if (effects)
        if (auto* moving = dynamic_cast<ZParticleSystem*>(GetMovingEffect()))
            (void)moving->Render(device, &GetTransformationM());
    return result;
}

bool ZVehicleEntity::AttackEnemy(ZEntity* target, bool& noWeapons, bool force) {
    if (!target) {
        noWeapons = false;
        return false;
    }
    const uint32_t capacity = GetCapacity();
    // Example: capacity 4 with 2 free leaves 2 aboard, so at most one weapon fires.
    const int32_t aboard = static_cast<int32_t>(capacity - GetFreePlaces());
    // Fewer than two aboard (driver only) means a crewed vehicle cannot attack. It returns false
    // without setting noWeapons.
    if (capacity != 0 && aboard < 2)
        return false;
    int32_t used = GetWeaponsCount();
    if (capacity != 0)
        used = std::min(used, aboard - 1);
    const ZVector3 at = target->GetPosition();
    const _ZEUnitCommandData order{target->GetObjID(), at.x, at.y, at.z, {}};
    bool accepted = false;
    for (int32_t i = 0; i < used; ++i) {
        ZWeaponEntity* weapon = GetWeapon(i);
        // The result is true if any weapon accepted the target. Every usable weapon is tried.
        if (weapon && weapon->CanAttack(target) && weapon->SetTarget(&order, force))
            accepted = true;
    }
    // Set when no weapon could be used, such as an uncrewed vehicle with no weapons.
    noWeapons = used == 0;
    return accepted;
}

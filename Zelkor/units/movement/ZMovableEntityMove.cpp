// The movable entity's movement: the controller run in fixed sub-steps and written back to the entity, track
// marks, and the steering operations of the vehicle classes.
#include "Zelkor/units/movement/ZMovableEntity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

// Move takes whole sub-steps only while more than two remain, so the last call gets between zero
// and two sub-steps instead of a sliver: a dt of 3.5 sub-steps runs two full steps (3.5, then 2.5)
// and a final one of 1.5.
constexpr float LastSubStep = 2.0f * ZMovableEntity::SUB_STEP;
// Track decals: a new piece once the unit is half its length from the last one, none for a jump of 8 units.
constexpr float TrackJumpSquared = 64.0f;
// Lifetime handed to the decal manager with each track piece, in whatever unit AddDecal counts.
constexpr uint32_t TrackLifetime = 11000;
constexpr float TrackHeight = 1.1f;
// A unit whose facing lies within this cosine of its wanted direction counts as aligned:
// CorrectOrientation stops turning it and CorrectPosition leaves its turning mode.
constexpr float TurnCosine = 0.998f;
// Margin kept from the far edges of the terrain: a step past width or depth minus this is refused.
constexpr float WorldEdge = 1.0f;
// CrossingPath yields only to a crossing this unit reaches within this many seconds of travel, and
// only when both arrival times differ by less than CrossingSlack.
constexpr float CrossingHorizon = 3.0f;
constexpr float CrossingSlack = 0.4f;
constexpr float YieldSpeed = 1.0f;
// Cap on the distinct occupants CrossingPath gathers from its square of cells.
constexpr size_t MaxMet = 500;
constexpr float MovePi = 3.14159265358979f;
// Ticks a vehicle may be held in place by its step corrections before it takes its own avoidance steps.
constexpr uint32_t HeldSteps = 20;
// Below this cosine a held vehicle is still turning toward its way, and CorrectStep does not count
// its held ticks.
constexpr float AlignedCosine = 0.96f;
// A waypoint closer than 0.5 units (squared 0.25) needs no correction.
constexpr float WaypointReachSquared = 0.25f;

// The living units of the mover's side among the first `met` entities that its last footprint test met.
std::vector<ZEntity*> OwnUnitsMet(const ZMovableEntity& mover, int32_t met) {
    std::vector<ZEntity*> own;
    const uint32_t side = SideOfObjID(mover.GetObjID());
    // The count is clamped to the size of Obstacles, so a larger met count never reads past it;
    // each unit is kept once even if it fills several cells.
    for (int32_t i = 0; i < std::min(met, int32_t(std::size(ZMovableEntity::Obstacles))); ++i)
        if (ZEntity* other = ZMovableEntity::Obstacles[i];
            other && other != &mover && !other->IsDead() && SideOfObjID(other->GetObjID()) == side &&
            dynamic_cast<const ZMovableEntity*>(other) && std::find(own.begin(), own.end(), other) == own.end())
            own.push_back(other);
    return own;
}

} // namespace

// The path lock is held for the whole move, and MoveHoldsLock marks that while it runs.
void ZMovableEntity::Move(float dt) {
    LockPath();
    MoveHoldsLock = true;
    static const char16_t* const ProfileName = u"Move";
    ZProfileManager::StartProfile(ProfileName);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The unit leaves the quadtree and its footprint is cleared so that its own cells do not block
    // its step tests; both come back near the end.
    const bool filed = IsInScene();
    if (filed)
        scene.QTreeRemove(this);
    ClearFootprint();
    // An air unit whose state has the attacking bit keeps moving even when dead.
    const bool movesDead = GetEntityID() == ENTID_AIR && (GetCurrentState() & ZECS_ATTACKING);
    if (!IsDead() || movesDead) {
        float rest = dt;
        while (rest > LastSubStep) {
            Controller.FollowPath(SUB_STEP);
            rest -= SUB_STEP;
        }
        if (rest > 0.0f)
            Controller.FollowPath(rest);
        // Avoidance runs once for the whole dt, after every sub-step of path following.
        Controller.AvoidObstacles(dt);
        if (AttackMove && HasTargetWithinReach())
            Controller.Halt();
        if (IsGroundVehicleKind() && Controller.GetMode() == ZMovableEntityControlor::MODE_FOLLOWING) {
            if (CrossingPath())
                Controller.Yield(Speed);
            CorrectStep(dt);
        }
        // The moving and halted bits are rebuilt from the controller each tick rather than kept
        // from the last one.
        uint32_t flags = GetStateFlags() & ~(ZES_MOVING | ZES_HALTED);
        if (Controller.GetMode() == ZMovableEntityControlor::MODE_FOLLOWING)
            flags |= ZES_MOVING;
        if (!Controller.IsActive())
            flags |= ZES_HALTED;
        SetStateFlags(flags);
        Speed = Controller.GetSpeed();
        const ZVector2& heading = Controller.GetHeading();
        // The controller is settled on the ground before its 3D position is written to the entity.
        Controller.SettleOnGround();
        SetPO(Controller.GetPosition3D(), ZVector3(heading.x, 0.0f, heading.y));
        const int32_t type = GetEntityID();
        auto* track = dynamic_cast<ZTexture*>(GetTrackTexture());
        if (type != ENTID_HUMAN && type != ENTID_AIR && ZelkorGetTrackRender() && track &&
            IsFlagSet(ZEF_EFFECTS_SHOWN)) {
            const ZVector3 here = GetPosition();
            if (!TrackStarted) {
                TrackStarted = true;
                TrackPoint = here;
                TrackDirection = GetOrientation();
            } else if (here.SquaredDistance(TrackPoint) > 0.25f * GetLength() * GetLength()) {
                if (here.SquaredDistance(TrackPoint) < TrackJumpSquared)
                    (void)ZDecalManager::GetInstance().AddDecal(ZVector2(TrackPoint.x, TrackPoint.z),
                                                                ZVector2(here.x, here.z), 0.5f * GetWidth(), track,
                                                                TrackLifetime, false, TrackHeight);
                TrackPoint = here;
                TrackDirection = GetOrientation();
            }
        }
    }
    // A human inside a house is kept out of the quadtree and stamps no footprint.
    if (!(GetEntityID() == ENTID_HUMAN && IsInHouse())) {
        if (filed)
            scene.QTreeInsert(this);
        StampFootprint();
    }
    // Passengers of a living carrier are put on its new position.
    if (!IsDead())
        for (ZEntity* passenger : GetPassengers())
            passenger->SetPosition(GetPosition());
    ZProfileManager::StopProfile();
    // The lock flag is cleared before the lock is released, the reverse of the order at the start.
    MoveHoldsLock = false;
    UnlockPath();
}

// An attack move halts for a target that a weapon can fire at, not for one it aims at from beyond its reach.
bool ZMovableEntity::HasTargetWithinReach() {
    // Only the horizontal distance counts, compared squared, and the boundary is included: range
    // 10 and a target 6 across and 8 along gives 100 <= 100, a halt.
    const ZVector3 here = GetPosition();
    for (int32_t i = 0; i < GetWeaponsCount(); ++i) {
        ZWeaponEntity* weapon = GetWeapon(i);
        const ZVector3* aim = weapon && weapon->HasTargetFlag() ? weapon->GetTargetPos() : nullptr;
        if (!aim)
            continue;
        const float dx = aim->x - here.x;
        const float dz = aim->z - here.z;
        if (dx * dx + dz * dz <= weapon->GetMaxRange() * weapon->GetMaxRange())
            return true;
    }
    return false;
}

// Only cars and tanks get the step correction and crossing yields in Move.
bool ZMovableEntity::IsGroundVehicleKind() const {
    return GetEntityID() == ENTID_CAR || GetEntityID() == ENTID_TANK;
}

// The controller's proposed position is tested against the entity's last one, and the controller
// is pulled back when the step is refused.
void ZMovableEntity::CorrectStep(float dt) {
    ZVector2 way;
    if (!Controller.GetWaypoint(way))
        return;
    const ZVector3 current = GetPosition();
    const ZVector2& at = Controller.GetPosition();
    const ZVector2& heading = Controller.GetHeading();
    ZVector3 position(at.x, current.y, at.y);
    ZVector3 direction(heading.x, 0.0f, heading.y);
    ZVector3 target(way.x, current.y, way.y);
    ZVector2 toWay = way - at;
    // At the waypoint itself the way has no direction to correct toward.
    if (toWay.LengthSquared() < WaypointReachSquared)
        return;
    const ZVector2 facing = Controller.IsBacking() ? heading * -1.0f : heading;
    const float cosine = facing.Dot(toWay.Normalized());
    // True when the controller proposed a step; a refusal only counts when there was one.
    const bool moved = at.x != current.x || at.y != current.z;
    // Speed is synced first because CorrectPosition measures its arc by it, and a zero it leaves
    // there stops the controller too.
    Speed = Controller.GetSpeed();
    CorrectPosition(dt, position, direction, target, cosine);
    if (Speed == 0.0f)
        Controller.SetSpeed(0.0f);
    // Turning on the spot also leaves the position at current, so a turning tick counts as refused
    // too.
    const bool refused = moved && position.x == current.x && position.z == current.z;
    if (!refused) {
        RefusedSteps = 0;
        return;
    }
    Controller.SetPosition(ZVector2(current.x, current.z));
    // The units of its side that the step would run into are asked to step aside at once, also while the vehicle
    // turns on the spot toward its way: a squad standing round a tank kept it turning there. A vehicle held in place
    // while it faces its way takes its own avoidance steps after a while.
    bool asked = false;
    // The call comes before the or, so every met unit is asked even after one has agreed.
    for (ZEntity* unit : OwnUnitsMet(*this, StepMet))
        asked = AskedToMakeWay(unit) || asked;
    if (asked) {
        RefusedSteps = 0;
        return;
    }
    if (cosine < AlignedCosine)
        return;
    // After 20 consecutive held ticks while aligned, with no request pending and no search, the
    // vehicle takes its own avoidance step and the count starts over.
    if (++RefusedSteps >= HeldSteps && !IsRequestPending() && !IsSearching()) {
        RefusedSteps = 0;
        Obstacle(current, direction, nullptr);
    }
}

// Rotation allowed in dt; a MaxRotAngle of zero or less means no limit, given as pi, half a turn,
// the most any turn needs.
float ZMovableEntity::TurnLimit(float dt, float factor) const {
    return MaxRotAngle > 0.0f ? dt * MaxRotAngle * factor : MovePi;
}

// The orientation is flattened to the ground plane first; an aligned one also clears the final
// orientation flag.
void ZMovableEntity::CorrectOrientation(const float& dt, ZVector3 direction) {
    ZVector3 forward = GetOrientation();
    forward.y = 0.0f;
    forward.Normalize();
    if (forward.Dot(direction) >= TurnCosine) {
        HasFinalOrientationFlag = 0;
        return;
    }
    // The whole signed angle: the arcsine of the cross product alone gives 0 for a direction straight behind, which
    // would never be turned to.
    const float cross = forward.x * direction.z - forward.z * direction.x;
    const float limit = TurnLimit(dt);
    // For a direction straight behind, the cross product is 0 and the dot product -1, so the angle
    // is pi, clamped to the turn limit.
    const float turn = std::clamp(std::atan2(cross, forward.Dot(direction)), -limit, limit);
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    SetOrientation(ZVector3(forward.x * c - forward.z * s, 0.0f, forward.x * s + forward.z * c));
}

// MovingByte selects the mode: 1 while turning toward the target, 0 while going straight along the
// controller's proposed position.
void ZMovableEntity::CorrectPosition(const float& dt, ZVector3& position, ZVector3& direction, ZVector3& target,
                                     float cosine) {
    const ZVector3 current = GetPosition();
    // On the first aligned call after turning, the start point is reset and the unit stays in
    // place for this tick.
    if (cosine < TurnCosine) {
        MovingByte = 1;
    } else if (MovingByte) {
        SetStartPoint();
        MovingByte = 0;
        position = current;
        return;
    }
    // A turn starts from the entity's own position, a straight step from the controller's.
    ZVector3 next = MovingByte ? current : position;
    if (MovingByte) {
        ZVector3 toTarget = target - current;
        toTarget.y = 0.0f;
        toTarget.Normalize();
        const float cross = direction.x * toTarget.z - direction.z * toTarget.x;
        const float side = cross >= 0.0f ? 1.0f : -1.0f;
        // The clamp keeps rounding beyond plus or minus one out of acos.
        float remaining = std::acos(std::clamp(cosine, -1.0f, 1.0f));
        // With no turn radius the unit turns on the spot, by at most the turn limit, and next
        // stays at current.
        if (TurnRadius <= 0.0f) {
            const float turn = side * std::min(remaining, TurnLimit(dt));
            direction = ZVector3(direction.x * std::cos(turn) - direction.z * std::sin(turn), 0.0f,
                                 direction.x * std::sin(turn) + direction.z * std::cos(turn));
        } else {
            // For a target behind the direction, the angle left is taken as pi minus it: 2.5
            // radians becomes about 0.64.
            if (direction.Dot(toTarget) < 0.0f)
                remaining = MovePi - remaining;
            // The arc angle is the distance travelled over the radius: speed 4, radius 8, dt 0.5
            // gives 0.25 radians.
            const float step = std::fabs(Speed) / TurnRadius * dt;
            const float turn = std::min(step, remaining);
            // The circle's centre lies on the unit's inner side, one turn radius away.
            const ZVector3 inner(-direction.z * side, 0.0f, direction.x * side);
            const ZVector3 centre = current + inner * TurnRadius;
            const ZVector3 arm = current - centre;
            const float a = side * turn;
            next = centre +
                   ZVector3(arm.x * std::cos(a) - arm.z * std::sin(a), 0.0f, arm.x * std::sin(a) + arm.z * std::cos(a));
            direction = ZVector3(direction.x * std::cos(a) - direction.z * std::sin(a), 0.0f,
                                 direction.x * std::sin(a) + direction.z * std::cos(a));
            // When the arc finishes the turn, the direction snaps to the target and the distance
            // left goes straight on: 2 units of travel less an arc of 0.1 radians at radius 8
            // (0.8) leaves 1.2.
            if (turn >= remaining) {
                direction = toTarget;
                const float straight = std::fabs(Speed) * dt - turn * TurnRadius;
                if (straight > 0.0f)
                    next = next + direction * straight;
            }
        }
    }
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // Without a terrain the bounds fall back to 511.
    const float maxX = terrain ? static_cast<float>(terrain->GetWidth()) - WorldEdge : 511.0f;
    const float maxZ = terrain ? static_cast<float>(terrain->GetDepth()) - WorldEdge : 511.0f;
    bool refused = next.x < 0.0f || next.z < 0.0f || next.x > maxX || next.z > maxZ;
    // StepMet is zeroed so that a step refused at the world edge leaves CorrectStep no stale count
    // of met units.
    StepMet = 0;
    if (!refused)
        if (ZDynamicMap* map = GetDynamicMap()) {
            int32_t obstacles = 0;
            int32_t units = 0;
            bool free = true;
            const float width = GetWidth();
            const float length = GetLength();
            // The footprint is tested at the new position and direction; the entities it meets are
            // written into Obstacles for OwnUnitsMet.
            const int32_t met = map->Fill(next, direction, GetStrength(), width, length, &obstacles, &units, &free, 0,
                                          true, this, Obstacles);
            StepMet = met;
            // A blocked footprint still passes when IgnoreObstacle accepts what it met.
            refused = !free && !IgnoreObstacle(obstacles, units, met);
        }
    position = refused ? current : next;
}

bool ZMovableEntity::CrossingPath() {
    // A unit without a path or in the middle of a turn never yields.
    if (!Path || MovingByte)
        return false;
    ZDynamicMap* map = GetDynamicMap();
    if (!map)
        return false;
    const ZVector3 here = GetPosition();
    const ZVector3 forward = GetOrientation().Normalized();
    // The scan covers half the larger dimension, rounded up, around the unit: length 5 and width 3
    // give r = 3, a square of 7 by 7 cells.
    const int r = static_cast<int>(std::ceil(0.5f * std::max(GetLength(), GetWidth())));
    // The game thread's list of the occupants met, each once, kept between calls so that its room is allocated once.
    static std::vector<ZEntity*> met;
    met.clear();
    for (int x = static_cast<int>(here.x) - r; x <= static_cast<int>(here.x) + r && met.size() < MaxMet; ++x)
        for (int z = static_cast<int>(here.z) - r; z <= static_cast<int>(here.z) + r && met.size() < MaxMet; ++z)
            if (ZEntity* occupant = map->GetOccupant(x, z);
                occupant && std::find(met.begin(), met.end(), occupant) == met.end())
                met.push_back(occupant);
    for (ZEntity* entity : met) {
        auto* other = dynamic_cast<ZMovableEntity*>(entity);
        // Only moving units whose entity id is not lower than this one's are yielded to, and none
        // that are slowing or sit in a vehicle.
        if (!other || other == this || !other->IsMoving() || other->GetEntityID() < GetEntityID() ||
            other->IsSlowing() || other->IsInVehicle())
            continue;
        const ZVector3 there = other->GetPosition();
        const ZVector3 theirs = other->GetOrientation().Normalized();
        ZVector2 crossing;
        // The crossing is where the two heading lines meet, each drawn through a unit's position
        // one unit along its facing.
        if (!crossing.Intersection(ZVector2(here.x, here.z), ZVector2(here.x + forward.x, here.z + forward.z),
                                   ZVector2(there.x, there.z), ZVector2(there.x + theirs.x, there.z + theirs.z)))
            continue;
        const float mine = (crossing - ZVector2(here.x, here.z)).Length();
        const float their = (crossing - ZVector2(there.x, there.z)).Length();
        if (Speed <= 0.0f || other->GetSpeed() <= 0.0f)
            continue;
        // Distances over speeds: 2 units at speed 2 gives 1 second, 3 units at 2.5 gives 1.2;
        // their difference of 0.2 is under the slack, so this unit yields.
        const float myTime = mine / Speed;
        const float theirTime = their / other->GetSpeed();
        if (myTime >= 0.0f && myTime <= CrossingHorizon && theirTime >= 0.0f &&
            std::fabs(myTime - theirTime) < CrossingSlack) {
            // The unit is marked halted and slowed to the yield speed, which Move passes to the
            // controller.
            SetStateFlags(GetStateFlags() | ZES_HALTED);
            Speed = YieldSpeed;
            return true;
        }
    }
    return false;
}

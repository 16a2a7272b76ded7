/*
 * Drives a movable entity along a route on the ground plane. TakePath stores a path's cell
 * centres, and FollowPath, called once per step, swaps them into Route with the unit's own
 * position as the first point. It then walks the route one segment at a time. Each segment becomes
 * one Run from the current position to the segment's end: DriveRun turns the heading toward that
 * end at a limited rate, moves the position and feeds SpeedLaw. The mode goes from READY to
 * FOLLOWING to FINISHED, and Reset or Stop sets it back to READY. Halt and Yield clear the active
 * flag, which freezes SpeedLaw's speed changes.
 */
#include "Zelkor/units/movement/ZMovableEntityControlor.h"

#include <algorithm>
#include <numbers>

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Braking is this many times the acceleration; the minimum speed this share of the maximum, backwards.
constexpr float BrakingFactor = 8.0f;
constexpr float ReverseShare = -0.3f;
// The unit starts to brake this many braking distances before the route's end.
constexpr float BrakingDistances = 4.0f;
// The acceleration used near the route's end is this share of Braking; with Braking = 8a it comes
// to -2a.
constexpr float BrakingShare = -0.25f;
// Passed to the owner's TurnLimit to get the largest heading change of one step.
constexpr float TurnFactor = 1.5f;
// SpeedLaw slows a unit above its target speed by Braking divided by this.
constexpr float SpeedLawDivisor = 2.0f;
constexpr float Overspeed = 1.1f;
// Halt keeps this share of the speed.
constexpr float HaltShare = 0.2f;
// The 3-D position lies this far under the ground.
constexpr float GroundOffset = 0.05f;

// Wraps only once, so the input must lie within (-3pi, 3pi): 4 becomes 4 - 2pi, about -2.28.
float WrapAngle(float angle) {
    if (angle > Pi)
        angle -= 2.0f * Pi;
    else if (angle < -Pi)
        angle += 2.0f * Pi;
    return angle;
}

// With no map loaded the ground is taken as height 0.
float GroundHeight(float x, float z) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

} // namespace

ZMovableEntityControlor::ZMovableEntityControlor(const ZMovableEntityControlor& other) {
    *this = other;
}

// Written out by hand because the atomic mode and active members cannot be copied; the copy
// constructor relies on this. Owner is copied as a plain pointer.
ZMovableEntityControlor& ZMovableEntityControlor::operator=(const ZMovableEntityControlor& other) {
    if (this == &other)
        return *this;
    Position = other.Position;
    Position3D = other.Position3D;
    Heading = other.Heading;
    Heading3D = other.Heading3D;
    Left = other.Left;
    HeadingAngle = other.HeadingAngle;
    Speed = other.Speed;
    Acceleration = other.Acceleration;
    Braking = other.Braking;
    MinSpeed = other.MinSpeed;
    ModeValue.store(other.GetMode());
    Route = other.Route;
    RouteIndex = other.RouteIndex;
    Runs = other.Runs;
    RunIndex = other.RunIndex;
    Owner = other.Owner;
    Handled = other.Handled;
    DetourArea = other.DetourArea;
    DetourAge = other.DetourAge;
    DetourShort = other.DetourShort;
    Collisions = other.Collisions;
    Blockers = other.Blockers;
    ActiveValue.store(other.ActiveValue.load());
    PathPoints = other.PathPoints;
    Backing = other.Backing;
    MakeWayWait = other.MakeWayWait;
    return *this;
}

// Owner is set first, because MaxSpeed and DriveRun read the owner. A zero x and z in the entity's
// orientation gives heading angle 0, facing +x. MinSpeed is negative, which lets SpeedLaw take the
// unit backwards.
void ZMovableEntityControlor::Reset(ZMovableEntity& entity) {
    Owner = &entity;
    const ZVector3 at = entity.GetPosition();
    SetPosition(ZVector2(at.x, at.z));
    SettleOnGround();
    const ZVector3 forward = entity.GetOrientation();
    if (forward.x != 0.0f || forward.z != 0.0f)
        SetHeading(ZVector2(forward.x, forward.z));
    else
        SetHeading(0.0f);
    Speed = 0.0f;
    Acceleration = entity.GetAcceleration();
    Braking = BrakingFactor * Acceleration;
    MinSpeed = ReverseShare * entity.GetMaxSpeed();
    SetMode(MODE_READY);
    Route.clear();
    RouteIndex = 0;
    Runs.clear();
    RunIndex = 0;
    PathPoints.clear();
    Backing = false;
    SetActive(true);
}

// Left is Heading turned a quarter turn counter-clockwise: angle 0 gives Heading (1,0), Left
// (0,1), Heading3D (1,0,0).
void ZMovableEntityControlor::SetHeading(float angle) {
    HeadingAngle = WrapAngle(angle);
    Heading = ZVector2(std::cos(HeadingAngle), std::sin(HeadingAngle));
    Heading3D = ZVector3(Heading.x, 0.0f, Heading.y);
    Left = ZVector2(-Heading.y, Heading.x);
}

void ZMovableEntityControlor::SetPosition(const ZVector2& position) {
    Position = position;
}

void ZMovableEntityControlor::SettleOnGround() {
    Position3D = ZVector3(Position.x, GroundHeight(Position.x, Position.y) - GroundOffset, Position.y);
}

// Cell (3,7) gives (3.5,7.5).
ZVector2 ZMovableEntityControlor::CellCentre(int32_t x, int32_t z) {
    return ZVector2(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f);
}

// PathPoints waits for the next FollowPath, which moves it into Route.
void ZMovableEntityControlor::TakePath(const ZPath& path) {
    PathPoints.clear();
    for (int i = 0; i < path.GetCount(); ++i)
        PathPoints.push_back(CellCentre(path.GetPoint(i).x, path.GetPoint(i).z));
}

// Position, speed and PathPoints are left as they are, so a path already handed over is still
// taken at the next FollowPath.
void ZMovableEntityControlor::Stop() {
    SetMode(MODE_READY);
    Route.clear();
    RouteIndex = 0;
    Runs.clear();
    RunIndex = 0;
    SetActive(true);
}

// The max with 0 also drops a reverse speed: 5 becomes 1, while -2 becomes 0.
void ZMovableEntityControlor::Halt() {
    SetActive(false);
    Speed = std::max(0.0f, Speed * HaltShare);
}

float ZMovableEntityControlor::MaxSpeed() const {
    return Owner ? Owner->GetMaxSpeed() : 0.0f;
}

// Valid indices are 0 to size - 2. On an empty route, size - 1 is -1, so every index is rejected.
bool ZMovableEntityControlor::GetSegment(int32_t index, Segment& segment) const {
    if (index < 0 || index >= static_cast<int32_t>(Route.size()) - 1)
        return false;
    segment.From = Route[static_cast<size_t>(index)];
    segment.To = Route[static_cast<size_t>(index) + 1];
    const ZVector2 d = segment.To - segment.From;
    segment.Length = d.Length();
    segment.Direction = d.Normalized();
    return true;
}

// The waypoint is the current segment's end.
bool ZMovableEntityControlor::GetWaypoint(ZVector2& point) const {
    if (RouteIndex < 0 || RouteIndex + 1 >= static_cast<int32_t>(Route.size()))
        return false;
    point = Route[static_cast<size_t>(RouteIndex) + 1];
    return true;
}

// The min keeps a speed already below the given one.
void ZMovableEntityControlor::Yield(float speed) {
    SetActive(false);
    Speed = std::min(Speed, speed);
}

ZVector3 ZMovableEntityControlor::GetCurrentSpeed() const {
    if (GetMode() != MODE_FOLLOWING || !Owner)
        return ZVector3(0.0f, 0.0f, 0.0f);
    // The velocity points along the owner's orientation, not along Heading.
    return Owner->GetOrientation().Normalized() * Speed;
}

// Overwrites the segment's start in Route with the current position, so later GetSegment calls
// measure from where the unit stands. Runs stays empty on failure.
bool ZMovableEntityControlor::PlanSegment() {
    Runs.clear();
    RunIndex = 0;
    Segment segment;
    if (!GetSegment(RouteIndex, segment) || segment.From == segment.To)
        return false;
    Runs.push_back(Run{0, Position, segment.To});
    Route[static_cast<size_t>(RouteIndex)] = Position;
    return true;
}

void ZMovableEntityControlor::RebuildSegment() {
    if (GetMode() == MODE_FOLLOWING && !PlanSegment())
        SetMode(MODE_FINISHED);
}

// Pending points replace the route, and the first cell is dropped in favour of the current
// position: PathPoints [A,B,C] at P gives Route [P,B,C]. A one-point path leaves a route with no
// segment.
void ZMovableEntityControlor::FollowPath(float dt) {
    if (!PathPoints.empty()) {
        Route.clear();
        Route.push_back(Position);
        Route.insert(Route.end(), PathPoints.begin() + 1, PathPoints.end());
        PathPoints.clear();
        RouteIndex = 0;
        Runs.clear();
        RunIndex = 0;
    }
    if (Route.empty())
        return;
    // Past the route's last segment there is nothing to drive.
    if (RouteIndex < 0 || RouteIndex >= static_cast<int32_t>(Route.size()) - 1)
        Speed = 0.0f;
    switch (GetMode()) {
    // The mode becomes FOLLOWING even when planning fails; Runs is then empty, so the next step
    // goes straight to advancing the index.
    case MODE_READY: {
        const bool planned = PlanSegment();
        SetMode(MODE_FOLLOWING);
        if (planned)
            (void)DriveRun(dt);
        break;
    }
    // The route is only advanced when no run is left or the current run has finished.
    case MODE_FOLLOWING:
        if (RunIndex < static_cast<int32_t>(Runs.size()) && !DriveRun(dt))
            break;
        // Segments whose two ends are equal have nothing to drive.
        do
            ++RouteIndex;
        while (RouteIndex < static_cast<int32_t>(Route.size()) - 1 && !PlanSegment());
        // With Route [P,B,C], finishing segment 1 brings the index to 2, which is not below 2, so
        // the route is finished.
        if (RouteIndex >= static_cast<int32_t>(Route.size()) - 1) {
            SetMode(MODE_FINISHED);
            Speed = 0.0f;
        } else {
            (void)DriveRun(dt);
        }
        break;
    default:
        Speed = 0.0f;
        break;
    }
}

// Callers ensure that Runs holds RunIndex. The braking distance is v^2 / (2 x Braking): speed 4
// with Braking 8 gives 1, so the unit brakes once it is within 4 of the route's last point.
bool ZMovableEntityControlor::DriveRun(float dt) {
    const Run& run = Runs[static_cast<size_t>(RunIndex)];
    const float brakingDistance = Braking != 0.0f ? std::fabs(Speed / Braking * Speed * 0.5f) : 0.0f;
    const float acceleration =
        Position.Distance(Route.back()) >= BrakingDistances * brakingDistance ? Acceleration : BrakingShare * Braking;
    Segment segment;
    const ZVector2 direction = GetSegment(RouteIndex, segment) ? segment.Direction : (run.End - run.Start).Normalized();
    ZVector2 d = run.End - Position;
    bool finished = false;
    // A non-positive dot product means the run's end lies behind along the segment, and the run is
    // finished.
    if (d.Dot(direction) > 0.0f) {
        d.Normalize();
        const ZVector2 before = Heading;
        // A vehicle that backs up keeps its rear toward the way.
        const float ahead = Position.Distance(run.End);
        Backing = Owner && Owner->DrivesBackward(Heading, d, ahead);
        const ZVector2 facing = Backing ? d * -1.0f : d;
        const float limit = Owner ? Owner->TurnLimit(dt, TurnFactor) : Pi;
        const float turn = std::clamp(WrapAngle(std::atan2(facing.y, facing.x) - HeadingAngle), -limit, limit);
        SetHeading(HeadingAngle + turn);
        // The speed scales with how far the new facing agrees with the old heading: 1 when they
        // match, 0.5 when they are at a right angle, 0 when they are opposed.
        Speed *= (facing.Dot(before) + 1.0f) / 2.0f;
        // The move goes straight toward the run's end, whatever the heading has reached so far.
        SetPosition(Position + d * (Speed * dt));
    } else {
        finished = true;
        ++RunIndex;
    }
    SpeedLaw(acceleration, MaxSpeed(), SpeedLawDivisor, dt);
    return finished;
}

// An inactive unit keeps its speed unchanged. Above the target, the speed drops by Braking /
// divisor per second: Braking 8 with divisor 2 gives 4.
void ZMovableEntityControlor::SpeedLaw(float acceleration, float target, float divisor, float dt) {
    if (!IsActive())
        return;
    if (Speed <= target)
        Speed += acceleration * dt;
    else
        Speed -= Braking / divisor * dt;
    // The speed never goes below MinSpeed.
    if (Speed < MinSpeed)
        Speed = MinSpeed;
    else if (Speed > MaxSpeed())
        Speed = Overspeed * MaxSpeed();
}

// Heading should be unit length. Centre (0,0), heading (1,0), length 4 and width 2 give (2,1),
// (2,-1), (-2,-1), (-2,1): front-left, front-right, rear-right, rear-left.
void ZMovableEntityControlor::CalcRectCorners(const ZVector2& centre, const ZVector2& heading, float length,
                                              float width, ZVector2 corners[4]) {
    const ZVector2 along = heading * (0.5f * length);
    const ZVector2 across = ZVector2(-heading.y, heading.x) * (0.5f * width);
    corners[0] = centre + along + across;
    corners[1] = centre + along - across;
    corners[2] = centre - along - across;
    corners[3] = centre - along + across;
}

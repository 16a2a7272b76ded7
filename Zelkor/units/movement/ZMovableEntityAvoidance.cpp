// The controller's per-frame collision work: predicted collisions with the units nearby, crushing, braking, short
// detours through the detour finder and the units' own avoidance steps.
#include "Zelkor/units/movement/ZMovableEntityControlor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/quadtree/ZQuadTree.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

constexpr int32_t MaxNearby = 500;
constexpr float NearbyHalfSide = 15.0f;
constexpr float InfantryMargin = 1.0f;
constexpr float VehicleMargin = 1.5f;
constexpr float SlowSpeed = 0.001f;
constexpr float StoppedReach = 200.0f;
constexpr float StoppedLeave = 20000000.0f;
constexpr float ApproachShare = 0.3f;
// The detour's square reaches this far from the unit; its goal counts as the route's end this near it.
constexpr float DetourReach = 10.0f;
constexpr float GoalNear = 0.5f;
constexpr float RejoinNear = 1.5f;
// Seconds a detour stands while the same blockers stay in the way; past that one whose way stays clear still stands.
constexpr float DetourKept = 0.1f;
constexpr float WideUnit = 2.0f;
constexpr int MapLast = 511;
// Seconds a vehicle waits for a unit it asked to make way.
constexpr float MakeWayTime = 1.5f;

bool IsGroundVehicle(int32_t type) {
    return type == ENTID_CAR || type == ENTID_TANK;
}

// The game thread's scratch lists of the entities and the nodes found around a unit.
std::vector<ZEntity*>& NearScratch() {
    static std::vector<ZEntity*> near;
    near.clear();
    return near;
}

std::vector<ZNode*>& NodeScratch() {
    static std::vector<ZNode*> near;
    near.clear();
    return near;
}

std::vector<ZVector2>& PointScratch() {
    static std::vector<ZVector2> points;
    points.clear();
    return points;
}

// The game thread's scratch of a detour: the search's path and the route built from it, kept between detours so that
// their room is allocated once.
ZPath& DetourScratch() {
    static ZPath detour(ZPath::GROW_STEP);
    detour.Clear();
    return detour;
}

std::vector<ZVector2>& RouteScratch() {
    static std::vector<ZVector2> route;
    route.clear();
    return route;
}

// The nodes whose ground point lies in the square, at most MaxNearby, from the scene's dynamic (or static) tree, each
// once and as `As` (nodes of other classes are left out); with `points`, each node's ground point as filed beside it.
template <class As>
void NodesAround(ZQuadTree* tree, const ZVector2& centre, float halfSide, std::vector<As*>& out,
                 std::vector<ZVector2>* points = nullptr) {
    if (!tree || !tree->IsCreated())
        return;
    ZNode* found[MaxNearby];
    ZVector2 filed[MaxNearby];
    const ZRect square(static_cast<int32_t>(centre.x - halfSide), static_cast<int32_t>(centre.y - halfSide),
                       static_cast<int32_t>(centre.x + halfSide), static_cast<int32_t>(centre.y + halfSide));
    const int32_t count = tree->GetObjectsInRect(square, found, filed, MaxNearby);
    for (int32_t i = 0; i < count; ++i) {
        // A node filed in several cells comes once per cell: its later copies are skipped before the cast.
        if (std::find(found, found + i, found[i]) != found + i)
            continue;
        if (auto* node = dynamic_cast<As*>(found[i]); node && std::find(out.begin(), out.end(), node) == out.end()) {
            out.push_back(node);
            if (points)
                points->push_back(filed[i]);
        }
    }
}

// Distances along a course from `from` (heading `heading`) to the nearest and farthest of the points.
void CourseSpan(const ZVector2& from, const ZVector2& heading, const ZVector2 points[4], float& nearest,
                float& farthest) {
    nearest = std::numeric_limits<float>::max();
    farthest = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 4; ++i) {
        const float along = (points[i] - from).Dot(heading);
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
    }
}

void TimeWindow(float nearest, float farthest, float speed, float& reach, float& leave) {
    if (std::fabs(speed) < SlowSpeed) {
        reach = nearest > 0.0f ? StoppedReach : 0.0f;
        leave = StoppedLeave;
        return;
    }
    reach = std::max(nearest, 0.0f) / std::fabs(speed);
    leave = std::max(farthest, 0.0f) / std::fabs(speed);
}

} // namespace

ZVector2 ZMovableEntityControlor::CourseHeading() const {
    Segment segment;
    if (GetMode() == MODE_FOLLOWING && GetSegment(RouteIndex, segment) && segment.Length > 0.0f)
        return segment.Direction;
    // A unit that is not on its way faces where its entity faces.
    const ZVector3 forward = Owner->GetOrientation();
    const ZVector2 flat(forward.x, forward.z);
    return flat.LengthSquared() > 0.0f ? flat.Normalized() : Heading;
}

bool ZMovableEntityControlor::PredictCollision(ZMovableEntityControlor& other, Collision& out) const {
    const ZMovableEntity& me = *Owner;
    const ZMovableEntity& them = *other.Owner;
    const bool infantry = me.GetEntityID() == ENTID_HUMAN;
    // The other's entity says where it stands: a unit that has not moved yet has not told its controller. Most of
    // the units around are too far to meet: the distance is tested first.
    const ZVector3 there = them.GetPosition();
    const ZVector2 theirPosition(there.x, there.z);
    const float distance = Position.Distance(theirPosition);
    const float meanLength = 0.5f * (me.GetLength() + them.GetLength());
    if (distance > meanLength + (infantry ? InfantryMargin : VehicleMargin))
        return false;
    const uint32_t neutral = ZSceneManager::GetInstance().GetNeutralPlayerNumber();
    const uint32_t theirSide = SideOfObjID(them.GetObjID());
    if (them.IsDead())
        return false;
    if (!infantry && them.GetEntityID() == ENTID_HUMAN && theirSide != SideOfObjID(me.GetObjID()) &&
        theirSide != neutral)
        return false;
    const float meanWidth = 0.5f * (me.GetWidth() + them.GetWidth());
    const float gap = std::max(0.0f, distance - meanLength);

    const ZVector2 mine = CourseHeading();
    const ZVector2 theirs = other.CourseHeading();
    ZVector2 a[4], b[4];
    CalcRectCorners(Position, mine, me.GetLength(), me.GetWidth(), a);
    CalcRectCorners(theirPosition, theirs, them.GetLength(), them.GetWidth(), b);
    // Side lines: corners 0-3 (left) and 1-2 (right) of each footprint.
    const ZVector2 mySides[2][2] = {{a[3], a[0]}, {a[2], a[1]}};
    const ZVector2 theirSides[2][2] = {{b[3], b[0]}, {b[2], b[1]}};
    ZVector2 crossing[4];
    bool parallel = false;
    for (int i = 0; i < 2 && !parallel; ++i)
        for (int j = 0; j < 2 && !parallel; ++j)
            parallel =
                !crossing[i * 2 + j].Intersection(mySides[i][0], mySides[i][1], theirSides[j][0], theirSides[j][1]);
    out.Other = &other;
    if (parallel) {
        const float across = std::fabs(theirPosition.DistanceFromLine(Position, Position + mine));
        if (across >= meanWidth)
            return false;
        const float ahead = (theirPosition - Position).Dot(mine);
        float clearance = ahead > 0.0f ? ahead - meanLength : ahead + meanLength;
        if ((clearance > 0.0f) != (ahead > 0.0f))
            clearance = 0.0f;
        if (clearance < 0.0f || clearance > gap)
            return false;
        if (clearance > 0.0f && mine.Dot(theirs) > 0.0f && Speed <= other.Speed)
            return false;
        out.Kind = COLLISION_BLOCK;
        out.Gap = clearance;
        return true;
    }
    // Of two units whose courses cross, the one behind the other gives way: it sees the other ahead of it. Two on
    // their way the same way round are told apart along both courses together, so that of two setting off level on
    // converging courses exactly one waits; otherwise each would halt for the other by turns.
    const bool sameWay = other.GetMode() == MODE_FOLLOWING && mine.Dot(theirs) > 0.0f;
    if ((theirPosition - Position).Dot(sameWay ? mine + theirs : mine) < 0.0f)
        return false;
    bool anyAhead = false;
    for (const ZVector2& p : crossing)
        anyAhead |= (p - Position).Dot(mine) >= 0.0f;
    if (!anyAhead)
        return false;
    float myNear, myFar, theirNear, theirFar;
    CourseSpan(Position, mine, crossing, myNear, myFar);
    CourseSpan(theirPosition, theirs, crossing, theirNear, theirFar);
    myNear -= 0.5f * me.GetLength();
    myFar += 0.5f * me.GetLength();
    theirNear -= 0.5f * them.GetLength();
    theirFar += 0.5f * them.GetLength();
    float myReach, myLeave, theirReach, theirLeave;
    TimeWindow(myNear, myFar, Speed, myReach, myLeave);
    TimeWindow(theirNear, theirFar, other.Speed, theirReach, theirLeave);
    if (myLeave < theirReach || theirLeave < myReach)
        return false;
    const float approach = ApproachShare * me.GetMaxSpeed();
    const float slowReach = approach > 0.0f ? std::max(myNear, 0.0f) / approach : StoppedLeave;
    out.Kind = slowReach <= theirLeave ? COLLISION_BLOCK : COLLISION_BRAKE;
    out.Gap = gap;
    return true;
}

void ZMovableEntityControlor::Crush(const std::vector<ZNode*>& dynamicAround) {
    ZMovableEntity& me = *Owner;
    if (!IsGroundVehicle(me.GetEntityID()))
        return;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    std::vector<ZEntity*>& near = NearScratch();
    for (ZNode* node : dynamicAround)
        if (auto* entity = dynamic_cast<ZEntity*>(node))
            near.push_back(entity);
    NodesAround(scene.GetQTreeStatic(), Position, NearbyHalfSide, near);
    ZVector2 mine[4];
    CalcRectCorners(Position, Heading, me.GetLength(), me.GetWidth(), mine);
    const uint32_t side = SideOfObjID(me.GetObjID());
    for (ZEntity* victim : near) {
        const int32_t type = victim->GetEntityID();
        if (victim == &me || victim->IsDead() || (type != ENTID_HUMAN && type != ENTID_GENERAL))
            continue;
        if (SideOfObjID(victim->GetObjID()) == side && !victim->IsFoliage())
            continue;
        if (victim->GetStrength() >= me.GetStrength())
            continue;
        const ZVector3 at = victim->GetPosition();
        const ZVector3 forward = victim->GetOrientation();
        ZVector2 theirs[4];
        CalcRectCorners(ZVector2(at.x, at.z), ZVector2(forward.x, forward.z).Normalized(), victim->GetLength(),
                        victim->GetWidth(), theirs);
        bool overlap = false;
        for (int i = 0; i < 4 && !overlap; ++i)
            overlap = theirs[i].PointInPoligon(mine, 4) || mine[i].PointInPoligon(theirs, 4);
        overlap = overlap || ZVector2(at.x, at.z).PointInPoligon(mine, 4);
        if (!overlap)
            continue;
        const _ZEUnitCommandData payload{victim->GetObjID(), at.x, at.y, at.z, {}};
        ZMessageServer::GetInstance().PostLocalMessage(ZMessage{ZEM_DESTROYED, 1, 0}, &me, victim, 0.0f, ZMP_LOW,
                                                       reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
        scene.LeaveRenderBatch(victim);
    }
}

float ZMovableEntityControlor::MeetReach() const {
    // Beyond half its own length, the largest radius of the units on its grid and the prediction's margin no unit
    // meets this one (the prediction tests the distance against half the sum of both lengths and the margin).
    const ZMovableEntity& me = *Owner;
    const ZDynamicMap* grid = me.GetDynamicMap();
    if (!grid)
        return std::numeric_limits<float>::max();
    const float margin = me.GetEntityID() == ENTID_HUMAN ? InfantryMargin : VehicleMargin;
    return 0.5f * me.GetLength() + grid->LargestUnitRadius() + margin;
}

float ZMovableEntityControlor::NeighbourReach() const {
    // A unit meets another only when their centres lie within the sum of their footprints' radii and the margin of
    // the prediction; the grid it moves on knows the largest radius of the units on it.
    const ZMovableEntity& me = *Owner;
    const ZDynamicMap* grid = me.GetDynamicMap();
    if (!grid)
        return NearbyHalfSide;
    const float radius = 0.5f * std::hypot(me.GetWidth(), me.GetLength());
    return std::min(NearbyHalfSide, radius + grid->LargestUnitRadius() + std::max(InfantryMargin, VehicleMargin));
}

void ZMovableEntityControlor::AvoidObstacles(float dt) {
    ZMovableEntity& me = *Owner;
    DetourAge += dt;
    const bool air = me.GetEntityID() == ENTID_AIR;
    // One look at the scene's dynamic tree serves the collisions and the crushing.
    std::vector<ZNode*>& around = NodeScratch();
    std::vector<ZVector2>& aroundPoints = PointScratch();
    NodesAround(ZSceneManager::GetInstance().GetQTreeDynamic(), Position, NeighbourReach(), around, &aroundPoints);
    Collisions.clear();
    const float meetReach = MeetReach();
    for (size_t i = 0; i < around.size(); ++i) {
        // A unit too far to meet this one is passed over by its filed point, without a look at the unit itself.
        if (aroundPoints[i].Distance(Position) > meetReach)
            continue;
        auto* unit = dynamic_cast<ZMovableEntity*>(around[i]);
        if (!unit || unit == &me || unit->GetEntityID() == ENTID_BUNKER || (unit->GetEntityID() == ENTID_AIR) != air)
            continue;
        Collision collision;
        if (PredictCollision(unit->GetControler(), collision))
            Collisions.push_back(collision);
    }
    // The units it went around that no longer stand in its way are forgotten.
    std::erase_if(Handled, [this](const ZMovableEntityControlor* other) {
        return std::none_of(Collisions.begin(), Collisions.end(),
                            [other](const Collision& c) { return c.Other == other; });
    });
    Crush(around);

    SetActive(true);
    if (Collisions.empty())
        return;
    if (!DetourArea.Contains(Position))
        Handled.clear();
    Blockers.clear();
    for (const Collision& c : Collisions)
        if (c.Kind == COLLISION_BLOCK && !GivesWayTo(*c.Other))
            Blockers.push_back(c.Other);
    for (ZMovableEntityControlor* blocker : Blockers)
        if (!HasHandled(blocker)) {
            Handled.clear();
            break;
        }
    // A unit that is not on its way (it has arrived, or stands without a route) has nothing to go around: its own
    // avoidance steps would walk it off its goal and back again for as long as a neighbour stands beside it.
    if (Blockers.empty() || GetMode() != MODE_FOLLOWING) {
        Halt();
        return;
    }
    ResolveBlockers(Blockers, dt);
}

void ZMovableEntityControlor::ResolveBlockers(const std::vector<ZMovableEntityControlor*>& blockers, float dt) {
    ZMovableEntity& me = *Owner;
    const bool vehicle = IsGroundVehicle(me.GetEntityID());
    const Collision* soonest = nullptr;
    for (const Collision& c : Collisions)
        if (std::find(blockers.begin(), blockers.end(), c.Other) != blockers.end() &&
            (!soonest || c.Gap < soonest->Gap))
            soonest = &c;
    ZMovableEntity* blocker = soonest ? soonest->Other->Owner : nullptr;
    const ZVector3 here(Position.x, Position3D.y, Position.y);
    // A vehicle that asked a unit to make way gives it the time to step aside.
    if (vehicle && MakeWayWait > 0.0f) {
        MakeWayWait -= dt;
        Halt();
        return;
    }
    // Every blocker that may be asked to make way is asked at once, not only the first it meets: a squad standing
    // round a vehicle was asked one soldier at a time, a wait for each.
    bool asked = false;
    for (ZMovableEntityControlor* other : blockers)
        asked = me.AskedToMakeWay(other->Owner) || asked;
    if (asked) {
        MakeWayWait = MakeWayTime;
        Halt();
        return;
    }
    // A detour taken around these same blockers (all of them are in the list of those it went around, and the unit
    // is still inside that detour's square) still stands: for a while, and after that as long as its way stays
    // clear, rather than search the same square again every frame.
    if (!Handled.empty() && GetMode() == MODE_FOLLOWING && (DetourAge < DetourKept || DetourStillClear()))
        return;
    ZProfileManager::StartProfile(u"FindLocalPath");
    const bool detoured = FindLocalPath();
    ZProfileManager::StopProfile();
    if (detoured) {
        DetourAge = 0.0f;
        for (ZMovableEntityControlor* other : blockers)
            if (!HasHandled(other))
                Handled.push_back(other);
        return;
    }
    Halt();
    if ((vehicle || me.GetEntityID() == ENTID_HUMAN) && !me.IsRequestPending() && !me.IsSearching())
        me.Obstacle(here, Heading3D, blocker);
}

bool ZMovableEntityControlor::GivesWayTo(const ZMovableEntityControlor& other) const {
    // A unit going around this one is let past: this one waits rather than search a way around it. Not so one that
    // went around it and has stopped (its move ended beside this unit), or this one would wait behind it for ever;
    // and of two that went around each other only one waits, the one filed later, or both would.
    if (!other.HasHandled(this) || other.GetMode() != MODE_FOLLOWING)
        return false;
    return !HasHandled(&other) || Owner->GetObjID() > other.Owner->GetObjID();
}

bool ZMovableEntityControlor::DetourStillClear() const {
    // A detour that found no way past the blockers is searched again, and so is the way to a route's end within the
    // square a search would take, where the search looks whether others hold the goal.
    if (DetourShort || RouteIndex < 0 || Route.empty() ||
        (std::fabs(Route.back().x - Position.x) <= DetourReach &&
         std::fabs(Route.back().y - Position.y) <= DetourReach))
        return false;
    ZVector2 from = Position;
    for (size_t i = static_cast<size_t>(RouteIndex) + 1; i < Route.size(); ++i) {
        if (!NoviPathManager::IsWayClear(Owner, from, Route[i]))
            return false;
        if (!DetourArea.Contains(Route[i]))
            break;
        from = Route[i];
    }
    return true;
}

bool ZMovableEntityControlor::GoalTaken(int32_t x, int32_t z) const {
    const ZMovableEntity& me = *Owner;
    // A narrow unit fits its goal cell between neighbours standing around it (soldiers in a formation of their own
    // spacing): it stops only once it stands in that cell, or when another unit does.
    const bool narrow = me.GetWidth() < WideUnit;
    if (narrow && static_cast<int32_t>(Position.x) == x && static_cast<int32_t>(Position.y) == z)
        return true;
    const ZDynamicMap* map = me.GetDynamicMap();
    if (!map)
        return false;
    const int around = narrow ? 0 : 1;
    for (int dx = -around; dx <= around; ++dx)
        for (int dz = -around; dz <= around; ++dz) {
            // A unit passing through the cell on its own way leaves it again.
            const ZEntity* occupant = map->GetOccupant(x + dx, z + dz);
            if (occupant && occupant != &me && !(occupant->GetStateFlags() & ZES_MOVING) &&
                (occupant->GetEntityID() == ENTID_HUMAN || IsGroundVehicle(occupant->GetEntityID())))
                return true;
        }
    return false;
}

bool ZMovableEntityControlor::FindLocalPath() {
    if (Route.size() < 2)
        return false;
    const Area square{std::clamp(static_cast<int32_t>(Position.x - DetourReach), 0, MapLast),
                      std::clamp(static_cast<int32_t>(Position.y - DetourReach), 0, MapLast),
                      std::clamp(static_cast<int32_t>(Position.x + DetourReach), 0, MapLast),
                      std::clamp(static_cast<int32_t>(Position.y + DetourReach), 0, MapLast)};
    // The detour's goal: where the route leaves the square, or the route's end inside it.
    ZVector2 exit = Route.back();
    int32_t exitSegment = static_cast<int32_t>(Route.size()) - 2;
    const ZVector2 corners[4] = {
        ZVector2(float(square.x0), float(square.z0)), ZVector2(float(square.x1), float(square.z0)),
        ZVector2(float(square.x1), float(square.z1)), ZVector2(float(square.x0), float(square.z1))};
    for (int32_t i = std::max(RouteIndex, 0); i + 1 < static_cast<int32_t>(Route.size()); ++i) {
        const ZVector2& from = Route[static_cast<size_t>(i)];
        const ZVector2& to = Route[static_cast<size_t>(i) + 1];
        if (square.Contains(to))
            continue;
        bool found = false;
        for (int side = 0; side < 4 && !found; ++side) {
            ZVector2 hit;
            if (hit.SegmentIntersection(from, to, corners[side], corners[(side + 1) % 4]) &&
                hit.x >= square.x0 - 0.01f && hit.x <= square.x1 + 0.01f && hit.y >= square.z0 - 0.01f &&
                hit.y <= square.z1 + 0.01f) {
                exit = hit;
                found = true;
            }
        }
        if (found) {
            exitSegment = i;
            RouteIndex = i;
            break;
        }
    }
    ZMovableEntity& me = *Owner;
    ZPathRequest request;
    request.Entity = &me;
    request.From.x = static_cast<int32_t>(Position.x);
    request.From.z = static_cast<int32_t>(Position.y);
    request.To.x = std::clamp(static_cast<int32_t>(exit.x), square.x0, square.x1);
    request.To.z = std::clamp(static_cast<int32_t>(exit.y), square.z0, square.z1);
    request.Corner1.x = square.x0;
    request.Corner1.z = square.z0;
    request.Corner2.x = square.x1;
    request.Corner2.z = square.z1;

    // At the route's end: stop short instead of pushing into others there (see GoalTaken).
    if (Route.back().Distance(exit) < GoalNear && GoalTaken(request.To.x, request.To.z)) {
        Speed = 0.0f;
        Stop();
        return true;
    }
    ZPath& detour = DetourScratch();
    if (!NoviPathManager::FindPathSynchronous(&request, &detour) || detour.GetCount() < 2)
        return false;
    std::vector<ZVector2>& route = RouteScratch();
    for (int i = 0; i < detour.GetCount(); ++i)
        route.push_back(CellCentre(detour.GetPoint(i).x, detour.GetPoint(i).z));
    // A detour that ended short of the exit still heads for it.
    const ZTerrainPoint& reached = detour.GetPoint(detour.GetCount() - 1);
    DetourShort = reached.x != request.To.x || reached.z != request.To.z;
    if (DetourShort)
        route.push_back(exit);
    // The rest of the route from the exit on, less the points that repeat the one before them (a detour ends in the
    // centre of the cell its exit waypoint lies in), so that the route does not grow with every detour.
    for (auto it = Route.begin() + exitSegment + 1; it != Route.end(); ++it)
        if (*it != route.back())
            route.push_back(*it);
    // Re-anchored at the unit: what lies before the waypoint nearest to it goes.
    size_t nearest = 0;
    float nearestDistance = route[0].Distance(Position);
    for (size_t i = 1; i < route.size(); ++i)
        if (const float distance = route[i].Distance(Position); distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    // The route becomes the unit's position, then the waypoints from the nearest on (its first one dropped when it
    // lies too near the unit to drive to).
    size_t from = nearest;
    if (route.size() - nearest + 1 > 2 && route[nearest].Distance(Position) < RejoinNear)
        ++from;
    Route.clear();
    Route.push_back(Position);
    Route.insert(Route.end(), route.begin() + static_cast<std::ptrdiff_t>(from), route.end());
    RouteIndex = 0;
    DetourArea = square;
    if (!PlanSegment())
        Runs.clear();
    SetMode(MODE_FOLLOWING);
    return true;
}

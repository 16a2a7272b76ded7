// The movement controller of a movable entity: it turns the attached path's cells into a route of waypoints and
// drives the unit along it on the ground plane in fixed sub-steps, turning its heading gradually and slowing
// while it is turned away, with an acceleration and braking law; each frame it predicts collisions with the
// units nearby, brakes, or takes a short detour through the detour finder, and lets cars and tanks crush the
// infantry and scenery of other sides. Blocked vehicles and soldiers also take their own avoidance steps
// (`ZMovableEntity::Obstacle`): a vehicle asks smaller units of its side to make way, and when no detour can be
// had a vehicle inserts side points or backs up and a soldier side-steps.
//
// The path thread resets it and hands it the path's cells under the entity's path lock; its mode and active byte
// are atomic, since the game thread reads them outside the lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"

class ZMovableEntity;
class ZNode;
class ZPath;

class ZMovableEntityControlor {
public:
    enum Mode : int32_t { MODE_FINISHED = 0, MODE_READY = 1, MODE_FOLLOWING = 2 };
    enum CollisionKind : int32_t { COLLISION_BRAKE = 1, COLLISION_BLOCK = 2 };

    // One straight run: from the unit's position to the segment's end.
    struct Run {
        int32_t Status = 0;
        ZVector2 Start;
        ZVector2 End;
    };
    // Waypoint i to waypoint i + 1 of the route.
    struct Segment {
        ZVector2 From;
        ZVector2 To;
        float Length = 0.0f;
        ZVector2 Direction;
    };
    struct Collision {
        ZMovableEntityControlor* Other = nullptr;
        int32_t Kind = 0;
        float Gap = 0.0f;
    };
    // The cell rectangle of the last detour.
    struct Area {
        int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool Contains(const ZVector2& p) const { return p.x >= x0 && p.x <= x1 && p.y >= z0 && p.y <= z1; }
    };

    ZMovableEntityControlor() = default;
    ZMovableEntityControlor(const ZMovableEntityControlor& other);
    ZMovableEntityControlor& operator=(const ZMovableEntityControlor& other);
    virtual ~ZMovableEntityControlor() = default;

    // Owner, position and heading from the entity, speed 0, the entity's acceleration, braking 8 x acceleration,
    // minimum speed -0.3 x maximum speed; mode ready, nothing to follow, active.
    void Reset(ZMovableEntity& entity);
    // Wraps the angle once into [-pi, pi].
    void SetHeading(float angle);
    void SetHeading(const ZVector2& direction) { SetHeading(std::atan2(direction.y, direction.x)); }
    // The 2-D position; the 3-D one follows at the next SettleOnGround.
    void SetPosition(const ZVector2& position);
    // The 3-D position: the 2-D one at the terrain's height there, less 0.05.
    void SettleOnGround();
    // The path's cells wait to become the route. A unit drives to the centres of the cells (a path's cells are the
    // cells that world points truncate to), so that it keeps to the cells the searches found free.
    void TakePath(const ZPath& path);
    static ZVector2 CellCentre(int32_t x, int32_t z);
    // Mode ready; route, runs and index emptied; active.
    void Stop();
    // One integration step.
    void FollowPath(float dt);
    // The frame's collision work, after the steps.
    void AvoidObstacles(float dt);
    // The footprint's corners from its centre, heading, length and width.
    static void CalcRectCorners(const ZVector2& centre, const ZVector2& heading, float length, float width,
                                ZVector2 corners[4]);
    bool GetSegment(int32_t index, Segment& segment) const;
    // The waypoint the unit drives to; false without one.
    bool GetWaypoint(ZVector2& point) const;
    // Whether the last step drove the unit rear first.
    bool IsBacking() const { return Backing; }
    // Gives way to a unit crossing its course: inactive, at no more than `speed`.
    void Yield(float speed);

    // The velocity: zero unless following a path.
    ZVector3 GetCurrentSpeed() const;
    int32_t GetMode() const { return ModeValue.load(std::memory_order_acquire); }
    void SetMode(int32_t mode) { ModeValue.store(mode, std::memory_order_release); }
    bool IsActive() const { return ActiveValue.load(std::memory_order_acquire) != 0; }
    void SetActive(bool active) { ActiveValue.store(active ? 1 : 0, std::memory_order_release); }
    // Inactive, with the speed cut to 0.2 of itself (not below 0).
    void Halt();
    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    float GetHeadingAngle() const { return HeadingAngle; }
    const ZVector2& GetPosition() const { return Position; }
    const ZVector3& GetPosition3D() const { return Position3D; }
    const ZVector2& GetHeading() const { return Heading; }
    const ZVector3& GetHeading3D() const { return Heading3D; }
    const std::vector<ZVector2>& GetRoute() const { return Route; }
    int32_t GetRouteIndex() const { return RouteIndex; }
    void SetRouteIndex(int32_t index) { RouteIndex = index; }
    void AppendRoutePoint(const ZVector2& point) { Route.push_back(point); }
    // Rebuilds the run of the current segment from route and index (a restored savegame).
    void RebuildSegment();
    ZMovableEntity* GetOwner() const { return Owner; }
    const std::vector<Collision>& GetCollisions() const { return Collisions; }
    bool HasHandled(const ZMovableEntityControlor* other) const {
        return std::find(Handled.begin(), Handled.end(), other) != Handled.end();
    }

private:
    // Plans the current segment's run; false when the segment does not exist or its ends are equal.
    bool PlanSegment();
    // Drives the current run for dt; true when its end lies behind (the run is finished).
    bool DriveRun(float dt);
    void SpeedLaw(float acceleration, float target, float divisor, float dt);
    float MaxSpeed() const;
    // The prediction of this unit's collision with the other; false for none.
    bool PredictCollision(ZMovableEntityControlor& other, Collision& out) const;
    // Half the side of the square around the unit that holds every unit it may collide with or crush.
    float NeighbourReach() const;
    // The distance beyond which no unit on the unit's grid is predicted to collide with it.
    float MeetReach() const;
    // The heading taken for the prediction: the current segment's direction, else the heading.
    ZVector2 CourseHeading() const;
    // Crushes what the vehicle runs over of the nodes around it in the scene's dynamic tree and of its static one.
    void Crush(const std::vector<ZNode*>& dynamicAround);
    // A detour around the blockers through the detour finder; false when none could be had.
    bool FindLocalPath();
    // The unit's own answer to the blockers: a vehicle first asks the soonest one to make way and waits for it;
    // then the detour; when none can be had the unit's own avoidance steps (side points, backing up, re-planning).
    void ResolveBlockers(const std::vector<ZMovableEntityControlor*>& blockers, float dt);
    // Whether the unit lets the other pass rather than count it among its blockers.
    bool GivesWayTo(const ZMovableEntityControlor& other) const;
    // Whether the route from the unit to where it leaves its last detour's square is still clear of the units that
    // stand around it now, as a search for this unit would find it, while its end lies beyond a new search's square.
    bool DetourStillClear() const;
    // Whether the unit stops at its route's end in cell (x, z) rather than detour toward it: another unit holds
    // the cell or, for a unit two cells wide or wider, one of the cells around it (a unit on its way through
    // counts for neither); a narrower unit also stops once it stands in the cell itself.
    bool GoalTaken(int32_t x, int32_t z) const;

    ZVector2 Position;
    ZVector3 Position3D;
    ZVector2 Heading{1.0f, 0.0f};
    ZVector3 Heading3D{1.0f, 0.0f, 0.0f};
    ZVector2 Left{0.0f, 1.0f};
    float HeadingAngle = 0.0f;
    float Speed = 0.0f;
    float Acceleration = 0.0f;
    float Braking = 0.0f;
    float MinSpeed = 0.0f;
    std::atomic<int32_t> ModeValue{MODE_READY};
    std::vector<ZVector2> Route;
    int32_t RouteIndex = 0;
    std::vector<Run> Runs;
    int32_t RunIndex = 0;
    ZMovableEntity* Owner = nullptr;
    // The units this one took its last detour around (a handful: a flat list).
    std::vector<const ZMovableEntityControlor*> Handled;
    Area DetourArea;
    // Seconds since the last detour, and whether its search ended short of its goal (the blockers left no way).
    float DetourAge = 0.0f;
    bool DetourShort = false;
    std::vector<Collision> Collisions;
    // The frame's blockers: the collisions that block, less the units this one gives way to.
    std::vector<ZMovableEntityControlor*> Blockers;
    std::atomic<uint8_t> ActiveValue{1};
    std::vector<ZVector2> PathPoints;
    bool Backing = false;
    // Seconds a vehicle still waits for a unit it asked to make way.
    float MakeWayWait = 0.0f;
};

// The pieces that the mission-script actions share: way points and camera positions by name, the units of a group,
// orders posted to a unit, a scripted move, and the two group moves (a formation to a way point, soldiers boarding
// vehicles near them).
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <vector>

class ZEntity;
struct ZTWAYPOINT;
struct _ZEUnitCommandData;

namespace ZScriptActionKinds {

// The first named point of the list whose name equals the field's text without regard to case, or null.
const ZTWAYPOINT* FindNamedPoint(const std::vector<ZTWAYPOINT>& points, const char* field);
// The first way point of that name, or null.
const ZTWAYPOINT* FindWaypoint(const char* field);
// Its point; (0, 0, 0) when there is no such way point.
ZVector3 WaypointPoint(const char* field);
// Every unit of every player whose group number is `group`, in player and list order.
std::vector<ZEntity*> UnitsOfGroup(int32_t group);
// Posts the order to the unit from itself: arguments 0 and 2, priority 0, no delay, with the payload or none.
void PostOrder(ZEntity& unit, uint32_t code, const _ZEUnitCommandData* payload);
// Marks the unit as moved by a script, takes its cells off its movement grid and orders it to the point.
void ScriptedMove(ZEntity& unit, const ZVector3& point);
// Moves the group's units (or, with onlyFulfilled, the units the conditions found) in a grid around the way point.
void FormationMove(bool onlyFulfilled, int32_t group, const char* waypoint);
// Sends the group's soldiers into the cars and tanks of their side near the first of them.
void Board(int32_t group);

} // namespace ZScriptActionKinds

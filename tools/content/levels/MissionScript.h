// The parts the campaign's missions are written from: the mission-script actions' kinds, conditions and items
// made from a few names, and forces laid out in ranks.
#pragma once

#include "tools/content/levels/MissionWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Missions {

enum Action : int32_t {
    MoveUnit = 0,
    CameraToPosition = 1,
    CameraToUnit = 2,
    Report = 3,
    ChangeUnitSide = 4,
    ActivateItem = 5,
    GroupEnters = 6,
    Unload = 7,
    Victory = 8,
    Defeat = 9,
    FormationMove = 10,
    ChangeGroupSide = 11,
    BoardVehicles = 12,
    SetObjective = 13,
    ScriptOrder = 14,
    StopUnit = 15,
    DeactivateItem = 16,
    Reinforce = 17,
    SpawnUnits = 18,
    StopGroup = 19,
    MoveWaypoint = 20,
    DeployFound = 21,
    RemoveGroup = 22,
    GrantOption = 23,
};

// The sides as the actions name them.
inline constexpr const char* PlayerSide = "Alied (Player controlled)";
inline constexpr const char* AlliedComputer = "Alied (Computer controlled)";
inline constexpr const char* EnemySide = "Enemy";

// The condition's players.
inline constexpr int32_t Allies = 1, Enemies = 2;

// At least `number` units of the player's allies (or of `player`) stand in the area.
ScriptCondition SideIn(const std::string& area, int32_t number = 1, int32_t player = Allies);
// The condition's unit types: soldiers, cars and trucks, tanks.
inline constexpr int32_t HumanUnits = 1, CarUnits = 2, TankUnits = 3;

// At least one unit of that type of `player` stands in the area.
ScriptCondition UnitTypeIn(const std::string& area, int32_t unitType, int32_t player);
// At most `number` units of `player` are left in the area.
ScriptCondition SideAtMost(const std::string& area, int32_t number, int32_t player);
// The named unit stands in the area (alive); `complement`: it does not (or is destroyed).
ScriptCondition UnitIn(const std::string& unit, const std::string& area, bool complement = false);
// At least `number` soldiers of the group stand in the area inside a building (checker 4) or a vehicle (5).
ScriptCondition GroupInside(int32_t group, const std::string& area, int32_t checker, int32_t number = 1);
// At least `number` units of the group stand in the area.
ScriptCondition GroupIn(int32_t group, const std::string& area, int32_t number = 1);
// The item has been active for at least `seconds`.
ScriptCondition AfterSeconds(int32_t seconds);
// A unit of the player's allies sees a unit of another side.
ScriptCondition SpotsEnemy(int32_t number = 1);
// The named unit has been discovered.
ScriptCondition Discovered(const std::string& unit);
// A condition without units: it holds once the item has been active for a second.
ScriptCondition Always();

ScriptEntry Item(const std::string& name, std::vector<ScriptCondition> conditions, std::vector<ScriptAction> actions,
                 bool active = true);
// The objective of that title met.
ScriptAction Accomplish(const std::string& title);
// The objective of that title shown as pending.
ScriptAction Reveal(const std::string& title);
// The mission is lost once none of the player's units is left on the map.
ScriptEntry AllLost(const std::string& battlefield = "battlefield");

// The whole map of that side as the area "battlefield", which the defeat condition watches.
Rect Battlefield(int32_t side);
// Appends the placed things to a list of them.
void Join(std::vector<Placed>& to, const std::vector<Placed>& more);

// Units of the given descriptions in ranks of four from (x, z) on, along x, the next rank behind along z; their script
// names are the prefix and a number from 1. Neighbours stand three units apart, or further where their footprints on
// the movement grid need it to keep a free tile between them, so that no unit starts inside or against another.
std::vector<Placed> Ranks(const std::string& prefix, const std::vector<std::string>& descriptions, float x, float z,
                          int32_t group = 0);
// Scenery of one description along a line from (x0, z0) to (x1, z1), `count` of them.
std::vector<Placed> Row(const std::string& description, const std::string& prefix, int32_t count, float x0, float z0,
                        float x1, float z1);
// The dips of a river's bed along a line, deep below a water surface at height -1.
void AddRiver(Mission& m, Point from, Point to, float depth, float spread);
// At most `number` units of the group are left in the area.
ScriptCondition GroupAtMost(int32_t group, const std::string& area, int32_t number);
// Fences or walls of one description end to end along a line from (x0, z0) to (x1, z1), `count` of them, each
// turned to run along the line.
std::vector<Placed> Wall(const std::string& description, const std::string& prefix, int32_t count, float x0, float z0,
                         float x1, float z1);

} // namespace Missions

// The records of the engine's level files (version 23) that the content level and the demo missions both write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LevelBytes;

struct LevelPoint {
    float X, Y, Z;
};

// A mission-script action: its kind and its two name parameters.
struct ScriptAction {
    int32_t Kind;
    std::string Param1, Param2;
    bool OnFoundUnits = false; // acts on the units the item's conditions found
};

// A level's head and terrain statics up to its path flags: the head of a square terrain of `side` samples with its
// playable rectangle 8 samples in from each edge, the heights (row by row along z) and the height-information
// table of highest and lowest height per 16 x 16 cell over the engine's 512-sample space.
void TerrainHeights(LevelBytes& out, int32_t side, const std::function<float(int32_t x, int32_t z)>& heightAt);
// An object's record (scenery, a unit, a water body's head): description and script names, its flags, position and
// facing, full or partial hit points and its group.
void ObjectRecord(LevelBytes& out, const std::string& description, const std::string& scriptName, const LevelPoint& at,
                  const LevelPoint& facing, int32_t health, int32_t group);
// A terrain decal's record up to its mesh orientation, with its texture (the terrain's grass unless named),
// untextured alpha and the default placement, between two corners on the ground.
void TerrainDecalHead(LevelBytes& out, int32_t locked, const LevelPoint& first, const LevelPoint& last,
                      int32_t orientation, const std::string& texture = "terrain/grass_04.dds");
// An aligned terrain decal's mesh records, a vertex a terrain sample from (x0, z0) on: texture coordinates across
// the decal and the terrain's normal there, the unit vector of (h(x + 1, z) - h, -1, h(x, z + 1) - h) pointing down
// as the engine's decal shader takes it (stored as 127 for 1).
void TerrainDecalMesh(LevelBytes& out, int32_t x0, int32_t z0, int32_t columns, int32_t rows,
                      const std::function<float(int32_t x, int32_t z)>& heightAt);
// A road of its texture (the terrain's grass unless named) along its control points on the ground.
void RoadRecord(LevelBytes& out, const std::vector<LevelPoint>& points,
                const std::string& texture = "terrain/grass_04.dds");
// A mission-script condition: its checker (0 discovered, 1 time, 2 spotted enemy, 3 exist in, 4 in a building,
// 5 in a vehicle), its selector (0 one unit, 1 units of a type of a side, 2 a group, 3 none), the names and numbers
// it reads, and the count the selected units are compared with.
struct ScriptCondition {
    int32_t Checker = 3;
    int32_t Selector = 1;
    std::string Area, Unit, Group;
    int32_t UnitType = 0;
    int32_t Player = 1; // 0 neutral, 1 the player's allies, 2 the enemy
    bool Complement = false;
    int32_t Number = 1;
    int32_t Operation = 0; // 0 at least, 1 equal, 2 at most
};

// A mission-script item whose actions may act on the units its conditions found.
struct ScriptEntry {
    std::string Name;
    std::vector<ScriptCondition> Conditions;
    std::vector<ScriptAction> Actions;
    bool Active = true;
    bool Permanent = false;
    float EvaluationTime = 1.0f;
};

// A mission-script item: one condition on the units of the local side in an area, counted against a number by the
// operation, and its actions.
void ScriptItemRecord(LevelBytes& out, const std::string& name, const std::string& area, int32_t operation,
                      int32_t number, const std::vector<ScriptAction>& actions);
// A mission-script item with its conditions and actions as they are given.
void ScriptItemRecord(LevelBytes& out, const ScriptEntry& item);

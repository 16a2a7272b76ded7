/*
 * Appends the records of a level file to a LevelBytes buffer: the terrain's heights with per-cell
 * height ranges, objects, terrain decals with their vertex mesh, roads and script items. Every
 * function writes fixed-width little-endian fields in a fixed order, so a reader of the format
 * depends on each field keeping its place and size. Both ScriptItemRecord overloads end in one
 * layout; the shorter one wraps a single area condition into a ScriptEntry.
 */
#include "tools/content/levels/LevelRecords.h"
#include "tools/content/levels/LevelBytes.h"

#include <algorithm>
#include <string>
#include <cmath>

void TerrainHeights(LevelBytes& out, int32_t side, const std::function<float(int32_t x, int32_t z)>& heightAt) {
    constexpr int32_t InfoCells = 32, InfoCellSize = 16, Margin = 8;
    out.U16(0x5449);
    out.U16(23);
    out.I32(16);
    out.I32(side);
    out.I32(side);
    // The usable bounds sit Margin cells inside each edge; for side 128 they are 8, 8, 119, 119.
    for (int32_t v : {Margin, Margin, side - 1 - Margin, side - 1 - Margin})
        out.I32(v);
    // Heights go row by row, z outer and x inner, so the sample at (x, z) is the z * side + x-th.
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x)
            out.F32(heightAt(x, z));
    // Cells beyond the terrain hold height 0.
    out.I32(InfoCells);
    for (int32_t cz = 0; cz < InfoCells; ++cz)
        for (int32_t cx = 0; cx < InfoCells; ++cx) {
            // The extremes start far outside any height so the cell's first sample replaces both.
            float highest = -1e30f, lowest = 1e30f;
            for (int32_t z = cz * InfoCellSize; z < (cz + 1) * InfoCellSize; ++z)
                for (int32_t x = cx * InfoCellSize; x < (cx + 1) * InfoCellSize; ++x) {
                    // With side 128, only cells 0 to 7 on each axis sample the terrain; cell 8
                    // starts at x = 128, so it and every later one record 0 as both highest and
                    // lowest.
                    const float h = x < side && z < side ? heightAt(x, z) : 0.0f;
                    highest = std::max(highest, h);
                    lowest = std::min(lowest, h);
                }
            out.F32(highest);
            out.F32(lowest);
        }
}

void ObjectRecord(LevelBytes& out, const std::string& description, const std::string& scriptName, const LevelPoint& at,
                  const LevelPoint& facing, int32_t health, int32_t group) {
    out.Name(description, 32);
    out.Name(scriptName, 32);
    out.I32(108);
    out.Vec3(at.X, at.Y, at.Z);
    out.Vec3(facing.X, facing.Y, facing.Z);
    out.I32(health);
    out.I32(7);
    out.I32(group);
    out.I32(0);
}

void TerrainDecalHead(LevelBytes& out, int32_t locked, const LevelPoint& first, const LevelPoint& last,
                      int32_t orientation, const std::string& texture) {
    out.I32(2);
    out.I32(locked);
    out.F32(23.0f);
    out.Name(texture, 64);
    out.Name("", 64);
    out.Vec3(first.X, first.Y, first.Z);
    out.Vec3(last.X, last.Y, last.Z);
    for (uint8_t flag : {1, 0, 0, 0})
        out.U8(flag);
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        out.F32(value);
    for (uint8_t flag : {1, 1, 0, 0})
        out.U8(flag);
    out.F32(1.0f);
    out.I32(orientation);
}

void TerrainDecalMesh(LevelBytes& out, int32_t x0, int32_t z0, int32_t columns, int32_t rows,
                      const std::function<float(int32_t x, int32_t z)>& heightAt) {
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            // Texture coordinates run from 0 at the first column or row to 1 at the last; columns
            // and rows must each be at least 2 to keep the divisor above zero.
            out.F32(float(column) / float(columns - 1));
            out.F32(float(row) / float(rows - 1));
            const int32_t x = x0 + column, z = z0 + row;
            const float h = heightAt(x, z);
            // The normal comes from forward differences toward x + 1 and z + 1 with y fixed at -1,
            // so heightAt must also answer one step past the last column and row; flat ground
            // gives (0, -1, 0), written as 0, -127, 0.
            const float n[3] = {heightAt(x + 1, z) - h, -1.0f, heightAt(x, z + 1) - h};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (const float component : n)
                out.I32(int32_t(std::floor(component / length * 127.0f + 0.5f)));
        }
}

void RoadRecord(LevelBytes& out, const std::vector<LevelPoint>& points, const std::string& texture) {
    out.I32(1);
    out.I32(0);
    out.F32(23.0f);
    out.Name(texture, 64);
    out.I32(6);
    // The point count precedes the points so the reader knows how many Vec3 fields follow.
    out.I32(int32_t(points.size()));
    for (const LevelPoint& p : points)
        out.Vec3(p.X, p.Y, p.Z);
    out.I32(0);
}

void ScriptItemRecord(LevelBytes& out, const std::string& name, const std::string& area, int32_t operation,
                      int32_t number, const std::vector<ScriptAction>& actions) {
    ScriptCondition condition;
    condition.Area = area;
    condition.Number = number;
    condition.Operation = operation;
    ScriptItemRecord(out, {name, {condition}, actions});
}

void ScriptItemRecord(LevelBytes& out, const ScriptEntry& item) {
    constexpr int32_t Level = 7;
    out.I32(Level);
    out.F32(item.EvaluationTime);
    out.I32(item.Active ? 1 : 0);
    out.I32(item.Permanent ? 1 : 0);
    out.Name(item.Name, 32);
    out.I32(int32_t(item.Conditions.size()));
    for (const ScriptCondition& c : item.Conditions) {
        out.I32(c.Checker);
        out.I32(c.Selector);
        out.Name(c.Area, 32);
        out.Name(c.Unit, 32);
        out.Name(c.Group, 32);
        out.I32(c.UnitType);
        out.I32(c.Player);
        out.U8(c.Complement ? 1 : 0);
        // Group is written twice, as a 32-byte name and as its integer; an empty Group gives 0,
        // and text std::stoi cannot read throws instead.
        out.I32(c.Group.empty() ? 0 : std::stoi(c.Group));
        out.I32(c.Number);
        out.I32(c.Operation);
        out.Name("", 32);
        out.Name("", 32);
    }
    out.I32(int32_t(item.Actions.size()));
    for (const ScriptAction& action : item.Actions) {
        out.I32(action.Kind);
        out.Name(action.Param1, 32);
        out.Name(action.Param2, 32);
        out.U8(action.OnFoundUnits ? 1 : 0);
    }
}

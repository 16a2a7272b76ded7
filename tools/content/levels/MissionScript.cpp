#include "tools/content/levels/MissionScript.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Missions {

namespace {

constexpr int32_t Discover = 0, Time = 1, Spotted = 2, ExistIn = 3;
constexpr int32_t OneUnit = 0, SideUnits = 1, Group = 2, NoUnits = 3;
constexpr int32_t AtLeast = 0, AtMost = 2;

ScriptCondition Condition(int32_t checker, int32_t selector) {
    ScriptCondition c;
    c.Checker = checker;
    c.Selector = selector;
    return c;
}

} // namespace

ScriptCondition SideIn(const std::string& area, int32_t number, int32_t player) {
    ScriptCondition c = Condition(ExistIn, SideUnits);
    c.Area = area;
    c.Number = number;
    c.Player = player;
    c.Operation = AtLeast;
    return c;
}

ScriptCondition SideAtMost(const std::string& area, int32_t number, int32_t player) {
    ScriptCondition c = SideIn(area, number, player);
    c.Operation = AtMost;
    return c;
}

ScriptCondition UnitIn(const std::string& unit, const std::string& area, bool complement) {
    ScriptCondition c = Condition(ExistIn, OneUnit);
    c.Unit = unit;
    c.Area = area;
    c.Complement = complement;
    return c;
}

ScriptCondition GroupInside(int32_t group, const std::string& area, int32_t checker, int32_t number) {
    ScriptCondition c = Condition(checker, Group);
    c.Group = std::to_string(group);
    c.Area = area;
    c.Number = number;
    return c;
}

ScriptCondition GroupIn(int32_t group, const std::string& area, int32_t number) {
    return GroupInside(group, area, ExistIn, number);
}

ScriptCondition AfterSeconds(int32_t seconds) {
    ScriptCondition c = Condition(Time, NoUnits);
    c.Number = seconds;
    return c;
}

ScriptCondition SpotsEnemy(int32_t number) {
    ScriptCondition c = Condition(Spotted, SideUnits);
    c.Number = number;
    return c;
}

ScriptCondition Discovered(const std::string& unit) {
    ScriptCondition c = Condition(Discover, OneUnit);
    c.Unit = unit;
    return c;
}

ScriptCondition Always() {
    return Condition(Time, NoUnits);
}

ScriptEntry Item(const std::string& name, std::vector<ScriptCondition> conditions, std::vector<ScriptAction> actions,
                 bool active) {
    ScriptEntry item{name, std::move(conditions), std::move(actions)};
    item.Active = active;
    return item;
}

ScriptAction Accomplish(const std::string& title) {
    return {SetObjective, title, "Acomplished"};
}

ScriptAction Reveal(const std::string& title) {
    return {SetObjective, title, "Pending"};
}

ScriptEntry AllLost(const std::string& battlefield) {
    return Item("all_lost", {SideAtMost(battlefield, 0, Allies)}, {{Defeat, "", ""}});
}

Rect Battlefield(int32_t side) {
    return {"battlefield", 0.0f, 0.0f, float(side), float(side)};
}

void Join(std::vector<Placed>& to, const std::vector<Placed>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<Placed> Ranks(const std::string& prefix, const std::vector<std::string>& descriptions, float x, float z,
                          int32_t group) {
    std::vector<Placed> placed;
    for (size_t i = 0; i < descriptions.size(); ++i)
        placed.push_back({descriptions[i], prefix + "_" + std::to_string(i + 1), x + 3.0f * float(i % 4),
                          z + 3.0f * float(i / 4), 0.0f, group});
    return placed;
}

std::vector<Placed> Row(const std::string& description, const std::string& prefix, int32_t count, float x0, float z0,
                        float x1, float z1) {
    std::vector<Placed> placed;
    for (int32_t i = 0; i < count; ++i) {
        const float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
        placed.push_back({description, prefix + "_" + std::to_string(i + 1), x0 + (x1 - x0) * t, z0 + (z1 - z0) * t});
    }
    return placed;
}

void AddRiver(Mission& m, Point from, Point to, float depth, float spread) {
    const float length = std::hypot(to.X - from.X, to.Z - from.Z);
    const int32_t steps = std::max(1, int32_t(length / 5.0f));
    for (int32_t i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        m.Hills.push_back({from.X + (to.X - from.X) * t, from.Z + (to.Z - from.Z) * t, -depth, spread});
    }
}

std::vector<Placed> Wall(const std::string& description, const std::string& prefix, int32_t count, float x0, float z0,
                         float x1, float z1) {
    std::vector<Placed> pieces = Row(description, prefix, count, x0, z0, x1, z1);
    const float length = std::hypot(x1 - x0, z1 - z0);
    if (length > 0.0f)
        for (Placed& piece : pieces)
            piece.Facing = {(z1 - z0) / length, (x0 - x1) / length};
    return pieces;
}

} // namespace Missions

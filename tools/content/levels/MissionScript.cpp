/*
 * Provides building blocks for mission scripts and unit placement. Each condition starts from
 * Condition, which sets a checker and a selector on top of the struct's defaults, and then fills
 * only the fields it reads. Several conditions are built from others: UnitTypeIn and SideAtMost
 * start from SideIn, and GroupAtMost starts from GroupIn. Ranks lines units up four to a rank,
 * spacing them by the footprints that ReachOf takes from GroundSizeOf. Row and Wall spread units
 * evenly along a segment, and AddRiver lays a line of sunken hills.
 */
#include "tools/content/levels/MissionScript.h"

#include "tools/content/models/UnitRoster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Missions {

namespace {

// These codes match the checker and selector numbers listed on ScriptCondition.
constexpr int32_t Discover = 0, Time = 1, Spotted = 2, ExistIn = 3;
constexpr int32_t OneUnit = 0, SideUnits = 1, Group = 2, NoUnits = 3;
constexpr int32_t AtLeast = 0, AtMost = 2;

ScriptCondition Condition(int32_t checker, int32_t selector) {
    ScriptCondition c;
    c.Checker = checker;
    c.Selector = selector;
    return c;
}

// How many tiles a unit's footprint on the movement grid reaches from its centre's tile along x and z. A level places
// every unit facing along x, so that its length lies along x and its width along z; the grid takes half the whole
// part of a side plus one to either side, and of a unit of one unit by one its one tile alone.
struct Reach {
    int32_t X, Z;
};

Reach ReachOf(const std::string& description) {
    const GroundSize size = GroundSizeOf(description);
    if (size.Width == 1.0 && size.Length == 1.0)
        return {0, 0};
    // For example, length 5 and width 3 give (3, 2), and width 2 gives (5 + 1) / 2 = 3 along x and
    // 3 / 2 = 1 along z. Without the early return, a 1 x 1 unit would get (1, 1) instead of (0,
    // 0).
    return {int32_t(size.Length + 1.0) / 2, int32_t(size.Width + 1.0) / 2};
}

} // namespace

ScriptCondition SideIn(const std::string& area, int32_t number, int32_t player) {
    ScriptCondition c = Condition(ExistIn, SideUnits);
    c.Area = area;
    c.Number = number;
    c.Player = player;
    // Requires at least `number` units of the side in the area.
    c.Operation = AtLeast;
    return c;
}

ScriptCondition UnitTypeIn(const std::string& area, int32_t unitType, int32_t player) {
    ScriptCondition c = SideIn(area, 1, player);
    c.UnitType = unitType;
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
    // The condition stores the group number as decimal text.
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
    // Has no unit selection and keeps the struct's default Number of 1.
    return Condition(Time, NoUnits);
}

ScriptEntry Item(const std::string& name, std::vector<ScriptCondition> conditions, std::vector<ScriptAction> actions,
                 bool active) {
    // Permanent and EvaluationTime keep their defaults.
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
    // Triggers a defeat once no unit of the allies is left in the battlefield area.
    return Item("all_lost", {SideAtMost(battlefield, 0, Allies)}, {{Defeat, "", ""}});
}

Rect Battlefield(int32_t side) {
    // Covers the whole square map, from (0, 0) to (side, side).
    return {"battlefield", 0.0f, 0.0f, float(side), float(side)};
}

void Join(std::vector<Placed>& to, const std::vector<Placed>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<Placed> Ranks(const std::string& prefix, const std::vector<std::string>& descriptions, float x, float z,
                          int32_t group) {
    constexpr size_t PerRank = 4;
    constexpr int32_t Pitch = 3, Clearance = 1;
    // Where each unit stands from (x, z), in whole units, and how far its footprint reaches.
    struct Spot {
        int32_t X, Z;
        Reach Reaches;
    };
    std::vector<Spot> spots;
    int32_t rankZ = 0;
    for (size_t first = 0; first < descriptions.size(); first += PerRank) {
        const size_t end = std::min(first + PerRank, descriptions.size());
        std::vector<Spot> rank;
        for (size_t i = first; i < end; ++i) {
            const Reach reach = ReachOf(descriptions[i]);
            const int32_t along =
                rank.empty() ? 0 : rank.back().X + std::max(Pitch, rank.back().Reaches.X + reach.X + 1 + Clearance);
            rank.push_back({along, 0, reach});
        }
        // The rank stands behind the ones before it as far as its units need to keep clear of those whose columns
        // come near theirs.
        if (!spots.empty()) {
            int32_t behind = rankZ + Pitch;
            // Every earlier spot is checked, not just the rank right before, so a wide unit two
            // ranks back can still push this rank further behind.
            for (const Spot& u : rank)
                for (const Spot& v : spots)
                    if (std::abs(u.X - v.X) <= u.Reaches.X + v.Reaches.X + Clearance)
                        behind = std::max(behind, v.Z + u.Reaches.Z + v.Reaches.Z + 1 + Clearance);
            rankZ = behind;
        }
        for (Spot& u : rank) {
            u.Z = rankZ;
            spots.push_back(u);
        }
    }
    std::vector<Placed> placed;
    // Spots keep the order of `descriptions`, so names run prefix_1, prefix_2 and so on in that
    // same order.
    for (size_t i = 0; i < spots.size(); ++i)
        placed.push_back({descriptions[i], prefix + "_" + std::to_string(i + 1), x + float(spots[i].X),
                          z + float(spots[i].Z), 0.0f, group});
    return placed;
}

std::vector<Placed> Row(const std::string& description, const std::string& prefix, int32_t count, float x0, float z0,
                        float x1, float z1) {
    std::vector<Placed> placed;
    for (int32_t i = 0; i < count; ++i) {
        // With count 3 from x 0 to 10, t is 0, 0.5 and 1, giving x 0, 5 and 10. A single unit
        // stands at (x0, z0), and a count of zero or less places none.
        const float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
        placed.push_back({description, prefix + "_" + std::to_string(i + 1), x0 + (x1 - x0) * t, z0 + (z1 - z0) * t});
    }
    return placed;
}

void AddRiver(Mission& m, Point from, Point to, float depth, float spread) {
    const float length = std::hypot(to.X - from.X, to.Z - from.Z);
    // A length of 23 gives 4 steps, so 5 hills spaced 5.75 apart. A river shorter than 5 still
    // gets both of its ends.
    const int32_t steps = std::max(1, int32_t(length / 5.0f));
    for (int32_t i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        m.Hills.push_back({from.X + (to.X - from.X) * t, from.Z + (to.Z - from.Z) * t, -depth, spread});
    }
}

ScriptCondition GroupAtMost(int32_t group, const std::string& area, int32_t number) {
    ScriptCondition c = GroupIn(group, area, number);
    c.Operation = AtMost;
    return c;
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

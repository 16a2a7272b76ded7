#include "tools/content/DemoMissions.h"
#include "tools/content/LevelWriter.h"
#include "tools/content/MissionWriter.h"

#include <cstdint>
#include <utility>

namespace {

using namespace Missions;

// Mission-script values: the conditions' count operations and the actions' kinds.
constexpr int32_t AtLeast = 0, AtMost = 2;
constexpr int32_t ObjectiveState = 13, Reinforcement = 17, Spawn = 18, Deactivate = 16, Success = 8, Failure = 9;

// An item with one condition on the units of the player's side in an area, counted against a number.
ScriptEntry AreaItem(const char* name, const char* area, int32_t operation, int32_t number,
                     std::vector<ScriptAction> actions) {
    ScriptCondition condition;
    condition.Area = area;
    condition.Operation = operation;
    condition.Number = number;
    return {name, {condition}, std::move(actions)};
}

Mission BorderWatch() {
    Mission m;
    m.Side = 128;
    m.Hills = {{90.0f, 80.0f, 8.0f, 500.0f}, {20.0f, 100.0f, 5.0f, 300.0f}, {95.0f, 30.0f, -6.0f, 60.0f}};
    m.Roads = {{{{10.0f, 70.0f}, {40.0f, 66.0f}, {70.0f, 72.0f}, {118.0f, 60.0f}}}};
    m.Decals = {{"", 30.0f, 40.0f, 37.0f, 45.0f}, {"", 60.0f, 20.0f, 65.0f, 24.0f}};
    m.Camera = {48.0f, 8.0f};
    m.LookAt = {48.0f, 40.0f};
    m.CameraHeight = 40.0f;
    m.Objectives = {{"Reach the outpost", "Bring the squad to the outpost north of the road.", {48.0f, 52.0f}}};
    m.Scenery = {{"LevelRock", "rock_a", 34.0f, 50.0f},
                 {"LevelRock", "rock_b", 70.0f, 40.0f},
                 {"LevelHouse", "outpost_house", 56.0f, 56.0f}};
    m.Waters = {{95.0f, 30.0f, -1.0f, 20.0f, 20.0f}};
    m.Mines = {{60.0f, 69.0f, 0}};
    m.Squad = {{"LevelSoldier", "squad_1", 44.0f, 28.0f},
               {"LevelSoldier", "squad_2", 46.0f, 28.0f},
               {"LevelSoldier", "squad_3", 44.0f, 30.0f},
               {"LevelSoldier", "squad_4", 46.0f, 30.0f},
               {"LevelTank", "squad_tank", 54.0f, 24.0f}};
    m.Enemies = {{"LevelSoldier", "enemy_1", 104.0f, 108.0f},
                 {"LevelSoldier", "enemy_2", 108.0f, 108.0f},
                 {"DemoHelicopter", "enemy_helicopter", 110.0f, 100.0f, 20.0f}};
    m.Waypoints = {{"drop", {40.0f, 20.0f}}, {"enemy_base", {106.0f, 106.0f}}};
    m.Areas = {{"crossroads", 40.0f, 34.0f, 56.0f, 42.0f},
               {"outpost", 42.0f, 46.0f, 54.0f, 58.0f},
               {"battlefield", 0.0f, 0.0f, 128.0f, 128.0f}};
    m.Items = {AreaItem("reinforce", "crossroads", AtLeast, 1,
                        {{Reinforcement, "1", "LevelSoldier"},
                         {Reinforcement, "1", "LevelSoldier"},
                         {Spawn, "Alied (Player controlled)", "drop"},
                         {Deactivate, "reinforce", ""}}),
               AreaItem("reach_the_outpost", "outpost", AtLeast, 1,
                        {{ObjectiveState, "Reach the outpost", "Acomplished"}, {Success, "", ""}}),
               AreaItem("all_lost", "battlefield", AtMost, 0, {{Failure, "", ""}})};
    return m;
}

Mission RiverCrossing() {
    Mission m;
    m.Side = 128;
    // The river's bed: dips along z = 32 from the west edge to x = 84, leaving a dry way round in the east.
    for (float x = 0.0f; x <= 84.0f; x += 6.0f)
        m.Hills.push_back({x, 32.0f, -5.0f, 20.0f});
    m.Hills.push_back({50.0f, 52.0f, 3.0f, 80.0f});
    m.Waters = {{44.0f, 32.0f, -1.0f, 88.0f, 20.0f}};
    m.Roads = {{{{8.0f, 12.0f}, {30.0f, 16.0f}, {56.0f, 14.0f}}}};
    m.Decals = {{"", 20.0f, 40.0f, 25.0f, 44.0f}};
    m.Camera = {24.0f, 0.0f};
    m.LookAt = {24.0f, 28.0f};
    m.CameraHeight = 36.0f;
    m.Objectives = {{"Cross the river", "Find a way around the river and hold the far bank.", {40.0f, 48.0f}}};
    m.Scenery = {{"LevelRock", "rock", 12.0f, 46.0f}};
    m.Mines = {{30.0f, 15.0f, 1}};
    m.Squad = {{"LevelSoldier", "squad_1", 20.0f, 20.0f},
               {"LevelSoldier", "squad_2", 22.0f, 20.0f},
               {"LevelSoldier", "squad_3", 21.0f, 22.0f}};
    m.Enemies = {{"LevelSoldier", "enemy_1", 52.0f, 52.0f}};
    m.Areas = {{"far_bank", 34.0f, 42.0f, 46.0f, 54.0f}, {"battlefield", 0.0f, 0.0f, 128.0f, 128.0f}};
    m.Items = {AreaItem("cross_the_river", "far_bank", AtLeast, 1,
                        {{ObjectiveState, "Cross the river", "Acomplished"}, {Success, "", ""}}),
               AreaItem("all_lost", "battlefield", AtMost, 0, {{Failure, "", ""}})};
    return m;
}

} // namespace

std::vector<std::pair<std::string, std::string>> DemoMissions() {
    return {{"Vardane - Border Watch - Alpha.map", WriteMission(BorderWatch())},
            {"Vardane - River Crossing - Alpha.map", WriteMission(RiverCrossing())}};
}

std::vector<std::pair<std::string, std::string>> DemoMissionEntities() {
    return {
        {"DemoHelicopter.ent",
         Description("DemoHelicopter", 4,
                     "  prop_1 = {\"Width\",3,\"4\"},\r\n  prop_2 = {\"Length\",3,\"8\"},\r\n" +
                         MeshesProperty(3, "demo_helicopter.jxo") + "  prop_4 = {\"MovingSound\",24,\"rotor\"},\r\n" +
                         "  prop_5 = {\"HitPoints\",1,\"6000\"},\r\n  prop_6 = {\"Armor\",1,\"100\"},\r\n" +
                         PanelProperties(7, 3, "Helicopter", "A transport helicopter, unarmed"))}};
}

#include "tools/content/levels/DemoMissions.h"

#include "tools/content/levels/MissionDress.h"
#include "tools/content/levels/MissionScript.h"
#include "tools/content/levels/MissionWriter.h"

namespace Missions {

Mission BorderWatch() {
    Mission m;
    m.Side = 128;
    m.Hills = {{90.0f, 80.0f, 8.0f, 500.0f}, {20.0f, 100.0f, 5.0f, 300.0f}, {95.0f, 30.0f, -6.0f, 60.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{10.0f, 70.0f}, {40.0f, 66.0f}, {70.0f, 72.0f}, {118.0f, 60.0f}}}};
    m.Decals = {{"terrain/dirt.dds", 30.0f, 40.0f, 37.0f, 45.0f}, {"terrain/sand.dds", 60.0f, 20.0f, 65.0f, 24.0f}};
    m.Camera = {48.0f, 8.0f};
    m.LookAt = {48.0f, 40.0f};
    m.CameraHeight = 40.0f;
    m.Objectives = {{"Reach the outpost",
                     "Destroy the guard on the road, take the outpost north of it and hold it for a minute.",
                     {52.0f, 92.0f}}};
    m.Scenery = {
        {"Rock", "rock_a", 34.0f, 50.0f}, {"Rock", "rock_b", 70.0f, 40.0f}, {"House", "outpost_house", 58.0f, 94.0f}};
    Join(m.Scenery, Row("PineTree", "pine", 4, 14.0f, 84.0f, 30.0f, 110.0f));
    m.Waters = {{95.0f, 30.0f, -1.0f, 26.0f, 26.0f}};
    // A mine on the road east of the guard, off the squad's way to the outpost and out of the guard's step.
    m.Mines = {{84.0f, 68.0f, 0}};
    m.Squad = {{"Rifleman", "squad_1", 44.0f, 28.0f},
               {"Rifleman", "squad_2", 46.0f, 28.0f},
               {"Rifleman", "squad_3", 44.0f, 30.0f},
               {"Grenadier", "squad_4", 46.0f, 30.0f},
               {"Tank", "squad_tank", 54.0f, 24.0f}};
    // The guard stands on the road south of the outpost, out of the squad's sight at the start.
    m.Enemies = {{"Rifleman", "outpost_guard", 64.0f, 70.0f},
                 {"Rifleman", "enemy_1", 104.0f, 108.0f},
                 {"Rifleman", "enemy_2", 108.0f, 108.0f},
                 {"Helicopter", "enemy_helicopter", 110.0f, 100.0f, 20.0f}};
    m.Waypoints = {{"drop", {40.0f, 20.0f}}, {"enemy_base", {106.0f, 106.0f}}};
    // The outpost lies north of the road, as the briefing tells; the border patrol joins once the squad is across the
    // road, not at its first steps.
    m.Areas = {
        {"across_the_road", 20.0f, 76.0f, 100.0f, 110.0f}, {"outpost", 44.0f, 84.0f, 60.0f, 100.0f}, Battlefield(128)};
    m.Items = {Item("reinforce", {SideIn("across_the_road")},
                    {{Reinforce, "1", "Rifleman"},
                     {Reinforce, "1", "Rifleman"},
                     {SpawnUnits, PlayerSide, "drop"},
                     {DeactivateItem, "reinforce", ""}}),
               // The guard destroyed and the outpost taken, the outpost is held for a minute.
               Item("outpost_taken", {UnitIn("outpost_guard", "battlefield", true), SideIn("outpost")},
                    {{Report, "outpost_taken", "0"}, {ActivateItem, "outpost_held", ""}}),
               Item("outpost_held", {AfterSeconds(60), SideIn("outpost")},
                    {Accomplish("Reach the outpost"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

Mission RiverCrossing() {
    Mission m;
    m.Side = 128;
    // The river's bed: dips along z = 32 from the map's edge at x = 0 to x = 84, leaving a dry way round at its far
    // end, which the player sees at the river's west end.
    for (float x = 0.0f; x <= 84.0f; x += 6.0f)
        m.Hills.push_back({x, 32.0f, -5.0f, 20.0f});
    m.Hills.push_back({50.0f, 52.0f, 3.0f, 80.0f});
    m.Textures = {"terrain/grass.dds"};
    m.Waters = {{49.5f, 32.0f, -1.0f, 85.0f, 20.0f}};
    m.Roads = {{{{8.0f, 12.0f}, {30.0f, 16.0f}, {56.0f, 14.0f}}}};
    // The sand patch on the far bank is the place to hold: it covers the area "far_bank" below.
    m.Decals = {{"terrain/sand.dds", 34.0f, 42.0f, 46.0f, 54.0f}};
    m.Camera = {24.0f, 8.0f};
    m.LookAt = {24.0f, 28.0f};
    m.CameraHeight = 30.0f;
    m.Objectives = {{"Cross the river",
                     "Find a way around the river, then hold the sand patch on the far bank, straight across from "
                     "the start, until the reinforcements arrive.",
                     {40.0f, 48.0f}}};
    m.Scenery = {{"Rock", "rock", 12.0f, 46.0f}};
    m.Mines = {{30.0f, 15.0f, 1}};
    m.Squad = {{"Rifleman", "squad_1", 36.0f, 20.0f},
               {"Rifleman", "squad_2", 38.0f, 20.0f},
               {"Medic", "squad_3", 37.0f, 22.0f}};
    m.Enemies = {{"Rifleman", "enemy_1", 52.0f, 52.0f}};
    // A minute after the squad reaches the far bank, two soldiers set out from the north to relieve it; the mission is
    // won when they reach the bank, or when the bank has been held for two and a half minutes (so that a relief shot
    // on its way does not leave the mission without an end).
    m.Waypoints = {{"relief_start", {40.0f, 100.0f}}, {"far_bank", {40.0f, 48.0f}}};
    m.Areas = {{"far_bank", 34.0f, 42.0f, 46.0f, 54.0f}, Battlefield(128)};
    m.Items = {Item("bank_reached", {SideIn("far_bank")},
                    {{Report, "bank_held", "0"}, {ActivateItem, "relief_sent", ""}, {ActivateItem, "bank_kept", ""}}),
               Item("relief_sent", {AfterSeconds(60)},
                    {{Reinforce, "3", "Rifleman"},
                     {Reinforce, "3", "Rifleman"},
                     {SpawnUnits, PlayerSide, "relief_start"},
                     {FormationMove, "3", "far_bank"},
                     {ActivateItem, "relieved", ""}},
                    false),
               Item("relieved", {GroupIn(3, "far_bank")},
                    {Accomplish("Cross the river"), {DeactivateItem, "bank_kept", ""}, {Victory, "", ""}}, false),
               Item("bank_kept", {AfterSeconds(150), SideIn("far_bank")},
                    {Accomplish("Cross the river"),
                     {DeactivateItem, "relief_sent", ""},
                     {DeactivateItem, "relieved", ""},
                     {Victory, "", ""}},
                    false),
               AllLost()};
    return m;
}

} // namespace Missions

std::vector<std::pair<std::string, std::string>> DemoMissions() {
    using namespace Missions;
    std::vector<std::pair<std::string, std::string>> files;
    for (auto [name, mission] : {std::pair{"Vardane - Border Watch - Alpha.map", BorderWatch()},
                                 std::pair{"Vardane - River Crossing - Alpha.map", RiverCrossing()}}) {
        DressForces(mission, Faction::Vardane);
        files.emplace_back(name, WriteMission(mission));
    }
    return files;
}

// The tutorial: a training ground where each mission-script item shows the next lesson once the last one is done:
// selecting and moving, attacking, moving as a group, lifting a mine, riding a jeep and unloading it, and calling a
// special option. The targets on the firing range are dummies with no weapon, which cannot fire back. The air strike's
// target is another dummy beside an old jeep left empty by the road, both on no side: nobody fires on them before the
// strike, and one pass of the strike's rockets is sure to fell a dummy.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionScript.h"

namespace Missions {

namespace {

// The script group of the recruits and their jeep, and the condition's checker of soldiers inside a vehicle.
constexpr int32_t Recruits = 4, VehicleIn = 5;

} // namespace

Mission Tutorial() {
    Mission m;
    m.Hills = {{100.0f, 100.0f, 6.0f, 400.0f}, {24.0f, 100.0f, 4.0f, 300.0f}};
    m.Textures = {"terrain/grass.dds"};
    // The road past the squares and the range, and the track from the start to the gravel pit, with the mine on it.
    m.Roads = {{{{30.0f, 20.0f}, {40.0f, 50.0f}, {64.0f, 70.0f}, {90.0f, 90.0f}}},
               {{{36.0f, 28.0f}, {64.0f, 30.0f}, {96.0f, 32.0f}}}};
    m.Decals = {{"terrain/sand.dds", 36.0f, 44.0f, 46.0f, 54.0f},
                {"terrain/dirt.dds", 60.0f, 66.0f, 70.0f, 76.0f},
                {"terrain/rock.dds", 94.0f, 28.0f, 102.0f, 36.0f}};
    m.Camera = {32.0f, 8.0f};
    m.LookAt = {34.0f, 32.0f};
    // Each lesson's objective says how it is done, as its report does: a saved game loaded again reports the open
    // objectives, so a recruit who comes back reads the lesson again.
    m.Objectives = {
        {"Select and move",
         "Click a soldier to select him, or drag a box around the squad. Then right-click the sand square to move "
         "there.",
         {41.0f, 49.0f}},
        {"Attack",
         "Take your soldiers to the firing range and right-click the targets there to attack them.",
         {64.0f, 83.0f},
         0},
        {"Move as a group",
         "Box three soldiers, press Ctrl and 1 to make them group 1, press 1 to select the group and send it to the "
         "dirt square.",
         {65.0f, 71.0f},
         0},
        {"Lift a mine",
         "Walk the engineer up the track to the gravel pit: he marks the mines near him. Choose Demine in the panel, "
         "then right-click the mark.",
         {80.0f, 32.0f},
         0},
        {"Ride and unload",
         "Right-click the jeep with two soldiers selected to put them aboard, drive it up the track to the gravel pit "
         "and press Unload in the panel.",
         {98.0f, 32.0f},
         0},
        {"Call the air strike",
         "Choose the aircraft's button in the panel, then click the dummy beside the old jeep by the road.",
         {80.0f, 78.0f},
         0}};
    m.Scenery = {{"Barracks", "training_barracks", 20.0f, 16.0f}, {"Tower", "range_tower", 54.0f, 86.0f}};
    Join(m.Scenery, Row("Fence", "range_fence", 5, 56.0f, 90.0f, 76.0f, 90.0f));
    m.Mines = {{80.0f, 32.0f, 0}};
    // The recruits and their jeep are one group, its crew with it, so that the lessons can count who rides in it.
    m.Squad = Ranks("recruit", {"Rifleman", "Rifleman", "Rifleman", "Grenadier", "Medic", "Deminer"}, 38.0f, 34.0f);
    m.Squad.push_back({"Jeep", "recruit_jeep", 54.0f, 36.0f});
    for (Placed& unit : m.Squad)
        unit.Group = Recruits;
    m.Enemies = {{"Target", "target_1", 62.0f, 82.0f, 0.0f, 3}, {"Target", "target_2", 66.0f, 84.0f, 0.0f, 3}};
    m.Neutrals = {{"Jeep", "old_jeep", 79.0f, 83.0f}, {"Target", "strike_dummy", 80.0f, 78.0f}};
    m.Areas = {{"sand_square", 34.0f, 42.0f, 48.0f, 56.0f}, {"firing_range", 50.0f, 76.0f, 80.0f, 92.0f},
               {"dirt_square", 58.0f, 64.0f, 72.0f, 78.0f}, {"mine", 77.0f, 29.0f, 83.0f, 35.0f},
               {"gravel_pit", 92.0f, 26.0f, 104.0f, 38.0f}, Battlefield(128)};
    ScriptCondition riding = GroupInside(Recruits, "gravel_pit", VehicleIn, 3);
    riding.Complement = true;
    m.Items = {Item("lesson_select", {Always()}, {{Report, "tut_select", "0"}, {ActivateItem, "lesson_move", ""}}),
               Item("lesson_move", {SideIn("sand_square")},
                    {Accomplish("Select and move"),
                     Reveal("Attack"),
                     {Report, "tut_attack", "0"},
                     {ActivateItem, "lesson_attack", ""}},
                    false),
               Item("lesson_attack", {SideAtMost("firing_range", 0, Enemies)},
                    {Accomplish("Attack"),
                     Reveal("Move as a group"),
                     {Report, "tut_groups", "0"},
                     {ActivateItem, "lesson_groups", ""}},
                    false),
               Item("lesson_groups", {SideIn("dirt_square", 3)},
                    {Accomplish("Move as a group"),
                     Reveal("Lift a mine"),
                     {Report, "tut_mine", "0"},
                     {ActivateItem, "lesson_mine", ""}},
                    false),
               // The engineer at the mine: a few seconds later it is lifted.
               Item("lesson_mine", {UnitIn("recruit_6", "mine")}, {{ActivateItem, "mine_lifted", ""}}, false),
               Item("mine_lifted", {AfterSeconds(8)},
                    {Accomplish("Lift a mine"),
                     Reveal("Ride and unload"),
                     {Report, "tut_ride", "0"},
                     {ActivateItem, "lesson_ride", ""}},
                    false),
               // The jeep at the gravel pit with two soldiers aboard beyond its crew of two, then with its crew alone.
               Item("lesson_ride", {GroupInside(Recruits, "gravel_pit", VehicleIn, 4)},
                    {{Report, "tut_unload", "0"}, {ActivateItem, "lesson_unload", ""}}, false),
               Item("lesson_unload", {GroupIn(Recruits, "gravel_pit", 5), riding},
                    {Accomplish("Ride and unload"),
                     Reveal("Call the air strike"),
                     {GrantOption, "1", "Airstrike"},
                     {Report, "tut_special", "0"},
                     {ActivateItem, "lesson_special", ""}},
                    false),
               Item("lesson_special", {UnitIn("strike_dummy", "battlefield", true)},
                    {Accomplish("Call the air strike"), {Report, "tut_done", "0"}, {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

} // namespace Missions

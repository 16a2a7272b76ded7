// The tutorial: a training ground where each mission-script item shows the next lesson once the last one is done:
// selecting and moving, attacking, attacking a building, moving as a group, lifting a mine, riding a jeep and
// unloading it, and calling a special option. The targets on the firing range are dummies with no weapon, which cannot
// fire back and which soldiers fire on only when ordered; they stand well out from the firing line, in its sight and
// within reach of every rifle and grenade there, so that the recruits fire from the line and no grenade thrown at the
// dummies falls among them. The store house to pull down stands apart, east of the range, on the dummies' side.
// The mine on the track is one against vehicles: it waits for the jeep, which drives up the track after it is lifted,
// and does not go off under a recruit who walks over it before he has spotted it.
// The air strike's target is an old jeep left empty on no side west of the dirt square, in sight of the square but
// well away from the firing line and the track: nobody fires on it before the strike, one pass of the strike's rockets
// wrecks it, and none of them falls near a recruit.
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
    // objectives, so a recruit who comes back reads the lesson again. Directions are those of the minimap.
    m.Objectives = {
        {"Select and move",
         "Click a soldier to select him, or drag a box around the squad. Then right-click the sand square to move "
         "there.",
         {41.0f, 49.0f}},
        {"Attack",
         "Take your soldiers to the firing line by the watch tower, north-west of the sand square, and right-click "
         "each target out on the range to attack it from there.",
         {66.0f, 82.0f},
         0},
        {"Attack a building",
         "Select your soldiers, press Attack in the panel, then click the old store house east of the range. Keep "
         "firing until it falls: its health bar shows the damage.",
         {46.0f, 97.0f},
         0},
        {"Move as a group",
         "Select three soldiers: click one, then hold Shift and click two more. Press Ctrl and 1 to make them group "
         "1; the key 1 selects them again. Send group 1 to the dirt square south of the range.",
         {65.0f, 71.0f},
         0},
        {"Lift a mine",
         "A mine against vehicles lies on the track to the gravel pit. Walk the engineer up the track: he marks the "
         "mines near him. Choose Demine in the panel, then click the mark.",
         {80.0f, 32.0f},
         0},
        {"Ride and unload",
         "Press 1 to select group 1 and right-click the jeep to put them aboard, drive it up the track to the gravel "
         "pit and press Unload in the panel.",
         {98.0f, 32.0f},
         0},
        {"Call the air strike",
         "Choose the aircraft's button in the panel, then click the old jeep west of the dirt square.",
         {83.0f, 71.0f},
         0}};
    m.Scenery = {{"Barracks", "training_barracks", 20.0f, 16.0f}, {"Tower", "range_tower", 54.0f, 86.0f}};
    // The range's fence stands behind the targets, end to end, and stops what flies past them.
    Join(m.Scenery, Wall("Fence", "range_fence", 6, 56.0f, 102.0f, 76.0f, 102.0f));
    m.Mines = {{80.0f, 32.0f, 1}};
    // The recruits and their jeep are one group, its crew with it, so that the lessons can count who rides in it.
    m.Squad = Ranks("recruit", {"Rifleman", "Rifleman", "Rifleman", "Grenadier", "Medic", "Deminer"}, 38.0f, 34.0f);
    m.Squad.push_back({"Jeep", "recruit_jeep", 54.0f, 36.0f});
    for (Placed& unit : m.Squad)
        unit.Group = Recruits;
    m.Enemies = {{"Target", "target_1", 62.0f, 97.0f, 0.0f, 3},
                 {"Target", "target_2", 69.0f, 98.0f, 0.0f, 3},
                 {"House", "old_store", 46.0f, 97.0f, 0.0f, 3}};
    m.Neutrals = {{"Jeep", "old_jeep", 83.0f, 71.0f}};
    m.Areas = {{"sand_square", 34.0f, 42.0f, 48.0f, 56.0f},
               {"dirt_square", 58.0f, 64.0f, 72.0f, 78.0f},
               {"mine", 77.0f, 29.0f, 83.0f, 35.0f},
               {"gravel_pit", 92.0f, 26.0f, 104.0f, 38.0f},
               Battlefield(128)};
    ScriptCondition riding = GroupInside(Recruits, "gravel_pit", VehicleIn, 3);
    riding.Complement = true;
    m.Items = {Item("lesson_select", {Always()}, {{Report, "tut_select", "0"}, {ActivateItem, "lesson_move", ""}}),
               Item("lesson_move", {SideIn("sand_square")},
                    {Accomplish("Select and move"),
                     Reveal("Attack"),
                     {Report, "tut_attack", "0"},
                     {ActivateItem, "lesson_attack", ""}},
                    false),
               Item("lesson_attack", {UnitIn("target_1", "battlefield", true), UnitIn("target_2", "battlefield", true)},
                    {Accomplish("Attack"),
                     Reveal("Attack a building"),
                     {Report, "tut_building", "0"},
                     {ActivateItem, "lesson_building", ""}},
                    false),
               Item("lesson_building", {UnitIn("old_store", "battlefield", true)},
                    {Accomplish("Attack a building"),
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
               // The engineer at the mine: he lifts it within reach of it in five seconds' work, so that one who has
               // stayed there for seven has lifted it. One who walks on sooner is awaited there again.
               Item("lesson_mine", {UnitIn("recruit_6", "mine")},
                    {{ActivateItem, "mine_lifted", ""}, {ActivateItem, "mine_passed", ""}}, false),
               Item("mine_lifted", {AfterSeconds(7), UnitIn("recruit_6", "mine")},
                    {{DeactivateItem, "mine_passed", ""},
                     Accomplish("Lift a mine"),
                     Reveal("Ride and unload"),
                     {Report, "tut_ride", "0"},
                     {ActivateItem, "lesson_ride", ""}},
                    false),
               Item("mine_passed", {UnitIn("recruit_6", "mine", true)},
                    {{DeactivateItem, "mine_lifted", ""}, {ActivateItem, "lesson_mine", ""}}, false),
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
               Item("lesson_special", {UnitIn("old_jeep", "battlefield", true)},
                    {Accomplish("Call the air strike"), {Report, "tut_done", "0"}, {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

} // namespace Missions

// The tutorial: a training ground where each mission-script item shows the next lesson once the last one is done:
// selecting and moving, attacking, moving as a group, and calling a special option. The air strike's target is an old
// jeep left empty by the road, on no side: recruits anywhere in the dirt square see it, and nobody fires on it before
// the strike.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionScript.h"

namespace Missions {

Mission Tutorial() {
    Mission m;
    m.Hills = {{100.0f, 100.0f, 6.0f, 400.0f}, {24.0f, 100.0f, 4.0f, 300.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{30.0f, 20.0f}, {40.0f, 50.0f}, {64.0f, 70.0f}, {90.0f, 90.0f}}}};
    m.Decals = {{"terrain/sand.dds", 36.0f, 44.0f, 46.0f, 54.0f}, {"terrain/dirt.dds", 60.0f, 66.0f, 70.0f, 76.0f}};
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
         {64.0f, 80.0f},
         0},
        {"Move as a group",
         "Box three soldiers, press Ctrl and 1 to make them group 1, press 1 to select the group and send it to the "
         "dirt square.",
         {65.0f, 71.0f},
         0},
        {"Call the air strike",
         "Choose the aircraft's button in the panel, then click the old jeep by the road.",
         {79.0f, 83.0f},
         0}};
    m.Scenery = {{"Barracks", "training_barracks", 20.0f, 16.0f}, {"Tower", "range_tower", 54.0f, 86.0f}};
    Join(m.Scenery, Row("Fence", "range_fence", 5, 56.0f, 90.0f, 76.0f, 90.0f));
    m.Squad = Ranks("recruit", {"Rifleman", "Rifleman", "Rifleman", "Grenadier", "Medic"}, 38.0f, 34.0f);
    m.Enemies = {{"Rifleman", "target_1", 62.0f, 82.0f, 0.0f, 3}, {"Rifleman", "target_2", 66.0f, 84.0f, 0.0f, 3}};
    m.Neutrals = {{"Jeep", "old_jeep", 79.0f, 83.0f}};
    m.Areas = {{"sand_square", 34.0f, 42.0f, 48.0f, 56.0f},
               {"firing_range", 50.0f, 76.0f, 80.0f, 92.0f},
               {"dirt_square", 58.0f, 64.0f, 72.0f, 78.0f},
               Battlefield(128)};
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

// Campaign 1, Vardane's missions three to ten: from clearing a quarry road to the last stand at the border.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionScript.h"

namespace Missions {

// A road through a rock quarry: the quarried ridge crosses the map, and the road runs through the one cut in it. The
// cut is mined and a patrol with a jeep watches the far side; the engineer clears the way.
Mission QuarryRoad() {
    Mission m;
    // The ridge's two halves run from beyond the east edge and beyond the south edge toward each other, their sides too
    // steep for any unit; between their ends lies the cut, a few metres wide, on the line x + z = 116.
    AddRiver(m, {-10.0f, 126.0f}, {48.0f, 68.0f}, -10.0f, 30.0f);
    AddRiver(m, {68.0f, 48.0f}, {126.0f, -10.0f}, -10.0f, 30.0f);
    m.Hills.push_back({64.0f, 100.0f, 4.0f, 150.0f});
    m.Textures = {"terrain/rock.dds"};
    m.Roads = {{{{12.0f, 20.0f}, {44.0f, 48.0f}, {58.0f, 58.0f}, {76.0f, 72.0f}, {96.0f, 84.0f}, {112.0f, 104.0f}}}};
    m.Decals = {{"terrain/dirt.dds", 22.0f, 40.0f, 32.0f, 50.0f}, {"terrain/sand.dds", 86.0f, 90.0f, 94.0f, 98.0f}};
    m.Camera = {40.0f, 10.0f};
    m.LookAt = {40.0f, 29.0f};
    m.CameraHeight = 32.0f;
    m.Objectives = {
        {"Clear the quarry road",
         "Let the engineer lift the cut's mines (Demine, then click a mark). Send the grenadier through, drive the "
         "riflemen in the jeep just past the cut, out of the patrol's sight, and Unload. Attack the patrol all "
         "together, the jeep too.",
         {90.0f, 94.0f}},
        {"Reach the far gate", "Then bring a unit to the gate at the north-west end.", {110.0f, 104.0f}}};
    m.Scenery = {{"Depot", "quarry_depot", 26.0f, 46.0f}};
    Join(m.Scenery, Row("Rock", "quarry_rock", 4, 36.0f, 60.0f, 24.0f, 72.0f));
    Join(m.Scenery, Row("Rock", "far_rock", 3, 80.0f, 50.0f, 92.0f, 40.0f));
    Join(m.Scenery, Row("Fence", "gate_fence", 4, 100.0f, 110.0f, 116.0f, 110.0f));
    // A mine on the road before the cut, and a row of them across it: against vehicles at its middle, against
    // soldiers between and at its sides.
    m.Mines = {{50.0f, 56.0f, 1}, {54.0f, 62.0f, 0}, {56.0f, 60.0f, 1},
               {58.0f, 58.0f, 0}, {60.0f, 56.0f, 1}, {62.0f, 54.0f, 0}};
    // The engineer stands a little ahead of the others, on the road toward the cut.
    m.Squad = {{"Deminer", "squad_1", 42.0f, 38.0f},
               {"Rifleman", "squad_2", 38.0f, 28.0f},
               {"Rifleman", "squad_3", 41.0f, 28.0f},
               {"Grenadier", "squad_4", 44.0f, 28.0f},
               {"Jeep", "squad_5", 34.0f, 33.0f}};
    // The patrol camps by the road well beyond the cut, out of sight of it.
    m.Enemies = Ranks("patrol", {"Rifleman", "Rifleman"}, 88.0f, 94.0f);
    m.Enemies.push_back({"Jeep", "patrol_jeep", 104.0f, 96.0f});
    m.Waypoints = {{"gate", {110.0f, 104.0f}}};
    m.Areas = {{"gate", 102.0f, 98.0f, 118.0f, 112.0f}, Battlefield(128)};
    // The road is clear once the patrol is gone; the gate reached after that wins.
    m.Items = {Item("road_cleared", {SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Clear the quarry road"), {ActivateItem, "reach_gate", ""}}),
               Item("reach_gate", {SideIn("gate")}, {Accomplish("Reach the far gate"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

// A hill with a radio tower, held by a rifle post; taking it brings the UCAV strike to call on the camp in the
// valley below.
Mission SignalHill() {
    Mission m;
    // The hill rises gently enough all round for every unit to climb it; the camp lies in the hollow south-west of
    // it.
    m.Hills = {{70.0f, 70.0f, 16.0f, 1000.0f}, {20.0f, 30.0f, -3.0f, 80.0f}, {104.0f, 22.0f, -4.0f, 250.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{16.0f, 20.0f}, {44.0f, 36.0f}, {60.0f, 58.0f}, {70.0f, 72.0f}}}};
    m.Decals = {{"terrain/rock.dds", 64.0f, 64.0f, 76.0f, 76.0f}, {"terrain/dirt.dds", 96.0f, 14.0f, 106.0f, 24.0f}};
    m.Camera = {42.0f, 12.0f};
    m.LookAt = {42.0f, 31.0f};
    m.CameraHeight = 30.0f;
    m.Objectives = {{"Take Signal Hill",
                     "Keep the sniper in his wood north-east of the hill: he sees the post by the tower before it sees "
                     "him and picks it off, its soldiers too as they come down at him. Then bring the squad onto the "
                     "hilltop.",
                     {70.0f, 70.0f}},
                    {"Clear the valley", "Call the UCAV strike on the valley camp and clear it.", {100.0f, 22.0f}, 0}};
    m.Scenery = {{"Tower", "signal_tower", 72.0f, 72.0f}, {"House", "valley_house", 106.0f, 14.0f}};
    // A wood on either side of the road up the hill's south-eastern slope, where the squad climbs under cover.
    Join(m.Scenery, Row("PineTree", "north_pine", 4, 40.0f, 54.0f, 54.0f, 68.0f));
    Join(m.Scenery, Row("PineTree", "south_pine", 4, 54.0f, 38.0f, 66.0f, 50.0f));
    // The sniper's wood on the hill's north-eastern foot: its trees stand around him and behind him, none on his line
    // of fire up to the post.
    Join(m.Scenery, Row("PineTree", "watch_pine_east", 4, 28.0f, 86.0f, 28.0f, 106.0f));
    Join(m.Scenery, Row("PineTree", "watch_pine_middle", 4, 34.0f, 88.0f, 34.0f, 108.0f));
    Join(m.Scenery, Row("PineTree", "watch_pine_north", 4, 38.0f, 104.0f, 52.0f, 108.0f));
    Join(m.Scenery, Row("PineTree", "watch_pine_south", 3, 34.0f, 84.0f, 42.0f, 86.0f));
    // The sniper keeps watch in his wood, beyond the post's sight (its soldiers see 30 metres) while the nearest of
    // them stand within his (50) and his rifle's reach (45), with the hill's brow not between; the truck waits
    // behind the others.
    m.Squad = {{"Rifleman", "squad_1", 38.0f, 32.0f},
               {"Rifleman", "squad_2", 41.0f, 32.0f},
               {"Sniper", "squad_3", 40.0f, 96.0f},
               {"Medic", "squad_4", 44.0f, 32.0f},
               {"UplinkTruck", "squad_5", 42.0f, 25.0f}};
    // The post by the tower sees the top of the slope, not the road's start where the squad sets out nor the sniper's
    // wood; it outnumbers a squad that rushes up the road in the open, but not the sniper who shoots from beyond its
    // sight.
    m.Enemies = Ranks("hill", {"Rifleman", "Grenadier", "Rifleman", "Rifleman", "Grenadier"}, 74.0f, 80.0f);
    // The camp's soldiers sit close together by their fire, where one strike catches them all.
    Join(m.Enemies, {{"Rifleman", "camp_1", 100.0f, 20.0f, 0.0f, 3},
                     {"Grenadier", "camp_2", 102.0f, 21.0f, 0.0f, 3},
                     {"Rifleman", "camp_3", 101.0f, 18.0f, 0.0f, 3}});
    // The valley: the camp and the ground around it where its soldiers fall back under fire.
    m.Areas = {{"hilltop", 60.0f, 60.0f, 84.0f, 84.0f}, {"valley", 70.0f, 0.0f, 128.0f, 56.0f}, Battlefield(128)};
    // The mission is lost once no unit is left that can fight for it: the medic, whose pistol is for his own defence,
    // and the uplink truck cannot take the hill nor clear the camp.
    std::vector<ScriptCondition> noFighterLeft;
    for (const char* fighter : {"squad_1", "squad_2", "squad_3"})
        noFighterLeft.push_back(UnitIn(fighter, "battlefield", true));
    m.Items = {Item("first_contact", {SpotsEnemy()}, {{Report, "hill_spotted", "0"}}),
               // The hill is taken once the whole post has fallen and the squad stands on the hilltop: a post that
               // came down the slope after the squad still holds it.
               Item("hill_taken",
                    {UnitIn("hill_1", "battlefield", true), UnitIn("hill_2", "battlefield", true),
                     UnitIn("hill_3", "battlefield", true), UnitIn("hill_4", "battlefield", true),
                     UnitIn("hill_5", "battlefield", true), SideIn("hilltop")},
                    {Accomplish("Take Signal Hill"),
                     Reveal("Clear the valley"),
                     {GrantOption, "1", "Airstrike"},
                     {Report, "airstrike_ready", "0"},
                     {ActivateItem, "camp_cleared", ""}}),
               // The valley is cleared once the camp's soldiers have fallen: one who walks out of it up the hill is
               // not cleared.
               Item("camp_cleared",
                    {SideAtMost("valley", 0, Enemies), UnitIn("camp_1", "battlefield", true),
                     UnitIn("camp_2", "battlefield", true), UnitIn("camp_3", "battlefield", true)},
                    {Accomplish("Clear the valley"), {DeactivateItem, "no_fighter_left", ""}, {Victory, "", ""}},
                    false),
               Item("no_fighter_left", noFighterLeft, {{Defeat, "", ""}}), AllLost()};
    return m;
}

// At dusk, a convoy of trucks runs the long road to the depot; the power truck must arrive.
Mission NightConvoy() {
    Mission m;
    m.Side = 256;
    m.Hills = {{60.0f, 180.0f, 12.0f, 900.0f},
               {190.0f, 70.0f, 14.0f, 1200.0f},
               {128.0f, 128.0f, -4.0f, 300.0f},
               {200.0f, 200.0f, 6.0f, 600.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{16.0f, 20.0f}, {70.0f, 60.0f}, {120.0f, 110.0f}, {160.0f, 170.0f}, {230.0f, 230.0f}}}};
    m.Decals = {{"terrain/sand.dds", 118.0f, 118.0f, 130.0f, 130.0f}};
    m.Sun = DuskToNight(300.0f);
    m.FogColour = 0xFF505468u;
    m.FogStart = 90.0f;
    m.Camera = {38.0f, 12.0f};
    m.LookAt = {38.0f, 31.0f};
    m.CameraHeight = 32.0f;
    m.Objectives = {
        {"Clear the road", "Drive the raiders from the hollow and the tank off the road.", {150.0f, 150.0f}},
        {"Bring the power truck home",
         "Then the power truck must reach the depot in the north-west.",
         {228.0f, 228.0f}}};
    m.Scenery = {{"Depot", "frontier_depot", 236.0f, 220.0f}, {"Barracks", "depot_barracks", 220.0f, 238.0f}};
    Join(m.Scenery, Row("PineTree", "roadside_pine", 8, 40.0f, 70.0f, 150.0f, 190.0f));
    // The convoy lined up on the road, the jeep at its head and the soldiers beside it.
    m.Squad = {{"Jeep", "convoy_1", 54.0f, 29.0f},        {"PowerTruck", "convoy_2", 36.0f, 29.0f},
               {"RepairTruck", "convoy_3", 27.0f, 29.0f}, {"Tank", "convoy_4", 45.0f, 29.0f},
               {"Rifleman", "convoy_5", 38.0f, 34.0f},    {"RocketSoldier", "convoy_6", 41.0f, 34.0f},
               {"Medic", "convoy_7", 44.0f, 34.0f}};
    m.Enemies = Ranks("raiders", {"RocketSoldier", "Rifleman", "Rifleman", "RocketSoldier"}, 130.0f, 136.0f);
    Join(m.Enemies, Ranks("roadblock", {"Tank", "Grenadier"}, 176.0f, 180.0f));
    m.Areas = {{"hollow", 110.0f, 110.0f, 160.0f, 160.0f},
               {"roadblock", 160.0f, 164.0f, 200.0f, 204.0f},
               {"depot", 214.0f, 214.0f, 246.0f, 246.0f},
               Battlefield(256)};
    // The power truck counts at the depot once the road behind it is clear, no sooner than the trucks take to drive
    // up the cleared road from the start (a truck that came along with the escort waits there); it is lost with the
    // mission.
    m.Items = {Item("road_cleared", {SideAtMost("hollow", 0, Enemies), SideAtMost("roadblock", 0, Enemies)},
                    {Accomplish("Clear the road"), {ActivateItem, "truck_home", ""}}),
               Item("truck_home", {AfterSeconds(40), UnitIn("convoy_2", "depot")},
                    {Accomplish("Bring the power truck home"), {Victory, "", ""}}, false),
               Item("truck_lost", {UnitIn("convoy_2", "battlefield", true)}, {{Defeat, "", ""}}), AllLost()};
    return m;
}

// A bunker line on a ridge above a pine forest, under rain. The enemy's riflemen spot for the bunkers, whose machine
// guns reach as far as the squad's soldiers see: the squad's sniper sees the bunkers from well beyond that reach, so
// a bunker that fires on the squad is in sight, and the rocket soldiers' rockets reach a little further than the
// machine guns. Both bunkers stand on the ridge's southern face, where a rocket fired from the forest's edge does not
// strike the crest short of them.
Mission PineRidge() {
    Mission m;
    m.Hills = {{64.0f, 90.0f, 10.0f, 700.0f}, {20.0f, 20.0f, -3.0f, 90.0f}, {110.0f, 40.0f, 6.0f, 260.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Weather = 2 | 8;
    m.FogColour = 0xFF6A7078u;
    m.FogStart = 80.0f;
    m.Roads = {{{{10.0f, 30.0f}, {60.0f, 40.0f}, {64.0f, 84.0f}}}};
    m.Decals = {{"terrain/dirt.dds", 58.0f, 36.0f, 68.0f, 44.0f}};
    m.Camera = {31.0f, 11.0f};
    m.LookAt = {34.0f, 29.0f};
    m.CameraHeight = 28.0f;
    m.Objectives = {{"Break the bunker line",
                     "Knock out both bunkers on Pine Ridge, the rocket soldiers' rockets foremost (the sniper fires on "
                     "a bunker in his reach by himself), and clear the ridge of their crews and guards.",
                     {64.0f, 92.0f}},
                    {"Take the ridge",
                     "Bring the squad up onto the ridge's crest; the last of its defenders must fall.",
                     {64.0f, 94.0f},
                     0}};
    for (int32_t i = 0; i < 4; ++i)
        Join(m.Scenery, Row("PineTree", "forest_" + std::to_string(i), 6, 14.0f + 8.0f * float(i), 60.0f,
                            24.0f + 8.0f * float(i), 116.0f));
    Join(m.Scenery, Row("PineTree", "east_wood", 6, 96.0f, 70.0f, 116.0f, 116.0f));
    m.Squad =
        Ranks("squad", {"RocketSoldier", "RocketSoldier", "Sniper", "Grenadier", "Rifleman", "Medic"}, 30.0f, 28.0f);
    m.Enemies = {{"Bunker", "bunker_west", 54.0f, 92.0f}, {"Bunker", "bunker_east", 72.0f, 86.0f}};
    Join(m.Enemies, Ranks("ridge", {"Rifleman", "Grenadier", "Rifleman"}, 61.0f, 101.0f));
    // A picket at the forest's edge below the ridge, beyond the sight of the squad's start.
    Join(m.Enemies, Ranks("picket", {"Rifleman", "Rifleman"}, 48.0f, 76.0f));
    m.Areas = {{"ridge", 40.0f, 80.0f, 92.0f, 116.0f}, {"crest", 56.0f, 88.0f, 72.0f, 100.0f}, Battlefield(128)};
    // A bunker whose crew has left it under fire no longer serves the enemy: the line is broken once no enemy is
    // left on the ridge. The ridge is taken once the squad stands on its crest and no defender is left anywhere.
    m.Items = {Item("bunkers_down", {SideAtMost("ridge", 0, Enemies)},
                    {Accomplish("Break the bunker line"),
                     Reveal("Take the ridge"),
                     {Report, "bunker_line_broken", "0"},
                     {ActivateItem, "ridge_taken", ""}}),
               Item("ridge_taken", {SideIn("crest"), SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Take the ridge"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

// The dam above the valley: sentry guns to hold the crest, an enemy column that comes up on it in three waves, the
// last two with jeeps.
Mission DamWorks() {
    Mission m;
    AddRiver(m, {0.0f, 40.0f}, {128.0f, 40.0f}, 6.0f, 30.0f);
    m.Hills.push_back({64.0f, 90.0f, 6.0f, 900.0f});
    m.Hills.push_back({64.0f, 60.0f, 3.0f, 60.0f});
    // The ford in the east, a causeway just above the water, where the column crosses: wide enough for its tanks.
    m.Decks = {{{106.0f, 22.0f}, {106.0f, 58.0f}, -0.6f, -0.6f, 7.0f, 2.0f, 0.3f}};
    m.Textures = {"terrain/grass.dds"};
    m.Waters = {{53.5f, 40.0f, -1.0f, 93.0f, 24.0f}, {115.5f, 40.0f, -1.0f, 7.0f, 24.0f}};
    m.Roads = {{{{64.0f, 58.0f}, {64.0f, 80.0f}, {40.0f, 110.0f}}}};
    m.Decals = {{"terrain/rock.dds", 58.0f, 54.0f, 70.0f, 64.0f}};
    m.Camera = {64.0f, 38.0f};
    m.LookAt = {64.0f, 68.0f};
    m.Objectives = {{"Hold the dam",
                     "Drop the sentry guns from the panel, deploy the sentry truck on the crest and keep the crest "
                     "for four minutes against the column.",
                     {64.0f, 60.0f}}};
    m.Scenery = {{"Depot", "dam_works", 50.0f, 70.0f}, {"Tower", "dam_tower", 78.0f, 62.0f}};
    Join(m.Scenery, Row("Fence", "crest_fence", 5, 54.0f, 56.0f, 74.0f, 56.0f));
    Join(m.Scenery, Row("PineTree", "south_pine", 5, 70.0f, 8.0f, 100.0f, 12.0f));
    m.Mines = {{60.0f, 52.0f, 0}, {68.0f, 52.0f, 0}};
    m.Squad = Ranks("squad", {"Rifleman", "Rifleman", "Deminer", "Grenadier", "SentryTruck"}, 60.0f, 66.0f);
    // The column's three waves wait on the south bank, out of sight of the crest, and march one after another.
    m.Enemies = Ranks("column", {"Rifleman", "Rifleman", "Grenadier", "RocketSoldier", "Rifleman"}, 30.0f, 14.0f, 4);
    Join(m.Enemies, Ranks("second", {"Rifleman", "Rifleman", "Grenadier", "Rifleman"}, 46.0f, 6.0f, 5));
    m.Enemies.push_back({"Jeep", "second_jeep", 62.0f, 10.0f, 0.0f, 5});
    m.Enemies.push_back({"Jeep", "third_jeep_1", 12.0f, 10.0f, 0.0f, 6});
    m.Enemies.push_back({"Jeep", "third_jeep_2", 20.0f, 6.0f, 0.0f, 6});
    Join(m.Enemies, Ranks("third", {"Rifleman", "RocketSoldier", "Rifleman", "Grenadier"}, 12.0f, 20.0f, 6));
    m.Waypoints = {{"crest", {64.0f, 58.0f}}};
    m.Areas = {{"crest", 50.0f, 50.0f, 80.0f, 70.0f}, Battlefield(128)};
    // The dam is held once four minutes have passed with the crest in the squad's hands and no enemy on it; it is
    // lost when the enemy stands on the crest and none of the squad does.
    m.Items = {Item("sentries", {Always()},
                    {{GrantOption, "1", "Sentry AT"},
                     {GrantOption, "2", "Sentry machinegun"},
                     {GrantOption, "1", "Sentry mortar"},
                     {Report, "sentries_ready", "0"}}),
               Item("column_marches", {AfterSeconds(60)}, {{FormationMove, "4", "crest"}}),
               Item("second_wave", {AfterSeconds(115)}, {{FormationMove, "5", "crest"}}),
               Item("third_wave", {AfterSeconds(170)}, {{FormationMove, "6", "crest"}}),
               Item("dam_held", {AfterSeconds(240), SideIn("crest"), SideAtMost("crest", 0, Enemies)},
                    {Accomplish("Hold the dam"), {DeactivateItem, "crest_lost", ""}, {Victory, "", ""}}),
               Item("crest_lost", {SideIn("crest", 2, Enemies), SideAtMost("crest", 0, Allies)}, {{Defeat, "", ""}}),
               AllLost()};
    return m;
}

// An enemy airfield on the sand: an attack helicopter and a scout helicopter over it, the helicopter carrier, the
// anti-aircraft truck that guards them and their guards. The armour halts at the crossroads short of the airfield,
// out of its guards' sight; there the helicopters come at it, and the armour's own anti-aircraft truck, deployed,
// brings them down, the one unit that can. Then the tanks destroy the carrier, their anti-aircraft truck and the
// guards, with the UCAV strike granted to help. A truck its crew has left passes to no side and stands until it is
// destroyed: the carrier, the anti-aircraft truck and their crews are a script group of their own, which follows the
// trucks onto no side, so that the airfield is silent only once both trucks are destroyed and their crews have fallen.
Mission Airfield() {
    Mission m;
    m.Side = 256;
    m.Hills = {{40.0f, 40.0f, 8.0f, 900.0f}, {220.0f, 60.0f, 10.0f, 1100.0f}, {60.0f, 220.0f, 9.0f, 1000.0f}};
    m.Textures = {"terrain/sand.dds"};
    // The road to the airfield, the track that crosses it halfway, and the runway.
    m.Roads = {{{{20.0f, 30.0f}, {100.0f, 100.0f}, {170.0f, 170.0f}}},
               {{{58.0f, 142.0f}, {100.0f, 100.0f}, {142.0f, 58.0f}}, "terrain/dirt.dds"},
               {{{140.0f, 170.0f}, {220.0f, 170.0f}}, "terrain/road_asfalt_01.dds"}};
    m.Decals = {{"terrain/dirt.dds", 150.0f, 150.0f, 166.0f, 160.0f},
                {"terrain/rock.dds", 190.0f, 190.0f, 200.0f, 204.0f}};
    m.Camera = {24.0f, 10.0f};
    m.LookAt = {34.0f, 34.0f};
    m.Objectives = {
        {"Halt at the crossroads", "Take the armour up the road to the crossroads and halt there.", {100.0f, 100.0f}},
        {"Bring down the helicopters",
         "Select the anti-aircraft truck and press Deploy in the panel; keep the tanks beside it while it shoots down "
         "both helicopters. If it is lost, the mission is lost.",
         {100.0f, 100.0f},
         0},
        {"Destroy the airfield",
         "Destroy their helicopter carrier, their anti-aircraft truck, the trucks' crews and the guards on the "
         "airfield. A truck its crew has left still counts: press Attack in the panel, then click it.",
         {180.0f, 172.0f},
         0}};
    m.Scenery = {{"Tower", "control_tower", 196.0f, 184.0f},
                 {"Barracks", "crew_barracks", 208.0f, 156.0f},
                 {"Depot", "fuel_store", 160.0f, 190.0f}};
    Join(m.Scenery, Row("Rock", "crossroads_rock", 3, 86.0f, 110.0f, 90.0f, 118.0f));
    m.Squad = Ranks("strike", {"Tank", "Tank", "RocketLauncher", "AntiAircraftTruck", "Rifleman", "RocketSoldier"},
                    36.0f, 34.0f);
    constexpr int32_t TruckGroup = 6;
    m.Enemies = {{"Helicopter", "gunship", 184.0f, 178.0f, 10.0f, 5},
                 {"MiniHelicopter", "scout_drone", 176.0f, 186.0f, 12.0f, 5},
                 {"HeliCarrierTruck", "carrier", 170.0f, 170.0f, 0.0f, TruckGroup},
                 {"AntiAircraftTruck", "flak", 184.0f, 160.0f, 0.0f, TruckGroup}};
    Join(m.Enemies, Ranks("guard", {"Rifleman", "Rifleman", "RocketSoldier", "Grenadier"}, 148.0f, 150.0f));
    Join(m.Enemies, Ranks("pad_guard", {"RocketSoldier", "Rifleman"}, 196.0f, 172.0f));
    m.Waypoints = {{"crossroads", {100.0f, 100.0f}}};
    m.Areas = {
        {"airfield", 140.0f, 140.0f, 230.0f, 230.0f}, {"crossroads", 84.0f, 84.0f, 120.0f, 120.0f}, Battlefield(256)};
    // The helicopters take off for the crossroads once the anti-aircraft truck has reached it, time enough later for
    // the truck to deploy. Without it no helicopter can be brought down: its loss while one flies loses the mission.
    m.Items = {Item("at_crossroads", {UnitIn("strike_4", "crossroads")},
                    {Accomplish("Halt at the crossroads"),
                     Reveal("Bring down the helicopters"),
                     {Report, "helicopters_coming", "0"},
                     {ActivateItem, "helicopters_take_off", ""}}),
               Item("helicopters_take_off", {AfterSeconds(20)}, {{FormationMove, "5", "crossroads"}}, false),
               Item("helicopters_down", {GroupAtMost(5, "battlefield", 0)},
                    {Accomplish("Halt at the crossroads"),
                     Accomplish("Bring down the helicopters"),
                     Reveal("Destroy the airfield"),
                     {DeactivateItem, "flak_lost", ""},
                     {GrantOption, "1", "Airstrike"},
                     {Report, "helicopters_down", "0"},
                     {ActivateItem, "airfield_silent", ""}}),
               Item("flak_lost", {UnitIn("strike_4", "battlefield", true)}, {{Defeat, "", ""}}),
               Item("airfield_silent", {GroupAtMost(TruckGroup, "battlefield", 0), SideAtMost("airfield", 0, Enemies)},
                    {Accomplish("Destroy the airfield"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

// The old harbour by the sea: the dock militia, who sit out the war at their barracks, join the squad when it comes
// to them, and together they destroy the garrison on the north quay and burn the two warehouses it holds, the
// enemy's buildings, which the Attack order brings down.
Mission OldHarbour() {
    Mission m;
    m.Hills = {{20.0f, 64.0f, -8.0f, 300.0f},
               {10.0f, 30.0f, -8.0f, 300.0f},
               {10.0f, 100.0f, -8.0f, 300.0f},
               {100.0f, 64.0f, 5.0f, 800.0f}};
    m.Textures = {"terrain/sand.dds"};
    // The sea below the quay, whose fence runs along x = 34.
    m.Waters = {{20.5f, 63.0f, -5.0f, 27.0f, 112.0f}};
    m.Roads = {{{{40.0f, 10.0f}, {40.0f, 64.0f}, {44.0f, 118.0f}}}};
    m.Decals = {{"terrain/dirt.dds", 50.0f, 56.0f, 60.0f, 66.0f}};
    m.Camera = {76.0f, 26.0f};
    m.LookAt = {60.0f, 50.0f};
    m.CameraHeight = 36.0f;
    m.Objectives = {{"Win over the dock militia", "Reach the militia's barracks by the docks.", {56.0f, 64.0f}},
                    {"Secure the harbour",
                     "With the militia, who are yours to command once they join, destroy the garrison on the north "
                     "quay and burn both its warehouses: press Attack in the panel, then click each warehouse.",
                     {56.0f, 106.0f}}};
    m.Scenery = {{"Barracks", "militia_barracks", 58.0f, 60.0f}, {"House", "harbour_office", 70.0f, 40.0f}};
    Join(m.Scenery, Row("Fence", "quay_fence", 6, 34.0f, 20.0f, 34.0f, 110.0f));
    m.Squad = Ranks("squad", {"Rifleman", "Rifleman", "Grenadier", "Medic"}, 80.0f, 32.0f, 3);
    m.Squad.push_back({"Jeep", "squad_jeep", 92.0f, 40.0f});
    m.Squad.push_back({"RepairTruck", "squad_repair", 97.0f, 46.0f});
    // The militia keep out of the war, and no side fires on them, until the squad reaches their barracks; their
    // jeep has its own crew. They wait south of the barracks, beyond the reach of the garrison's rockets, so that the
    // garrison does not fall on them the moment they join.
    m.Neutrals = Ranks("militia", {"Rifleman", "Rifleman", "Grenadier"}, 50.0f, 52.0f, 6);
    m.Neutrals.push_back({"Jeep", "militia_jeep", 68.0f, 53.0f, 0.0f, 9});
    for (const char* crew : {"militia_jeep_crew_1", "militia_jeep_crew_2"})
        m.Neutrals.push_back({"Rifleman", crew, 68.0f, 53.0f, 0.0f, 9, "militia_jeep"});
    // The warehouses, the garrison's, and the garrison among them, beyond the sight of the barracks.
    m.Enemies = {{"House", "warehouse_1", 52.0f, 104.0f}, {"House", "warehouse_2", 62.0f, 110.0f}};
    Join(m.Enemies, Ranks("quay", {"Rifleman", "Grenadier", "Rifleman", "RocketSoldier"}, 46.0f, 98.0f, 7));
    Join(m.Enemies, Ranks("quay_watch", {"Rifleman", "Grenadier"}, 66.0f, 102.0f, 7));
    m.Areas = {{"docks", 48.0f, 50.0f, 72.0f, 76.0f}, Battlefield(128)};
    // The harbour is secure once the garrison has fallen and both warehouses are down. It is lost once no unit is
    // left that can fight for it: the medic, whose pistol is for his own defence, and the repair truck, whose crew
    // stays aboard, cannot take the quay; the militia count while they stand, joined or not yet.
    std::vector<ScriptCondition> noFighterLeft;
    for (const char* fighter :
         {"squad_1", "squad_2", "squad_3", "squad_jeep", "squad_jeep_crew_1", "squad_jeep_crew_2", "militia_1",
          "militia_2", "militia_3", "militia_jeep", "militia_jeep_crew_1", "militia_jeep_crew_2"})
        noFighterLeft.push_back(UnitIn(fighter, "battlefield", true));
    m.Items = {Item("militia_join", {SideIn("docks", 2)},
                    {{ChangeGroupSide, "6", PlayerSide},
                     {ChangeGroupSide, "9", PlayerSide},
                     Accomplish("Win over the dock militia"),
                     {Report, "militia_joined", "0"},
                     {ActivateItem, "harbour_secure", ""}}),
               Item("harbour_secure",
                    {GroupAtMost(7, "battlefield", 0), UnitIn("warehouse_1", "battlefield", true),
                     UnitIn("warehouse_2", "battlefield", true)},
                    {Accomplish("Secure the harbour"), {DeactivateItem, "no_fighter_left", ""}, {Victory, "", ""}},
                    false),
               Item("no_fighter_left", noFighterLeft, {{Defeat, "", ""}}), AllLost()};
    return m;
}

// The last stand at the border at dusk and in the rain: four waves cross the ford against the village, the last two
// led by a tank; a relief column comes down the road from Brevmark halfway through. The village is held for four
// minutes.
Mission LastStand() {
    Mission m;
    m.Side = 256;
    m.Hills = {{128.0f, 128.0f, 6.0f, 1500.0f}, {40.0f, 200.0f, 14.0f, 1500.0f}, {210.0f, 200.0f, 12.0f, 1300.0f}};
    AddRiver(m, {0.0f, 60.0f}, {256.0f, 70.0f}, 5.0f, 40.0f);
    // The ford the waves cross on the village's road: a causeway just above the water at the south bank, rising
    // with the far bank toward the village, wide enough for a tank to pass the soldiers beside it.
    m.Decks = {{{128.0f, 46.0f}, {128.0f, 80.0f}, -0.6f, 1.25f, 8.0f, 2.0f, 0.3f}};
    m.Textures = {"terrain/grass.dds"};
    m.Waters = {{64.0f, 65.0f, -1.0f, 114.0f, 34.0f}, {191.0f, 65.0f, -1.0f, 112.0f, 34.0f}};
    m.Weather = 2 | 4 | 8;
    m.Sun = DayToDusk(240.0f);
    m.FogColour = 0xFF4A4E5Au;
    m.FogStart = 100.0f;
    m.Roads = {{{{128.0f, 90.0f}, {128.0f, 128.0f}, {128.0f, 240.0f}}}};
    m.Decals = {{"terrain/sand.dds", 120.0f, 120.0f, 136.0f, 136.0f}};
    m.Camera = {128.0f, 90.0f};
    m.LookAt = {128.0f, 130.0f};
    m.CameraHeight = 50.0f;
    m.Objectives = {
        {"Hold Brevmark's gate",
         "Keep the village for four minutes: never leave it to the enemy. Soldiers or the tank must stand in it; the "
         "bunker cannot hold it alone.",
         {128.0f, 128.0f}}};
    m.Scenery = {{"House", "village_house_1", 118.0f, 124.0f},     {"House", "village_house_2", 138.0f, 124.0f},
                 {"Barracks", "village_barracks", 128.0f, 142.0f}, {"Tower", "church_tower", 114.0f, 138.0f},
                 {"House", "village_house_3", 106.0f, 150.0f},     {"House", "village_house_4", 150.0f, 148.0f}};
    Join(m.Scenery, Row("Fence", "garden_fence", 4, 100.0f, 158.0f, 114.0f, 158.0f));
    Join(m.Scenery, Row("PineTree", "bank_pine", 6, 96.0f, 88.0f, 104.0f, 110.0f));
    Join(m.Scenery, Row("PineTree", "hill_pine", 7, 92.0f, 172.0f, 164.0f, 180.0f));
    Join(m.Scenery, Row("PineTree", "east_pine", 5, 156.0f, 90.0f, 162.0f, 112.0f));
    m.Squad = Ranks("guard",
                    {"Tank", "Rifleman", "Rifleman", "Grenadier", "RocketSoldier", "RocketSoldier", "Medic", "Sniper"},
                    122.0f, 130.0f);
    m.Squad.push_back({"PowerTruck", "guard_9", 144.0f, 134.0f});
    // The bunker covers the road from beside it, leaving the road free.
    m.Squad.push_back({"Bunker", "gate_bunker", 120.0f, 108.0f});
    // The four waves wait beyond the river, out of the village's sight, and march one after another.
    m.Enemies = Ranks("vanguard", {"Rifleman", "Rifleman", "Grenadier", "RocketSoldier"}, 122.0f, 26.0f, 8);
    Join(m.Enemies, Ranks("second", {"Jeep", "Rifleman", "Rifleman", "Grenadier", "Rifleman"}, 96.0f, 18.0f, 9));
    Join(m.Enemies, Ranks("third", {"Tank", "Rifleman", "RocketSoldier", "Rifleman"}, 150.0f, 18.0f, 10));
    Join(m.Enemies, Ranks("fourth", {"Tank", "Jeep", "Rifleman", "Grenadier", "Rifleman"}, 120.0f, 10.0f, 11));
    // The relief comes down the road from the north. The opening view stays on the village, where the briefing
    // leaves the player.
    m.Waypoints = {{"village", {128.0f, 122.0f}}, {"relief", {128.0f, 226.0f}}};
    m.Areas = {{"village", 100.0f, 100.0f, 156.0f, 156.0f}, Battlefield(256)};
    // The village is held by the soldiers, the tank and its crew once they are out, and the relief: the bunker at
    // the gate and the power truck, whose crew stays aboard, cannot hold it. It is left to the enemy once an enemy
    // stands in it and none of these does, and lost outright once none of these is left.
    const std::vector<std::string> holders = {"guard_1", "guard_2", "guard_3",        "guard_4",       "guard_5",
                                              "guard_6", "guard_8", "guard_1_crew_1", "guard_1_crew_2"};
    std::vector<ScriptCondition> noneInVillage = {SideIn("village", 1, Enemies), GroupAtMost(3, "village", 0)};
    std::vector<ScriptCondition> noneLeft = {GroupAtMost(3, "battlefield", 0)};
    for (const std::string& holder : holders) {
        noneInVillage.push_back(UnitIn(holder, "village", true));
        noneLeft.push_back(UnitIn(holder, "battlefield", true));
    }
    // The mortars are the player's from the start, to be called onto the ford when the waves cross it; the
    // radio says so as the first wave sets out.
    m.Items = {Item("mortars", {Always()}, {{GrantOption, "3", "Mortar attack"}}),
               Item("first_wave", {AfterSeconds(50)}, {{FormationMove, "8", "village"}, {Report, "waves_coming", "0"}}),
               Item("second_wave", {AfterSeconds(95)}, {{FormationMove, "9", "village"}}),
               Item("relief_comes", {AfterSeconds(130)},
                    {{Reinforce, "3", "RocketSoldier"},
                     {Reinforce, "3", "RocketSoldier"},
                     {Reinforce, "3", "Rifleman"},
                     {Reinforce, "3", "Rifleman"},
                     {Reinforce, "3", "Grenadier"},
                     {SpawnUnits, PlayerSide, "relief"},
                     {FormationMove, "3", "village"},
                     {Report, "relief_coming", "0"}}),
               Item("third_wave", {AfterSeconds(135)}, {{FormationMove, "10", "village"}}),
               Item("fourth_wave", {AfterSeconds(180)}, {{FormationMove, "11", "village"}}),
               // The losses come before the hold, so that the last second's loss is not read as a victory.
               Item("village_lost", noneInVillage, {{DeactivateItem, "held", ""}, {Defeat, "", ""}}),
               Item("no_holder_left", noneLeft, {{DeactivateItem, "held", ""}, {Defeat, "", ""}}),
               Item("held", {AfterSeconds(240), SideIn("village")},
                    {Accomplish("Hold Brevmark's gate"),
                     {DeactivateItem, "all_lost", ""},
                     {DeactivateItem, "village_lost", ""},
                     {DeactivateItem, "no_holder_left", ""},
                     {Victory, "", ""}}),
               AllLost()};
    return m;
}

} // namespace Missions

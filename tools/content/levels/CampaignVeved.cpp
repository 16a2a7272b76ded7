// Campaign 2, the same war from Veved's side: from the first winter raid to the march on Brevmark.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionScript.h"

namespace Missions {

// The first raid, in the snow: a farm on the border by a frozen pond, held by a few Vardane guards; once it is
// taken, the border patrol comes down the road to retake it.
Mission ColdStart() {
    Mission m;
    m.Hills = {{30.0f, 90.0f, 7.0f, 400.0f}, {100.0f, 30.0f, 5.0f, 300.0f}, {80.0f, 92.0f, -1.5f, 90.0f}};
    m.Textures = {"terrain/snow.dds"};
    m.Weather = 8;
    m.FogColour = 0xFFC4CCD6u;
    m.FogStart = 70.0f;
    m.Roads = {{{{10.0f, 60.0f}, {64.0f, 60.0f}, {118.0f, 70.0f}}}};
    // The trodden farmyard, and the pond's ice behind the barn.
    m.Decals = {{"terrain/dirt.dds", 56.0f, 64.0f, 66.0f, 72.0f},
                {"terrain/frozen_pond.dds", 70.0f, 82.0f, 90.0f, 102.0f}};
    // The first view looks north from close behind the raiders, south of the farm, narrow enough to lie over the map
    // with them in its middle.
    m.Camera = {56.0f, 16.0f};
    m.LookAt = {56.0f, 32.0f};
    m.CameraHeight = 24.0f;
    m.Objectives = {
        {"Take the farm", "Take the farm from its three border guards: every one of them must fall.", {64.0f, 70.0f}},
        {"Hold the farm",
         "Beat off the border patrol that comes down the road from the west: the farm is held once every one of them "
         "has fallen.",
         {100.0f, 68.0f},
         0}};
    m.Scenery = {{"House", "farmhouse", 62.0f, 72.0f}, {"Barracks", "barn", 72.0f, 78.0f}};
    Join(m.Scenery, Row("Fence", "farm_fence", 5, 54.0f, 64.0f, 54.0f, 80.0f));
    Join(m.Scenery, Row("PineTree", "wood_pine", 6, 16.0f, 84.0f, 40.0f, 108.0f));
    Join(m.Scenery, Row("PineTree", "roadside_pine", 4, 92.0f, 50.0f, 110.0f, 54.0f));
    m.Squad = Ranks("raiders", {"Rifleman", "Rifleman", "Rifleman", "Grenadier", "Rifleman", "Rifleman", "Medic"},
                    52.0f, 30.0f);
    m.Enemies = Ranks("guards", {"Rifleman", "Rifleman"}, 62.0f, 66.0f);
    m.Enemies.push_back({"Grenadier", "barn_guard", 72.0f, 71.0f});
    m.Waypoints = {{"west_road", {116.0f, 70.0f}}, {"farmyard", {64.0f, 68.0f}}};
    m.Areas = {{"farm", 50.0f, 60.0f, 80.0f, 86.0f}, Battlefield(128)};
    // The farm is taken once its guards have fallen, not while one that ran out of it still fires on the raiders.
    m.Items = {Item("farm_taken",
                    {UnitIn("guards_1", "battlefield", true), UnitIn("guards_2", "battlefield", true),
                     UnitIn("barn_guard", "battlefield", true), SideIn("farm")},
                    {Accomplish("Take the farm"),
                     Reveal("Hold the farm"),
                     {Report, "patrol_coming", "0"},
                     {ActivateItem, "patrol_arrives", ""}}),
               // The patrol comes down the road a little later, time enough for the medic to see to the wounded.
               Item("patrol_arrives", {AfterSeconds(20)},
                    {{Reinforce, "5", "Rifleman"},
                     {Reinforce, "5", "Rifleman"},
                     {Reinforce, "5", "Grenadier"},
                     {SpawnUnits, EnemySide, "west_road"},
                     {FormationMove, "5", "farmyard"},
                     {ActivateItem, "patrol_beaten", ""}},
                    false),
               Item("patrol_beaten", {AfterSeconds(5), SideIn("farm"), SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Hold the farm"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

// Across the salt flats in the open, under the guns of a rocket battery on the rise, through the one gap in a marked
// minefield.
Mission SaltFlats() {
    Mission m;
    m.Hills = {{104.0f, 104.0f, 8.0f, 500.0f}, {20.0f, 110.0f, 3.0f, 200.0f}};
    m.Textures = {"terrain/sand.dds"};
    // The track the battery's trucks came by, through the gap in the minefield.
    m.Roads = {{{{30.0f, 18.0f}, {62.0f, 28.0f}, {78.0f, 38.0f}, {92.0f, 58.0f}, {98.0f, 94.0f}}, "terrain/dirt.dds"}};
    m.Camera = {38.0f, 14.0f};
    m.LookAt = {38.0f, 30.0f};
    m.CameraHeight = 24.0f;
    m.Objectives = {{"Cross the minefield", "Take the column through the gap in the marked minefield.", {80.0f, 40.0f}},
                    {"Destroy the rocket battery",
                     "Destroy both rocket launchers and their guard on the north-west rise.",
                     {102.0f, 101.0f}}};
    m.Squad = Ranks("column", {"Tank", "Tank", "Jeep", "RocketSoldier", "Rifleman", "Rifleman"}, 30.0f, 28.0f);
    m.Enemies = {{"RocketLauncher", "battery_1", 98.0f, 100.0f}, {"RocketLauncher", "battery_2", 106.0f, 102.0f}};
    Join(m.Enemies, Ranks("battery_guard", {"RocketSoldier", "Rifleman", "RocketSoldier", "Rifleman", "RocketSoldier"},
                          94.0f, 106.0f));
    // The minefield runs across the flats from the south edge to the east edge: two staggered rows of vehicle mines
    // and a row of soldier mines behind them, with one gap in the south-west where the track runs.
    for (int32_t i = -2; i <= 25; ++i) {
        const float t = float(i) * 4.0f;
        if (t > 60.0f && t < 72.0f)
            continue;
        m.Mines.push_back({12.0f + t, 104.0f - t, 1, true});
        m.Mines.push_back({16.0f + t, 103.0f - t, 1, true});
        m.Mines.push_back({17.0f + t, 106.0f - t, 0, true});
    }
    m.Waypoints = {{"north_edge", {104.0f, 124.0f}}, {"battery", {102.0f, 104.0f}}};
    m.Areas = {{"past_the_gap", 80.0f, 44.0f, 96.0f, 58.0f}, Battlefield(128)};
    m.Items = {Item("through_the_gap", {SideIn("past_the_gap")}, {Accomplish("Cross the minefield")}),
               // The battery's reserve comes over the rise from the north a minute and a quarter into the mission, so
               // a column rushed across the flats meets the whole guard, not just its first rank.
               Item("reserve_arrives", {AfterSeconds(75)},
                    {{Report, "battery_reserve", "0"},
                     {Reinforce, "5", "Rifleman"},
                     {Reinforce, "5", "RocketSoldier"},
                     {Reinforce, "5", "Rifleman"},
                     {SpawnUnits, EnemySide, "north_edge"},
                     {FormationMove, "5", "battery"},
                     {ActivateItem, "battery_silent", ""}}),
               // A launcher whose crew is gone stands empty, no longer the enemy's: the battery is silent once no unit
               // of the enemy's is left, the reserve's too.
               Item("battery_silent", {AfterSeconds(5), SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Cross the minefield"), Accomplish("Destroy the rocket battery"), {Victory, "", ""}},
                    false),
               AllLost()};
    return m;
}

// The iron bridge over the river: the only crossing in a day's march, mined at its east end and covered by a bunker
// at its west end, whose machine gun no shell of a soldier's gets through but a tank's does. A bunker its gunner has
// left passes to no side and stands until it is destroyed: the bunker and its gunner are a script group of their own,
// which follows the bunker onto no side, so that the bunker counts as down only once it is destroyed and the gunner
// has fallen, not while its empty shell still stands.
Mission IronBridge() {
    Mission m;
    AddRiver(m, {64.0f, 0.0f}, {64.0f, 128.0f}, 6.0f, 28.0f);
    // The bridge's deck carries the road over the river from bank to bank, ten units wide, flat above the water and
    // ramped gently onto either bank: every unit crosses it, and only it.
    m.Decks = {{{48.0f, 64.0f}, {80.0f, 64.0f}, 0.4f, 0.4f, 5.0f, 2.0f, 0.3f}};
    m.Textures = {"terrain/grass.dds"};
    m.Waters = {{64.0f, 33.5f, -1.0f, 22.0f, 53.0f}, {64.0f, 93.5f, -1.0f, 22.0f, 51.0f}};
    m.Roads = {{{{10.0f, 64.0f}, {64.0f, 64.0f}, {118.0f, 64.0f}}}};
    m.Decals = {{"terrain/rock.dds", 58.0f, 58.0f, 70.0f, 70.0f}};
    m.Camera = {34.0f, 44.0f};
    m.LookAt = {34.0f, 60.0f};
    m.CameraHeight = 24.0f;
    m.Objectives = {
        {"Clear the bridge",
         "Mines lie across the bridge's east end. Walk the engineer up to it: he marks the mines near him. "
         "Choose Demine in the panel, then click a mark, for each of them; then drive the tank over.",
         {52.0f, 64.0f}},
        {"Destroy the bunker",
         "Destroy the bunker that covers the bridge's west end with the tank: only its shells get through. Its "
         "gunner must fall too. An empty bunker still counts: press Attack in the panel, then click it.",
         {90.0f, 70.0f}},
        {"Seize the bridge",
         "Take the west bank's bridgehead and hold it for a minute against the riflemen sent to retake it, while the "
         "column crosses behind you.",
         {84.0f, 64.0f}}};
    m.Scenery = {{"Tower", "bridge_tower", 80.0f, 56.0f}};
    Join(m.Scenery, Row("PineTree", "bank_pine", 6, 20.0f, 20.0f, 20.0f, 110.0f));
    m.Squad = Ranks("assault", {"Tank", "Rifleman", "Rifleman", "Grenadier", "Deminer", "Medic"}, 30.0f, 58.0f);
    constexpr int32_t BunkerGroup = 7;
    m.Enemies = {{"Bunker", "bridge_bunker", 90.0f, 70.0f, 0.0f, BunkerGroup}};
    Join(m.Enemies, Ranks("bridgehead", {"Rifleman", "Grenadier", "Rifleman"}, 88.0f, 56.0f));
    // The mines lie across the deck's east end, out of the bunker's and the bridgehead's sight, where the engineer
    // can clear them: a row of soldier mines across the deck, vehicle mines behind it, and one more soldier mine.
    m.Mines = {{50.0f, 60.0f, 0}, {50.0f, 64.0f, 0}, {50.0f, 68.0f, 0},
               {53.0f, 62.0f, 1}, {53.0f, 66.0f, 1}, {56.0f, 64.0f, 0}};
    // The riflemen sent to retake the bridgehead come down the west bank from the north-west, far enough off to be seen
    // coming over the minute the bridgehead is held.
    m.Waypoints = {{"north_west", {108.0f, 114.0f}}, {"bridgehead", {86.0f, 64.0f}}};
    m.Areas = {{"bridgehead", 74.0f, 50.0f, 100.0f, 78.0f},
               {"east_end", 44.0f, 54.0f, 49.0f, 74.0f},
               {"west_deck", 60.0f, 58.0f, 82.0f, 70.0f},
               Battlefield(128)};
    // The tank that has crossed the mined end of the deck finds the bridge clear; without the tank no shell gets
    // through the bunker, and the mission is lost with it while the bunker stands.
    m.Items = {
        Item("mines_ahead", {SideIn("east_end")}, {{Report, "bridge_mines", "0"}}),
        Item("bridge_crossed", {UnitIn("assault_1", "west_deck")}, {Accomplish("Clear the bridge")}),
        Item("bunker_down", {GroupAtMost(BunkerGroup, "battlefield", 0)},
             {Accomplish("Destroy the bunker"), {DeactivateItem, "tank_lost", ""}}),
        Item("tank_lost", {UnitIn("assault_1", "battlefield", true)}, {{Defeat, "", ""}}),
        // The bridgehead taken, it is held for a minute against the riflemen sent to retake it, while the column
        // crosses: the minute won, the bridge is ours whether or not the last of them has fallen.
        Item("bridgehead_taken",
             {GroupAtMost(BunkerGroup, "battlefield", 0), SideIn("bridgehead"), SideAtMost("bridgehead", 0, Enemies)},
             {Accomplish("Clear the bridge"),
              {Report, "bridgehead_taken", "0"},
              {Reinforce, "5", "Rifleman"},
              {Reinforce, "5", "Rifleman"},
              {Reinforce, "5", "Grenadier"},
              {Reinforce, "5", "Rifleman"},
              {SpawnUnits, EnemySide, "north_west"},
              {FormationMove, "5", "bridgehead"},
              {ActivateItem, "bridgehead_held", ""}}),
        Item("bridgehead_held", {AfterSeconds(60), SideIn("bridgehead")},
             {Accomplish("Seize the bridge"), {Victory, "", ""}}, false),
        AllLost()};
    return m;
}

// The marsh line: a belt of pools and reeds across the map that only two narrow causeways cross, both mined, and the
// huts beyond it, whose riflemen watch the western causeway.
Mission MarshLine() {
    Mission m;
    AddRiver(m, {0.0f, 64.0f}, {128.0f, 64.0f}, 0.85f, 140.0f);
    // Inlets that make the belt's banks ragged, and two pools on either side of it.
    for (const Hill& inlet :
         {Hill{20.0f, 52.0f, -2.0f, 40.0f}, Hill{52.0f, 77.0f, -2.0f, 50.0f}, Hill{72.0f, 51.0f, -2.0f, 40.0f},
          Hill{86.0f, 77.0f, -2.0f, 40.0f}, Hill{114.0f, 76.0f, -2.0f, 30.0f}, Hill{62.0f, 28.0f, -3.0f, 30.0f},
          Hill{74.0f, 98.0f, -3.0f, 30.0f}})
        m.Hills.push_back(inlet);
    // Islands of reeds and scrub in the belt, none of them reaching a bank.
    for (const Hill& island : {Hill{50.0f, 62.0f, 4.0f, 14.0f}, Hill{66.0f, 69.0f, 4.0f, 10.0f},
                               Hill{82.0f, 60.0f, 4.0f, 12.0f}, Hill{18.0f, 66.0f, 4.0f, 12.0f}})
        m.Hills.push_back(island);
    m.Hills.push_back({102.0f, 106.0f, 3.0f, 300.0f});
    m.Hills.push_back({46.0f, 24.0f, 2.0f, 200.0f});
    // The causeways: dry paths three units wide, a little above the pools, with steep sides no unit climbs.
    m.Decks = {{{36.0f, 40.0f}, {36.0f, 88.0f}, 0.3f, 0.3f, 1.5f, 2.0f, 0.3f},
               {{100.0f, 40.0f}, {100.0f, 88.0f}, 0.3f, 0.3f, 1.5f, 2.0f, 0.3f}};
    m.Textures = {"terrain/dirt.dds"};
    // Still, murky water, brown-green with peat.
    const Colour3 peat = {0.16f, 0.2f, 0.12f};
    m.Waters = {{21.0f, 64.0f, -1.0f, 28.0f, 44.0f, peat},
                {68.0f, 64.0f, -1.0f, 61.0f, 44.0f, peat},
                {110.25f, 64.0f, -1.0f, 17.5f, 44.0f, peat},
                {62.0f, 28.0f, -1.0f, 14.0f, 14.0f, peat},
                {74.0f, 98.0f, -1.0f, 14.0f, 14.0f, peat}};
    m.Weather = 8 | 16;
    m.FogColour = 0xFF8A9080u;
    m.FogStart = 60.0f;
    m.Camera = {46.0f, 8.0f};
    m.LookAt = {46.0f, 22.0f};
    m.CameraHeight = 20.0f;
    m.Objectives = {{"Cross the marsh",
                     "Cross by a causeway and take the huts in the north-west: every one of their riflemen must fall.",
                     {102.0f, 104.0f}}};
    m.Scenery = {{"House", "hut_1", 98.0f, 106.0f}, {"House", "hut_2", 108.0f, 104.0f}};
    Join(m.Scenery, Row("Rock", "marsh_rock", 5, 44.0f, 30.0f, 90.0f, 36.0f));
    Join(m.Scenery, Row("PineTree", "north_pine", 5, 44.0f, 96.0f, 80.0f, 110.0f));
    m.Scenery.push_back({"PineTree", "island_pine_1", 50.0f, 62.0f});
    m.Scenery.push_back({"Rock", "island_rock_1", 66.0f, 69.0f});
    m.Scenery.push_back({"PineTree", "island_pine_2", 82.0f, 60.0f});
    // Soldier mines along the eastern causeway, out of the huts' sight, staggered across its width.
    for (int32_t i = 0; i < 5; ++i)
        m.Mines.push_back({35.0f + float(i % 3), 52.0f + 6.0f * float(i), 0});
    // The western causeway, under the huts' eyes, is sown across its whole width and its mines are marked: a patrol
    // that walks on without its engineers does not come off it whole.
    for (int32_t row = 0; row < 9; ++row)
        for (int32_t i = 0; i < 3; ++i)
            m.Mines.push_back({99.0f + float(i), 46.0f + 4.0f * float(row), 0, true});
    m.Squad = Ranks("patrol", {"Deminer", "Deminer", "Rifleman", "Sniper", "Medic"}, 42.0f, 20.0f);
    m.Enemies = Ranks("huts", {"Rifleman", "Rifleman", "Grenadier", "Rifleman"}, 96.0f, 98.0f);
    m.Areas = {{"huts", 90.0f, 92.0f, 118.0f, 118.0f}, Battlefield(128)};
    m.Items = {Item("huts_seen", {Discovered("huts_1")}, {{Report, "marsh_watch", "0"}}),
               // The huts are taken once their riflemen are gone, not while they are out on the causeway.
               Item("huts_taken", {SideIn("huts"), SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Cross the marsh"), {Victory, "", ""}}),
               AllLost()};
    return m;
}

// The relay station on the ridge: taken by the escort, then the satellite uplink and its power truck brought up and
// kept alive against Vardane's counter-attack.
Mission RelayStation() {
    Mission m;
    m.Hills = {{90.0f, 90.0f, 14.0f, 600.0f}, {30.0f, 30.0f, 4.0f, 300.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{14.0f, 20.0f}, {50.0f, 50.0f}, {88.0f, 88.0f}}}};
    m.Decals = {{"terrain/rock.dds", 84.0f, 84.0f, 96.0f, 96.0f}};
    m.Camera = {38.0f, 14.0f};
    m.LookAt = {38.0f, 30.0f};
    m.CameraHeight = 24.0f;
    m.Objectives = {
        {"Take the relay station", "Drive the garrison off the relay station on the ridge.", {90.0f, 90.0f}},
        {"Bring up the uplink",
         "Bring the satellite uplink and the power truck to the station, and keep both alive: without the power truck "
         "the uplink is of no use.",
         {90.0f, 90.0f},
         0},
        {"Keep the uplink alive", "Hold the station with the uplink for a minute and a half.", {90.0f, 90.0f}, 0}};
    m.Scenery = {{"Tower", "relay_mast", 92.0f, 92.0f}, {"House", "relay_hut", 84.0f, 96.0f}};
    Join(m.Scenery, Row("PineTree", "ridge_pine", 6, 60.0f, 110.0f, 116.0f, 60.0f));
    // The escort in front, the two trucks behind it.
    m.Squad = Ranks("escort", {"Tank", "Jeep", "Rifleman", "Rifleman", "RocketSoldier", "Grenadier"}, 30.0f, 30.0f);
    Join(m.Squad, Ranks("signals", {"UplinkTruck", "PowerTruck"}, 34.0f, 20.0f));
    m.Enemies = Ranks("station", {"Rifleman", "Rifleman", "Grenadier", "RocketSoldier", "Rifleman"}, 88.0f, 102.0f);
    m.Waypoints = {{"west_ridge", {114.0f, 114.0f}}, {"north_ridge", {76.0f, 116.0f}}, {"station", {92.0f, 90.0f}}};
    // The station the garrison holds, and the ridge's top around it, where the trucks are brought up.
    m.Areas = {
        {"station", 80.0f, 80.0f, 104.0f, 104.0f}, {"ridge_top", 72.0f, 72.0f, 110.0f, 110.0f}, Battlefield(128)};
    m.Items = {Item("station_taken", {SideIn("station"), SideAtMost("station", 0, Enemies)},
                    {Accomplish("Take the relay station"),
                     Reveal("Bring up the uplink"),
                     {Report, "station_taken", "0"},
                     {ActivateItem, "uplink_in_place", ""}}),
               // The uplink and its power truck at the station bring Vardane's counter-attack up the ridge; the
               // power truck lost before then, the uplink can never serve.
               Item("uplink_in_place", {UnitIn("signals_1", "ridge_top"), UnitIn("signals_2", "ridge_top")},
                    {Accomplish("Bring up the uplink"),
                     {DeactivateItem, "power_lost", ""},
                     Reveal("Keep the uplink alive"),
                     {Report, "station_counter_attack", "0"},
                     {Reinforce, "5", "Rifleman"},
                     {Reinforce, "5", "Rifleman"},
                     {Reinforce, "5", "Grenadier"},
                     {Reinforce, "5", "RocketSoldier"},
                     {SpawnUnits, EnemySide, "west_ridge"},
                     {FormationMove, "5", "station"},
                     {ActivateItem, "second_wave", ""},
                     {ActivateItem, "uplink_kept", ""}},
                    false),
               Item("second_wave", {AfterSeconds(40)},
                    {{Reinforce, "6", "RocketSoldier"},
                     {Reinforce, "6", "Rifleman"},
                     {Reinforce, "6", "RocketSoldier"},
                     {Reinforce, "6", "Grenadier"},
                     {SpawnUnits, EnemySide, "north_ridge"},
                     {FormationMove, "6", "station"}},
                    false),
               Item("uplink_kept", {AfterSeconds(90), UnitIn("signals_1", "ridge_top")},
                    {Accomplish("Keep the uplink alive"), {Victory, "", ""}}, false),
               Item("uplink_lost", {UnitIn("signals_1", "battlefield", true)}, {{Defeat, "", ""}}),
               Item("power_lost", {UnitIn("signals_2", "battlefield", true)}, {{Defeat, "", ""}}), AllLost()};
    return m;
}

// Red Valley: a long valley of red dirt, the sun setting behind the enemy's tanks. Rocket soldiers watch the road from
// the rocks halfway up; a platoon of the tank company holds the valley below its head, the company itself the head.
// Rushed, the armour meets them one after the other; the rocket launchers, firing from beyond the tanks' reach, draw
// them out. The valley is broken through when the armour stands at its end and no enemy is left in it: a tank
// abandoned by its crew no longer counts.
Mission RedValley() {
    Mission m;
    m.Side = 256;
    m.Hills = {{30.0f, 128.0f, 18.0f, 1500.0f}, {226.0f, 128.0f, 18.0f, 1500.0f}, {128.0f, 128.0f, -3.0f, 2000.0f}};
    m.Textures = {"terrain/dirt.dds"};
    m.Sun = DayToDusk(240.0f);
    m.Roads = {{{{128.0f, 16.0f}, {120.0f, 128.0f}, {134.0f, 240.0f}}}};
    m.Decals = {{"terrain/sand.dds", 110.0f, 110.0f, 126.0f, 124.0f}};
    m.Camera = {128.0f, 4.0f};
    m.LookAt = {128.0f, 30.0f};
    m.CameraHeight = 46.0f;
    m.Objectives = {{"Break through the valley",
                     "Destroy the tank platoon below the valley's head and the company at the head.",
                     {128.0f, 230.0f}}};
    Join(m.Scenery, Row("Rock", "valley_rock", 8, 90.0f, 60.0f, 100.0f, 200.0f));
    Join(m.Scenery, Row("Rock", "east_rock", 6, 160.0f, 50.0f, 166.0f, 190.0f));
    m.Squad =
        Ranks("armour", {"Tank", "Tank", "Tank", "RocketLauncher", "RocketLauncher", "RepairTruck"}, 122.0f, 24.0f);
    m.Enemies = {{"RocketSoldier", "picket_1", 104.0f, 124.0f}, {"RocketSoldier", "picket_2", 150.0f, 130.0f}};
    Join(m.Enemies, Ranks("platoon", {"Tank", "Tank"}, 124.0f, 194.0f));
    Join(m.Enemies, Ranks("company", {"Tank", "Tank", "RocketSoldier"}, 126.0f, 234.0f));
    m.Areas = {{"valley_end", 90.0f, 190.0f, 170.0f, 246.0f}, Battlefield(256)};
    // Only the tanks and the rocket launchers break an enemy tank: once all five are destroyed while one of theirs
    // stands, what is left (the repair truck, crews with rifles) can no longer win, and the valley is lost. A tank its
    // crew has left still counts, as a crew may take it back.
    std::vector<ScriptCondition> armourLost = {UnitTypeIn("battlefield", TankUnits, Enemies)};
    for (int32_t i = 1; i <= 5; ++i)
        armourLost.push_back(UnitIn("armour_" + std::to_string(i), "battlefield", true));
    m.Items = {Item("contact", {SpotsEnemy()}, {{Report, "picket_ahead", "0"}}),
               Item("tanks_seen", {Discovered("platoon_1")}, {{Report, "tanks_ahead", "0"}}),
               Item("valley_clear", {SideIn("valley_end"), SideAtMost("battlefield", 0, Enemies)},
                    {Accomplish("Break through the valley"), {DeactivateItem, "armour_lost", ""}, {Victory, "", ""}}),
               Item("armour_lost", armourLost, {{Defeat, "", ""}}), AllLost()};
    return m;
}

// The supply depot behind the lines, by night: a fence line with its gate on the road, guarded, and behind it the fuel
// depot and its two store houses, Vardane's buildings, with a watch by them. The raiders board the transport
// helicopter, which flies them round the fence's end and puts them down behind the depot, and the Attack order burns
// the buildings one after the other. The raid is won once the three buildings are down, whoever of the guards is left:
// the objective says so.
Mission DepotRaid() {
    Mission m;
    m.Hills = {{30.0f, 30.0f, 6.0f, 400.0f}, {100.0f, 40.0f, 4.0f, 300.0f}};
    m.Textures = {"terrain/dirt.dds"};
    m.Sun = MoonlitNight();
    m.FogColour = 0xFF303848u;
    m.FogStart = 70.0f;
    m.Roads = {{{{64.0f, 10.0f}, {64.0f, 94.0f}}}};
    m.Decals = {{"terrain/sand.dds", 56.0f, 92.0f, 72.0f, 110.0f}};
    // The first view looks from the hill's flank, clear of the map's western edge beyond it.
    m.Camera = {45.0f, 14.0f};
    m.LookAt = {45.0f, 38.0f};
    m.Objectives = {{"Destroy the depot",
                     "Fly the raiders round the fence's east end, clear of the gate, and unload them behind the "
                     "depot. Burn the fuel depot and both store houses: press Attack in the panel, then click each. "
                     "Once all three are down the raid is won; the guards may be left.",
                     {64.0f, 100.0f}}};
    Join(m.Scenery, Wall("Fence", "depot_fence_west", 5, 36.0f, 74.0f, 56.0f, 74.0f));
    Join(m.Scenery, Wall("Fence", "depot_fence_east", 5, 72.0f, 74.0f, 92.0f, 74.0f));
    m.Squad = Ranks("raid", {"Grenadier", "Grenadier", "RocketSoldier", "Rifleman"}, 38.0f, 38.0f, 3);
    m.Squad.push_back({"TransportHelicopter", "raid_helicopter", 48.0f, 30.0f, 8.0f});
    m.Squad.push_back({"HeliCarrierTruck", "raid_carrier", 34.0f, 32.0f});
    // The buildings are the enemy's: the pointer offers the attack over them, and each shows its health bar while
    // the raiders' fire strikes it.
    m.Enemies = {{"Depot", "supply_depot", 64.0f, 100.0f},
                 {"House", "store_1", 50.0f, 104.0f},
                 {"House", "store_2", 78.0f, 104.0f}};
    Join(m.Enemies, Ranks("depot_guard", {"Rifleman", "RocketSoldier", "Rifleman"}, 60.0f, 70.0f));
    m.Enemies.push_back({"Rifleman", "depot_watch", 64.0f, 114.0f});
    m.Areas = {Battlefield(128)};
    m.Items = {Item("depot_burnt",
                    {UnitIn("supply_depot", "battlefield", true), UnitIn("store_1", "battlefield", true),
                     UnitIn("store_2", "battlefield", true)},
                    {Accomplish("Destroy the depot"), {Victory, "", ""}}),
               AllLost()};
    return m;
}

// The high pass in the rock: two riflemen on the western cliff above the road, a rifleman and a grenadier on the
// eastern one further up, and a bunker with its guards on the rise at the top. The climbers start beyond the cliffs'
// sight; their snipers, seeing and shooting further than the cliffs' rifles, shoot them off one cliff after the other.
// The bunker's concrete stops the riflemen's bullets but not the snipers' nor the rocket soldier's rockets, which break
// it fastest: with all three fallen while it stands, the pass can no longer be opened and is lost. A bunker its gunner
// has left passes to no side and stands until it is destroyed: the bunker and its gunner are a script group of their
// own, which follows the bunker onto no side, so that the pass is won only once the bunker is down and the gunner has
// fallen, not while its empty shell still stands.
Mission HighPass() {
    Mission m;
    m.Hills = {{26.0f, 70.0f, 20.0f, 500.0f}, {102.0f, 98.0f, 20.0f, 500.0f}, {64.0f, 110.0f, 10.0f, 300.0f}};
    m.Textures = {"terrain/rock.dds"};
    m.Weather = 8;
    m.Roads = {{{{64.0f, 6.0f}, {62.0f, 60.0f}, {66.0f, 100.0f}}}};
    m.Decals = {{"terrain/dirt.dds", 58.0f, 40.0f, 70.0f, 50.0f}};
    m.Camera = {64.0f, 2.0f};
    m.LookAt = {64.0f, 26.0f};
    m.Objectives = {{"Clear the cliffs",
                     "Shoot the riflemen and the grenadier off the cliffs on both sides of the road.",
                     {64.0f, 70.0f}},
                    {"Destroy the bunker",
                     "Once the cliffs are clear, destroy the bunker at the pass's top: the rocket soldier's rockets "
                     "break it fastest, the snipers' rifles wear it down. Its guards and gunner must fall too. An "
                     "empty bunker still counts: press Attack, then click it.",
                     {66.0f, 102.0f}}};
    m.Squad = Ranks("climbers", {"Sniper", "Sniper", "RocketSoldier", "Rifleman", "Rifleman", "Medic"}, 58.0f, 20.0f);
    constexpr int32_t BunkerGroup = 7;
    m.Enemies = {{"Bunker", "pass_bunker", 66.0f, 102.0f, 0.0f, BunkerGroup}};
    Join(m.Enemies, Ranks("pass_guard", {"Rifleman", "Grenadier", "Rifleman"}, 71.0f, 96.0f));
    Join(m.Enemies, Ranks("cliff", {"Rifleman", "Rifleman"}, 37.0f, 72.0f));
    Join(m.Enemies, Ranks("cliff_east", {"Rifleman", "Grenadier"}, 86.0f, 98.0f));
    m.Areas = {Battlefield(128)};
    m.Items = {Item("cliffs_clear",
                    {UnitIn("cliff_1", "battlefield", true), UnitIn("cliff_2", "battlefield", true),
                     UnitIn("cliff_east_1", "battlefield", true), UnitIn("cliff_east_2", "battlefield", true)},
                    {Accomplish("Clear the cliffs"), {ActivateItem, "pass_open", ""}}),
               Item("pass_open",
                    {GroupAtMost(BunkerGroup, "battlefield", 0), UnitIn("pass_guard_1", "battlefield", true),
                     UnitIn("pass_guard_2", "battlefield", true), UnitIn("pass_guard_3", "battlefield", true)},
                    {Accomplish("Destroy the bunker"), {Victory, "", ""}}, false),
               Item("bunker_breakers_lost",
                    {UnitIn("climbers_1", "battlefield", true), UnitIn("climbers_2", "battlefield", true),
                     UnitIn("climbers_3", "battlefield", true), UnitIn("pass_bunker", "battlefield")},
                    {{Defeat, "", ""}}),
               AllLost()};
    return m;
}

// The capital's gate: the city road passes the fence line between two watch towers, and the garrison holds the square
// behind it with a tank and a helicopter. Once the force stands on the outer road, the UCAV strike and the mortars are
// granted; the square is taken when the force stands in it and the whole garrison is destroyed, the helicopter too,
// which the anti-aircraft truck, deployed, shoots down. The force is its script group: the strike's aircraft, which
// is the player's while it flies over the square, takes nothing.
Mission CapitalGate() {
    Mission m;
    m.Hills = {{64.0f, 100.0f, 5.0f, 800.0f}};
    m.Textures = {"terrain/grass.dds"};
    m.Roads = {{{{64.0f, 10.0f}, {64.0f, 112.0f}}}, {{{20.0f, 88.0f}, {108.0f, 88.0f}}}};
    m.Decals = {{"terrain/sand.dds", 54.0f, 82.0f, 74.0f, 106.0f}};
    m.Camera = {64.0f, 4.0f};
    m.LookAt = {64.0f, 30.0f};
    m.Objectives = {{"Storm the gate",
                     "Break through the gate between the two watch towers, destroy the garrison and take the square "
                     "behind it.",
                     {64.0f, 94.0f}}};
    m.Scenery = {{"Tower", "gate_tower_west", 55.0f, 74.0f},
                 {"Tower", "gate_tower_east", 73.0f, 74.0f},
                 {"House", "gate_house", 64.0f, 110.0f},
                 {"Barracks", "garrison_barracks", 86.0f, 98.0f},
                 {"House", "square_house", 42.0f, 98.0f}};
    Join(m.Scenery, Wall("Fence", "wall_west", 11, 10.0f, 74.0f, 50.0f, 74.0f));
    Join(m.Scenery, Wall("Fence", "wall_east", 11, 78.0f, 74.0f, 118.0f, 74.0f));
    m.Squad = Ranks("storm", {"Tank", "Tank", "AntiAircraftTruck", "Rifleman", "Rifleman", "Grenadier", "Medic"}, 56.0f,
                    24.0f);
    m.Enemies = {{"Rifleman", "gate_guard_1", 58.0f, 80.0f}, {"Rifleman", "gate_guard_2", 70.0f, 80.0f}};
    Join(m.Enemies, Ranks("garrison", {"Rifleman", "RocketSoldier", "Grenadier", "Tank"}, 58.0f, 96.0f));
    m.Enemies.push_back({"Helicopter", "gate_helicopter", 78.0f, 98.0f, 16.0f});
    m.Areas = {{"square", 50.0f, 82.0f, 80.0f, 108.0f}, {"outer_road", 50.0f, 40.0f, 80.0f, 62.0f}, Battlefield(128)};
    m.Items = {
        Item("air_support", {SideIn("outer_road")},
             {{GrantOption, "1", "Airstrike"}, {GrantOption, "1", "Mortar attack"}, {Report, "support_ready", "0"}}),
        Item("square_taken", {GroupIn(SquadGroup, "square"), SideAtMost("battlefield", 0, Enemies)},
             {Accomplish("Storm the gate"), {Victory, "", ""}}),
        AllLost()};
    return m;
}

// Brevmark itself: the last battle in the capital's streets, at dusk and in the rain. A bunker holds the bridge's far
// end; the tanks and the rocket launcher, outranging its machine gun from the near bank, drive its gunner out and
// shoot him. Over the river the UCAV strike is granted, and the citadel's garrison with its tank holds the square,
// which the army takes on the ground: neither the drone nor the strike's aircraft over it takes it. The square is the
// sand around the citadel's tower, north of the crossroads: a unit at the citadel's southern edge, in the street below
// the crossroads' houses, does not stand on it.
Mission Brevmark() {
    Mission m;
    m.Side = 256;
    m.Hills = {{128.0f, 180.0f, 8.0f, 3000.0f}};
    AddRiver(m, {0.0f, 100.0f}, {256.0f, 110.0f}, 5.0f, 30.0f);
    // The bridge into the city carries the road over the river, rising with the bank on the city's side.
    m.Decks = {{{128.0f, 86.0f}, {128.0f, 122.0f}, 0.4f, 2.6f, 5.0f, 2.0f, 0.3f}};
    m.Textures = {"terrain/dirt.dds"};
    m.Waters = {{65.5f, 105.0f, -1.0f, 117.0f, 32.0f}, {189.5f, 105.0f, -1.0f, 115.0f, 32.0f}};
    m.Weather = 2 | 8;
    m.Sun = DayToDusk(420.0f);
    m.Roads = {{{{128.0f, 20.0f}, {128.0f, 240.0f}}}, {{{40.0f, 180.0f}, {216.0f, 180.0f}}}};
    m.Decals = {{"terrain/sand.dds", 118.0f, 192.0f, 138.0f, 212.0f}};
    m.Camera = {128.0f, 20.0f};
    m.LookAt = {128.0f, 50.0f};
    m.CameraHeight = 50.0f;
    m.Objectives = {{"Cross into the city", "Get a unit over the river into the southern streets.", {128.0f, 130.0f}},
                    {"Take the citadel",
                     "Destroy the citadel's garrison and bring soldiers or vehicles onto its sand square around the "
                     "tower in the city's heart.",
                     {128.0f, 202.0f},
                     0}};
    for (int32_t i = 0; i < 4; ++i) {
        const float x = 96.0f + 20.0f * float(i);
        m.Scenery.push_back({"House", "street_house_" + std::to_string(i + 1), x, 160.0f});
        m.Scenery.push_back({"House", "square_house_" + std::to_string(i + 1), x, 214.0f});
    }
    m.Scenery.push_back({"Tower", "citadel_tower", 128.0f, 204.0f});
    m.Scenery.push_back({"Barracks", "citadel_barracks", 150.0f, 196.0f});
    m.Squad = Ranks("army",
                    {"Tank", "Tank", "RocketLauncher", "RepairTruck", "Rifleman", "Rifleman", "Grenadier",
                     "RocketSoldier", "Medic", "Deminer"},
                    120.0f, 30.0f);
    constexpr int32_t DroneGroup = 4;
    m.Squad.push_back({"MiniHelicopter", "army_drone", 136.0f, 40.0f, 12.0f, DroneGroup});
    m.Enemies = Ranks("citadel", {"Tank", "Rifleman", "Rifleman", "Grenadier", "RocketSoldier"}, 122.0f, 196.0f);
    m.Enemies.push_back({"Bunker", "river_bunker", 128.0f, 124.0f});
    m.Waypoints = {{"bridge", {128.0f, 96.0f}}};
    m.Areas = {{"south_streets", 90.0f, 120.0f, 166.0f, 170.0f},
               {"citadel", 100.0f, 186.0f, 160.0f, 226.0f},
               {"square", 116.0f, 190.0f, 140.0f, 214.0f},
               Battlefield(256)};
    m.Items = {Item("crossed", {SideIn("south_streets")},
                    {Accomplish("Cross into the city"),
                     Reveal("Take the citadel"),
                     {ActivateItem, "citadel_taken", ""},
                     {GrantOption, "1", "Airstrike"},
                     {Report, "city_strike_ready", "0"}}),
               Item("citadel_taken", {GroupIn(SquadGroup, "square"), SideAtMost("citadel", 0, Enemies)},
                    {Accomplish("Take the citadel"), {Victory, "", ""}}, false),
               AllLost()};
    return m;
}

} // namespace Missions

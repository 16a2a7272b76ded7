/*
 * Produces the campaign's content: the level files, the briefing texts and the radio message file.
 * CampaignLevelFiles walks the Rows table, has each row's function build a Mission, passes it to
 * DressForces with a faction chosen from the row's file name, and serialises it with WriteMission
 * under that name with ".map" added. CampaignBriefings hands out the fixed table of twenty-one
 * briefings, keyed a01 to a10, g01 to g10 and ttt. CampaignMessagesText joins the Messages table
 * into one quoted key-and-text line per entry and widens it into two-byte units behind a
 * byte-order mark. All three tables are constant, so the functions share no changing state and can
 * be called in any order and more than once.
 */
#include "tools/content/levels/CampaignLevels.h"

#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionDress.h"

namespace {

using namespace Missions;

// Pairs a level's file name, without its ".map" extension, with the function that builds that
// level's Mission.
struct TableRow {
    // Besides naming the file, the text before the first " - " chooses the side:
    // CampaignLevelFiles dresses a level for Veved only when its name begins with "Veved".
    const char* FileName;
    // A plain function pointer with no arguments, so each call builds a new Mission and no two
    // levels share one.
    Mission (*Make)();
};

// Nineteen rows: eight Vardane levels, ten Veved levels and the tutorial. CampaignLevelFiles
// returns its files in this same order. The mission functions are named by place, so the Veved
// "Depot" level is built by DepotRaid. The tutorial's name begins with neither side's name, so it
// is dressed as Vardane.
constexpr TableRow Rows[] = {
    {"Vardane - Quarry Road - Alpha", QuarryRoad},
    {"Vardane - Signal Hill - Alpha", SignalHill},
    {"Vardane - Night Convoy - Alpha", NightConvoy},
    {"Vardane - Pine Ridge - Alpha", PineRidge},
    {"Vardane - Dam Works - Alpha", DamWorks},
    {"Vardane - Airfield - Alpha", Airfield},
    {"Vardane - Old Harbour - Alpha", OldHarbour},
    {"Vardane - Last Stand - Alpha", LastStand},
    {"Veved - Cold Start - Alpha", ColdStart},
    {"Veved - Salt Flats - Alpha", SaltFlats},
    {"Veved - Iron Bridge - Alpha", IronBridge},
    {"Veved - Marsh Line - Alpha", MarshLine},
    {"Veved - Relay Station - Alpha", RelayStation},
    {"Veved - Red Valley - Alpha", RedValley},
    {"Veved - Depot - Alpha", DepotRaid},
    {"Veved - High Pass - Alpha", HighPass},
    {"Veved - Capital Gate - Alpha", CapitalGate},
    {"Veved - Brevmark - Alpha", Brevmark},
    {"Tutorial", Tutorial},
};

// Keys and texts of the radio messages, thirty-one in all, written out in this order by
// CampaignMessagesText. Each text is placed between double quotes exactly as it stands, without
// escaping, and none of them contains a double quote or a character outside ASCII; both points
// matter for the format that function writes.
const std::pair<const char*, const char*> Messages[] = {
    {"outpost_taken", "The outpost is ours. Hold it for a minute."},
    {"bank_held", "The far bank is ours. Hold it until the reinforcements from the north arrive."},
    {"bridgehead_taken", "The bridgehead is ours. Hold it for a minute while the column crosses the bridge: riflemen "
                         "are coming down the west bank from the north-west to retake it."},
    {"bridge_mines", "Mines on the bridge's east end! Let the engineer clear them before anyone crosses: choose Demine "
                     "in the panel, then click each mark."},
    {"hill_spotted", "Enemy on Signal Hill! Let the sniper pick them off from his wood, then climb through the wood "
                     "on the slope."},
    {"bunker_line_broken", "Both bunkers are out. Bring the squad up onto the ridge's crest and finish its "
                           "defenders."},
    {"airstrike_ready", "The hill is ours. The UCAV strike is ready: choose its button in the panel, then click the "
                        "valley camp."},
    {"sentries_ready", "Sentry guns are ready: choose a sentry's button in the panel, then click the crest to drop it "
                       "there. Select the sentry truck and press Deploy in the panel: it lowers its legs and uncovers "
                       "its cannon, which fires on the column by itself."},
    {"helicopters_coming", "Their helicopters are coming for the crossroads! Select the anti-aircraft truck and press "
                           "Deploy in the panel now, and keep the tanks beside it: deployed, it shoots them down."},
    {"helicopters_down",
     "Both helicopters are down. Take the tanks onto the airfield, the white mark on the minimap, "
     "and destroy their carrier and their anti-aircraft truck. The UCAV strike is ready too: choose "
     "its button in the panel, then click a target you see."},
    {"militia_joined",
     "The dock militia join us with their jeep: they are yours to command now, select them as you select your own "
     "squad. Together we take the north quay: destroy its garrison and burn both warehouses with the Attack order."},
    {"relief_coming", "A relief column from Brevmark is on the road to the village. Hold on!"},
    {"waves_coming", "Their first wave is marching on the ford. Call the mortars onto the ford, away from our men."},
    {"patrol_coming",
     "The farm is ours. Vardane's border patrol is coming down the road from the west: hold the farm."},
    {"marsh_watch", "Riflemen at the huts watch the western causeway. They see less far than our sniper: let him "
                    "pick them off from out of their sight."},
    {"battery_reserve", "More of the battery's guard is coming over the rise from the north: destroy them too."},
    {"station_taken", "The relay station is ours. Bring the satellite uplink and the power truck up to it; they need "
                      "not deploy."},
    {"station_counter_attack", "Vardane is coming back up the ridge from the west and the north. Keep the uplink "
                               "alive for a minute and a half."},
    {"picket_ahead", "Rocket soldiers in the rocks ahead! Their rockets pierce our tanks: keep the armour together "
                     "and shoot them down."},
    {"tanks_ahead", "Enemy tanks ahead. Bring up the rocket launchers and fire on them from afar."},
    {"support_ready", "The UCAV strike and the mortar attack stand ready: choose them in the panel, then click the "
                      "target."},
    {"city_strike_ready", "We are over the river. The UCAV strike stands ready: choose it in the panel, then click "
                          "the target in the citadel."},
    {"tut_select", "Click a soldier to select him, or drag a box around the squad. Then right-click the sand square "
                   "to move there."},
    {"tut_attack", "Well done. Now take your soldiers to the firing line by the watch tower, north-west of the sand "
                   "square, and right-click each target out on the range to attack it from there."},
    {"tut_building", "Targets down. A building is attacked only on your order: select your soldiers, press Attack in "
                     "the panel, then click the old store house east of the range. Its health bar shows the damage."},
    {"tut_groups", "The store house is down. Select three soldiers: click one, then hold Shift and click two more. "
                   "Press Ctrl and 1 to make them group 1; the key 1 selects them again. Send group 1 to the dirt "
                   "square south of the range."},
    {"tut_mine", "Your group is in place. A mine against vehicles lies on the track that runs from your start to "
                 "the gravel pit, where the jeep is to drive. Select the engineer and walk him up the track: he marks "
                 "the mines near him. Choose Demine in the panel, then click the mark to lift the mine."},
    {"tut_ride", "Mine lifted. Now press 1 to select group 1 and right-click the jeep to put them aboard, then drive "
                 "the jeep up the track to the gravel pit."},
    {"tut_unload", "Press Unload in the panel: the soldiers get out beside the jeep, and its crew stays aboard."},
    {"tut_special",
     "Well done. An air strike is ready: choose the aircraft's button in the panel, then click the "
     "old jeep west of the dirt square. The aircraft takes a few seconds to come in from the south-east."},
    {"tut_done", "Training complete. You are ready for the front."},
};

// Directions in the texts are those the player sees on the minimap and in the view: north up the z axis, west along
// the x axis.
const std::vector<CampaignBriefing> Briefings = {
    {"a01", "Border Watch",
     "Enemy scouts have been seen along the border road. Take the squad and the tank north across the road, destroy "
     "the guard on it and secure the outpost there: hold it for a minute. Once the squad is across the road, two "
     "riflemen of the border patrol join it at our start in the south; keep the squad together and let the tank "
     "lead."},
    {"a02", "River Crossing",
     "The bridge is down and the river cannot be forded here. Find the dry way round at the river's west end, "
     "cross to the far bank and hold the sand patch there, straight across the river from our start, until "
     "reinforcements arrive. A rifleman of theirs watches it."},
    {"a03", "Quarry Road",
     "Veved has mined the quarry road, our only way to the northern villages, and a patrol with a jeep watches it. "
     "Let the engineer lead into the quarry's cut and lift its mines: he marks the mines near him; choose Demine in "
     "the panel, then click a mark. Send the grenadier through the cleared cut; then select the two riflemen, "
     "right-click the jeep to put them aboard, drive it just past the cut, out of the patrol's sight, and press "
     "Unload there: the riflemen get out, the jeep's crew stays. Two riflemen alone are no match for the patrol's "
     "jeep: attack the patrol all together, the grenadier and our jeep too, and destroy it, its jeep and crew too. "
     "Then push on to the far gate."},
    {"a04", "Signal Hill",
     "From the tower on Signal Hill the enemy sees every move we make. A post of five holds the hilltop: a squad "
     "rushed up the road in the open loses men to it. Our sniper lies in the wood at the hill's north-eastern foot, "
     "within his rifle's reach of the post and beyond its sight: he sees the post before it sees him and picks it off, "
     "its soldiers too as they come down at him. Keep him in his wood and take the squad up through the wood on the "
     "slope, then onto the hilltop, and call the UCAV strike on their camp in the valley: choose its button in the "
     "panel, then click the camp. Without our riflemen and the sniper the hill cannot be taken."},
    {"a05", "Night Convoy",
     "The depot at the frontier has lost its power. Bring the convoy up the long road as night falls: raiders "
     "wait in the hollow by the road and a tank holds the road beyond it. Let the tank and the jeep clear the way, "
     "then bring the power truck to the depot."},
    {"a06", "Pine Ridge",
     "Two bunkers on Pine Ridge hold up the whole front, with riflemen and a grenadier beside them and a picket at "
     "the forest's edge. Move up through the forest and keep the sniper with the squad: he sees the "
     "bunkers from beyond the reach of their machine guns. A bunker is no house: it fires on your men, and your "
     "sniper fires on it by himself once it is within his rifle's reach, until its gunner bails out and it stands "
     "empty and burned. Knock out both bunkers, the rocket soldiers' rockets foremost: select them, press Attack in "
     "the panel, then click a bunker; a plain right click on a bunker sends them into it instead. Then bring the "
     "squad up onto the ridge's crest and finish its defenders."},
    {"a07", "Dam Works",
     "If the dam falls, the valley floods. Hold its crest for four minutes against the column coming up from the "
     "river. "
     "Drop the sentry guns along the crest from the panel: choose a sentry's button, then click the ground where it is "
     "to stand. Deploy the sentry truck on the crest: select it and press Deploy in the panel; it sets up its cannon "
     "there and moves no more."},
    {"a08", "Airfield",
     "Their helicopters strike our columns from the airfield on the salt plain. Take the armour up the road to the "
     "crossroads, the white mark on the minimap, and halt there. Their helicopters will come at you: select the "
     "anti-aircraft truck, press Deploy in the panel and keep the tanks beside it. Deployed, it alone can shoot them "
     "down; if it is lost, the mission is lost. Then take the tanks onto the airfield and destroy their helicopter "
     "carrier, their anti-aircraft truck and the guards; the UCAV strike, granted then, can help."},
    {"a09", "Old Harbour",
     "The dock militia of the old harbour have no love for Veved. Reach their barracks and they will join us with "
     "their jeep, ours to command from then on. Together we destroy the garrison on the north quay and burn both of "
     "its warehouses: select the soldiers, press Attack in the panel and click a warehouse. If no one is left who "
     "can fight, the harbour is lost."},
    {"a10", "Last Stand",
     "Veved throws everything at Brevmark's gate. Hold the village for four minutes, through the dusk and the storm: "
     "their first wave sets out in a minute, and a relief column comes down the road from Brevmark halfway through. "
     "Keep soldiers or the tank in the village: if the enemy stands in it with none of ours, or none of them is left, "
     "the village is lost; the bunker at the gate cannot hold it alone. Three mortar attacks are ours: choose Mortar "
     "attack in the panel, then click the ground where the shells are to fall, at the ford as the waves cross it. They "
     "fall a few seconds later over a wide patch and spare no one, so never call them near our own men. "
     "This is where the war is decided."},
    {"g01", "Cold Start",
     "Winter on the border. Vardane's guards sit warm in the farm by the frozen pond. Take the farm: all three guards "
     "must fall. Then hold it against their border patrol until the last of it has fallen: the war starts here."},
    {"g02", "Salt Flats",
     "A rocket battery covers the salt flats from the north-west rise. Our scouts have marked the minefield across the "
     "flats: mind the mines, take the column through the gap on the track, then destroy both launchers and their guard "
     "on the rise."},
    {"g03", "Iron Bridge",
     "The iron bridge is the only crossing for a day's march. Mines lie across its east end and a bunker covers its "
     "west end. Walk the engineer up to the bridge: he marks the mines near him; choose Demine in the panel, then "
     "click each mark. Then drive the tank over and let it shell the bunker: only a tank's shells get through, "
     "so keep it alive. Then take the west bank's bridgehead and hold it."},
    {"g04", "Marsh Line",
     "The marsh hides mines on its two causeways and the enemy watches from the huts beyond it. Let the engineers "
     "clear the way: walked up to a mine, an engineer marks it; choose Demine in the panel, then click the mark. "
     "Then take the huts: every one of their riflemen must fall."},
    {"g05", "Relay Station",
     "Vardane's relay station on the ridge carries their orders. Drive its garrison off with the escort, then bring "
     "the satellite uplink and the power truck up to the station and keep both alive through the counter-attack. The "
     "trucks need not deploy. Deployed side by side, they show four satellite buttons in the panel, named when the "
     "pointer rests on them: they serve headquarters, not this fight, and the EMP wave burns out the power truck that "
     "sends it."},
    {"g06", "Red Valley",
     "A tank company holds the head of the Red Valley, one of its platoons further down. Take the armour up the "
     "valley at sunset, let the rocket launchers fire on them from afar before the tanks close in, and destroy them "
     "all. Only our tanks and rocket launchers can break their tanks: lose them all, and the valley is lost."},
    {"g07", "Depot",
     "Behind their lines lies the supply depot, its gate on the road well guarded. Select the four raiders and "
     "right-click the transport helicopter to put them aboard. Fly it round the east end of the fence, well clear of "
     "the gate's rocket soldier, and press Unload behind the depot. Then burn the fuel depot and its two store "
     "houses: select the raiders, press Attack in the panel and click a building; its health bar shows the damage. "
     "The raid is won once all three are down: the gate's guards need not be fought."},
    {"g08", "High Pass",
     "Riflemen hold the cliffs above the high pass, a bunker its top. Let your snipers shoot them off the cliffs from "
     "beyond the reach of their rifles, then destroy the bunker: the rocket soldier's rockets break it fastest, the "
     "snipers' rifles wear it down, our riflemen's bullets do not get through its concrete. Lose the snipers and the "
     "rocket soldier, and the pass cannot be opened."},
    {"g09", "Capital Gate",
     "Brevmark's outer gate: the city road passes the fence line between two watch towers, and a garrison with a tank "
     "and a helicopter holds the square behind it. Once you are on the outer road, the UCAV strike and the mortar "
     "attack are yours. Deploy the anti-aircraft truck against the helicopter, storm the gate, destroy the garrison "
     "and take the square."},
    {"g10", "Brevmark",
     "The last battle. A bunker holds the far end of the bridge into the city: shoot it out with the tanks and the "
     "rocket launcher from the near bank, cross the river in the rain, and take the citadel with the UCAV strike's "
     "help: the citadel is ours once its garrison has fallen and our soldiers or vehicles stand on its sand square "
     "around the tower."},
    {"ttt", "Training Ground",
     "Welcome to the training ground. Follow the radio's instructions: select and move your soldiers, attack the "
     "targets and a building, form a group, lift a mine, ride the jeep and call an air strike. The Objectives button "
     "shows each lesson again."},
};

} // namespace

// Rebuilds every level on each call instead of caching the result, so the returned pairs of file
// name and file content are always fresh and in the order of Rows.
std::vector<std::pair<std::string, std::string>> CampaignLevelFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const TableRow& row : Rows) {
        // Make returns the Mission by value, so the dressing below changes only this copy.
        Mission mission = row.Make();
        // The side depends only on the name's prefix: "Veved - Salt Flats - Alpha" gives
        // Faction::Veved, while "Vardane - Airfield - Alpha" and "Tutorial" both give
        // Faction::Vardane. Dressing comes before WriteMission, so the written map includes
        // whatever DressForces adds.
        DressForces(mission, std::string(row.FileName).starts_with("Veved") ? Faction::Veved : Faction::Vardane);
        // The file name is the row's name with ".map" added, as in "Veved - Iron Bridge -
        // Alpha.map", spaces included.
        files.emplace_back(std::string(row.FileName) + ".map", WriteMission(mission));
    }
    return files;
}

// Returns a reference to the namespace-level table rather than a copy, so every call sees the same
// twenty-one entries, and the reference stays valid for the rest of the program.
const std::vector<CampaignBriefing>& CampaignBriefings() {
    return Briefings;
}

std::string CampaignMessagesText() {
    std::string text;
    // Each entry becomes one line of a quoted key, a space and the quoted text, ended by CR LF;
    // the last entry gives "\"tut_done\" \"Training complete. You are ready for the front.\""
    // followed by CR LF.
    for (const auto& [key, message] : Messages)
        text += std::string("\"") + key + "\" \"" + message + "\"\r\n";
    // The two bytes FF FE are the UTF-16 little-endian byte-order mark and come first, ahead of
    // every character of the text.
    std::string bytes = "\xFF\xFE";
    // Each byte becomes a two-byte unit, the byte itself followed by a zero, which is its UTF-16
    // little-endian form for ASCII text: a quote followed by "o" becomes 22 00 6F 00. The result
    // is therefore two bytes of mark plus exactly twice the text's length.
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    // The UTF-16 text is returned in a std::string used as a raw byte buffer; the zero bytes it
    // contains mean it must be written out by its length, not treated as a C string.
    return bytes;
}

#include "tests/Game/Walkthroughs.h"

namespace {

// A ground point of the map.
struct GroundPoint {
    float X, Z;
};

// The raiders boxed and brought up to the road south of the farm, then sent into the farmyard to drive the guards
// out; the border patrol that comes down the road once the farm is taken is beaten off there.
void ColdStart(DriveScript& drive) {
    drive.BoxUnits("raiders_1,raiders_2,raiders_3,raiders_4,raiders_5,raiders_6,raiders_7");
    drive.RightClickMap(58.0f, 50.0f);
    drive.ClickMap(60.0f, 56.0f);
    drive.AwaitArrival("58:50:8", 900);
    drive.RightClickGround("62:68");
    drive.AwaitObjective("Take the farm", 900);
    drive.AwaitObjective("Hold the farm", 1500);
}

// The column taken along the track to the gap in the marked minefield and through it, then up to the foot of the
// rise and onto it, where it fights the battery and its guard until the last of them falls.
void SaltFlats(DriveScript& drive) {
    drive.BoxUnits("column_1,column_2,column_3,column_4,column_5,column_6");
    drive.RightClickMap(66.0f, 30.0f);
    drive.AwaitArrival("66:30:10", 900);
    drive.RightClickMap(88.0f, 50.0f);
    drive.AwaitObjective("Cross the minefield", 900);
    drive.RightClickMap(96.0f, 80.0f);
    drive.AwaitArrival("96:80:10", 900);
    drive.RightClickMap(100.0f, 102.0f);
    drive.AwaitObjective("Destroy the rocket battery", 1500);
}

// The engineer walked up to the bridge's east end, where he finds the mines on the deck, and ordered onto each of
// them with the panel's Demine button, nearest first; then the tank taken over the cleared deck to shell the bunker at
// the west end (its machine gun does a tank no harm), and the rest into the bridgehead, which they hold with the tank
// against the riflemen sent down the road.
void IronBridge(DriveScript& drive) {
    drive.ClickUnit("assault_5");
    drive.RightClickMap(44.0f, 64.0f);
    drive.ClickMap(50.0f, 64.0f);
    drive.AwaitArrival("44:64:3", 900);
    for (const char* mine : {"50:64", "50:60", "50:68", "53:62", "53:66", "56:64"}) {
        drive.Press("ingame8", "DeMineID");
        drive.RightClickGround(mine);
        drive.Skip(75);
    }
    drive.ClickMap(36.0f, 58.0f);
    drive.ClickUnit("assault_1");
    drive.RightClickMap(64.0f, 64.0f);
    drive.ClickMap(74.0f, 66.0f);
    drive.AwaitArrival("64:64:3", 900);
    drive.AwaitShown("bridge_bunker", 600);
    drive.Key(kAttackKey);
    drive.RightClickUnit("bridge_bunker");
    drive.AwaitObjective("Destroy the bunker", 1500);
    drive.ClickMap(36.0f, 58.0f);
    drive.BoxUnits("assault_2,assault_3,assault_4,assault_6");
    drive.RightClickMap(86.0f, 62.0f);
    drive.ClickMap(74.0f, 66.0f);
    drive.ClickUnit("assault_1");
    drive.RightClickMap(84.0f, 66.0f);
    drive.AwaitObjective("Seize the bridge", 1800);
}

// The engineers walked to the foot of the eastern causeway, far from the huts' sight, and one of them ordered onto its
// mines one after the other; the patrol taken over it, the sniper brought within his sight of the huts' riflemen, out
// of theirs, to pick them off, then the patrol into the huts.
void MarshLine(DriveScript& drive) {
    drive.BoxUnits("patrol_1,patrol_2");
    drive.RightClickMap(36.0f, 44.0f);
    drive.ClickMap(36.0f, 52.0f);
    drive.AwaitArrival("36:44:4", 900);
    drive.ClickUnit("patrol_1");
    for (const GroundPoint mine :
         {GroundPoint{35.0f, 52.0f}, {36.0f, 58.0f}, {37.0f, 64.0f}, {35.0f, 70.0f}, {36.0f, 76.0f}}) {
        drive.ClickMap(mine.X, mine.Z);
        drive.Press("ingame8", "DeMineID");
        drive.RightClickGround(std::to_string(int(mine.X)) + ":" + std::to_string(int(mine.Z)));
        drive.Skip(60);
    }
    drive.ClickUnit("patrol_1");
    drive.RightClickMap(38.0f, 98.0f);
    drive.ClickMap(46.0f, 26.0f);
    drive.BoxUnits("patrol_3,patrol_4,patrol_5");
    drive.RightClickMap(36.0f, 94.0f);
    drive.ClickMap(36.0f, 48.0f);
    drive.ClickUnit("patrol_2");
    drive.RightClickMap(34.0f, 96.0f);
    drive.ClickMap(40.0f, 92.0f);
    drive.AwaitArrival("34:96:4", 900);
    drive.Skip(100);
    drive.ClickUnit("patrol_4");
    drive.RightClickMap(56.0f, 100.0f);
    drive.AwaitArrival("56:100:3", 600);
    drive.Skip(300);
    drive.F10();
    drive.ClickMap(40.0f, 94.0f);
    drive.BoxUnits("patrol_1,patrol_2,patrol_3,patrol_5");
    drive.RightClickMap(100.0f, 104.0f);
    drive.AwaitObjective("Cross the marsh", 1500);
}

// The escort sent up the ridge into the relay station, among its garrison (which the station's buildings would hide
// from a force that stopped short of it), then the satellite uplink and the power truck brought up to it; the escort
// holds the station against the counter-attack for a minute and a half.
void RelayStation(DriveScript& drive) {
    drive.BoxUnits("escort_1,escort_2,escort_3,escort_4,escort_5,escort_6");
    drive.RightClickMap(92.0f, 98.0f);
    drive.ClickMap(90.0f, 84.0f);
    drive.AwaitObjective("Take the relay station", 1500);
    drive.ClickMap(33.0f, 27.0f);
    drive.BoxUnits("signals_1,signals_2");
    drive.RightClickMap(90.0f, 88.0f);
    drive.AwaitObjective("Bring up the uplink", 1500);
    drive.ClickMap(92.0f, 80.0f);
    drive.AwaitObjective("Keep the uplink alive", 1500);
}

// The lessons in their order: the engineer alone to the sand square, then four other recruits to the firing range,
// where they attack the dummies until both fall; three soldiers made team 1 and sent to the dirt square; the engineer
// up the track toward the gravel pit, where he lifts its mine with the panel's Demine button and a right click on its
// mark; team 1 put aboard the jeep, which drives them to the gravel pit, where the panel's Unload puts them down; the
// air strike called from the panel on the dummy beside the old jeep.
void Tutorial(DriveScript& drive) {
    drive.ClickUnit("recruit_6");
    drive.RightClickMap(41.0f, 49.0f);
    drive.AwaitObjective("Select and move", 1500);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3,recruit_4");
    drive.RightClickMap(64.0f, 76.0f);
    drive.ClickMap(64.0f, 80.0f);
    drive.AwaitArrival("64:76:10", 1500);
    drive.RightClickUnit("target_1");
    drive.AwaitObjective("Attack", 1500);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3");
    MakeTeam(drive, kTeamOneKey);
    drive.Key(kTeamOneKey);
    drive.RightClickMap(65.0f, 71.0f);
    drive.AwaitObjective("Move as a group", 1500);
    drive.ClickMap(41.0f, 49.0f);
    drive.ClickUnit("recruit_6");
    drive.RightClickMap(74.0f, 32.0f);
    drive.AwaitArrival("74:32:3", 1500);
    drive.ClickMap(76.0f, 34.0f);
    drive.Press("ingame8", "DeMineID");
    drive.RightClickGround("80:32");
    drive.AwaitObjective("Lift a mine", 1000);
    drive.Key(kTeamOneKey);
    drive.ClickMap(54.0f, 40.0f);
    drive.Skip(5);
    drive.RightClickUnit("recruit_jeep");
    drive.Skip(150);
    drive.ClickMap(96.0f, 34.0f);
    drive.RightClickGround("98:32");
    drive.AwaitArrival("98:32:8", 1500);
    drive.Press("ingame8", "UnloadID");
    drive.AwaitObjective("Ride and unload", 500);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickMap(80.0f, 78.0f);
    drive.ClickUnit("strike_dummy");
}

} // namespace

std::vector<Walkthrough> VevedWalkthroughs() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", ColdStart},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", SaltFlats},
            {"IronBridge", "Veved - Iron Bridge - Alpha.map", IronBridge},
            {"MarshLine", "Veved - Marsh Line - Alpha.map", MarshLine},
            {"RelayStation", "Veved - Relay Station - Alpha.map", RelayStation},
            {"Tutorial", "Tutorial.map", Tutorial}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", 64.0f, 70.0f, 0.0f},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", 102.0f, 101.0f, 0.0f},
            {"IronBridge", "Veved - Iron Bridge - Alpha.map", 84.0f, 64.0f, 0.0f},
            {"MarshLine", "Veved - Marsh Line - Alpha.map", 102.0f, 104.0f, 0.0f},
            {"RelayStation", "Veved - Relay Station - Alpha.map", 90.0f, 90.0f, 0.0f},
            {"Tutorial", "Tutorial.map", 80.0f, 78.0f, 0.0f}};
}

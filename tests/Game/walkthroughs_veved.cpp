#include "tests/Game/Walkthroughs.h"

#include <string>
#include <vector>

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
    drive.RightClickMap(62.0f, 68.0f);
    drive.AwaitObjective("Take the farm", 900);
    drive.AwaitObjective("Hold the farm", 1500);
}

// The column taken along the track to the gap in the marked minefield and through it, then up to the foot of the
// rise and onto it, where it fights the battery and its guard, and the guard's reserve that comes over the rise later,
// until the last of them falls.
void SaltFlats(DriveScript& drive) {
    drive.BoxUnits("column_1,column_2,column_3,column_4,column_5,column_6");
    drive.RightClickMap(66.0f, 30.0f);
    drive.AwaitArrival("66:30:10", 900);
    drive.RightClickMap(88.0f, 50.0f);
    drive.AwaitObjective("Cross the minefield", 900);
    drive.RightClickMap(96.0f, 80.0f);
    drive.AwaitArrival("96:80:10", 900);
    drive.RightClickMap(100.0f, 102.0f);
    drive.AwaitObjective("Destroy the rocket battery", 3000);
}

// The engineer walked up to the bridge's east end, where he finds the mines on the deck, and ordered onto each of
// them with the panel's Demine button, nearest first; then the tank taken over the cleared deck to shell the bunker at
// the west end (its machine gun does a tank no harm) until its gunner bails out and falls, and to destroy the empty
// bunker with Attack and a click; then the rest into the bridgehead, which they hold with the tank against the
// riflemen sent down the west bank to retake it.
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
    drive.AwaitObjective("Clear the bridge", 100);
    drive.AwaitShown("bridge_bunker", 600);
    drive.Key(kAttackKey);
    drive.RightClickUnit("bridge_bunker");
    drive.AwaitDestroyed("bridge_bunker_crew_1", 1500);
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
    drive.AwaitObjective("Take the relay station", 3000);
    drive.ClickMap(33.0f, 27.0f);
    drive.BoxUnits("signals_1,signals_2");
    drive.RightClickMap(90.0f, 88.0f);
    drive.AwaitArrival("90:88:12", 3000);
    drive.AwaitObjective("Bring up the uplink", 3000);
    drive.ClickMap(92.0f, 80.0f);
    drive.AwaitObjective("Keep the uplink alive", 3000);
}

// The lessons in their order, then the air strike.
void Tutorial(DriveScript& drive) {
    PlayTutorialLessons(drive);
    CallTutorialStrike(drive);
}

} // namespace

namespace {

// Ctrl with a number key makes the selection that team; the number key alone selects the team again (DirectInput's
// left Ctrl, and the keys 1 to 9).
void MakeNumberedTeam(DriveScript& drive, int32_t team) {
    drive.Chord(29, 1 + team);
}

void SelectNumberedTeam(DriveScript& drive, int32_t team) {
    drive.Key(1 + team);
}

// Red Valley: the armour goes up the valley as one and shoots the rocket soldiers in the rocks, the tanks (team 1)
// halt short of the platoon, the two rocket launchers (teams 2 and 3) and the repair truck (team 4) behind them. The
// launchers fire on the platoon's ground from beyond the tanks' reach, which draws the platoon onto the waiting tanks;
// then the same again one stage further up against the company at the valley's head, and the tanks take the head.
void RedValley(DriveScript& drive) {
    drive.BoxUnits("armour_1,armour_2,armour_3,armour_4,armour_5,armour_6");
    MakeNumberedTeam(drive, 1);
    drive.RightClickMap(128.0f, 84.0f);
    drive.AwaitArrival("128:84:20", 1500);
    drive.ClickMap(128.0f, 90.0f);
    for (int32_t team = 2; team <= 4; ++team) {
        drive.ClickUnit("armour_" + std::to_string(team + 2));
        MakeNumberedTeam(drive, team);
    }
    // The tanks advance to `z`, the launchers and the repair truck follow to 12 units behind them and the launchers
    // fire on the ground at (x, z) until it is quiet there.
    const auto stage = [&drive](float z, float targetX, float targetZ) {
        SelectNumberedTeam(drive, 1);
        drive.RightClickMap(128.0f, z);
        drive.AwaitArrival("128:" + std::to_string(z) + ":16", 1500);
        struct Rear {
            int32_t Team;
            float X, Behind;
        };
        for (const Rear& rear : {Rear{2, 124.0f, 12.0f}, Rear{3, 132.0f, 12.0f}, Rear{4, 128.0f, 20.0f}}) {
            SelectNumberedTeam(drive, rear.Team);
            drive.RightClickMap(rear.X, z - rear.Behind);
        }
        SelectNumberedTeam(drive, 2);
        drive.AwaitArrival("124:" + std::to_string(z - 12.0f) + ":8", 600);
        for (const int32_t team : {2, 3}) {
            SelectNumberedTeam(drive, team);
            drive.Press("ingame8", "AttackGroundId");
            drive.RightClickMap(targetX, targetZ);
        }
        drive.Skip(150);
    };
    stage(150.0f, 125.0f, 194.0f);
    stage(176.0f, 129.0f, 234.0f);
    SelectNumberedTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickMap(129.0f, 230.0f);
}

// Capital Gate: the force halts on the outer road, out of the gate guards' sight, where the UCAV strike and the mortar
// attack are granted: the strike goes to the garrison's tank and the mortars to its soldiers in the square. The rest
// of the force goes to the gate, where the helicopter hovering over the square fires on it; then the anti-aircraft
// truck deploys east of the outer road, out of the garrison's reach and beyond the helicopter's rockets, where the
// helicopter is within its guns' (from the road itself it is not), and shoots it down. The force then attacks into
// the square, where what is left of the garrison falls.
void CapitalGate(DriveScript& drive) {
    drive.BoxUnits("storm_1,storm_2,storm_3,storm_4,storm_5,storm_6,storm_7");
    MakeNumberedTeam(drive, 1);
    drive.RightClickGround("64:40");
    drive.AwaitArrival("64:40:14", 1500);
    drive.ClickMap(64.0f, 90.0f);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickUnit("garrison_4");
    drive.Skip(50);
    drive.Press("ingame8", "Special_5_ID");
    drive.ClickUnit("garrison_1");
    drive.Skip(30);
    drive.ClickMap(64.0f, 44.0f);
    // The truck a team of its own (team 2), which takes it out of team 1.
    drive.ClickUnit("storm_3");
    MakeNumberedTeam(drive, 2);
    SelectNumberedTeam(drive, 1);
    drive.RightClickGround("64:68");
    drive.Skip(50);
    SelectNumberedTeam(drive, 2);
    drive.RightClickGround("82:56");
    drive.AwaitArrival("82:56:3", 600);
    drive.Press("ingame8", "DeployID");
    drive.AwaitDestroyed("gate_helicopter", 900);
    SelectNumberedTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickMap(66.0f, 100.0f);
}

// Depot: the four raiders board the transport helicopter, which flies them round the fence's east end, clear of the
// guarded gate, and round to the back of the depot, out of the guards' sight. Its rockets fire on the watch behind the
// depot, and it puts the raiders down there, on free ground inside the map; they go at the watch's post with the
// Attack order and finish him if the rockets left him standing, then burn the western store house, the fuel depot and
// the eastern store house, as the briefing says: the panel's Attack, then a click on the building.
void Depot(DriveScript& drive) {
    drive.BoxUnits("raid_1,raid_2,raid_3,raid_4");
    drive.RightClickUnit("raid_helicopter");
    drive.Skip(100);
    drive.RightClickMap(16.0f, 112.0f);
    drive.AwaitArrival("16:112:6", 900);
    drive.RightClickMap(40.0f, 118.0f);
    drive.AwaitArrival("40:118:8", 600);
    drive.ClickMap(56.0f, 106.0f);
    drive.Key(kAttackKey);
    drive.RightClickUnit("depot_watch");
    drive.Skip(100);
    drive.Press("ingame8", "UnloadID");
    drive.Skip(10);
    MakeNumberedTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickGround("64:112");
    drive.AwaitDestroyed("depot_watch", 600);
    for (const char* building : {"50:104", "64:100", "78:104"}) {
        SelectNumberedTeam(drive, 1);
        drive.Press("ingame8", "AttackID");
        drive.ClickGround(building);
        drive.Skip(400);
    }
}

// A stand of High Pass's climbers: where team 1 goes, and the enemies it shoots from there.
struct HighPassStand {
    GroundPoint At;
    std::vector<const char*> Enemies;
};

// High Pass's cliffs: the snipers, the rocket soldier and the medic (team 1) go up the road's western side to where the
// snipers shoot the western cliff's pair from beyond the reach of their rifles, then on to the stands from which they
// shoot the eastern cliff's pair.
void ClearHighPassCliffsFrom(DriveScript& drive, const std::vector<HighPassStand>& eastern) {
    drive.BoxUnits("climbers_1,climbers_2,climbers_3,climbers_6");
    MakeNumberedTeam(drive, 1);
    std::vector<HighPassStand> stands{{{54.0f, 40.0f}, {"cliff_1", "cliff_2"}}};
    stands.insert(stands.end(), eastern.begin(), eastern.end());
    for (const HighPassStand& stand : stands) {
        SelectNumberedTeam(drive, 1);
        drive.RightClickMap(stand.At.X, stand.At.Z);
        for (const char* enemy : stand.Enemies)
            drive.AwaitDestroyed(enemy, 1200);
        // The medic heals the snipers before they go on.
        drive.Skip(150);
    }
    drive.AwaitObjective("Clear the cliffs", 100);
}

// The eastern pair shot from the road's eastern side below the rise, where team 1 also shoots the bunker's guards
// and at the bunker, from beyond the reach of its machine gun.
void ClearHighPassCliffs(DriveScript& drive) {
    ClearHighPassCliffsFrom(drive, {{{74.0f, 60.0f}, {"cliff_east_1", "cliff_east_2"}}});
}

// High Pass: the cliffs cleared, team 1 destroys the bunker with the Attack order, the rocket soldier's rockets
// foremost.
void HighPass(DriveScript& drive) {
    ClearHighPassCliffs(drive);
    SelectNumberedTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickMap(66.0f, 102.0f);
}

// High Pass's cliffs cleared with the snipers kept beyond their rifles' reach of the bunker: the eastern pair's
// rifleman shot from south of his cliff, then its grenadier, whom the hill hides from there, from further east. Nobody
// fires on the bunker nor is ordered to attack it, and it stands.
void ClearHighPassCliffsOutOfTheBunkersReach(DriveScript& drive) {
    ClearHighPassCliffsFrom(drive, {{{82.0f, 58.0f}, {"cliff_east_1"}}, {{88.0f, 58.0f}, {"cliff_east_2"}}});
}

// Every team of Brevmark's army sent to the ground point, with the attack order or without it.
void SendTheArmy(DriveScript& drive, float x, float z, bool attack) {
    for (int32_t team = 4; team >= 1; --team) {
        SelectNumberedTeam(drive, team);
        if (attack)
            drive.Key(kAttackKey);
        drive.RightClickMap(x, z);
    }
}

// Brevmark up to the citadel: the army halts on the near bank, beyond the reach of the bunker at the bridge's far end,
// and the tanks and the rocket launcher fire on it until its crew is out and shot. Then the army crosses into the
// southern streets, the UCAV strike goes to the citadel's tank and the rocket launcher fires on the square from afar.
void CrossIntoBrevmark(DriveScript& drive) {
    drive.BoxUnits("army_1,army_2,army_3,army_4,army_5,army_6,army_7,army_8,army_9,army_10");
    MakeNumberedTeam(drive, 1);
    // The tanks and the rocket launcher each a team of its own (teams 2 to 4), which takes them out of team 1.
    for (int32_t gun = 1; gun <= 3; ++gun) {
        drive.ClickUnit("army_" + std::to_string(gun));
        MakeNumberedTeam(drive, gun + 1);
    }
    // The near bank lies in the first view: each team is sent there with a right click on the ground.
    for (int32_t team = 4; team >= 1; --team) {
        SelectNumberedTeam(drive, team);
        drive.RightClickGround("128:70");
    }
    drive.AwaitArrival("128:70:18", 900);
    drive.ClickMap(128.0f, 110.0f);
    for (int32_t gun = 1; gun <= 3; ++gun) {
        SelectNumberedTeam(drive, gun + 1);
        drive.Key(kAttackKey);
        drive.RightClickUnit("river_bunker");
    }
    drive.Skip(300);
    SendTheArmy(drive, 128.0f, 94.0f, false);
    drive.AwaitDestroyed("river_bunker_crew_1", 900);
    SendTheArmy(drive, 128.0f, 146.0f, false);
    drive.AwaitObjective("Cross into the city", 900);
    drive.ClickMap(124.0f, 190.0f);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickUnit("citadel_1");
    SelectNumberedTeam(drive, 4);
    drive.Press("ingame8", "AttackGroundId");
    drive.RightClickMap(125.0f, 198.0f);
    drive.Skip(150);
}

// Brevmark: over the river, the army attacks the citadel's square and takes it.
void Brevmark(DriveScript& drive) {
    CrossIntoBrevmark(drive);
    SendTheArmy(drive, 128.0f, 200.0f, true);
}

// Brevmark's citadel fought from the crossroads south of its square, where the army halts: the square is not taken.
void BrevmarkFromTheCrossroads(DriveScript& drive) {
    CrossIntoBrevmark(drive);
    SendTheArmy(drive, 128.0f, 176.0f, true);
}

} // namespace

std::vector<Walkthrough> VevedWalkthroughs() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", ColdStart},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", SaltFlats},
            {"IronBridge", "Veved - Iron Bridge - Alpha.map", IronBridge},
            {"MarshLine", "Veved - Marsh Line - Alpha.map", MarshLine},
            {"RelayStation", "Veved - Relay Station - Alpha.map", RelayStation},
            {"Tutorial", "Tutorial.map", Tutorial},
            {"RedValley", "Veved - Red Valley - Alpha.map", RedValley},
            {"Depot", "Veved - Depot - Alpha.map", Depot},
            {"HighPass", "Veved - High Pass - Alpha.map", HighPass},
            {"CapitalGate", "Veved - Capital Gate - Alpha.map", CapitalGate},
            {"Brevmark", "Veved - Brevmark - Alpha.map", Brevmark}};
}

std::vector<Walkthrough> VevedUnfinishedPlans() {
    return {{"HighPassWithTheBunkerStanding", "Veved - High Pass - Alpha.map", ClearHighPassCliffsOutOfTheBunkersReach},
            {"BrevmarkWithNoUnitOnTheSquare", "Veved - Brevmark - Alpha.map", BrevmarkFromTheCrossroads}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", 64.0f, 70.0f, 0.0f},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", 102.0f, 101.0f, 0.0f},
            {"IronBridge", "Veved - Iron Bridge - Alpha.map", 84.0f, 64.0f, 0.0f},
            {"MarshLine", "Veved - Marsh Line - Alpha.map", 102.0f, 104.0f, 0.0f},
            {"RelayStation", "Veved - Relay Station - Alpha.map", 90.0f, 90.0f, 0.0f},
            {"Tutorial", "Tutorial.map", 83.0f, 71.0f, 0.0f},
            {"RedValley", "Veved - Red Valley - Alpha.map", 128.0f, 230.0f, 0.0f},
            {"Depot", "Veved - Depot - Alpha.map", 64.0f, 100.0f, 0.0f},
            {"HighPass", "Veved - High Pass - Alpha.map", 66.0f, 102.0f, 0.0f},
            {"CapitalGate", "Veved - Capital Gate - Alpha.map", 64.0f, 94.0f, 0.0f},
            {"Brevmark", "Veved - Brevmark - Alpha.map", 128.0f, 200.0f, 0.0f}};
}

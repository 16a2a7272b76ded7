#include "tests/Game/Walkthroughs.h"

#include <string>

namespace {

// Ctrl with a number key makes the selection that team; the number key alone selects the team again (DirectInput's
// left Ctrl, and the keys 1 to 9).
void MakeTeam(DriveScript& drive, int32_t team) {
    drive.Chord(29, 1 + team);
}

void SelectTeam(DriveScript& drive, int32_t team) {
    drive.Key(1 + team);
}

// Red Valley: the armour goes up the valley as one and shoots the rocket soldiers in the rocks, the tanks (team 1)
// halt short of the platoon, the two rocket launchers (teams 2 and 3) and the repair truck (team 4) behind them. The
// launchers fire on the platoon's ground from beyond the tanks' reach, which draws the platoon onto the waiting tanks;
// then the same again one stage further up against the company at the valley's head, and the tanks take the head.
void RedValley(DriveScript& drive) {
    drive.BoxUnits("armour_1,armour_2,armour_3,armour_4,armour_5,armour_6");
    MakeTeam(drive, 1);
    drive.RightClickMap(128.0f, 84.0f);
    drive.AwaitArrival("128:84:20", 1500);
    drive.ClickMap(128.0f, 90.0f);
    for (int32_t team = 2; team <= 4; ++team) {
        drive.ClickUnit("armour_" + std::to_string(team + 2));
        MakeTeam(drive, team);
    }
    // The tanks advance to `z`, the launchers and the repair truck follow to 12 units behind them and the launchers
    // fire on the ground at (x, z) until it is quiet there.
    const auto stage = [&drive](float z, float targetX, float targetZ) {
        SelectTeam(drive, 1);
        drive.RightClickMap(128.0f, z);
        drive.AwaitArrival("128:" + std::to_string(z) + ":16", 1500);
        struct Rear {
            int32_t Team;
            float X, Behind;
        };
        for (const Rear& rear : {Rear{2, 124.0f, 12.0f}, Rear{3, 132.0f, 12.0f}, Rear{4, 128.0f, 20.0f}}) {
            SelectTeam(drive, rear.Team);
            drive.RightClickMap(rear.X, z - rear.Behind);
        }
        SelectTeam(drive, 2);
        drive.AwaitArrival("124:" + std::to_string(z - 12.0f) + ":8", 600);
        for (const int32_t team : {2, 3}) {
            SelectTeam(drive, team);
            drive.Press("ingame8", "AttackGroundId");
            drive.RightClickMap(targetX, targetZ);
        }
        drive.Skip(150);
    };
    stage(150.0f, 125.0f, 194.0f);
    stage(176.0f, 129.0f, 234.0f);
    SelectTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickMap(129.0f, 230.0f);
}

// Capital Gate: the force halts on the outer road, out of the gate guards' sight, where the UCAV strike and the mortar
// attack are granted: the strike goes to the garrison's tank and the mortars to its soldiers in the square. The
// anti-aircraft truck deploys by the fence line where the helicopter over the square is in its reach, and the rest of
// the force goes to the gate, where the helicopter comes at it and is shot down; then into the square.
void CapitalGate(DriveScript& drive) {
    drive.BoxUnits("storm_1,storm_2,storm_3,storm_4,storm_5,storm_6,storm_7");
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
    drive.ClickUnit("storm_3");
    drive.RightClickGround("76:56");
    drive.AwaitArrival("76:56:3", 600);
    drive.Press("ingame8", "DeployID");
    drive.Skip(25);
    drive.BoxUnits("storm_1,storm_2,storm_4,storm_5,storm_6,storm_7");
    drive.RightClickGround("64:68");
    drive.AwaitDestroyed("gate_helicopter", 900);
    drive.RightClickMap(64.0f, 94.0f);
}

// Depot: the four raiders board the transport helicopter, which flies them west of the guarded gate and round to the
// back of the depot, out of the guards' sight, and puts them down there. The raiders shoot the watch behind the depot
// and burn the western store house, the fuel depot and the eastern store house with the Attack order.
void Depot(DriveScript& drive) {
    drive.BoxUnits("raid_1,raid_2,raid_3,raid_4");
    drive.RightClickUnit("raid_helicopter");
    drive.Skip(100);
    drive.RightClickMap(16.0f, 112.0f);
    drive.AwaitArrival("16:112:6", 900);
    drive.RightClickMap(40.0f, 118.0f);
    drive.AwaitArrival("40:118:8", 600);
    drive.Press("ingame8", "UnloadID");
    drive.Skip(10);
    MakeTeam(drive, 1);
    drive.ClickMap(56.0f, 106.0f);
    drive.Key(kAttackKey);
    drive.RightClickUnit("depot_watch");
    drive.AwaitDestroyed("depot_watch", 600);
    for (const char* building : {"50:104", "64:100", "78:104"}) {
        SelectTeam(drive, 1);
        drive.Key(kAttackKey);
        drive.RightClickGround(building);
        drive.Skip(250);
    }
}

// High Pass: the snipers, the rocket soldier and the medic (team 1) go up the road's western side to where the snipers
// shoot the western cliff's pair from beyond the reach of their rifles, then further up its eastern side against the
// other pair; there they shoot the bunker's guards and at the bunker, from beyond the reach of its machine gun, until
// its gunner bails out and falls too. Then team 1 destroys the empty bunker with the Attack order, the rocket
// soldier's rockets foremost.
void HighPass(DriveScript& drive) {
    drive.BoxUnits("climbers_1,climbers_2,climbers_3,climbers_6");
    MakeTeam(drive, 1);
    struct Cliff {
        float X, Z;
        const char* Enemies[2];
    };
    for (const Cliff& cliff :
         {Cliff{54.0f, 40.0f, {"cliff_1", "cliff_2"}}, Cliff{74.0f, 60.0f, {"cliff_east_1", "cliff_east_2"}}}) {
        SelectTeam(drive, 1);
        drive.RightClickMap(cliff.X, cliff.Z);
        for (const char* enemy : cliff.Enemies)
            drive.AwaitDestroyed(enemy, 1200);
        // The medic heals the snipers before they go on.
        drive.Skip(150);
    }
    drive.AwaitObjective("Clear the cliffs", 100);
    SelectTeam(drive, 1);
    drive.Key(kAttackKey);
    drive.RightClickMap(66.0f, 102.0f);
}

// Brevmark: the army halts on the near bank, beyond the reach of the bunker at the bridge's far end, and the tanks and
// the rocket launcher fire on it until its crew is out and shot. Then the army crosses into the southern streets, the
// UCAV strike goes to the citadel's tank, the rocket launcher fires on the square from afar and the army attacks it.
void Brevmark(DriveScript& drive) {
    drive.BoxUnits("army_1,army_2,army_3,army_4,army_5,army_6,army_7,army_8,army_9,army_10");
    MakeTeam(drive, 1);
    // The tanks and the rocket launcher each a team of its own (teams 2 to 4), which takes them out of team 1.
    for (int32_t gun = 1; gun <= 3; ++gun) {
        drive.ClickUnit("army_" + std::to_string(gun));
        MakeTeam(drive, gun + 1);
    }
    const auto everyone = [&drive](float x, float z, bool attack) {
        for (int32_t team = 4; team >= 1; --team) {
            SelectTeam(drive, team);
            if (attack)
                drive.Key(kAttackKey);
            drive.RightClickMap(x, z);
        }
    };
    everyone(128.0f, 70.0f, false);
    drive.AwaitArrival("128:70:18", 900);
    drive.ClickMap(128.0f, 110.0f);
    for (int32_t gun = 1; gun <= 3; ++gun) {
        SelectTeam(drive, gun + 1);
        drive.Key(kAttackKey);
        drive.RightClickUnit("river_bunker");
    }
    drive.Skip(300);
    everyone(128.0f, 94.0f, false);
    drive.AwaitDestroyed("river_bunker_crew_1", 900);
    everyone(128.0f, 146.0f, false);
    drive.AwaitObjective("Cross into the city", 900);
    drive.ClickMap(124.0f, 190.0f);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickUnit("citadel_1");
    SelectTeam(drive, 4);
    drive.Press("ingame8", "AttackGroundId");
    drive.RightClickMap(125.0f, 198.0f);
    drive.Skip(150);
    everyone(128.0f, 200.0f, true);
}

} // namespace

std::vector<Walkthrough> VevedWalkthroughs() {
    return {{"RedValley", "Veved - Red Valley - Alpha.map", RedValley},
            {"Depot", "Veved - Depot - Alpha.map", Depot},
            {"HighPass", "Veved - High Pass - Alpha.map", HighPass},
            {"CapitalGate", "Veved - Capital Gate - Alpha.map", CapitalGate},
            {"Brevmark", "Veved - Brevmark - Alpha.map", Brevmark}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"RedValley", "Veved - Red Valley - Alpha.map", 128.0f, 230.0f, 0.0f},
            {"Depot", "Veved - Depot - Alpha.map", 64.0f, 100.0f, 0.0f},
            {"HighPass", "Veved - High Pass - Alpha.map", 66.0f, 102.0f, 0.0f},
            {"CapitalGate", "Veved - Capital Gate - Alpha.map", 64.0f, 94.0f, 0.0f},
            {"Brevmark", "Veved - Brevmark - Alpha.map", 128.0f, 200.0f, 0.0f}};
}

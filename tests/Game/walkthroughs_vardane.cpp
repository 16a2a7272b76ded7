#include "tests/Game/Walkthroughs.h"

#include <cstdint>

namespace {

// The squad boxed and sent to the crossroads, the guard on the road attacked until he falls, then the outpost north
// of the road taken and held for its minute.
void BorderWatch(DriveScript& drive) {
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_tank");
    drive.RightClickGround("48:38");
    drive.AwaitArrival("48:38:10", 1500);
    drive.Key(kAttackKey);
    drive.RightClickUnit("outpost_guard");
    drive.AwaitDestroyed("outpost_guard", 1500);
    drive.RightClickMap(52.0f, 92.0f);
    drive.AwaitObjective("Reach the outpost", 1500);
}

// The squad led round the river's dry west end and across to the far bank, where it drives off the rifleman there
// and holds the bank until the reinforcements come.
void RiverCrossing(DriveScript& drive) {
    drive.BoxUnits("squad_1,squad_2,squad_3");
    drive.RightClickMap(92.0f, 30.0f);
    drive.AwaitArrival("92:30:8", 1500);
    drive.RightClickMap(40.0f, 48.0f);
    drive.AwaitObjective("Cross the river", 3000);
}

// The engineer walks up the road toward the quarry's cut, marking its mines, and lifts the one on the road and the
// three across the cut's middle with the panel's Demine button and a right click on each mark; the grenadier, made
// team 1, walks through the cleared cut and the two riflemen board the jeep, which drives them after him; there the
// panel's Unload puts them down, all of them together drive off the patrol, and the grenadier goes on to the gate.
void QuarryRoad(DriveScript& drive) {
    drive.ClickUnit("squad_1");
    drive.RightClickMap(46.0f, 50.0f);
    drive.AwaitArrival("46:50:3", 1500);
    drive.ClickMap(54.0f, 56.0f);
    for (const char* mine : {"50:56", "56:60", "58:58", "60:56"}) {
        drive.Press("ingame8", "DeMineID");
        drive.RightClickGround(mine);
        drive.Skip(100);
    }
    drive.ClickMap(40.0f, 32.0f);
    drive.ClickUnit("squad_4");
    drive.RightClickMap(66.0f, 62.0f);
    MakeTeam(drive, kTeamOneKey);
    drive.BoxUnits("squad_2,squad_3");
    drive.RightClickUnit("squad_5");
    drive.Skip(60);
    drive.ClickUnit("squad_5");
    drive.RightClickMap(68.0f, 66.0f);
    drive.AwaitArrival("68:66:4", 1500);
    drive.ClickMap(68.0f, 72.0f);
    drive.Press("ingame8", "UnloadID");
    drive.Skip(20);
    drive.BoxUnits("squad_2,squad_3,squad_5");
    drive.RightClickMap(86.0f, 90.0f);
    drive.Key(kTeamOneKey);
    drive.RightClickMap(86.0f, 90.0f);
    drive.AwaitObjective("Clear the quarry road", 2500);
    drive.RightClickMap(110.0f, 104.0f);
}

// The sniper, seen in his wood from the minimap, made team 2 and the other soldiers team 1; the soldiers go up to the
// wood on the slope while the sniper stays in his wood at the hill's north-eastern foot, from where he picks off the
// post by the tower from beyond its sight; the soldiers then take the hilltop from what is left of the post, the UCAV
// strike is called on the camp from the panel, and both teams attack down into the valley to finish its survivors:
// on an attack move they stop to fire on each one within reach, wherever he fell back to, rather than walking past
// him to the camp under his fire.
void SignalHill(DriveScript& drive) {
    drive.ClickMap(40.0f, 96.0f);
    drive.ClickUnit("squad_3");
    MakeTeam(drive, kTeamTwoKey);
    drive.ClickMap(42.0f, 31.0f);
    drive.BoxUnits("squad_1,squad_2,squad_4");
    MakeTeam(drive, kTeamOneKey);
    drive.RightClickMap(42.0f, 52.0f);
    drive.AwaitArrival("42:52:8", 1500);
    drive.AwaitDestroyed("hill_1", 1500);
    drive.Skip(400);
    drive.Key(kTeamOneKey);
    drive.RightClickMap(72.0f, 76.0f);
    drive.AwaitObjective("Take Signal Hill", 1500);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickMap(104.0f, 28.0f);
    drive.ClickUnit("camp_2");
    drive.Skip(150);
    for (const int32_t team : {kTeamOneKey, kTeamTwoKey}) {
        drive.Key(team);
        drive.Key(kAttackKey);
        drive.RightClickMap(100.0f, 22.0f);
    }
    drive.AwaitObjective("Clear the valley", 1500);
}

// The trucks made team 2 and left at the start; the escort (the tank, the jeep and the soldiers) clears the raiders
// in the hollow and the tank on the road beyond it, then the trucks drive up the cleared road to the depot.
void NightConvoy(DriveScript& drive) {
    drive.BoxUnits("convoy_2,convoy_3");
    MakeTeam(drive, kTeamTwoKey);
    drive.BoxUnits("convoy_1,convoy_4,convoy_5,convoy_6,convoy_7");
    drive.RightClickMap(118.0f, 110.0f);
    drive.AwaitArrival("118:110:12", 1500);
    drive.RightClickMap(134.0f, 134.0f);
    drive.Skip(100);
    drive.RightClickMap(170.0f, 174.0f);
    drive.AwaitObjective("Clear the road", 2500);
    drive.Key(kTeamTwoKey);
    drive.RightClickMap(228.0f, 228.0f);
}

// The squad goes up to the foot of the forest and is split into teams there: the sniper team 2, the rocket soldiers
// team 3, the others team 1. The sniper and the squad drive off the picket at the forest's edge and whichever of the
// ridge's guards come down at the shots; the sniper goes on to where he sees both bunkers, and the rocket soldiers
// attack each bunker in turn from beyond its machine gun's reach until its crew leaves it; once the bunker line is
// broken all three teams go up onto the ridge's crest and finish its defenders.
void PineRidge(DriveScript& drive) {
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_5,squad_6");
    drive.RightClickMap(36.0f, 42.0f);
    drive.AwaitArrival("36:42:8", 1500);
    drive.BoxUnits("squad_4,squad_5,squad_6");
    MakeTeam(drive, kTeamOneKey);
    drive.BoxUnits("squad_1,squad_2");
    MakeTeam(drive, kTeamThreeKey);
    drive.ClickUnit("squad_3");
    MakeTeam(drive, kTeamTwoKey);
    drive.RightClickMap(42.0f, 50.0f);
    for (const char* soldier : {"picket_1", "picket_2"})
        drive.AwaitDestroyed(soldier, 1500);
    drive.Skip(150);
    drive.Key(kTeamTwoKey);
    drive.RightClickMap(48.0f, 54.0f);
    drive.AwaitArrival("48:54:4", 1500);
    for (const char* bunker : {"bunker_west", "bunker_east"}) {
        drive.Key(kTeamThreeKey);
        drive.ClickMap(64.0f, 98.0f);
        drive.Key(kAttackKey);
        drive.RightClickUnit(bunker);
        drive.Skip(250);
    }
    drive.AwaitObjective("Break the bunker line", 600);
    for (const int32_t team : {kTeamOneKey, kTeamTwoKey, kTeamThreeKey}) {
        drive.Key(team);
        drive.RightClickGround("62:90");
    }
    drive.AwaitObjective("Take the ridge", 1500);
}

// The sentry truck deployed on the crest and the four sentry guns dropped beside the squad from the panel, which hold
// the crest against the column's three waves until the fourth minute is up.
void DamWorks(DriveScript& drive) {
    drive.ClickUnit("squad_5");
    drive.Press("ingame8", "DeployID");
    const char* const sentries[][2] = {{"Special_0_ID", "squad_4"},
                                       {"Special_1_ID", "squad_1"},
                                       {"Special_1_ID", "squad_3"},
                                       {"Special_2_ID", "squad_2"}};
    for (const auto& [option, beside] : sentries) {
        drive.Press("ingame8", option);
        drive.ClickUnit(beside);
        // The dropped sentry lands and sets up before its option is ready again.
        drive.Skip(20);
    }
    drive.AwaitObjective("Hold the dam", 1500);
}

// The armour, all but its anti-aircraft truck made team 1, up the road to the crossroads, where the anti-aircraft
// truck is deployed as the radio asks and shoots down both helicopters when they come; then team 1 drives onto the
// airfield, where it destroys the carrier, their anti-aircraft truck and the guards.
void Airfield(DriveScript& drive) {
    drive.BoxUnits("strike_1,strike_2,strike_3,strike_5,strike_6");
    MakeTeam(drive, kTeamOneKey);
    drive.BoxUnits("strike_1,strike_2,strike_3,strike_4,strike_5,strike_6");
    drive.RightClickMap(100.0f, 100.0f);
    drive.AwaitObjective("Halt at the crossroads", 1500);
    drive.ClickMap(100.0f, 96.0f);
    drive.ClickUnit("strike_4");
    drive.Press("ingame8", "DeployID");
    drive.AwaitObjective("Bring down the helicopters", 1500);
    drive.Key(kTeamOneKey);
    drive.RightClickMap(168.0f, 164.0f);
    drive.AwaitObjective("Destroy the airfield", 1500);
}

// The squad with its jeep sent to the militia's barracks, which brings the militia over; then the squad and the
// militia together, made team 1, sent to the north quay, where they destroy the garrison.
void TakeTheNorthQuay(DriveScript& drive) {
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_jeep");
    drive.RightClickMap(62.0f, 56.0f);
    drive.AwaitObjective("Win over the dock militia", 1500);
    // The jeep comes up behind the soldiers.
    drive.AwaitArrival("62:56:16", 600);
    drive.ClickMap(62.0f, 58.0f);
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_jeep,militia_1,militia_2,militia_3,militia_jeep");
    MakeTeam(drive, kTeamOneKey);
    drive.RightClickMap(56.0f, 104.0f);
    for (const char* soldier : {"quay_1", "quay_2", "quay_3", "quay_4", "quay_watch_1", "quay_watch_2"})
        drive.AwaitDestroyed(soldier, 1500);
}

// The north quay taken, team 1 burns both warehouses with the panel's Attack and a click on each.
void OldHarbour(DriveScript& drive) {
    TakeTheNorthQuay(drive);
    drive.ClickMap(56.0f, 106.0f);
    for (const char* warehouse : {"52:104", "62:110"}) {
        drive.Key(kTeamOneKey);
        drive.Press("ingame8", "AttackID");
        drive.ClickGround(warehouse);
        drive.Skip(400);
    }
    drive.AwaitObjective("Secure the harbour", 1500);
}

// The defenders to the bunker's line above the ford; each of the tanks' waves shelled by the mortars as it crosses
// the ford, and the village held to the end of the fourth minute.
void LastStand(DriveScript& drive) {
    drive.BoxUnits("guard_1,guard_2,guard_3,guard_4,guard_5,guard_6,guard_7,guard_8");
    drive.RightClickGround("124:112");
    // The third wave sets out at 135 s and the fourth at 180 s; the mortars come down 5 s after the call.
    for (const int32_t wait : {350, 206}) {
        drive.Skip(wait);
        drive.ClickMap(128.0f, 70.0f);
        drive.Press("ingame8", "Special_5_ID");
        drive.ClickGround("128:64");
    }
    drive.AwaitObjective("Hold Brevmark's gate", 1500);
}

// The whole squad led out of the village to the north-west hill and kept there past the four minutes: the waves walk
// into the village, which the bunker at its gate and the power truck cannot hold.
void LastStandLeftToTheEnemy(DriveScript& drive) {
    drive.BoxUnits("guard_1,guard_2,guard_3,guard_4,guard_5,guard_6,guard_7,guard_8");
    drive.RightClickMap(64.0f, 232.0f);
    drive.Skip(1000);
}
} // namespace

std::vector<Walkthrough> VardaneWalkthroughs() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", BorderWatch},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", RiverCrossing},
            {"QuarryRoad", "Vardane - Quarry Road - Alpha.map", QuarryRoad},
            {"SignalHill", "Vardane - Signal Hill - Alpha.map", SignalHill},
            {"NightConvoy", "Vardane - Night Convoy - Alpha.map", NightConvoy},
            {"PineRidge", "Vardane - Pine Ridge - Alpha.map", PineRidge},
            {"DamWorks", "Vardane - Dam Works - Alpha.map", DamWorks},
            {"Airfield", "Vardane - Airfield - Alpha.map", Airfield},
            {"OldHarbour", "Vardane - Old Harbour - Alpha.map", OldHarbour},
            {"LastStand", "Vardane - Last Stand - Alpha.map", LastStand}};
}

std::vector<Walkthrough> VardaneUnfinishedPlans() {
    return {{"OldHarbourWithTheWarehousesStanding", "Vardane - Old Harbour - Alpha.map", TakeTheNorthQuay},
            {"LastStandWithTheVillageLeftToTheEnemy", "Vardane - Last Stand - Alpha.map", LastStandLeftToTheEnemy}};
}

std::vector<OneOrderCase> VardaneOneOrders() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", 52.0f, 92.0f, 16.0f},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", 40.0f, 48.0f, 0.0f},
            {"QuarryRoad", "Vardane - Quarry Road - Alpha.map", 110.0f, 104.0f, 0.0f},
            {"SignalHill", "Vardane - Signal Hill - Alpha.map", 100.0f, 22.0f, 0.0f},
            {"NightConvoy", "Vardane - Night Convoy - Alpha.map", 228.0f, 228.0f, 0.0f},
            {"PineRidge", "Vardane - Pine Ridge - Alpha.map", 64.0f, 92.0f, 0.0f},
            {"DamWorks", "Vardane - Dam Works - Alpha.map", 64.0f, 58.0f, 16.0f},
            {"Airfield", "Vardane - Airfield - Alpha.map", 180.0f, 176.0f, 0.0f},
            {"OldHarbour", "Vardane - Old Harbour - Alpha.map", 56.0f, 104.0f, 0.0f},
            {"LastStand", "Vardane - Last Stand - Alpha.map", 128.0f, 128.0f, 0.0f}};
}

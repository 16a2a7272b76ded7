#include "tests/Game/Walkthroughs.h"

namespace {

// DirectInput's numbers of the keys that make and call teams: Ctrl, and the digits 1 and 2.
constexpr int32_t kCtrlKey = 29, kTeamOneKey = 2, kTeamTwoKey = 3;

// The units boxed or clicked made a team under the digit key.
void MakeTeam(DriveScript& drive, int32_t digitKey) {
    drive.Chord(kCtrlKey, digitKey);
    drive.Skip(2);
}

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

// The sniper made team 2 and the other soldiers team 1; the soldiers go up to the wood on the slope, the sniper to its
// edge, from where he picks off the post by the tower; the soldiers take the tower, the UCAV strike is called on the
// camp from the panel, and both teams clear what is left of it.
void SignalHill(DriveScript& drive) {
    drive.ClickUnit("squad_3");
    MakeTeam(drive, kTeamTwoKey);
    drive.BoxUnits("squad_1,squad_2,squad_4");
    MakeTeam(drive, kTeamOneKey);
    drive.RightClickMap(42.0f, 52.0f);
    drive.AwaitArrival("42:52:8", 1500);
    drive.Key(kTeamTwoKey);
    drive.RightClickMap(48.0f, 58.0f);
    for (const char* soldier : {"hill_1", "hill_2", "hill_3"})
        drive.AwaitDestroyed(soldier, 1500);
    drive.Key(kTeamOneKey);
    drive.RightClickMap(72.0f, 76.0f);
    drive.AwaitObjective("Take Signal Hill", 1500);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickMap(104.0f, 28.0f);
    drive.ClickUnit("camp_2");
    drive.Skip(150);
    for (const int32_t team : {kTeamOneKey, kTeamTwoKey}) {
        drive.Key(team);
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

} // namespace

std::vector<Walkthrough> VardaneWalkthroughs() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", BorderWatch},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", RiverCrossing},
            {"SignalHill", "Vardane - Signal Hill - Alpha.map", SignalHill},
            {"NightConvoy", "Vardane - Night Convoy - Alpha.map", NightConvoy}};
}

std::vector<OneOrderCase> VardaneOneOrders() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", 52.0f, 92.0f, 16.0f},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", 40.0f, 48.0f, 0.0f},
            {"QuarryRoad", "Vardane - Quarry Road - Alpha.map", 110.0f, 104.0f, 0.0f},
            {"SignalHill", "Vardane - Signal Hill - Alpha.map", 100.0f, 22.0f, 0.0f},
            {"NightConvoy", "Vardane - Night Convoy - Alpha.map", 228.0f, 228.0f, 0.0f}};
}

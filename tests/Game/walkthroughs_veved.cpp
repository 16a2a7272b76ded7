#include "tests/Game/Walkthroughs.h"

namespace {

// The lessons in their order: the engineer alone to the sand square, then the other recruits to the firing range,
// where they attack the two dummies until they fall; three soldiers made team 1 and sent to the dirt square; the
// engineer up the track toward the gravel pit, where he lifts its mine with the panel's Demine button and a right
// click on its mark; the jeep brought to the dirt square and team 1 put aboard it, the jeep driven to the gravel pit
// and the panel's Unload; the air strike called from the panel on the dummy beside the old jeep.
void Tutorial(DriveScript& drive) {
    drive.ClickUnit("recruit_6");
    drive.RightClickMap(41.0f, 49.0f);
    drive.AwaitObjective("Select and move", 1500);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3,recruit_4,recruit_5");
    drive.RightClickMap(64.0f, 76.0f);
    drive.ClickMap(64.0f, 80.0f);
    drive.AwaitArrival("64:76:10", 1500);
    for (const char* target : {"target_1", "target_2"}) {
        drive.RightClickUnit(target);
        drive.AwaitDestroyed(target, 1500);
    }
    drive.AwaitObjective("Attack", 300);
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
    drive.ClickMap(54.0f, 40.0f);
    drive.Skip(5);
    drive.ClickUnit("recruit_jeep");
    drive.RightClickMap(60.0f, 60.0f);
    drive.Skip(60);
    drive.ClickMap(62.0f, 66.0f);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3");
    drive.RightClickUnit("recruit_jeep");
    drive.Skip(60);
    drive.ClickUnit("recruit_jeep");
    drive.RightClickMap(98.0f, 32.0f);
    drive.AwaitArrival("98:32:5", 1500);
    drive.ClickMap(98.0f, 34.0f);
    drive.Press("ingame8", "UnloadID");
    drive.AwaitObjective("Ride and unload", 500);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickMap(80.0f, 78.0f);
    drive.ClickUnit("strike_dummy");
}

} // namespace

std::vector<Walkthrough> VevedWalkthroughs() {
    return {{"Tutorial", "Tutorial.map", Tutorial}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"Tutorial", "Tutorial.map", 80.0f, 78.0f, 0.0f}};
}

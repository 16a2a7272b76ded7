#include "tests/Game/Walkthroughs.h"

namespace {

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
    return {{"Tutorial", "Tutorial.map", Tutorial}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"Tutorial", "Tutorial.map", 80.0f, 78.0f, 0.0f}};
}

/*
 * Plays the tutorial map's lessons in order: PlayTutorialLessons ends each lesson by awaiting the
 * objective it completes before the next begins, and CallTutorialStrike presses the panel's
 * Special_3_ID option, moves the view with a minimap click and picks old_jeep.
 */
#include "tests/Game/Walkthroughs.h"

void PlayTutorialLessons(DriveScript& drive) {
    drive.ClickUnit("recruit_6");
    drive.RightClickMap(41.0f, 49.0f);
    drive.AwaitObjective("Select and move", 1500);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3,recruit_4");
    drive.RightClickMap(64.0f, 82.0f);
    drive.ClickMap(64.0f, 86.0f);
    drive.AwaitArrival("64:82:10", 1500);
    drive.RightClickUnit("target_1");
    drive.AwaitDestroyed("target_1", 1500);
    // Only the Attack objective is awaited here: the lesson is done once target_2 falls as well.
    drive.RightClickUnit("target_2");
    drive.AwaitObjective("Attack", 1500);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3,recruit_4");
    drive.ClickMap(54.0f, 90.0f);
    drive.Press("ingame8", "AttackID");
    drive.ClickGround("46:97");
    drive.AwaitObjective("Attack a building", 2000);
    drive.BoxUnits("recruit_1,recruit_2,recruit_3");
    MakeTeam(drive, kTeamOneKey);
    // The new team is called up by its key before the group's move order.
    drive.Key(kTeamOneKey);
    drive.RightClickMap(65.0f, 71.0f);
    drive.AwaitObjective("Move as a group", 1500);
    drive.ClickMap(41.0f, 49.0f);
    drive.ClickUnit("recruit_6");
    drive.RightClickMap(74.0f, 32.0f);
    drive.AwaitArrival("74:32:3", 1500);
    drive.ClickMap(76.0f, 34.0f);
    drive.Press("ingame8", "DeMineID");
    drive.ClickGround("80:32");
    drive.AwaitObjective("Lift a mine", 1000);
    drive.Key(kTeamOneKey);
    drive.ClickMap(54.0f, 40.0f);
    drive.Skip(5);
    drive.RightClickUnit("recruit_jeep");
    // Right-clicking the jeep boards it; 150 frames, thirty seconds at five frames a second, let
    // them get in before it is driven.
    drive.Skip(150);
    drive.ClickMap(96.0f, 34.0f);
    drive.RightClickGround("98:32");
    drive.AwaitArrival("98:32:8", 1500);
    drive.Press("ingame8", "UnloadID");
    drive.AwaitObjective("Ride and unload", 500);
}

void CallTutorialStrike(DriveScript& drive) {
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickMap(80.0f, 68.0f);
    drive.ClickUnit("old_jeep");
}

// How a player who knows only a mission's briefing and the tutorial plays each shipped mission to its victory: the
// orders given through the test drive's clicks on units, the ground and the minimap, the panel's buttons and the keys,
// from the end of the mission's first minute on.
#pragma once

#include "tests/Game/GameProgramFixture.h"

#include <vector>

struct Walkthrough {
    const char* Name;  // the case's name
    const char* Level; // the level file
    // Appends the player's orders and the waits for what they bring about, up to the victory's dialog.
    void (*Play)(DriveScript& drive);
};

// A mission rushed by a new player: the whole force sent to its last goal with one order.
struct OneOrderCase {
    const char* Name;
    const char* Level;
    float GoalX, GoalZ; // the last goal's ground point
    // How near the force stands to the goal after a minute; 0: a fight, after which a unit that came under fire may
    // have stepped aside anywhere (a rifleman guards River Crossing's far bank).
    float Near;
};

// DirectInput's numbers of the keys that make and call teams: Ctrl, and the digits 1, 2 and 3.
constexpr int32_t kCtrlKey = 29, kTeamOneKey = 2, kTeamTwoKey = 3, kTeamThreeKey = 4;

// The units boxed or clicked made a team under the digit key.
inline void MakeTeam(DriveScript& drive, int32_t digitKey) {
    drive.Chord(kCtrlKey, digitKey);
    drive.Skip(2);
}

// The tutorial's lessons in their order, each objective awaited: the engineer alone to the sand square, then four
// other recruits to the firing line, whence they attack the dummies behind the fence until both fall, and the old
// store house with the panel's Attack and a click on it; three soldiers made team 1 and sent to the dirt square; the
// engineer up the track toward the gravel pit, where he lifts its mine with the panel's Demine button and a click on
// its mark; team 1 put aboard the jeep, which drives them to the gravel pit, where the panel's Unload puts them down.
void PlayTutorialLessons(DriveScript& drive);
// The last lesson: the air strike called from the panel on the dummy beside the old jeep.
void CallTutorialStrike(DriveScript& drive);

// The missions of the first campaign, Vardane's.
std::vector<Walkthrough> VardaneWalkthroughs();
std::vector<OneOrderCase> VardaneOneOrders();
// The missions of the second campaign, Veved's, and the tutorial.
std::vector<Walkthrough> VevedWalkthroughs();
std::vector<OneOrderCase> VevedOneOrders();
// Plans that stop short of what a mission's objectives ask, each after the orders of its walkthrough that lead there:
// a mission must not be won by them.
std::vector<Walkthrough> VardaneUnfinishedPlans();
std::vector<Walkthrough> VevedUnfinishedPlans();

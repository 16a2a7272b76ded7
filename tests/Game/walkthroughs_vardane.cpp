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

// The armour, all but its anti-aircraft truck made team 1, to the approach, where the strike drone is granted, and on
// to the airfield's edge; the anti-aircraft truck deployed there against the helicopters, the drone sent against
// their anti-aircraft truck, and team 1 into the airfield.
void Airfield(DriveScript& drive) {
    constexpr int32_t LeftCtrl = 29, KeyOne = 2;
    drive.BoxUnits("strike_1,strike_2,strike_3,strike_5,strike_6");
    drive.Chord(LeftCtrl, KeyOne);
    drive.BoxUnits("strike_1,strike_2,strike_3,strike_4,strike_5,strike_6");
    drive.RightClickMap(116.0f, 116.0f);
    drive.AwaitArrival("116:116:16", 1500);
    drive.RightClickMap(146.0f, 138.0f);
    drive.Skip(120);
    drive.ClickMap(146.0f, 138.0f);
    drive.Skip(10);
    drive.ClickUnit("strike_4");
    drive.Press("ingame8", "DeployID");
    drive.Skip(40);
    drive.ClickMap(184.0f, 160.0f);
    drive.Skip(10);
    drive.Press("ingame8", "Special_3_ID");
    drive.ClickGround("184:160");
    drive.Skip(150);
    drive.Key(KeyOne);
    drive.RightClickMap(178.0f, 174.0f);
    drive.AwaitObjective("Silence the airfield", 3000);
}

// The squad with its jeep sent to the militia's barracks, which brings the militia over; then the squad and the
// militia together sent to the north quay, where they destroy the garrison.
void OldHarbour(DriveScript& drive) {
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_jeep");
    drive.RightClickMap(62.0f, 56.0f);
    drive.AwaitObjective("Win over the dock militia", 1500);
    // The jeep comes up behind the soldiers.
    drive.AwaitArrival("62:56:16", 600);
    drive.ClickMap(62.0f, 62.0f);
    drive.BoxUnits("squad_1,squad_2,squad_3,squad_4,squad_jeep,militia_1,militia_2,militia_3,militia_jeep");
    drive.RightClickMap(56.0f, 104.0f);
    drive.AwaitObjective("Secure the harbour", 3000);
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

} // namespace

std::vector<Walkthrough> VardaneWalkthroughs() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", BorderWatch},
            {"DamWorks", "Vardane - Dam Works - Alpha.map", DamWorks},
            {"Airfield", "Vardane - Airfield - Alpha.map", Airfield},
            {"OldHarbour", "Vardane - Old Harbour - Alpha.map", OldHarbour},
            {"LastStand", "Vardane - Last Stand - Alpha.map", LastStand}};
}

std::vector<OneOrderCase> VardaneOneOrders() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", 52.0f, 92.0f, 16.0f},
            {"QuarryRoad", "Vardane - Quarry Road - Alpha.map", 110.0f, 104.0f, 0.0f},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", 40.0f, 48.0f, 0.0f},
            {"PineRidge", "Vardane - Pine Ridge - Alpha.map", 64.0f, 92.0f, 0.0f},
            {"DamWorks", "Vardane - Dam Works - Alpha.map", 64.0f, 58.0f, 16.0f},
            {"Airfield", "Vardane - Airfield - Alpha.map", 180.0f, 176.0f, 0.0f},
            {"OldHarbour", "Vardane - Old Harbour - Alpha.map", 56.0f, 104.0f, 0.0f},
            {"LastStand", "Vardane - Last Stand - Alpha.map", 128.0f, 128.0f, 0.0f}};
}

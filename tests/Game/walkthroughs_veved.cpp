#include "tests/Game/Walkthroughs.h"

namespace {

// The raiders boxed and brought up south-east of the farm, then sent into the farmyard to drive the guards out; the
// border patrol that comes down the road once the farm is taken is beaten off there.
void ColdStart(DriveScript& drive) {
    drive.BoxUnits("raiders_1,raiders_2,raiders_3,raiders_4,raiders_5,raiders_6,raiders_7");
    drive.RightClickMap(46.0f, 54.0f);
    drive.ClickMap(56.0f, 60.0f);
    drive.AwaitArrival("46:54:8", 900);
    drive.RightClickGround("62:68");
    drive.AwaitObjective("Take the farm", 900);
    drive.AwaitObjective("Hold the farm", 1500);
}

// The column taken along the track to the gap in the marked minefield and through it, then up to the foot of the
// rise and onto it, where it fights the battery and its guard until both launchers are destroyed.
void SaltFlats(DriveScript& drive) {
    drive.BoxUnits("column_1,column_2,column_3,column_4,column_5,column_6");
    drive.RightClickMap(66.0f, 30.0f);
    drive.AwaitArrival("66:30:10", 900);
    drive.RightClickMap(88.0f, 50.0f);
    drive.AwaitObjective("Cross the minefield", 900);
    drive.RightClickMap(96.0f, 80.0f);
    drive.AwaitArrival("96:80:10", 900);
    drive.RightClickMap(100.0f, 102.0f);
    drive.AwaitDestroyed("battery_1", 1500);
    drive.AwaitDestroyed("battery_2", 1500);
    drive.AwaitObjective("Destroy the rocket battery", 1500);
}

// The escort (and whatever the box takes in beside it) sent up the ridge to take the relay station, then the
// satellite uplink and the power truck brought up to it; the escort holds the station against the counter-attack
// for a minute and a half.
void RelayStation(DriveScript& drive) {
    drive.BoxUnits("signals_3,signals_4,signals_5,signals_6,signals_7,signals_8");
    drive.RightClickMap(88.0f, 86.0f);
    drive.AwaitObjective("Take the relay station", 1500);
    drive.ClickMap(34.0f, 24.0f);
    drive.BoxUnits("signals_1,signals_2");
    drive.RightClickMap(90.0f, 88.0f);
    drive.AwaitObjective("Bring up the uplink", 1500);
    drive.ClickMap(92.0f, 80.0f);
    drive.AwaitObjective("Keep the uplink alive", 1500);
}

} // namespace

std::vector<Walkthrough> VevedWalkthroughs() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", ColdStart},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", SaltFlats},
            {"RelayStation", "Veved - Relay Station - Alpha.map", RelayStation}};
}

std::vector<OneOrderCase> VevedOneOrders() {
    return {{"ColdStart", "Veved - Cold Start - Alpha.map", 64.0f, 70.0f, 0.0f},
            {"SaltFlats", "Veved - Salt Flats - Alpha.map", 102.0f, 101.0f, 0.0f},
            {"RelayStation", "Veved - Relay Station - Alpha.map", 90.0f, 90.0f, 0.0f}};
}

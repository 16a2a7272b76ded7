#include "tests/Game/Walkthroughs.h"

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

} // namespace

std::vector<Walkthrough> VardaneWalkthroughs() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", BorderWatch}};
}

std::vector<OneOrderCase> VardaneOneOrders() {
    return {{"BorderWatch", "Vardane - Border Watch - Alpha.map", 52.0f, 92.0f, 16.0f},
            {"QuarryRoad", "Vardane - Quarry Road - Alpha.map", 110.0f, 104.0f, 0.0f},
            {"RiverCrossing", "Vardane - River Crossing - Alpha.map", 40.0f, 48.0f, 0.0f}};
}

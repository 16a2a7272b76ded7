// The campaign's missions beyond the two demo missions, each made from code: campaign 1 (Vardane) from its third
// mission on, campaign 2 (Veved, the other side of the war) and the tutorial.
#pragma once

#include "tools/content/levels/MissionWriter.h"

namespace Missions {

Mission QuarryRoad();
Mission SignalHill();
Mission NightConvoy();
Mission PineRidge();
Mission DamWorks();
Mission Airfield();
Mission OldHarbour();
Mission LastStand();

Mission ColdStart();
Mission SaltFlats();
Mission IronBridge();
Mission MarshLine();
Mission RelayStation();
Mission RedValley();
Mission DepotRaid();
Mission HighPass();
Mission CapitalGate();
Mission Brevmark();

Mission Tutorial();

} // namespace Missions

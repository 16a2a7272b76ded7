// Every mission the game ships, as the content tool makes it, by its name: the two demo missions, the other eight of
// campaign 1, the ten of campaign 2 and the tutorial.
#pragma once

#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/DemoMissions.h"

#include <vector>

struct ShippedMission {
    const char* Name;
    Missions::Mission (*Make)();
};

inline std::vector<ShippedMission> ShippedMissions() {
    using namespace Missions;
    return {{"Border Watch", BorderWatch},
            {"River Crossing", RiverCrossing},
            {"Quarry Road", QuarryRoad},
            {"Signal Hill", SignalHill},
            {"Night Convoy", NightConvoy},
            {"Pine Ridge", PineRidge},
            {"Dam Works", DamWorks},
            {"Airfield", Airfield},
            {"Old Harbour", OldHarbour},
            {"Last Stand", LastStand},
            {"Cold Start", ColdStart},
            {"Salt Flats", SaltFlats},
            {"Iron Bridge", IronBridge},
            {"Marsh Line", MarshLine},
            {"Relay Station", RelayStation},
            {"Red Valley", RedValley},
            {"Depot", DepotRaid},
            {"High Pass", HighPass},
            {"Capital Gate", CapitalGate},
            {"Brevmark", Brevmark},
            {"Tutorial", Tutorial}};
}

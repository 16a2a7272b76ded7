// Every mission the game ships, as the content tool makes it, by its name: the two demo missions, the other eight of
// campaign 1, the ten of campaign 2 (played by Veved, whose dress the player's forces wear) and the tutorial.
#pragma once

#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/DemoMissions.h"
#include "tools/content/models/Faction.h"

#include <vector>

struct ShippedMission {
    const char* Name;
    Missions::Mission (*Make)();
    Faction Player = Faction::Vardane;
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
            {"Cold Start", ColdStart, Faction::Veved},
            {"Salt Flats", SaltFlats, Faction::Veved},
            {"Iron Bridge", IronBridge, Faction::Veved},
            {"Marsh Line", MarshLine, Faction::Veved},
            {"Relay Station", RelayStation, Faction::Veved},
            {"Red Valley", RedValley, Faction::Veved},
            {"Depot", DepotRaid, Faction::Veved},
            {"High Pass", HighPass, Faction::Veved},
            {"Capital Gate", CapitalGate, Faction::Veved},
            {"Brevmark", Brevmark, Faction::Veved},
            {"Tutorial", Tutorial}};
}

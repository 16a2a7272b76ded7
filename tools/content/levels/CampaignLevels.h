// Every row of the campaign's level table as the game's data holds it: the level file of each mission (the two demo
// missions, the other eight of campaign 1, the ten of campaign 2 and the tutorial), the briefing that tells its story
// and orders, and the texts of the reports its mission script shows ("messages.txt").
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CampaignBriefing {
    std::string Code;   // the level code, "a01" ... "ttt"
    std::string Title;  // the mission's title
    std::string Orders; // the story and the orders
};

// The level files beyond the demo missions': file name (the table's level name and ".map") and bytes.
std::vector<std::pair<std::string, std::string>> CampaignLevelFiles();
// The briefings of all 21 levels, in the table's order.
const std::vector<CampaignBriefing>& CampaignBriefings();
// "messages.txt": the reports' keys and texts as quoted pairs, in UTF-16 with its byte-order mark.
std::string CampaignMessagesText();

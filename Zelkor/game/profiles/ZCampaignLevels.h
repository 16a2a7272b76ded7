// The campaign's level table: 21 levels, each a three-character code and a level file name without extension.
// Missions of campaign 1 are 0 to 9, of campaign 2 are 10 to 19, the tutorial is 20.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t ZCAMPAIGN_LEVEL_COUNT = 21;
constexpr int32_t ZCAMPAIGN_MISSIONS = 10;
constexpr int32_t ZTUTORIAL_LEVEL = 20;

struct ZCampaignLevel {
    const char16_t* Code;
    const char16_t* FileName;
};

// The level of an index 0 to 20, or null for any other index.
const ZCampaignLevel* ZGetCampaignLevel(int32_t index);
// The index of the level whose file is of that name (its file name and ".map", without regard to case); -1 for a
// file of no level of the table.
int32_t ZFindCampaignLevel(std::u16string_view fileName);

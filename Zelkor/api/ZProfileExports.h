// The flat game functions on the default player's profile. The setters save the profiles.
#pragma once

#include <cstdint>

extern "C" {
int32_t ZelkorGameGetSkillLevel();
// Stores the level, or 3 when it is larger.
void ZelkorGameSetSkillLevel(int32_t level);
bool ZelkorGameIsVoiceEnabled();
void ZelkorGameVoiceEnable(bool enable);
// The name copied into an engine-wide buffer that the next call overwrites.
const char16_t* ZelkorGameGetCurrentPlayerName();
// Copies at most 255 units.
void ZelkorGameSetCurrentPlayerName(const char16_t* name);
void ZelkorGameSetDefaultPlayer(int32_t index);
// Completed missions of campaign 2 when the campaign is 2, else of campaign 1.
int32_t ZelkorGameGetCurrentPlayerMissionCount(int32_t campaign);
// Stores the count for campaign 1 or 2 and makes it the current campaign.
void ZelkorGameSetCurrentPlayerMissionCount(int32_t count, int32_t campaign);
// 0 before any campaign, else 1 or 2.
int32_t ZelkorGameGetCurrentPlayerCurrentCampaign();
}

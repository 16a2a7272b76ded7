#include "Zelkor/api/ZProfileExports.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include <algorithm>

namespace {

constexpr int32_t HighestSkillLevel = 3;
char16_t CurrentPlayerName[ZPROFILE_NAME_UNITS] = {};

ZPlayerProfileManager& Profiles() {
    return *ZelkorGetPlayerProfileManager();
}

int32_t Current() {
    return Profiles().GetDefaultPlayer();
}

} // namespace

int32_t ZelkorGameGetSkillLevel() {
    return Profiles().GetPlayerDifficulty(Current());
}

void ZelkorGameSetSkillLevel(int32_t level) {
    Profiles().SetPlayerDifficulty(Current(), std::min(level, HighestSkillLevel));
    Profiles().Save();
}

bool ZelkorGameIsVoiceEnabled() {
    return Profiles().GetPlayerVoiceEnable(Current());
}

void ZelkorGameVoiceEnable(bool enable) {
    Profiles().SetPlayerVoiceEnable(Current(), enable);
    Profiles().Save();
    if (Zelkor* engine = Zelkor::GetExistingInstance())
        engine->DisplayVoice(enable);
}

const char16_t* ZelkorGameGetCurrentPlayerName() {
    std::copy_n(Profiles().GetPlayerName(Current()), ZPROFILE_NAME_UNITS, CurrentPlayerName);
    return CurrentPlayerName;
}

void ZelkorGameSetCurrentPlayerName(const char16_t* name) {
    Profiles().SetPlayerName(Current(), name);
    Profiles().Save();
}

void ZelkorGameSetDefaultPlayer(int32_t index) {
    Profiles().SetDefaultPlayer(index);
    Profiles().Save();
}

int32_t ZelkorGameGetCurrentPlayerMissionCount(int32_t campaign) {
    return Profiles().GetPlayerCampaignStatus(Current(), campaign);
}

void ZelkorGameSetCurrentPlayerMissionCount(int32_t count, int32_t campaign) {
    Profiles().SetPlayerCampaignStatus(Current(), count, campaign);
    Profiles().Save();
}

int32_t ZelkorGameGetCurrentPlayerCurrentCampaign() {
    return Profiles().GetPlayerCurrentCampaign(Current());
}

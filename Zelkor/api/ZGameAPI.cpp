#include "Zelkor/api/ZGameAPI.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/game/profiles/ZCampaignLevels.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <string>

namespace {

constexpr float LongestStep = 3.0f;
constexpr float BattleIdleLimit = 30.0f;
constexpr float BattleEndCountdown = 5.0f;
// The level indices that name a level file.
constexpr int32_t LevelFileCount = 16;

struct BattleMode {
    bool InBattle = false;
    float Start = 0.0f;
    float LastActivity = 0.0f;
    float End = 0.0f;
    bool JustEnded = false;
};

float GameClock = 0.0f;
// The frame step of the camera commands; a reset (negative step) is not a step.
float LastStep = 1.0f;
BattleMode Battle;
bool ShadowMapping = true;
int32_t LevelIndex = 0;
int32_t Difficulty = 0;

void EndBattle() {
    Battle.InBattle = false;
    Battle.Start = 0.0f;
    Battle.End = GameClock;
    Battle.JustEnded = true;
}

} // namespace

int32_t ZelkorGameUpdate(float dt) {
    if (dt > LongestStep)
        return 0;
    if (dt < 0.0f) {
        GameClock = 0.0f;
        ZSpecialOptionSlots::ResetAll();
        Battle = BattleMode{};
    } else {
        GameClock += dt;
        LastStep = dt;
    }
    if (!Battle.InBattle)
        Battle.Start = GameClock;
    ZSpecialOptionSlots::EndExpired(GameClock);
    return 0;
}

float ZelkorGameGetFrameStep() {
    return LastStep;
}

float ZelkorGameGetTimeElapsed() {
    return GameClock;
}

void ZelkorGameStartBattleMode() {
    Battle.LastActivity = GameClock;
    if (!Battle.InBattle) {
        Battle.InBattle = true;
        Battle.Start = GameClock;
    }
}

bool ZelkorGameEndBattleMode() {
    if (Battle.InBattle)
        EndBattle();
    return true;
}

float ZelkorGameGetBattleModeStart() {
    if (Battle.InBattle && GameClock - Battle.LastActivity > BattleIdleLimit)
        EndBattle();
    if (Battle.JustEnded) {
        float sinceEnd = GameClock - Battle.End;
        if (sinceEnd <= BattleEndCountdown)
            return BattleEndCountdown - sinceEnd;
        Battle.JustEnded = false;
        Battle.End = 0.0f;
    }
    return Battle.InBattle ? GameClock - Battle.Start : 0.0f;
}

bool ZelkorGameIsMenuActive() {
    return ZGameState::IsMenuActive();
}

void ZelkorGameMenuActivate(bool active) {
    ZGameState::SetMenuActive(active);
}

bool ZelkorGameIsShadowMappingEnabled() {
    return ShadowMapping;
}

void ZelkorGameShadowMappingEnable(bool enable) {
    ShadowMapping = enable;
}

void ZelkorGameSetCurrentPlayerDifficulty(int32_t difficulty) {
    if (difficulty >= 1 && difficulty <= 3)
        Difficulty = difficulty;
}

int32_t ZelkorGameGetCurrentPlayerDifficulty() {
    return Difficulty;
}

int32_t ZelkorGameGetLevelIndex() {
    return LevelIndex;
}

void ZelkorGameSetLevelIndex(int32_t index) {
    LevelIndex = index;
}

void ZelkorGameGetLevelFilePath(char* out, size_t size) {
    if (!out || size == 0)
        return;
    std::string path;
    const ZCampaignLevel* level = LevelIndex < LevelFileCount ? ZGetCampaignLevel(LevelIndex) : nullptr;
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    for (int i = 0; level && files && i < files->GetNumberOfPaths(); ++i)
        if (const ZTPath* folder = files->GetPathIndexed(i); folder->GetKind() == ZFSP_LEVELS) {
            path = Win::Utf16ToUtf8(folder->Path + level->FileName + u".map");
            break;
        }
    const size_t n = std::min(path.size(), size - 1);
    path.copy(out, n);
    out[n] = '\0';
}

void ZelkorSetFireMode(int32_t) {}

void ZelkorSetMovingMode(int32_t) {}

void ZelkorSetFormation(int32_t) {}

void ZelkorSetMaxCameraRotateSpeed(float) {}

/*
 * Keeps one seed in file-local state. LoadEngineLevel refills the random table from that seed
 * before each engine load, and skips the refill while the seed is negative.
 */
#include "Game/Menus/LevelChances.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/engine/ZelkorLevelExports.h"

namespace {

int64_t LevelSeed = -1;

} // namespace

void Game::SetLevelChanceSeed(int64_t seed) {
    LevelSeed = seed;
}

int32_t Game::LoadEngineLevel(const char16_t* path) {
    if (LevelSeed >= 0)
        FillRandomTable(unsigned(LevelSeed));
    return ZelkorEngineLoadLevel(path, false);
}

// The chances a level starts with. A drive that must play each level alike, whether it is started by --level or from
// the menus and whatever was played before it, has every level's chances drawn anew from one seed as it loads.
#pragma once

#include <cstdint>

namespace Game {

// The seed every level's chances are drawn from as it loads; -1 (the default) lets them run on from the last level.
void SetLevelChanceSeed(int64_t seed);
// Loads the level through the engine, its chances first drawn anew when a seed is set; 0 when it loaded.
[[nodiscard]] int32_t LoadEngineLevel(const char16_t* path);

} // namespace Game

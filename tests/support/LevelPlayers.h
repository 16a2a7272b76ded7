// The three players of a level filed with the scene, their sides recorded: neutral 1, the human player 2 and the
// computer player 3.
#pragma once

#include <cstdint>
#include <utility>

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace TestSupport {

inline void AddLevelPlayers(ZSceneManager& scene) {
    const std::pair<ZPLAYERKIND, uint32_t> players[] = {{ZPK_NEUTRAL, 1}, {ZPK_HUMAN, 2}, {ZPK_AI, 3}};
    for (auto [kind, side] : players) {
        auto* player = new ZPlayer(kind, side);
        player->SetObjID((side << 12) | (side << 9) | ZCLSID_PLAYER);
        scene.AddObject(player);
        player->Release();
        scene.SetPlayerNumber(kind, side);
    }
}

} // namespace TestSupport

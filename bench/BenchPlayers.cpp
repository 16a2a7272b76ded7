/*
 * Adds the three sides' players to the scene, each with an object ID made from its side and the
 * player class ID, and sets each kind's player number.
 */
#include "bench/BenchPlayers.h"

#include <cstdint>
#include <utility>

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZPlayer.h"

void AddBenchPlayers(ZSceneManager& scene) {
    const std::pair<ZPLAYERKIND, uint32_t> players[] = {{ZPK_NEUTRAL, 1}, {ZPK_HUMAN, 2}, {ZPK_AI, 3}};
    for (auto [kind, side] : players) {
        auto* player = new ZPlayer(kind, side);
        player->SetObjID((side << 12) | (side << 9) | ZCLSID_PLAYER);
        scene.AddObject(player);
        player->Release();
        scene.SetPlayerNumber(kind, side);
    }
}

// A walk over every unit of every player of the scene, as the fog of war and the minimap make it.
#pragma once

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/ZPlayer.h"

// Calls visit(player, unit) for each unit of each player, in the players' order.
template <class Visit> void ForEachUnit(const ZSceneManager& scene, Visit visit) {
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
        if (ZPlayer* player = scene.GetPlayer(p))
            for (ZEntity* unit : player->GetUnits())
                visit(*player, *unit);
}

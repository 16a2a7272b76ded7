// Walks over every unit of every player of the scene, and over the entities outside the players' lists, as the fog
// of war and the minimap make them.
#pragma once

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

// Calls visit(player, unit) for each unit of each player, in the players' order.
template <class Visit> void ForEachUnit(const ZSceneManager& scene, Visit visit) {
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
        if (ZPlayer* player = scene.GetPlayer(p))
            for (ZEntity* unit : player->GetUnits())
                visit(*player, *unit);
}

// Calls visit(entity) for each entity outside the players' lists: the updated entities, then the scenery.
template <class Visit> void ForEachNonPlayerEntity(const ZSceneManager& scene, Visit visit) {
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
        if (auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i)))
            visit(*entity);
    for (ZObject* object : scene.GetScenery())
        if (auto* entity = dynamic_cast<ZEntity*>(object))
            visit(*entity);
}

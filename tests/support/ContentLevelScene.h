// A scene for level files without the script host: the three sides (neutral 1, local 2, enemy 3), a 128 x 128
// terrain and the entity descriptions that the content level names, registered directly with a new entity
// manager. Made once per process.
#pragma once

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/support/LevelPlayers.h"

#include <cstdint>
#include <vector>

inline void PrepareContentLevelScene() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    ZClassFarm& farm = ZClassFarm::GetInstance();
    farm.Init();
    auto* manager = new ZEntityManager;
    farm.RegisterManager(manager);
    const struct {
        const char16_t* Name;
        int32_t Type;
        uint32_t Capacity;
    } descriptions[] = {{u"LevelRock", ENTID_ENTITY, 0},
                        {u"LevelHouse", ENTID_GENERAL, 4},
                        {u"LevelSoldier", ENTID_HUMAN, 0},
                        {u"LevelTank", ENTID_TANK, 0}};
    for (const auto& d : descriptions) {
        ZEntity* entity = ZEntityManager::CreateByType(d.Type);
        entity->SetName(d.Name);
        entity->SetClassID(ZCLSID_ENTITY);
        entity->SetIsDescription(1);
        entity->GetCapacity() = d.Capacity;
        manager->ForbidenAddObject(entity);
    }
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    std::vector<float> heights(128 * 128, 1.0f);
    static_cast<void>(scene.GetMap()->LoadFromData(heights.data(), 128, 128));
}

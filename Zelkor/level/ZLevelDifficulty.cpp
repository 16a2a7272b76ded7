/*
 * Applies the skill level to units already in the scene: every player's units are walked once,
 * local units other than bunkers get strict moving mode and enemy units get a hit-point factor.
 */
#include "Zelkor/level/ZLevelDifficulty.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

namespace {

float HitPointFactor(int32_t skillLevel) {
    switch (skillLevel) {
    case 0:
        return 0.7f;
    case 2:
        return 1.2f;
    default:
        return 1.0f;
    }
}

} // namespace

void ApplyDifficulty(int32_t skillLevel) {
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    const float factor = HitPointFactor(skillLevel);
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        const uint32_t side = player->GetPlayerNumber();
        for (ZEntity* unit : player->GetUnits()) {
            // Units of a side that is neither local nor enemy are left alone, and the factor 1.0
            // of skill level 1 or any unknown level skips the hit-point call.
            if (side == scene.GetLocalPlayerNumber() && unit->GetEntityID() != ENTID_BUNKER) {
                if (auto* movable = dynamic_cast<ZMovableEntity*>(unit))
                    movable->SetMovingMode(ZMM_STRICT);
            } else if (side == scene.GetEnemyPlayerNumber() && factor != 1.0f) {
                unit->ChangeHitPoints(factor);
            }
        }
    }
}

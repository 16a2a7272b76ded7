/*
 * Finds a unit by name without regard to case, first among each player's units and then among the
 * scene's updated entities, maps an entity's id to the unit-type code that conditions compare, and
 * holds the found-units list that conditions fill and actions read.
 */
#include "Zelkor/game/mission/ZScriptBase.h"

#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include "Platform/Win/WideString.h"

// A single static list, so every condition and action of every item shares it. Its contents only
// mean something during one item's update.
std::vector<uint32_t> ZScriptBase::FoundUnits;

namespace {

// The wanted name is folded once by the caller and compared against each entity's folded name. A
// null name never matches.
bool SameName(const char16_t* a, const std::u16string& foldedB) {
    return a && Win::FoldCase(std::u16string_view(a)) == foldedB;
}

} // namespace

ZEntity* ZScriptBase::FindEntity(const char16_t* name) {
    if (!name)
        return nullptr;
    const std::u16string wanted = Win::FoldCase(std::u16string_view(name));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // A level names its units by their script names; a placed unit's object name is its kind's.
    const auto named = [&wanted](const ZEntity& entity) {
        return SameName(entity.GetName(), wanted) || SameName(entity.GetScriptName(), wanted);
    };
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p)
        for (ZEntity* unit : scene.GetPlayer(p)->GetUnits())
            if (named(*unit))
                return unit;
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i) {
        auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i));
        if (entity && named(*entity))
            return entity;
    }
    return nullptr;
}

int32_t ZScriptBase::UnitTypeOf(const ZEntity& entity) {
    const int32_t kind = entity.GetEntityID();
    // Ids from ENTID_HUMAN to ENTID_AIR pass through unchanged as the unit-type code; any id
    // outside that range gives 0.
    return kind >= ENTID_HUMAN && kind <= ENTID_AIR ? kind : 0;
}

// The level-script functions that place entities: units and scenery from their descriptions or models, their
// weapons and properties, patrol routes, reinforcements and water.
#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/core/maths/ZMathText.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/level/map/ZMapScript.h"
#include "Zelkor/level/map/ZMapScriptArgs.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/paths/ZPath.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/players/ZPlayerExports.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZUnitCommands.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include "Platform/Win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

constexpr int32_t PatrolRouteCapacity = 100;
// Patrol points lie on the map's tiles.
constexpr int32_t MapSide = 512;

bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               auto lower = [](char16_t c) { return c < 128 ? char16_t(std::tolower(int(c))) : c; };
               return lower(x) == lower(y);
           });
}

struct Side {
    const char16_t* Player;
    uint32_t Number;
};

// The player a script's side names: Iraq and Afghan the enemy, America the US, anything else the neutral side.
Side SideOf(const char* text) {
    if (ZMapSameNoCase(text, "Iraq"))
        return {u"Iraq", 2};
    if (ZMapSameNoCase(text, "Afghan"))
        return {u"Afghan", 2};
    if (ZMapSameNoCase(text, "America"))
        return {u"US", 1};
    return {u"Neutral", 0};
}

// A new entity showing the model of that name.
ZEntity* EntityFromModel(ZClassFarm& farm, const std::u16string& name) {
    const uint32_t kind = name.find(u".X") != std::u16string::npos ? uint32_t(ENTID_ANIMATED) : uint32_t(ENTID_ENTITY);
    auto* entity = dynamic_cast<ZEntity*>(farm.ForbidenCreateObject(ZCLSID_ENTITY, kind, false));
    if (!entity)
        return nullptr;
    if (auto* mesh = dynamic_cast<ZNode*>(farm.GetObjectW(ZCLSID_MESH, name.c_str()))) {
        entity->AddChildren(mesh);
        mesh->Release();
    }
    return entity;
}

// A copy of the entity description, or null.
ZEntity* EntityFromDescription(ZClassFarm& farm, ZObject* description) {
    ZObject* clone = farm.CloneObject(description, nullptr);
    description->Release();
    auto* entity = dynamic_cast<ZEntity*>(clone);
    if (!entity && clone)
        clone->Release();
    if (entity && entity->GetEntityID() >= 1 && entity->GetEntityID() <= 127)
        entity->FlagEnable(ZEF_UNIT);
    return entity;
}

// Places the entity the arguments describe; false when its side's player cannot be made active.
bool PlaceEntity(ZMapScriptArgs& args) {
    ZMapScriptState& state = ZMapGetScriptState();
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (!farm)
        return true;
    ZMatrix4 local;
    ZString2Matrix4(local, args.Wide(6).c_str());
    local.m[12] = args.Number(1);
    local.m[13] = args.Number(2);
    local.m[14] = args.Number(3);

    const Side side = SideOf(args.Text(4));
    if (ZelkorGPActivatePlayer(side.Player, side.Number) != 0)
        return false;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (ZPlayer* player = ZelkorGPGetActivePlayer())
        scene.AddObject(player);

    std::u16string name = args.Wide(5);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char16_t c) { return c < 128 ? char16_t(std::toupper(int(c))) : c; });
    ZObject* description =
        name.find(u".JXO") == std::u16string::npos ? farm->GetObjectW(ZCLSID_ENTITY, name.c_str()) : nullptr;
    ZEntity* entity = description ? EntityFromDescription(*farm, description) : EntityFromModel(*farm, name);
    if (!entity) {
        state.LastEntity = nullptr;
        state.CurrentWeapon = nullptr;
        scene.SetScriptCurrentEntity(0);
        return true;
    }
    entity->SetTransformation(local);
    state.LastEntity = entity;
    scene.SetScriptCurrentEntity(entity->GetObjID());
    if (entity->IsFlagSet(ZEF_UNIT)) {
        auto* mover = dynamic_cast<ZMovableEntity*>(entity);
        if (side.Number == 1 && mover)
            mover->SetMovingMode(ZMM_STRICT);
        if (side.Number == 0)
            if (auto* active = dynamic_cast<ZActiveEntity*>(entity))
                active->SetFireMode(ZFM_RETURN_FIRE);
        if (mover)
            scene.AdjustUnitParamsForWeather(mover);
    }
    state.CurrentWeapon = nullptr;
    if (entity->GetEntityID() == ENTID_GENERAL)
        entity->AdjustBoundVolume();
    scene.AddObject(entity);
    entity->Release();
    return true;
}

} // namespace

int Z_AddEntity(lua_State* L) {
    ZMapScriptArgs args(L);
    ZMapScriptState& state = ZMapGetScriptState();
    state.Progress += 1;
    const int32_t level = args.IsNumber(7) ? args.Integer(7) : ZelkorGameGetCurrentPlayerDifficulty();
    if (uint32_t(level) > uint32_t(ZelkorGameGetSkillLevel()))
        return 0;
    if (args.IsString(4) && args.IsString(5) && args.IsString(6) && args.IsNumber(1) && args.IsNumber(2) &&
        args.IsNumber(3) && !PlaceEntity(args))
        return 0;
    ZMapScriptDrawProgress();
    return 0;
}

int Z_ActivateWeapon(lua_State* L) {
    ZMapScriptArgs args(L);
    ZMapScriptState& state = ZMapGetScriptState();
    if (!state.LastEntity || state.LastEntity->GetEntityID() == ENTID_GENERAL)
        return 0;
    state.CurrentWeapon = nullptr;
    auto* active = dynamic_cast<ZActiveEntity*>(state.LastEntity);
    if (!args.IsString(1) || !active)
        return 0;
    const std::u16string name = args.Wide(1);
    for (int32_t i = 0; i < active->GetWeaponsCount(); ++i) {
        ZWeaponEntity* weapon = active->GetWeapon(i);
        if (weapon && SameNoCase(weapon->GetName(), name)) {
            state.CurrentWeapon = weapon;
            return 0;
        }
    }
    return 0;
}

int Z_ModifyProperty(lua_State* L) {
    ZMapScriptArgs args(L);
    ZMapScriptState& state = ZMapGetScriptState();
    ZEntity* target = state.CurrentWeapon ? state.CurrentWeapon : state.LastEntity;
    if (!target || !args.IsString(1) || !args.IsString(2))
        return 0;
    const std::u16string name = args.Wide(1);
    for (int32_t i = 0; i < target->GetPropertiesCount(); ++i) {
        ZObjectProperty* property = target->GetProperty(i);
        if (property && SameNoCase(property->GetName(), name)) {
            if (property->SetValueFromString(args.Wide(2).c_str()))
                target->PropertyChanged(property);
            return 0;
        }
    }
    return 0;
}

int Z_AddReinforcement(lua_State* L) {
    ZMapScriptArgs args(L);
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (!farm || !args.IsNumber(1) || !args.IsNumber(2) || !args.IsNumber(3) || !args.IsString(4))
        return 0;
    ZObject* description = farm->GetObjectW(ZCLSID_ENTITY, args.Wide(4).c_str());
    if (!description)
        return 0;
    ZObject* clone = farm->CloneObject(description, nullptr);
    description->Release();
    if (!clone)
        return 0;
    if (auto* unit = dynamic_cast<ZEntity*>(clone)) {
        unit->FlagEnable(ZEF_UNIT);
        auto* mover = dynamic_cast<ZMovableEntity*>(unit);
        if (mover)
            mover->SetMovingMode(ZMM_STRICT);
        unit->SetPosition({args.Number(1), args.Number(2), args.Number(3)});
        if (mover)
            ZSceneManager::GetInstance().AdjustUnitParamsForWeather(mover);
        ZSceneManager::GetInstance().AddReinforcement(unit);
    }
    clone->Release();
    return 0;
}

int Z_AddPatrolRoute(lua_State* L) {
    ZMapScriptArgs args(L);
    ZMapScriptState& state = ZMapGetScriptState();
    auto* mover = dynamic_cast<ZMovableEntity*>(state.LastEntity);
    if (!mover || mover->GetEntityID() == ENTID_ENTITY || mover->GetEntityID() == ENTID_GENERAL || !args.IsNumber(1) ||
        !args.IsNumber(2))
        return 0;
    ZPath route(PatrolRouteCapacity);
    for (int32_t k = 3; args.IsNumber(k) && args.IsNumber(k + 1); k += 2) {
        const int32_t x = args.Integer(k), z = args.Integer(k + 1);
        if (x < 0 || z < 0 || x >= MapSide || z >= MapSide) {
            ZMapScriptRefuse("Z_AddPatrolRoute", "a point lies off the map");
            return 0;
        }
        route.AddPoint(uint32_t(x), uint32_t(z));
    }
    if (route.GetCount() > 1)
        mover->AddPatrolRoute(args.Number(1), args.Integer(2) != 0, route);
    return 0;
}

int Z_AddWater(lua_State* L) {
    ZMapScriptArgs args(L);
    for (int32_t i = 1; i <= 17; ++i)
        if ((i == 7 || i == 8) ? !args.IsString(i) : !args.IsNumber(i))
            return 0;
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (!farm || ZelkorGPActivatePlayer(u"Neutral", 0) != 0)
        return 0;
    if (ZObject* water = farm->ForbidenCreateObject(ZCLSID_ENTITY, ENTID_WATER, false)) {
        ZSceneManager::GetInstance().AddObject(water);
        water->Release();
    }
    return 0;
}

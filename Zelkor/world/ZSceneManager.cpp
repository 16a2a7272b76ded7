#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/debug/ZEngineSteps.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/game/mission/ZScriptItem.h"

#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRangeDecal.h"
#include "Zelkor/scene/weather/ZRain.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/scene/render/ZVisibleNodes.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/scene/world/ZTerrainBorder.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <new>

namespace {

// Local messages reach their receivers through the scene's object lookup, filed as the library loads.
const bool ReceiverLookupFiled = [] {
    ZMessageServer::ReceiverLookup = [](uint32_t id) { return ZSceneManager::GetInstance().GetObjectW(id); };
    return true;
}();

// The importers build the models that the mesh manager loads for this scene.
const bool ImportSceneFiled = [] {
    ZMeshManager::ImportScene = [] { return ZSceneManager::GetInstancePtr(); };
    return true;
}();

// The central object's weather flag of rain.
constexpr uint32_t WeatherRain = 0x2;

// A class id that no engine class gives its objects; the scene still files, finds and clears such objects.
constexpr int32_t ClassID16 = 16;

// The class id that an object id carries in its low 8 bits.
ZTCLSID ClassOfObjID(uint32_t id) {
    return static_cast<ZTCLSID>(id & 0xFF);
}

bool SameNameNoCase(const char16_t* a, const char16_t* b) {
    for (; *a && *b; ++a, ++b)
        if (Win::FoldCase(*a) != Win::FoldCase(*b))
            return false;
    return *a == *b;
}

// The object of the list with that id, with a reference for the caller.
ZObject* FindByID(const std::vector<ZObject*>& list, uint32_t id) {
    for (ZObject* object : list) {
        if (object && object->GetObjID() == id) {
            object->AddRef();
            return object;
        }
    }
    return nullptr;
}

ZObject* FindByName(const std::vector<ZObject*>& list, const char16_t* name) {
    for (ZObject* object : list) {
        if (object && SameNameNoCase(object->GetName(), name)) {
            object->AddRef();
            return object;
        }
    }
    return nullptr;
}

// A player's unit: it carries the unit flag and is not a general entity.
bool IsPlayersUnit(const ZEntity* entity) {
    return entity->IsFlagSet(ZEF_UNIT) && entity->GetEntityID() != ENTID_GENERAL;
}

// The land mine with that id, with a reference for the caller; mines are made only with the mine manager.
ZObject* FindMine(uint32_t id) {
    ZLandMineManager* mines = ZLandMineManager::GetExistingInstance();
    ZObject* mine = mines ? mines->GetMine(id) : nullptr;
    if (mine)
        mine->AddRef();
    return mine;
}

} // namespace

ZSceneManager::ZSceneManager()
    : SkyBox(std::make_unique<ZSkyBox>(ZRenderDevice::Device)),
      BatchManager(std::make_unique<ZBatchManager>(ZRenderDevice::Device)),
      Objectives(std::make_unique<ZObjectivesManager>()), TerrainBorder(std::make_unique<ZTerrainBorder>()),
      VisibleLists(std::make_unique<ZVisibleNodes>()) {
    Live = this;
    // The minimap lies under the panel, where the hover does not pick: the action is the one its ground point gives,
    // not the one of what the pointer passed over last in the view on its way there (ground beyond the map's edge,
    // where nothing may go, an own carrier or a wounded soldier). The ray goes straight down onto that point.
    ZMiniMap::SetGroundOrder([](const ZVector3& origin, const ZVector3& direction, bool append) {
        if (Zelkor* engine = Zelkor::GetExistingInstance())
            engine->OverrideForGround(origin);
        ZMisc::RClick(origin, direction, append);
    });
    ZMisc::SetRefusalTeller([](const std::u16string& why) {
        if (ZMissionMenus* menus = ZMissionMenus::Get())
            menus->ShowMessage(why);
        else if (Global && Global->MainLog)
            Global->MainLog->Print(u"Orders (no menus to tell it):%s", why.c_str());
    });
    ZQuadTreeStatic::Create();
    ZQuadTreeDynamic::Create();
}

ZSceneManager::~ZSceneManager() {
    Clear(false);
    ZQuadTreeDynamic::Destroy();
    Live = nullptr;
}

void ZSceneManager::ObjectLeft(ZObject* object) {
    if (Live && object && Live->CachedObject == object)
        Live->SetCache(0xFFFFFFFFu, nullptr);
}

void ZSceneManager::SetCache(uint32_t id, ZObject* object) {
    CachedID = id;
    CachedObject = object;
}

ZPlayer* ZSceneManager::FindPlayer(uint32_t sideNumber) const {
    for (ZObject* object : Players) {
        auto* player = static_cast<ZPlayer*>(object);
        if (player->GetPlayerNumber() == sideNumber)
            return player;
    }
    return nullptr;
}

ZPlayer* ZSceneManager::GetPlayer(int32_t index) const {
    if (index < 0 || index >= GetNumPlayers())
        return nullptr;
    return static_cast<ZPlayer*>(Players[index]);
}

ZObject* ZSceneManager::GetUpdEnt(int32_t index) const {
    if (index < 0 || index >= GetNumUpdEnt())
        return nullptr;
    return UpdatedEntities[index];
}

void ZSceneManager::SetPlayerNumber(uint32_t kind, uint32_t sideNumber) {
    if (kind == 0)
        NeutralPlayerNumber = sideNumber;
    else if (kind == 1)
        LocalPlayerNumber = sideNumber;
    else if (kind == 2)
        EnemyPlayerNumber = sideNumber;
}

int32_t ZSceneManager::AddObject(ZObject* object) {
    if (!object)
        return 0;
    if (ZObject* present = GetObjectW(object->GetObjID())) {
        present->Release();
        return 0;
    }
    switch (static_cast<int32_t>(object->GetClassID())) {
    case ClassID16:
        object->AddRef();
        Class16Objects.push_back(object);
        break;
    case ZCLSID_PARTICLESYSTEM:
        object->AddRef();
        UpdatedEntities.push_back(object);
        break;
    case ZCLSID_MAP:
        object->AddRef();
        if (Terrain) {
            ObjectLeft(Terrain);
            Terrain->Release();
        }
        Terrain = object;
        ZDecalManager::GetInstance().SetTerrain(dynamic_cast<ZTerrain*>(object));
        break;
    case ZCLSID_PLAYER:
        if (dynamic_cast<ZPlayer*>(object)) {
            object->AddRef();
            Players.push_back(object);
        }
        break;
    case ZCLSID_ENTITY:
        if (auto* entity = dynamic_cast<ZEntity*>(object))
            FileEntity(entity);
        break;
    default:
        break;
    }
    return 0;
}

// Scenery and other entities that are no player's units go into the static quadtree (those with the unit flag
// also stamp their footprint on the terrain's ground grid); a player's unit goes to its player and the dynamic
// quadtree.
void ZSceneManager::FileEntity(ZEntity* entity) {
    if (!IsPlayersUnit(entity)) {
        entity->AddRef();
        ZQuadTreeStatic::InsertObject(entity);
        if (entity->GetEntityID() != ENTID_ENTITY) {
            entity->FlagEnable(ZEF_UPDATED);
            UpdatedEntities.push_back(entity);
        } else {
            Scenery.push_back(entity);
        }
        auto* terrain = dynamic_cast<ZTerrain*>(Terrain);
        if (entity->IsFlagSet(ZEF_UNIT) && terrain && terrain->GetDynamicMap())
            terrain->GetDynamicMap()->Push(entity);
        return;
    }
    // A unit whose side no player has is left out of every list, and off the grids: the caller's reference may be
    // its last.
    ZPlayer* player = FindPlayer(SideOfObjID(entity->GetObjID()));
    if (!player) {
        ClearFootprint(entity);
        return;
    }
    player->AddEntity(entity);
    ZQuadTreeDynamic::Instance().InsertObject(entity);
}

ZQuadTree& ZSceneManager::QTreeOf(const ZEntity* entity) {
    return IsPlayersUnit(entity) ? ZQuadTreeDynamic::Instance() : ZQuadTreeStatic::Instance();
}

void ZSceneManager::QTreeInsert(ZEntity* entity) {
    if (entity)
        QTreeOf(entity).InsertObject(entity);
}

void ZSceneManager::QTreeRemove(ZEntity* entity) {
    if (entity)
        QTreeOf(entity).RemoveObject(entity);
}

ZQuadTree* ZSceneManager::GetQTreeStatic() {
    return &ZQuadTreeStatic::Instance();
}

ZQuadTree* ZSceneManager::GetQTreeDynamic() {
    return &ZQuadTreeDynamic::Instance();
}

void ZSceneManager::AddToGroup(int32_t n, ZEntity* entity) {
    if (entity)
        Groups[static_cast<size_t>(n)].push_back(entity->GetObjID());
}

void ZSceneManager::AddToScriptGroup(int32_t group, ZEntity* entity) {
    if (entity)
        ScriptGroups.emplace(group, entity->GetObjID());
}

void ZSceneManager::RenameInScriptGroups(uint32_t oldId, uint32_t newId) {
    for (auto& [group, id] : ScriptGroups)
        if (id == oldId)
            id = newId;
}

ZTerrain* ZSceneManager::GetMap() {
    if (auto* terrain = dynamic_cast<ZTerrain*>(Terrain))
        return terrain;
    if (Terrain)
        return nullptr;
    auto* terrain = new (std::nothrow) ZTerrain();
    if (!terrain)
        return nullptr;
    AddObject(terrain);
    terrain->Release();
    return terrain;
}

ZObject* ZSceneManager::GetObjectW(uint32_t id) {
    if (CachedObject && id == CachedID) {
        CachedObject->AddRef();
        return CachedObject;
    }
    ZObject* found = nullptr;
    switch (static_cast<int32_t>(ClassOfObjID(id))) {
    case ClassID16:
        found = FindByID(Class16Objects, id);
        break;
    case ZCLSID_MAP:
        if (Terrain)
            Terrain->AddRef();
        return Terrain;
    case ZCLSID_PLAYER:
        found = FindByID(Players, id);
        break;
    case ZCLSID_ENTITY:
        for (ZObject* player : Players)
            if ((found = static_cast<ZPlayer*>(player)->GetEntity(id)))
                break;
        if (!found)
            found = FindByID(UpdatedEntities, id);
        if (!found)
            found = FindByID(Scenery, id);
        if (!found)
            found = FindMine(id);
        if (!found)
            return FindByID(SpecialOptionEntities, id);
        break;
    default:
        return nullptr;
    }
    if (found)
        SetCache(id, found);
    return found;
}

bool ZSceneManager::IsInScene(const ZObject* object) {
    if (!object)
        return false;
    ZObject* found = GetObjectW(object->GetObjID());
    if (found)
        found->Release();
    return found == object;
}

ZObject* ZSceneManager::GetObjectW(ZTCLSID classId, const char16_t* name) {
    if (!name)
        return nullptr;
    switch (static_cast<int32_t>(classId)) {
    case ClassID16:
        return FindByName(Class16Objects, name);
    case ZCLSID_MAP:
        if (Terrain && SameNameNoCase(Terrain->GetName(), name)) {
            Terrain->AddRef();
            return Terrain;
        }
        return nullptr;
    case ZCLSID_PLAYER:
        return FindByName(Players, name);
    case ZCLSID_ENTITY: {
        for (ZObject* player : Players)
            if (ZEntity* entity = static_cast<ZPlayer*>(player)->GetEntity(name))
                return entity;
        ZObject* found = FindByName(UpdatedEntities, name);
        return found ? found : FindByName(Scenery, name);
    }
    default:
        return nullptr;
    }
}

ZEntity* ZSceneManager::GetSpecialOption(int32_t option) {
    static const char16_t* const Descriptions[] = {u"ALCM", u"Artillery", u"LaserBomb", u"AirStrike"};
    if (SpecialOptionEntities.empty())
        for (const char16_t* name : Descriptions)
            SpecialOptionEntities.push_back(ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, name));
    int32_t index = -1;
    switch (option) {
    case 0:
        index = 3;
        break;
    case 1:
        index = 1;
        break;
    case 2:
        index = 2;
        break;
    case 7:
        index = 0;
        break;
    default:
        return nullptr;
    }
    return dynamic_cast<ZEntity*>(SpecialOptionEntities[index]);
}

void ZSceneManager::RemoveUnit(ZEntity* entity) {
    for (ZObject* player : Players)
        if (static_cast<ZPlayer*>(player)->RemoveEntity(entity))
            return;
}

void ZSceneManager::ClearFootprint(ZEntity* entity) {
    auto* terrain = dynamic_cast<ZTerrain*>(Terrain);
    if (!entity || !terrain)
        return;
    if (ZDynamicMap* ground = terrain->GetDynamicMap())
        ground->Forget(entity);
    if (ZDynamicMap* air = terrain->GetAirDynamicMap())
        air->Forget(entity);
}

void ZSceneManager::ObjectKilled(ZObject* object, bool flag) {
    if (!flag || !object || object->GetClassID() != ZCLSID_ENTITY)
        return;
    if (auto* entity = dynamic_cast<ZEntity*>(object))
        ZQuadTreeDynamic::Instance().RemoveObject(entity);
}

void ZSceneManager::RemoveEntity(ZEntity* entity) {
    if (!entity)
        return;
    // Each passenger leaves the carrier before it is removed, so the loop ends whatever kind the passenger is and
    // the carrier never touches a passenger that its removal deleted.
    while (!entity->GetPassengers().empty()) {
        ZEntity* passenger = entity->GetPassengers().back();
        entity->UnShipMe(passenger);
        RemoveEntity(passenger);
    }
    if (entity->GetEntityID() == ENTID_HUMAN && entity->GetCarrier())
        entity->GetCarrier()->UnShipMe(entity);
    ForgetEntity(entity);
    // The movement grids must not name an entity that its removal may delete.
    ClearFootprint(entity);
    if (IsPlayersUnit(entity)) {
        ZQuadTreeDynamic::Instance().RemoveObject(entity);
        RemoveUnit(entity);
        return;
    }
    auto found = std::find(UpdatedEntities.begin(), UpdatedEntities.end(), entity);
    if (found == UpdatedEntities.end())
        return;
    ZQuadTreeStatic::Instance().RemoveObject(entity);
    UpdatedEntities.erase(found);
    ObjectLeft(entity);
    entity->Release();
}

void ZSceneManager::RemoveMissionObjects() {
    // A vehicle whose last soldier is taken out goes over to the neutral side, whose units may be gone already: the
    // players are emptied again until none holds a unit.
    for (bool removed = true; removed;) {
        removed = false;
        for (ZObject* object : Players)
            if (auto* player = dynamic_cast<ZPlayer*>(object))
                while (!player->GetUnits().empty()) {
                    RemoveEntity(player->GetUnits().back());
                    removed = true;
                }
    }
    std::vector<ZEntity*> entities;
    for (ZObject* object : UpdatedEntities)
        if (auto* entity = dynamic_cast<ZEntity*>(object))
            entities.push_back(entity);
    for (ZEntity* entity : entities)
        RemoveEntity(entity);
    for (ZObject* object : Scenery)
        if (auto* entity = dynamic_cast<ZEntity*>(object))
            ZQuadTreeStatic::Instance().RemoveObject(entity);
    ReleaseAll(Scenery);
    Waypoints.clear();
    Areas.clear();
    ScriptGroups.clear();
    ScriptItems.clear();
    Objectives->RemoveAll();
    if (ZLandMineManager* mines = ZLandMineManager::GetExistingInstance())
        mines->ClearAll();
}

void ZSceneManager::KillEntity(ZEntity* victim, ZObject* attacker, const _ZEUnitCommandData& data, bool flag) {
    constexpr uint32_t DestroyedMessage = 20;
    ZMessage message{DestroyedMessage, flag ? 1u : 0u, 0};
    ZMessageServer::GetInstance().PostLocalMessage(message, attacker, victim, 0.0f, ZMP_LOW,
                                                   reinterpret_cast<const uint8_t*>(&data), sizeof data);
    LeaveRenderBatch(victim);
}

int32_t ZSceneManager::Update(float dt, bool gui) {
    ZProfileManager::StartProfile(u"SceneManager::Update");
    ZEngineStep("update: times");
    TotalTime += dt;
    FrameTime = dt;

    ZEngineStep("update: selection change");
    if (SelectionChangeDelay == 0 && SelectionChanged) {
        SelectionChangeDelay = 1;
    } else if (SelectionChanged) {
        SelectionChanged = false;
        SelectionChangeDelay = 0;
    }

    if (gui) {
        ZProfileManager::StartProfile(u"Update GUI");
        ZEngineStep("update: GUI");
        UpdateGui(dt);
        ZProfileManager::StopProfile();
    }
    ZProfileManager::StartProfile(u"Effects");
    ZEngineStep("update: effects");
    ZEffectManager::GetInstance().Update(dt);
    ZProfileManager::StopProfile();

    ZEngineStep("update: battle mode");
    ZelkorGameGetBattleModeStart();
    ZEngineStep("update: level script music");
    SilenceLevelScriptMusic();

    ZProfileManager::StartProfile(u"Decal,Sun");
    ZEngineStep("update: game clock, decals, sun and land mines");
    ZelkorGameUpdate(dt);
    ZDecalManager::GetInstance().Update(dt);
    ZBlastDecalObject::UpdateBlastDecals(dt);
    ZSunMorpher::GetInstance().Calculate(dt);
    ZLandMineManager::GetInstance().Update(dt);
    ZProfileManager::StopProfile();

    ZProfileManager::StartProfile(u"Players");
    ZEngineStep("update: players");
    UpdateAll(Players, dt);
    ZProfileManager::StopProfile();
    ZProfileManager::StartProfile(u"Entities");
    ZEngineStep("update: entities");
    UpdateAll(UpdatedEntities, dt);
    ZProfileManager::StopProfile();
    ZEngineStep("update: special-option entities");
    UpdateAll(SpecialOptionEntities, dt);
    ZEngineStep("update: special options");
    ZSpecialOptions::GetInstance().Update(dt);

    // The editor's windowed tool mode runs no triggers, camera, terrain, rain or tracers.
    if (!ZGlobal::EditorMode) {
        ZProfileManager::StartProfile(u"Triggers");
        ZEngineStep("update: triggers");
        UpdateScriptItems(dt);
        ZCamera* camera = Global ? Global->Camera : nullptr;
        if (camera)
            camera->Update(dt, nullptr);
        if (Terrain)
            Terrain->Update(dt, nullptr);
        const Zelkor* engine = Zelkor::GetExistingInstance();
        if (camera && engine && (engine->GetWeather() & WeatherRain))
            GetRain().Update(dt, *camera);
        if (Tracers)
            Tracers->Update(dt);
        ZProfileManager::StopProfile();
    }

    ZEngineStep("update: culling");
    CullGeometry(Global ? Global->Camera : nullptr);

    // The pick under the cursor runs on every fourth update only.
    if (PickCounter == 0) {
        ZEngineStep("update: pick under the cursor");
        const Zelkor* engine = Zelkor::GetExistingInstance();
        if (engine && !ZMisc::bIsMouseOverGUI && ZGameState::Get() == ZGS_PLAYING)
            UpdateCursorPick(int32_t(engine->GetCursorPosX()), int32_t(engine->GetCursorPosY()));
        else
            EntityUnderMouse = 0;
    }
    PickCounter = (PickCounter + 1) % PickInterval;
    ZProfileManager::StopProfile();
    return 0;
}

int32_t ZSceneManager::UpdateGui(float dt) {
    if (ZMissionMenus* menus = ZMissionMenus::Get())
        menus->ProcessEvent(dt);
    return 0;
}

// The mission-script items, unless a menu is open; a finished item that is not permanent is switched off.
void ZSceneManager::UpdateScriptItems(float dt) {
    if (ZGameState::IsMenuActive())
        return;
    for (size_t i = 0; i < ScriptItems.size(); ++i)
        ScriptItems[i]->Update(dt);
    for (const auto& item : ScriptItems)
        if (item->IsFinished() && !item->IsPermanent())
            item->SetActive(false);
}

ZRain& ZSceneManager::GetRain() {
    if (!Rain)
        Rain = std::make_unique<ZRain>();
    return *Rain;
}

void ZSceneManager::RenderRain() {
    if (Global && Global->Camera)
        GetRain().Render(*Global->Camera);
}

void ZSceneManager::SetRangeDecal(float x, float z, float radius) {
    if (!RangeDecal)
        RangeDecal = std::make_unique<ZRangeDecal>();
    RangeDecal->SetRange(x, z, radius);
}

// The ring shows the greatest weapon range of a single selected unit; with several selected it is hidden, and a
// selected general entity keeps the ring as it was.
void ZSceneManager::RenderRangeDecals() {
    if (Selection.empty())
        return;
    if (Selection.size() > 1) {
        SetRangeDecal(0.0f, 0.0f, 0.0f);
    } else if (const ZEntity* unit = GetSelectedObject(0); unit && unit->GetEntityID() != ENTID_GENERAL) {
        const auto* active = dynamic_cast<const ZActiveEntity*>(unit);
        const ZVector3 at = unit->GetPosition();
        SetRangeDecal(at.x, at.z, active ? active->GetMinMaxWeaponRange().y : 0.0f);
    }
    if (RangeDecal)
        RangeDecal->Render(dynamic_cast<const ZTerrain*>(Terrain));
}

void ZSceneManager::UpdateAll(const std::vector<ZObject*>& list, float dt) {
    // By index, each object held for its call: an update may add to the list or take its own object out of it.
    for (size_t i = 0; i < list.size(); ++i) {
        ZObject* object = list[i];
        if (!object)
            continue;
        object->AddRef();
        object->Update(dt, nullptr);
        object->Release();
    }
}

void ZSceneManager::ReleaseAll(std::vector<ZObject*>& list) {
    std::vector<ZObject*> objects;
    objects.swap(list);
    for (ZObject* object : objects) {
        if (!object)
            continue;
        ObjectLeft(object);
        object->Release();
    }
}

void ZSceneManager::Clear(bool keep) {
    ZEngineStep("scene clear: selection and goals");
    ScriptCurrentEntity = 0;
    EntityUnderMouse = 0;
    DeSelect(nullptr);
    ClearMissionGoals();
    Status = Running;
    ZEngineStep("scene clear: groups");
    for (std::vector<uint32_t>& group : Groups)
        std::vector<uint32_t>().swap(group);
    ZEngineStep("scene clear: special-option entities");
    ReleaseAll(SpecialOptionEntities);
    if (!keep) {
        ZEngineStep("scene clear: players");
        ReleaseAll(Players);
    }
    ZEngineStep("scene clear: reinforcements and units for spawn");
    ReleaseAll(Reinforcements);
    ReleaseAll(UnitsForSpawn);
    if (!keep) {
        ZEngineStep("scene clear: updated entities");
        ReleaseAll(UpdatedEntities);
    }
    ZEngineStep("scene clear: class-16 objects");
    ReleaseAll(Class16Objects);
    if (!keep) {
        ZEngineStep("scene clear: scenery");
        ReleaseAll(Scenery);
    }
    ZEngineStep("scene clear: scripts, areas and waypoints");
    ScriptItems.clear();
    Areas.clear();
    Waypoints.clear();
    CameraPositions.clear();
    if (!keep) {
        ScriptGroups.clear();
        ZEngineStep("scene clear: terrain");
        if (Terrain) {
            ZObject* terrain = Terrain;
            Terrain = nullptr;
            if (ZDecalManager* decals = ZDecalManager::GetExistingInstance())
                decals->SetTerrain(nullptr);
            ObjectLeft(terrain);
            terrain->Release();
        }
    }
    ZEngineStep("scene clear: quadtrees");
    ZQuadTreeStatic::Instance().RemoveAllObjects();
    ZQuadTreeDynamic::Instance().RemoveAllObjects();
    VisibleLists->StaticCount = VisibleLists->DynamicCount = VisibleLists->SpriteCount = 0;
    if (!keep) {
        // The batches name the scenery just released.
        ZEngineStep("scene clear: batches");
        BatchManager->ReleaseBuffers();
    }
    if (!keep) {
        // The next level's rain is spread anew from that level's chances, not carried on from the last level's.
        ZEngineStep("scene clear: rain");
        Rain.reset();
    }
    ZEngineStep("scene clear: orders and special options");
    ZMisc::ResetDefaultAction();
    // The next use of the special options makes them afresh.
    ZSpecialOptions::DeleteInstance();
}

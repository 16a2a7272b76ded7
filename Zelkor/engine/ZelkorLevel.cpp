// The level change of the central object and the savegame exports.
#include "Zelkor/engine/ZelkorLevelExports.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/mission/ZScriptItem.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/level/ZLevelDifficulty.h"
#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/engine/ZSaveGame.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/scene/world/ZTerrainBorder.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/players/ZPlayerExports.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t WeatherThunder = 0x10;
constexpr int32_t BorderWidth = 10;

// The three sides of every level, in the order they are activated, with their player kinds.
constexpr struct {
    const char16_t* Name;
    uint32_t Kind;
} Sides[] = {{u"Neutral", ZPK_NEUTRAL}, {u"US", ZPK_HUMAN}, {u"Afghan", ZPK_AI}};

// The current player's name, which a savegame's head keeps so that the savegame dialogs list it for that player.
const char16_t* SavingPlayersName() {
    const ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    return profiles.GetPlayerName(profiles.GetDefaultPlayer());
}

void ActivateSides() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (const auto& side : Sides)
        if (ZelkorGPActivatePlayer(side.Name, side.Kind) == 0)
            if (ZPlayer* player = ZelkorGPGetActivePlayer())
                scene.AddObject(player);
}

// Loads the entity descriptions that the reinforcement actions of the mission-script items name, so that calling
// them in play reads no file.
void PreloadReinforcementDescriptions() {
    for (const auto& item : ZSceneManager::GetInstance().GetScriptItems())
        for (int32_t i = 0; i < item->GetActionsCount(); ++i) {
            if (item->GetAction(i) != ZScriptAction::SEA_REINFORCEMENT)
                continue;
            const std::u16string name = FieldText(item->GetActionParam2(i));
            if (name.empty())
                continue;
            if (ZObject* description = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, name.c_str()))
                description->Release();
        }
}

// The whole window, as the level's frames start from it.
void ResetViewport() {
    if (Global && Global->RenderDevice)
        static_cast<void>(Global->RenderDevice->SetViewport(0, 0, uint32_t(ZelkorGetScreenWidth()),
                                                            uint32_t(ZelkorGetScreenHeight())));
}

// The height of what the view shows at a grid point: the terrain, or the surface of a water body that covers it, so
// that the border band shades a river where it leaves the map as it shades the ground.
ZTerrainBorder::Ground ShownSurface(ZSceneManager& scene) {
    // Each water body's rectangle by its lowest and highest corners, the surface at the highest one's height.
    std::vector<std::pair<ZVector3, ZVector3>> waters;
    const auto consider = [&waters](ZObject* object) {
        const auto* entity = dynamic_cast<const ZEntity*>(object);
        if (entity && entity->GetEntityID() == ENTID_WATER)
            if (const auto* box = dynamic_cast<const ZBoundAABB*>(entity->GetBoundingVolume()))
                waters.emplace_back(box->CornerMin(true), box->CornerMax(true));
    };
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i)
        consider(scene.GetUpdEnt(i));
    for (ZObject* object : scene.GetScenery())
        consider(object);
    const ZTerrain* terrain = scene.GetMap();
    return [terrain, waters](int32_t x, int32_t z) {
        float height = terrain ? terrain->GetHeight(x, z) : 0.0f;
        for (const auto& [low, high] : waters)
            if (low.x <= float(x) && float(x) <= high.x && low.z <= float(z) && float(z) <= high.z)
                height = std::max(height, high.y);
        return height;
    };
}

void PrepareLevel(Zelkor& engine) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const ZRect& map = ZGlobal::MapRect;
    const float x = float(map.left) + float(std::abs(map.right - map.left)) * 0.5f;
    const float z = float(map.top) + float(std::abs(map.bottom - map.top)) * 0.5f;
    scene.GetSkyBox().Load(ZVector3(x, -300.0f, z), 800.0f);
    ZTerrain* terrain = scene.GetMap();
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME)
        static_cast<void>(scene.GetTerrainBorder().Build(ZRenderDevice::Device, ShownSurface(scene),
                                                         scene.GetFogColor(), BorderWidth, map.left, map.top, map.right,
                                                         map.bottom));
    if (terrain && terrain->GetDynamicMap())
        terrain->GetDynamicMap()->Populate(scene, false);
    // The detour finder and the path thread take the level's map once the movement grid is filled.
    static_cast<void>(engine.StartLevelPathThread());
    // A turn the camera had in the last level does not carry on into this one.
    engine.GetCameraMotion().OrbitSpeed = 0.0f;
    engine.GetCameraMotion().OrbitInput = false;
    if (engine.GetWeather() & WeatherThunder)
        ZSunMorpher::GetInstance().AddLightning();
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME)
        scene.BatchFoliage();
    ApplyDifficulty(ZelkorGameGetSkillLevel());
    scene.Update(0.01f, false);
    if (terrain) {
        if (ZMiniMap* minimap = terrain->GetMiniMap())
            minimap->UpdateTerrainTexture();
        terrain->UpdateFogAndMiniMap();
    }
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME) {
        StartLevelMusic();
        PreloadReinforcementDescriptions();
    }
}

} // namespace

int32_t ZelkorEngineLoadLevel(const char16_t* name, bool savegame) {
    Zelkor& engine = Zelkor::GetInstance();
    const int32_t state = ZGameState::Get();
    ZGameState::Set(ZGS_LOADING);
    engine.ResetPointerAnimClock();
    engine.DrawCursor(false);
    ZelkorEngineRenderGUI();
    ZelkorGameUpdate(-1.0f);
    engine.SetPlayingStatus(false);
    engine.SpecialOptionsDisableAll();
    ResetViewport();
    ZMessageServer::GetInstance().Kill();
    ZResourceReloader::GetInstance().ReleaseAll();
    engine.ClearResources();
    ZResourceReloader::GetInstance().ReloadAll();
    ZSceneManager::GetInstance().GetBatchManager().Init();
    ActivateSides();
    engine.PreloadTextures();
    ZSpecialOptions::GetInstance().Init();
    ZDecalManager::GetInstance().RemoveDynamicDecals();
    ZEffectManager::GetInstance().StopAll();
    ZBlastDecalObject::ClearBlastDecals();
    ZGameServer::LastAttackTime = 0.0f;
    ZSunMorpher::GetInstance().Reset();
    if (name && name[0]) {
        const int32_t result = LoadLevelFiles(engine.GetLevel(), name, savegame);
        if (result != 0) {
            // Nothing playable was loaded: the pointer and the state come back for the menus that take the player
            // back to where the load was asked.
            engine.DrawCursor(true);
            ZGameState::Set(state);
            return result;
        }
    }
    ZSpecialOptions::GetInstance().PreloadResources();
    PrepareLevel(engine);
    engine.DrawCursor(true);
    ZGameState::Set(state);
    return 0;
}

int32_t ZelkorEngineSaveGame(const char16_t* name) {
    return WriteSaveGame(Zelkor::GetInstance().GetLevel(), name, nullptr, SavingPlayersName());
}

int32_t ZelkorEngineLoadGame(const char16_t* name) {
    return ReadSaveGame(Zelkor::GetInstance().GetLevel(), name);
}

int32_t ZelkorEngineQuickSaveGame() {
    return MakeQuickSaveName(Zelkor::GetInstance().GetLevel(), SavingPlayersName());
}

int32_t ZelkorEngineQuickLoadGame() {
    Zelkor::GetInstance();
    return 0;
}

int32_t ZelkorEngineSaveLevel(const char16_t* path) {
    Zelkor::GetInstance();
    return path ? SaveLevelFiles(path) : int32_t(0x80004005);
}

int32_t ZelkorEngineSaveDynamicLvlPart(const char16_t* path) {
    Zelkor::GetInstance();
    return path ? SaveDynamicLevelFile(path) : int32_t(0x80004005);
}

int32_t LoadGeometryC(const char16_t* name) {
    constexpr size_t MaxFileName = 255;
    ZPluginManager* plugins = Zelkor::GetInstance().GetPluginManager();
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    const uint32_t importers = plugins ? plugins->TypeCount(ZPLUGIN_GEOMETRY) : 0;
    if (importers == 0 || !files || !name)
        return int32_t(0x80004005);
    ZFile* file = files->Create();
    if (!file)
        return int32_t(0x80004005);
    std::u16string fileName = name;
    fileName.resize(std::min(fileName.size(), MaxFileName));
    file->SetPathFilter(ZFSP_CURRENT);
    file->SetName(fileName.c_str());
    bool loaded = false;
    for (uint32_t i = 0; i < importers && !loaded; ++i) {
        std::unique_ptr<ZGeometryIO> importer(
            static_cast<ZGeometryIO*>(plugins->CreateInstanceIndexed(i, ZPLUGIN_GEOMETRY)));
        if (!importer || importer->Detect(fileName.c_str()) != 1)
            continue;
        ZObject* object = nullptr;
        if (importer->Load(ZSceneManager::GetInstancePtr(), file, ZRenderDriver::RenderDevice, &object) != 0)
            continue;
        loaded = true;
        if (object) {
            ZSceneManager::GetInstance().AddObject(object);
            object->Release();
        }
    }
    files->Destroy(file);
    return loaded ? 0 : int32_t(0x80004005);
}

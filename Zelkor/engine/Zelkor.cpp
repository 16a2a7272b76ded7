/*
 * Implements the engine object's lifetime and its simple state. The constructor makes the global
 * object and the plug-in manager and hooks the sound driver's camera shake and the sun morpher's
 * shadow-map request to the engine. Init brings the engine up phase by phase (global object,
 * plug-ins, configuration, window size, modes, render driver, the sun's selection, cursor,
 * resources). ClearResources takes a level's state down, and the destructor takes the whole engine
 * down in an order where each service goes only after those that use it. Each phase is announced
 * with a ZEngineStep label first, and the small setters only store the flags and values the frame
 * reads.
 */
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZClassFarm.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/engine/ZEngineDebug.h"
#include "Zelkor/core/debug/ZEngineSteps.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/scene/world/ZTerrainBorder.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleEmiter.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/units/detours/NoviPathManager.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/units/pathmanager/ZPathManager.h"
#include "Zelkor/units/players/ZPlayerManager.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/api/ZSoundExports.h"
#include "Zelkor/core/files/ZStringTable.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/render/ZViewportManager.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/WideString.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Weather bits, ORed into WeatherFlags by SetWeather(name); WeatherFlags starts at WEATHER_SUN's
// value 1, and ClearResources sets it to 0.
constexpr uint32_t WEATHER_SUN = 0x1;
constexpr uint32_t WEATHER_RAIN = 0x2;
constexpr uint32_t WEATHER_FOG = 0x4;
constexpr uint32_t WEATHER_CLOUDS = 0x8;
constexpr uint32_t WEATHER_THUNDER = 0x10;

// Range check before any index into SpecialOptions: with 8 options, -1 or 8 is ignored by Enable
// and Disable and reads as not enabled.
bool IsOption(ZSPECIAL_OPTION option) {
    return option >= 0 && option < ZSPECIAL_OPTION_COUNT;
}

} // namespace

// Both objects are made with nothrow new, so either may be null; Init checks them and returns
// E_FAIL. The hooks capture nothing and look the engine up when called: the shake does nothing
// without a global object or camera, and the shadow-map request does nothing once no engine
// exists.
Zelkor::Zelkor() : Viewports(std::make_unique<ZViewportManager>()) {
    ZLog::SetRootSource(ZFileSystem::Root);
    Global = new (std::nothrow) ZGlobal;
    PluginManager = new (std::nothrow) ZPluginManager;
    SetPlayingStatus(false);
    ZSoundDriver::SetCameraShaker([](float amplitude, float duration) {
        if (Global && Global->Camera)
            Global->Camera->ShakeCamera(amplitude, duration);
    });
    ZSunMorpher::SetShadowMapRequest([] {
        if (Zelkor* engine = Zelkor::GetExistingInstance())
            engine->ShadowMapUpdate();
    });
}

Zelkor::~Zelkor() {
    // Unhooked first, so that sounds stopped during shut-down cannot shake a camera that is being
    // cleared.
    ZSoundDriver::SetCameraShaker(nullptr);
    // The frame's shading goes back to its defaults with the engine's sun, map and camera.
    ZFrameShading::Current() = ZFrameShading();
    ZEngineStep("release device resources");
    ZResourceReloader::GetInstance().ReleaseAll();
    // ClearResources runs while every manager still exists, since it stops effects and sounds and
    // empties the managers that DeleteManagers then deletes.
    ClearResources();
    ZEngineStep("object managers");
    DeleteManagers();
    ZEngineStep("effect manager");
    ZEffectManager::DeleteInstance();
    ZEngineStep("scene manager");
    ZSceneManager::DeleteInstance();
    ZEngineStep("message server");
    ZMessageServer::DeleteInstance();
    ZEngineStep("game server");
    ZGameServer::DeleteInstance();
    ZEngineStep("sun morpher");
    ZSunMorpher::DeleteInstance();
    ZEngineStep("debug tool and menu");
    ZEngineDebug::Shutdown();
    ZEngineStep("fonts");
    ZelkorFontReleaseAll();
    // The viewports' render windows belong to the driver: they go before it shuts down.
    ZEngineStep("viewport manager");
    // Global's window and camera pointers are cleared before the viewports are destroyed, so
    // nothing reading Global after Viewports.reset() finds them.
    if (Global) {
        Global->RenderWindow = nullptr;
        Global->Camera = nullptr;
    }
    ActiveViewport = nullptr;
    Viewports.reset();
    ZEngineStep("plug-in manager");
    // The plug-ins go after the viewports because the render driver is an instance made by the
    // plug-in manager.
    FreePlugins();
    ZEngineStep("resource reloader");
    ZResourceReloader::DeleteInstance();
    ZEngineStep("global object");
    delete Global;
    Global = nullptr;
    ZEngineStep("path manager");
    ZPathManager::DeleteInstance();
    ZEngineStep("sound driver");
    ZelkorSoundDestroy();
    ZEngineStep("input");
    ZelkorInputDestroy();
    ZEngineStep("animated pointers");
    UnloadAniPointers();
    // The log's root is unset last, undoing the constructor's first step.
    ZLog::SetRootSource(nullptr);
}

// The managers of players, textures, sounds, particle emitters and materials, in that order, each taken from the
// class farm first so that the farm is left with no manager that is gone.
void Zelkor::DeleteManagers() {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (farm) {
        // The player manager is found through the farm and deleted here; the others are singletons
        // taken from the farm and then deleted through DeleteInstance.
        if (ZObjectManager* players = farm->GetManager(ZCLSID_PLAYER)) {
            farm->ReleaseManager(players);
            delete players;
        }
    }
    // Does nothing without a farm or for a manager that does not exist, so a manager that was
    // never made is not released.
    const auto forget = [farm](ZObjectManager* manager) {
        if (farm && manager)
            farm->ReleaseManager(manager);
    };
    forget(ZTextureManager::GetExistingInstance());
    ZTextureManager::DeleteInstance();
    forget(ZSoundManager::GetExistingInstance());
    ZSoundManager::DeleteInstance();
    forget(ZParticleEmiterManager::GetExistingInstance());
    ZParticleEmiterManager::DeleteInstance();
    forget(ZMaterialManager::GetExistingInstance());
    ZMaterialManager::DeleteInstance();
    forget(ZBlastDecalManager::GetExistingInstance());
    ZBlastDecalManager::DeleteInstance();
}

int32_t Zelkor::Init(int64_t window, bool fullScreen, bool editorMode, ZGlobal::eApplicationID application) {
    ZEngineStep("reset flags");
    OutputString[0] = 0;
    ShadowMapDirty = true;
    SetPlayingStatus(false);
    ShowMicrophone = false;
    // Either can be null after the constructor's nothrow allocations.
    if (!Global || !PluginManager)
        return E_FAIL;
    Global->RenderDriver = nullptr;
    SelectedObject.ResetPropertyIndex();
    LastViewportId = 0;

    ZEngineStep("global object");
    Global->Init();
    ZEngineStep("plug-ins");
    LoadPlugins();
    ZEngineStep("configuration");
    ZelkorLoadConfiguration();
    ZEngineStep("window size");
    // Sized after the configuration is loaded, because the screen width and height come from it.
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOP, 0, 0, ZelkorGetScreenWidth(), ZelkorGetScreenHeight(),
                 SWP_SHOWWINDOW);
    ZEngineStep("modes");
    ZGlobal::EditorMode = editorMode;
    // The editor always runs windowed: fullScreen true with editorMode true gives a windowed
    // driver.
    ZGlobal::FullScreenMode = fullScreen && !editorMode;
    ZGlobal::ApplicationID = application;
    ZEngineStep("animated pointers");
    LoadAniPointers();

    ZEngineStep("render driver");
    // On failure the viewports and the sun are deleted and the engine is left without a driver.
    if (InitializeDriver(window, ZGlobal::FullScreenMode) != 0) {
        Viewports.reset();
        delete Global->Sun;
        Global->Sun = nullptr;
        return E_FAIL;
    }

    // The viewport that a full-screen driver made stays active.
    ZEngineStep("select sun");
    // The selection keeps a reference of its own to the sun.
    if (Global->Sun)
        Global->Sun->AddRef();
    SelectedObject.SelectObject(Global->Sun);
    ZEngineStep("property index");
    SelectedObject.put_PropertyIndex(0);

    ZEngineStep("cursor");
    CursorPos[0] = CursorPos[1] = 0;
    CursorSize[0] = CursorSize[1] = 32;
    DrawCursorFlag = true;
    PauseShown = false;
    ZEngineStep("special options");
    SpecialOptionsDisableAll();
    ClearResources();
    // Runs after ClearResources, which releases the pointer texture and the motion-decal texture
    // that this loads again.
    PreloadTextures();
    ZEngineStep("animated pointers");
    LoadAniPointers();
    return 0;
}

int32_t Zelkor::PreloadTextures() {
    ZEngineStep("preload textures");
    ZClassFarm& farm = ZClassFarm::GetInstance();
    const ZPlayerProfileManager* profiles = ZelkorGetPlayerProfileManager();
    // The drawn pointer is loaded only when the default player's profile turns the hardware cursor
    // off; without a profile manager no pointer texture is set.
    if (profiles && !profiles->GetPlayerHWCursorEnable(profiles->GetDefaultPlayer())) {
        auto* pointer = dynamic_cast<ZTexture*>(farm.GetObjectW(ZCLSID_TEXTURE, u"GUI/Pointer.DDS"));
        SetPointerTexture(pointer);
        // SetPointerTexture keeps the engine's own reference, so the farm's reference from
        // GetObjectW is given back here.
        if (pointer)
            pointer->Release();
    }
    // The old atlas is released before its replacement; the reference GetObjectW returns becomes
    // the engine's.
    if (MotionDecalTexture)
        MotionDecalTexture->Release();
    MotionDecalTexture = dynamic_cast<ZTexture*>(farm.GetObjectW(ZCLSID_TEXTURE, u"decals/move_02.dds"));
    ZDamageTextures::Load();
    return 0;
}

void Zelkor::LoadAniPointers() {
    // Without a file system instance no animated pointer is loaded.
    if (ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr())
        AniPointers.Load(*files);
}

int32_t Zelkor::get_Version(uint32_t* version) {
    if (version)
        *version = 1;
    return 0;
}

int32_t Zelkor::ConfigureDriver(uint32_t) {
    if (Global && Global->RenderDriver)
        Global->RenderDriver->Configure();
    return 0;
}

int32_t Zelkor::InitializeDriver(int64_t window, bool fullScreen) {
    if (!Global || !PluginManager || PluginManager->TypeCount(ZPLUGIN_RENDERDRIVER) == 0)
        return E_FAIL;
    // Only the first render-driver type the plug-ins list is used.
    const uint32_t classId = PluginManager->GetIndexedTypeID(ZPLUGIN_RENDERDRIVER, 0);
    auto* driver = static_cast<ZRenderDriver*>(PluginManager->CreateInstance(classId, ZPLUGIN_RENDERDRIVER));
    if (!driver)
        return E_FAIL;
    // An earlier driver is released before the new one takes its place.
    if (Global->RenderDriver)
        Global->RenderDriver->Release();
    Global->RenderDriver = driver;
    // A driver whose Init fails is still left in Global->RenderDriver.
    if (driver->Init(reinterpret_cast<HWND>(window), fullScreen) != 0)
        return E_FAIL;
    driver->GetRenderDevice(&Global->RenderDevice);
    return 0;
}

int32_t Zelkor::GetViewportSize(uint32_t* width, uint32_t* height) {
    // Both sizes read 0 while there is no render window.
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    if (width)
        *width = window ? window->GetWidth() : 0;
    if (height)
        *height = window ? window->GetHeight() : 0;
    return 0;
}

int32_t Zelkor::ClearResources() {
    ZEngineStep("clear: textures and selected object");
    SetPointerTexture(nullptr);
    SelectedObject.SelectObject(nullptr);
    if (MotionDecalTexture)
        MotionDecalTexture->Release();
    MotionDecalTexture = nullptr;
    ZEngineStep("clear: motion decal");
    MotionDecal.reset();
    // Running effects and live blast marks draw with the kinds, textures and emitters the managers below destroy.
    ZEngineStep("clear: effects and blast marks");
    if (ZEffectManager* effects = ZEffectManager::GetExistingInstance())
        effects->StopAll();
    ZBlastDecalObject::ClearBlastDecals();
    ZEngineStep("clear: particle queue");
    ZParticleQueue::DeleteInstance();
    ZEngineStep("clear: damage textures");
    ZDamageTextures::Release();
    ZEngineStep("clear: sounds stopped");
    // The sounds are stopped and the driver updated before the sound managers below are emptied.
    if (SoundDriver) {
        SoundDriver->StopPlayingAll();
        SoundDriver->Update();
    }
    ZEngineStep("clear: second level sound");
    ReleaseLevelSecondSound();
    ZEngineStep("clear: detour finder");
    NoviPathManager::DeleteInstance();
    // The path thread reads the scene and the path data: it ends before they are cleared.
    ZEngineStep("clear: path thread");
    StopLevelPathThread();
    ZEngineStep("clear: scene");
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Clear(false);
    scene.GetBatchManager().ReleaseBuffers();
    scene.GetSkyBox().Release();
    // The terrain border is released only in the game application.
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME) {
        ZEngineStep("clear: terrain border");
        scene.GetTerrainBorder().Release();
    }
    ZEngineStep("clear: decal manager");
    ZDecalManager::DeleteInstance();
    ZEngineStep("clear: object managers");
    ZClassFarm& farm = ZClassFarm::GetInstance();
    // Players are removed and the manager emptied but not deleted; the farm keeps it for the next
    // level.
    if (auto* players = dynamic_cast<ZPlayerManager*>(farm.GetManager(ZCLSID_PLAYER))) {
        players->RemoveAllPlayers();
        players->Destroy();
    }
    for (ZTCLSID classId :
         {ZCLSID_ENTITY, ZCLSID_ENTITYPROPERTYMODIFICATOR, ZCLSID_MESH, ZCLSID_TEXTURE, ZCLSID_TEXTURE,
          ZCLSID_BLASTDECAL, ZCLSID_MATERIAL, ZCLSID_PARTICLESYSTEM, ZCLSID_PARTICLEEMITER, ZCLSID_SOUND, ZCLSID_SOUND})
        if (ZObjectManager* manager = farm.GetManager(classId))
            manager->Destroy();
    // Shaders are released before their manager is emptied.
    if (auto* shaders = dynamic_cast<ZShaderManager*>(farm.GetManager(ZCLSID_SHADER))) {
        shaders->ReleaseAll();
        shaders->Destroy();
    }
    ZEngineStep("clear: land mines");
    ZLandMineManager::DeleteInstance();
    ZEngineStep("clear: level music");
    ReleaseLevelMusic();
    ZActiveEntity::ClearVoiceSlots();
    if (ObstacleOverlay)
        ObstacleOverlay->Release();
    ObstacleOverlay = nullptr;
    ZEngineStep("clear: weather");
    // No weather at all after a clear, unlike the sun bit the engine starts with.
    WeatherFlags = 0;
    ZEngineStep("clear: string table");
    ReleaseStringTable();
    ZEngineStep("clear: level name");
    // The level name is cleared last, after everything the level loaded.
    Level.LevelName.clear();
    return 0;
}

int32_t Zelkor::DrawCursor(bool draw) {
    DrawCursorFlag = draw;
    return 0;
}

int32_t Zelkor::SetCursorPos(uint32_t x, uint32_t y) {
    CursorPos[0] = x;
    CursorPos[1] = y;
    return 0;
}

int32_t Zelkor::ShowMic(bool show) {
    ShowMicrophone = show;
    return 0;
}

int32_t Zelkor::DisplayVoice(bool display) {
    DisplayVoiceText = display;
    return 0;
}

int32_t Zelkor::ShowPause(bool show) {
    PauseShown = show;
    return 0;
}

int32_t Zelkor::IsPaused(bool* paused) {
    if (paused)
        *paused = PauseShown;
    return 0;
}

int32_t Zelkor::ShowSelectionBox(bool show) {
    ShowSelectionBoxFlag = show;
    return 0;
}

int32_t Zelkor::SetSelectionBox(const ZRect& box) {
    SelectionBox = box;
    return 0;
}

int32_t Zelkor::SetWeather(uint32_t flags) {
    WeatherFlags = flags;
    return 0;
}

// Flags are only added, never cleared: "Rain" then "Fog" gives 0x2 | 0x4 = 0x6 over what was set
// before. A name that matches no entry exactly (for example "rain") changes nothing, and null
// returns 0.
int32_t Zelkor::SetWeather(const char16_t* name) {
    static constexpr struct {
        const char16_t* Name;
        uint32_t Flag;
    } kinds[] = {{u"Sun", WEATHER_SUN},
                 {u"Rain", WEATHER_RAIN},
                 {u"Thunder", WEATHER_THUNDER},
                 {u"Clouds", WEATHER_CLOUDS},
                 {u"Fog", WEATHER_FOG}};
    if (!name)
        return 0;
    for (const auto& kind : kinds)
        if (std::u16string_view(name) == kind.Name)
            WeatherFlags |= kind.Flag;
    return 0;
}

int32_t Zelkor::ShadowMapUpdate() {
    ShadowMapDirty = true;
    return 0;
}

int32_t Zelkor::SpecialOptionsDisableAll() {
    for (uint32_t& counter : SpecialOptions)
        counter = 0;
    return 0;
}

int32_t Zelkor::SpecialOptionsEnable(ZSPECIAL_OPTION option) {
    // Each enable raises the option's counter: enabled twice, it stays on until one
    // SpecialOptionsDisable sets it back to 0.
    if (IsOption(option))
        ++SpecialOptions[option];
    return 0;
}

int32_t Zelkor::SpecialOptionsDisable(ZSPECIAL_OPTION option) {
    if (IsOption(option))
        SpecialOptions[option] = 0;
    return 0;
}

int32_t Zelkor::SpecialOptionsIsEnabled(ZSPECIAL_OPTION option, bool* enabled) {
    // An out-of-range option reads as false; a null out-pointer is skipped.
    if (enabled)
        *enabled = IsOption(option) && SpecialOptions[option] > 0;
    return 0;
}

// Plug-ins come only from the folder beside the executable, by full path; without the executable's path there
// is no such folder and nothing is loaded.
int32_t Zelkor::LoadPlugins() {
    char16_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string folder(path, length);
    const size_t cut = folder.find_last_of(u"\\/");
    // A length of 0 is a failed call and MAX_PATH a cut path; either, or a path with no separator,
    // loads nothing and still returns 0.
    if (length == 0 || length >= MAX_PATH || cut == std::u16string::npos)
        return 0;
    // For example "C:\Game\Zelkor.exe" gives "C:\Game\Plugins\".
    folder = folder.substr(0, cut + 1) + u"Plugins\\";
    PluginManager->LoadPlugins(folder.c_str(), Global ? Global->ErrorLog : nullptr);
    // The mesh manager takes its importers from the plug-in manager; FreePlugins clears them
    // before deleting it, so the mesh manager never points at a deleted plug-in manager.
    if (ZMeshManager* meshes = ZMeshManager::GetInstancePtr())
        meshes->SetImporters(PluginManager);
    return 0;
}

int32_t Zelkor::FreePlugins() {
    if (ZMeshManager* meshes = ZMeshManager::GetInstancePtr())
        meshes->SetImporters(nullptr);
    delete PluginManager;
    PluginManager = nullptr;
    return 0;
}

void Zelkor::SetOutputString(const char16_t* text) {
    // Null is treated as empty; the text is cut to the 255 units that fit before the terminator,
    // so a 300-unit text keeps its first 255.
    const std::u16string_view source = text ? text : u"";
    const size_t n = std::min(source.size(), std::size(OutputString) - 1);
    source.copy(OutputString, n);
    OutputString[n] = 0;
}

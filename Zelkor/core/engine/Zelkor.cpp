#include "Zelkor/core/engine/Zelkor.h"
#include "Zelkor/core/objects/ZClassFarm.h"

#include "Zelkor/core/engine/ZConfiguration.h"
#include "Zelkor/core/engine/ZLevelMusic.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/objects/ZObjectManager.h"
#include "Zelkor/units/ZPathManager.h"
#include "Zelkor/units/ZPlayerManager.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/core/api/ZSoundExports.h"
#include "Zelkor/core/files/ZStringTable.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/render/ZViewportManager.h"

#include "Platform/Win/ModulePath.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/WideString.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t WEATHER_SUN = 0x1;
constexpr uint32_t WEATHER_RAIN = 0x2;
constexpr uint32_t WEATHER_FOG = 0x4;
constexpr uint32_t WEATHER_CLOUDS = 0x8;
constexpr uint32_t WEATHER_THUNDER = 0x10;

bool IsOption(ZSPECIAL_OPTION option) {
    return option >= 0 && option < ZSPECIAL_OPTION_COUNT;
}

} // namespace

Zelkor::Zelkor() : Viewports(std::make_unique<ZViewportManager>()) {
    ZLog::SetRootSource(ZFileSystem::Root);
    Global = new (std::nothrow) ZGlobal;
    PluginManager = new (std::nothrow) ZPluginManager;
}

// Steps of the shut-down that belong to parts not in the library yet, and so do not run today: the menu, effect
// and sun-morpher singletons and the object managers.
Zelkor::~Zelkor() {
    ZResourceReloader::GetInstance().ReleaseAll();
    ClearResources();
    ZSceneManager::DeleteInstance();
    ZMessageServer::DeleteInstance();
    ZGameServer::DeleteInstance();
    ZelkorFontReleaseAll();
    // The viewports' render windows belong to the driver: they go before it shuts down.
    if (Global) {
        Global->RenderWindow = nullptr;
        Global->Camera = nullptr;
    }
    ActiveViewport = nullptr;
    Viewports.reset();
    FreePlugins();
    ZResourceReloader::DeleteInstance();
    delete Global;
    Global = nullptr;
    ZPathManager::DeleteInstance();
    ZelkorSoundDestroy();
    ZelkorInputDestroy();
    UnloadAniPointers();
    ZLog::SetRootSource(nullptr);
}

// Steps of the start-up that belong to parts not in the library yet, and so do not run today: the sun as the
// selected object, the property index and the preloaded textures.
int32_t Zelkor::Init(int64_t window, bool fullScreen, bool editorMode, ZGlobal::eApplicationID application) {
    OutputString[0] = 0;
    ShadowMapDirty = true;
    PlayingStatus = false;
    ShowMicrophone = false;
    if (!Global || !PluginManager)
        return E_FAIL;
    Global->RenderDriver = nullptr;
    CurrentPropertyIndex = 0;
    LastViewportId = 0;

    Global->Init();
    LoadPlugins();
    ZelkorLoadConfiguration();
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOP, 0, 0, ZelkorGetScreenWidth(), ZelkorGetScreenHeight(),
                 SWP_SHOWWINDOW);
    LoadAniPointers();
    ZGlobal::EditorMode = editorMode;
    ZGlobal::FullScreenMode = fullScreen && !editorMode;
    ZGlobal::ApplicationID = application;

    if (InitializeDriver(window, ZGlobal::FullScreenMode) != 0)
        return E_FAIL;

    CursorPos[0] = CursorPos[1] = 0;
    CursorSize[0] = CursorSize[1] = 32;
    DrawCursorFlag = true;
    PauseShown = false;
    SpecialOptionsDisableAll();
    ClearResources();
    return 0;
}

void Zelkor::LoadAniPointers() {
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
    const uint32_t classId = PluginManager->GetIndexedTypeID(ZPLUGIN_RENDERDRIVER, 0);
    auto* driver = static_cast<ZRenderDriver*>(PluginManager->CreateInstance(classId, ZPLUGIN_RENDERDRIVER));
    if (!driver)
        return E_FAIL;
    if (Global->RenderDriver)
        Global->RenderDriver->Release();
    Global->RenderDriver = driver;
    if (driver->Init(reinterpret_cast<HWND>(window), fullScreen) != 0)
        return E_FAIL;
    driver->GetRenderDevice(&Global->RenderDevice);
    return 0;
}

int32_t Zelkor::GetViewportSize(uint32_t* width, uint32_t* height) {
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    if (width)
        *width = window ? window->GetWidth() : 0;
    if (height)
        *height = window ? window->GetHeight() : 0;
    return 0;
}

// Steps that belong to parts not in the library yet, and so do not run today: the pointer, selected-object and
// motion-decal textures, the particle queue, the damage textures, the level's second sound, the
// scene's batches, sky box and border, the manager of particles and the level name.
int32_t Zelkor::ClearResources() {
    if (SoundDriver) {
        SoundDriver->StopPlayingAll();
        SoundDriver->Update();
    }
    ReleaseLevelMusic();
    // The path thread reads the scene and the path data: it ends before they are cleared.
    StopLevelPathThread();
    ZSceneManager::GetInstance().Clear(false);
    ZSceneManager::GetInstance().GetSkyBox().Release();
    ZDecalManager::DeleteInstance();
    ZClassFarm& farm = ZClassFarm::GetInstance();
    if (auto* players = dynamic_cast<ZPlayerManager*>(farm.GetManager(ZCLSID_PLAYER))) {
        players->RemoveAllPlayers();
        players->Destroy();
    }
    for (ZTCLSID classId : {ZCLSID_ENTITY, ZCLSID_ENTITYPROPERTYMODIFICATOR, ZCLSID_MESH, ZCLSID_TEXTURE,
                            ZCLSID_BLASTDECAL, ZCLSID_MATERIAL, ZCLSID_SOUND})
        if (ZObjectManager* manager = farm.GetManager(classId))
            manager->Destroy();
    if (auto* shaders = dynamic_cast<ZShaderManager*>(farm.GetManager(ZCLSID_SHADER))) {
        shaders->ReleaseAll();
        shaders->Destroy();
    }
    ZLandMineManager::DeleteInstance();
    ZActiveEntity::ClearVoiceSlots();
    SetPointerTexture(nullptr);
    if (ObstacleOverlay)
        ObstacleOverlay->Release();
    ObstacleOverlay = nullptr;
    WeatherFlags = 0;
    ReleaseStringTable();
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
    if (length == 0 || length >= MAX_PATH || cut == std::u16string::npos)
        return 0;
    folder = folder.substr(0, cut + 1) + u"Plugins\\";
    PluginManager->LoadPlugins(folder.c_str(), Global ? Global->ErrorLog : nullptr);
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
    const std::u16string_view source = text ? text : u"";
    const size_t n = std::min(source.size(), std::size(OutputString) - 1);
    source.copy(OutputString, n);
    OutputString[n] = 0;
}

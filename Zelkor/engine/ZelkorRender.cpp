// The central object's frame: the menu frame over a cleared screen, or the game's camera motion, shadow map, scene
// and its nodes, then the heads-up display, the pointer, the fade and the caller's callback, presented.
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/engine/ZEngineDebug.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/units/orders/ZMisc.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/scene/world/ZTerrainBorder.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Direct3D9/D3D9.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t GamePlaying = 4;
constexpr int32_t RenderGameMenuOverMission = 5;
// The weather flag of rain.
constexpr uint32_t RainWeather = 0x2;
// The game's 3-D view ends above the interface panel, at this share of the window's height.
constexpr float ViewShare = 0.7708333f;

ZColorRGB ColourOf(uint32_t packed) {
    return ZColorRGB(float((packed >> 16) & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                     float(packed & 0xFF) / 255.0f);
}

void ResetFirstRender() {
    if (ZShaderManager* shaders = ZShaderManager::GetInstancePtr())
        shaders->ResetFirstRender();
}

DWORD AsDword(float value) {
    DWORD d;
    std::memcpy(&d, &value, sizeof d);
    return d;
}

// The height of the 3-D view in a window of that height.
uint32_t ViewHeight(uint32_t height) {
    return uint32_t(std::trunc(float(height) * ViewShare + 0.5f));
}

// Runs `view` with the aspect of the game's 3-D view of the active window, then puts the aspect back.
template <class View> void WithViewAspect(ZRenderWindow* window, View view) {
    const float aspect = ZGlobal::CurrentAspectC;
    if (window && ViewHeight(window->GetHeight()) > 0)
        ZGlobal::CurrentAspectC = float(window->GetWidth()) / float(ViewHeight(window->GetHeight()));
    view();
    ZGlobal::CurrentAspectC = aspect;
}

} // namespace

void Zelkor::CreateFonts() {
    const float scale = GUIScale[1];
    if (Fonts[0] == -1)
        Fonts[0] = ZelkorFontCreate(int32_t(scale * 14.0f), 0, 700, 0, u"Courier New");
    if (Fonts[1] == -1)
        Fonts[1] = ZelkorFontCreate(int32_t(scale * 18.0f), 8, 700, 0, u"Courier New");
    CreateTooltipFont();
}

int32_t Zelkor::Render(bool redirect, ZRect* rect, void (*callback)()) {
    CreateFonts();
    ZEngineDebug::Update();
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    ZRenderWindow* window = Global ? Global->RenderWindow : nullptr;
    const int32_t state = ZGameState::Get();
    // Menus, and the "Escape" dialog over a mission, draw only the flat frame over the cleared screen.
    const ZMissionMenus* menus = ZMissionMenus::Get();
    const bool escape = menus && menus->IsDialogShown(u"Escape");
    if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME &&
        (escape || (state != GamePlaying && state != RenderGameMenuOverMission))) {
        if (!driver || !window)
            return 0;
        driver->Clear(true, ColourOf(ZSceneManager::GetInstance().GetFogColor()));
        driver->RenderBegin(nullptr);
        RenderHUD();
        ZEngineDebug::Render();
        RenderPointer();
        driver->RenderEnd();
        window->Blt(Global->RenderDevice);
        return 0;
    }
    if (redirect)
        return Render(false, rect, callback) == 0 ? 0 : E_FAIL;
    if (!ActiveViewport || !ActiveViewport->IsEnabled() || !driver || !window)
        return 0;
    ZParticleQueue::GetInstance().Reset();
    if (!ZGlobal::EditorMode)
        if (ZCamera* camera = WorkingCamera())
            ApplyCameraMotion(*camera, ZelkorGameGetFrameStep());

    PrepareFrameShading();
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (ZelkorRenderShadows()) {
        ResetFirstRender();
        if (d3d) {
            d3d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            d3d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            d3d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        }
        RenderShadowMap();
    }
    ResetFirstRender();
    if (Global->RenderDevice)
        Global->RenderDevice->SetSampler0Filtering();
    driver->Clear(true, ColourOf(ZSceneManager::GetInstance().GetFogColor()));
    driver->RenderBegin(nullptr);
    RenderScene();
    if (ZRenderDriver::RenderDevice)
        ZRenderDriver::RenderDevice->DrawLines();
    RenderHUD();
    RenderPointer();
    RenderFade();
    if (callback)
        callback();
    driver->RenderEnd();
    window->Blt(Global->RenderDevice);
    return 0;
}

void Zelkor::PrepareFrameShading() {
    ZFrameShading& shading = ZFrameShading::Current();
    if (const ZSun* sun = Global ? Global->Sun : nullptr) {
        shading.SunDirection = sun->GetDirection().Normalized();
        shading.SunColor = sun->GetDiffuse();
        shading.Ambient = sun->GetAmbient();
    }
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZFogOfWar* fog = terrain ? terrain->GetFOW() : nullptr;
    shading.FogOfWar = fog ? fog->GetTexture() : nullptr;
    shading.FogWidth = terrain && terrain->GetWidth() ? 1.0f / float(terrain->GetWidth()) : 0.0f;
    shading.FogDepth = terrain && terrain->GetDepth() ? 1.0f / float(terrain->GetDepth()) : 0.0f;
    if (const ZCamera* camera = Global ? Global->Camera : nullptr)
        shading.CameraPosition = camera->GetPosition();
    shading.Time = ZelkorGameGetTimeElapsed();
}

// The shadow map is drawn in every frame that gets here, whatever the dirty flag says.
int32_t Zelkor::RenderShadowMap() {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!ZelkorGameIsShadowMappingEnabled() || !driver || !device || !d3d)
        return 0;
    if ((driver->Support20Shaders() == 0 && driver->Support11Krsh() == 0) || driver->SupportShadowMap() == 0)
        return 0;
    driver->SetShadowMapRenderTarget();
    d3d->BeginScene();
    device->SetLightViewTransform();
    ZRenderDevice::ShadowMappingInProgress = 1;
    RenderNodes();
    d3d->EndScene();
    driver->RestoreRenderTarget();
    ShadowMapDirty = false;
    return 0;
}

int32_t Zelkor::RenderScene() {
    ZRenderDevice::ShadowMappingInProgress = 0;
    ZCamera* camera = Global ? Global->Camera : nullptr;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!camera || !device || !d3d)
        return 0;
    const bool game = ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME;
    D3DVIEWPORT9 viewport{};
    D3DMATRIX projection{};
    if (game) {
        d3d->GetViewport(&viewport);
        d3d->GetTransform(D3DTS_PROJECTION, &projection);
        ZRenderWindow* window = Global->RenderWindow;
        WithViewAspect(window, [device, camera] { device->SetViewTransform(camera); });
        const uint32_t width = window ? window->GetWidth() : viewport.Width;
        const D3DVIEWPORT9 view{0, 0, width, ViewHeight(window ? window->GetHeight() : viewport.Height), 0.0f, 1.0f};
        d3d->SetViewport(&view);
    } else {
        device->SetViewTransform(camera);
    }
    // Each pass draws the reflections it needs afresh: the scene and the camera moved since the last one.
    DrawingScene = true;
    SceneReflection.reset();
    const ZSceneManager& scene = ZSceneManager::GetInstance();
    if (scene.IsFogEnabled()) {
        d3d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d3d->SetRenderState(D3DRS_FOGCOLOR, scene.GetFogColor());
        d3d->SetRenderState(D3DRS_FOGVERTEXMODE, scene.GetFogMode());
        d3d->SetRenderState(D3DRS_FOGSTART, AsDword(scene.GetFogStart()));
        d3d->SetRenderState(D3DRS_FOGEND, AsDword(scene.GetFogEnd()));
        if (scene.GetFogMode() != D3DFOG_LINEAR)
            d3d->SetRenderState(D3DRS_FOGDENSITY, AsDword(scene.GetFogDensity()));
        d3d->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    }
    RenderNodes();
    DrawingScene = false;
    SceneReflection.reset();
    if (scene.IsFogEnabled())
        d3d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    if (WeatherFlags & RainWeather)
        ZSceneManager::GetInstance().RenderRain();
    ZSceneManager::GetInstance().RenderTracers();
    ZEngineDebug::Render();
    if (game) {
        d3d->SetTransform(D3DTS_PROJECTION, &projection);
        d3d->SetViewport(&viewport);
    }
    return 0;
}

// The terrain and the scene's nodes, opaque and then alpha; the shadow pass stops there. Outside it the decals
// go between the two groups of nodes, and the effects, the range circle, the information bars and the marker of the
// special option being aimed after them.
int32_t Zelkor::RenderNodes() {
    const bool shadowPass = ZRenderDevice::ShadowMappingInProgress == 1;
    if (shadowPass && !EditModeShadows)
        return 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    if (ZTerrain* terrain = scene.GetMap())
        terrain->Render(device, nullptr);
    scene.RenderNodes(false);
    // Outside the shadow pass: the decal manager's decals, then the burned ground, then the terrain's border, then
    // the land mines, then the move-order marker, then the blast decals.
    if (!shadowPass) {
        if (const ZCamera* camera = Global ? Global->Camera : nullptr)
            ZDecalManager::GetInstance().RenderAllDecals(device, scene.GetBatchManager(), *camera,
                                                         scene.GetDrawDistanceSq());
        scene.RenderBurnedDecals();
        if (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME)
            scene.GetTerrainBorder().Render();
        ZLandMineManager::GetInstance().Render();
        if (MotionDecal && device)
            MotionDecal->Render(*device, true);
        ZBlastDecalObject::RenderBlastDecals();
    }
    scene.RenderNodes(true);
    if (shadowPass)
        return 0;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    const bool fog = scene.IsFogEnabled() && d3d;
    ZEffectManager::GetInstance().Render(device);
    if (fog)
        d3d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    scene.RenderRangeDecals();
    if (ZRenderDevice::ReflRefrMappingInProgress == 0 &&
        (ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME || ZGlobal::ApplicationID == ZGlobal::APPLICATION_EDITOR))
        scene.RenderSprites();
    if (ZRenderDevice::ReflRefrMappingInProgress == 0)
        Hover();
    // The selected special option's marker at the ground point under the pointer while it aims.
    const ZSpecialOptions* options = ZSpecialOptions::GetExistingInstance();
    if (options && options->IsSpecOptionSelected() && ZMisc::GetPointer() == ZPK_ATTACK)
        ZSpecialOptions::GetInstance().Render(scene.GetPositionUnderMouse());
    if (fog)
        d3d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    return 0;
}

// The scene mirrored at the water plane into the driver's reflection target; the mirrored pose serves only the
// view, the camera itself keeps its pose. The water plane is the near clip plane, so nothing under the water is
// reflected.
int32_t Zelkor::RenderReflection(float waterHeight, bool drawNodes) {
    ZCamera* camera = Global ? Global->Camera : nullptr;
    ZRenderDevice* device = Global ? Global->RenderDevice : nullptr;
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    IDirect3DDevice9* d3d = ZRenderDevice::Device;
    if (!camera || !device || !driver || !d3d)
        return 0;
    ZRenderDriver::WaterHeight = waterHeight;
    if (DrawingScene && SceneReflection && SceneReflection->Height == waterHeight &&
        SceneReflection->Nodes == drawNodes)
        return 0;
    if (DrawingScene)
        SceneReflection = DrawnReflection{waterHeight, drawNodes};
    ZRenderDevice::ReflRefrMappingInProgress = 1;
    ResetFirstRender();
    D3DVIEWPORT9 viewport{};
    d3d->GetViewport(&viewport);
    const ZVector3 position = camera->GetPosition(), lookAt = camera->GetLookAt();
    const float farClip = camera->GetClipFar();
    camera->SetClipFar(5000.0f);
    // The mirrored pose goes on a copy of the camera: a camera in flight (a mission's opening view) keeps its own pose
    // whatever it is given, and the water would show the scene unmirrored.
    ZCamera mirror(*camera);
    mirror.SetPositionAndLookAt(ZVector3(position.x, 2.0f * waterHeight - position.y, position.z),
                                ZVector3(lookAt.x, 2.0f * waterHeight - lookAt.y, lookAt.z));
    const bool game = ZGlobal::ApplicationID == ZGlobal::APPLICATION_GAME;
    const D3DXPLANE water(0.0f, 1.0f, 0.0f, -waterHeight);
    const auto mirrored = [device, &mirror, &water] { device->SetViewTransformCustomNear(&mirror, water); };
    if (game)
        WithViewAspect(Global->RenderWindow, mirrored);
    else
        mirrored();
    driver->SetReflectionMapRenderTarget(waterHeight);
    ZRenderDevice::ShadowMappingInProgress = 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (scene.IsFogEnabled())
        d3d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    scene.GetSkyBox().Render();
    if (scene.IsFogEnabled())
        d3d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    if (drawNodes) {
        // The reflection is drawn from inside the scene's static-node loop: the scenery batches that loop has marked
        // in view so far are still to be drawn on the screen after it.
        ZBatchManager& batches = scene.GetBatchManager();
        const std::vector<bool> marks = batches.VisibleMarks();
        RenderNodes();
        batches.RestoreVisibleMarks(marks);
    }
    driver->RestoreRenderTarget();
    ZRenderDevice::ReflRefrMappingInProgress = 0;
    ResetFirstRender();
    camera->SetClipFar(farClip);
    const auto view = [device, camera] { device->SetViewTransform(camera); };
    if (game)
        WithViewAspect(Global->RenderWindow, view);
    else
        view();
    d3d->SetViewport(&viewport);
    return 0;
}

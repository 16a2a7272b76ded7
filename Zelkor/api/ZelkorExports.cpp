#include "Zelkor/api/ZelkorExports.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/messages/ZMessageServer.h"

#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/units/orders/ZMisc.h"

namespace {

Zelkor& Engine() {
    return Zelkor::GetInstance();
}

} // namespace

int32_t ZelkorEngineInit(HWND window, bool fullScreen, HINSTANCE instance, bool editorMode,
                         ZGlobal::eApplicationID application) {
    ZGameState::Reset();
    Zelkor* engine = Zelkor::GetInstancePtr();
    const int32_t result =
        engine ? engine->Init(reinterpret_cast<int64_t>(window), fullScreen, editorMode, application) : E_FAIL;
    if (result != 0) {
        Zelkor::DeleteInstance();
        return result;
    }
    ZelkorInputInit(instance, window);
    return result;
}

int32_t ZelkorEngineRelease() {
    Zelkor::DeleteInstance();
    return 0;
}

int32_t ZelkorEngineClearResources() {
    ZMessageServer::GetInstance().Kill();
    ZResourceReloader::GetInstance().ReleaseAll();
    Engine().ClearResources();
    ZResourceReloader::GetInstance().ReloadAll();
    return 0;
}

int32_t ZelkorEngineCreateViewportWindow(const char16_t* name, ZVIEWPORTTYPE type, HWND window, uint32_t* id) {
    return Engine().CreateViewportWindow(name, type, reinterpret_cast<int64_t>(window), id);
}

int32_t ZelkorEngineCameraMove(uint16_t direction, float amount) {
    return Engine().CameraMove(direction, amount);
}

int32_t ZelkorEngineSetPointerAnimIndex(float step) {
    return Engine().SetPointerAnimIndex(step);
}

int32_t ZelkorEngineCameraShowSelected() {
    return Engine().CameraShowSelected();
}

int32_t ZelkorEngineSwitchMode() {
    return Engine().SwitchMode();
}

int32_t ZelkorEngineDisplayObjective() {
    return Engine().DisplayObjective();
}

int32_t ZelkorEngineRender(bool redirect, ZRect* rect, void (*callback)()) {
    return Engine().Render(redirect, rect, callback);
}

// The GUI library's frame step draws between the begin and the end; while a level loads (game states 4 and 5) the
// menus' progress bar will follow it once the menus exist.
int32_t ZelkorEngineRenderGUI() {
    if (!Global || !Global->RenderDriver || !Global->RenderWindow)
        return 0;
    Global->RenderDriver->Clear(false, ZColorRGB(0.0f, 0.0f, 0.0f));
    Global->RenderDriver->RenderBegin(nullptr);
    Zelkor::UpdateAndRenderGUI();
    Zelkor::RenderProgressBars();
    Engine().RenderPointer();
    Global->RenderDriver->RenderEnd();
    Global->RenderWindow->Blt(Global->RenderDevice);
    return 0;
}

// Water drawn without a running engine (an editor preview, a tool) has no scene to reflect: the call does nothing
// rather than make an engine in the middle of a draw.
int32_t ZelkorRenderRefRef(float waterHeight, bool drawNodes) {
    Zelkor* engine = Zelkor::GetExistingInstance();
    return engine ? engine->RenderReflection(waterHeight, drawNodes) : E_FAIL;
}

// Goes straight to the active render window, without making the central object.
int32_t ZelkorEngineScreenShot() {
    if (!Global || !Global->RenderWindow)
        return E_FAIL;
    return Global->RenderWindow->SaveScreenshot();
}

int32_t ZelkorEngineSetCursorPos(uint32_t x, uint32_t y) {
    return Engine().SetCursorPos(x, y);
}

int32_t ZelkorEngineShowMic(bool show) {
    return Engine().ShowMic(show);
}

int32_t ZelkorEngineDisplayVoice(bool display) {
    return Engine().DisplayVoice(display);
}

int32_t ZelkorEngineShowPause(bool show) {
    return Engine().ShowPause(show);
}

bool ZelkorEngineIsPaused() {
    bool paused = false;
    Engine().IsPaused(&paused);
    return paused;
}

int32_t ZelkorShowSelectionBox(bool show) {
    return Engine().ShowSelectionBox(show);
}

int32_t ZelkorSetWeatherL(uint32_t flags) {
    return Engine().SetWeather(flags);
}

int32_t ZelkorSetWeather(const char16_t* name) {
    return Engine().SetWeather(name);
}

int32_t ZelkorShadowMapUpdate() {
    return Engine().ShadowMapUpdate();
}

int32_t ZelkorSpecialOptionsDisableAll() {
    return Engine().SpecialOptionsDisableAll();
}

int32_t ZelkorSpecialOptionsEnable(int32_t option) {
    return Engine().SpecialOptionsEnable(option);
}

int32_t ZelkorSpecialOptionsDisable(int32_t option) {
    return Engine().SpecialOptionsDisable(option);
}

bool ZelkorSpecialOptionsIsEnabled(int32_t option) {
    bool enabled = false;
    Engine().SpecialOptionsIsEnabled(option, &enabled);
    return enabled;
}

void ZelkorSetOutputString(const char16_t* text) {
    Engine().SetOutputString(text);
}

uint32_t ZelkorGetCursorPosX() {
    return Engine().GetCursorPosX();
}

uint32_t ZelkorGetCursorPosY() {
    return Engine().GetCursorPosY();
}

int32_t ZelkorEnginePlayingStatus(bool playing) {
    Engine().SetPlayingStatus(playing);
    return 0;
}

bool ZelkorEngineGetPlayingStatus() {
    return Engine().GetPlayingStatus();
}

int32_t ZelkorEngineShowDynamicObstacles(int32_t show) {
    Engine().SetShowDynamicObstacles(show == 1);
    return 0;
}

bool ZelkorEngineDoesShowDynamicObstacles() {
    return Engine().GetShowDynamicObstacles();
}

bool ZelkorEngineDynamicObstaclesQuadrant(int32_t quadrant) {
    Engine().SetDynamicObstaclesQuadrant(quadrant);
    return true;
}

// The pointer kind that the selection box shows is set by the orders code, which the library does not have yet.
int32_t ZelkorSetSelectionBox(const ZRect& box) {
    Engine().SetSelectionBox(box);
    ZMisc::Pointer = ZPK_NORMAL;
    return 0;
}

void ZelkorSetVoiceTextColor(uint32_t colour) {
    Engine().SetVoiceTextColor(colour);
}

int32_t ZelkorSetFadeFactor(float factor) {
    Engine().SetFadeFactor(factor);
    return 0;
}

// The game sets the scale at start-up, once the engine runs: the tooltips' font is made from it then, so that the
// heads-up display's text lines have their font from the first frame.
void ZelkorGUISetScaleFactor(float horizontal, float vertical) {
    Engine().SetGUIScale(horizontal, vertical);
    Engine().CreateTooltipFont();
}

void ZelkorToggleShadowsInEditMode() {
    Engine().ToggleEditModeShadows();
}

int32_t ZelkorDrawToolTip(const char16_t* text, int32_t x, int32_t y, int32_t fill, int32_t border) {
    return Engine().DrawToolTip(text, x, y, fill, border);
}

int32_t ZelkorRenderModelInRect(ZRect* rect, ZNode* node) {
    return Engine().RenderModelInRect(rect, node);
}

// The flat exports of the central object: each fetches the engine's central object (making it when needed) and
// calls one of its operations.
#pragma once

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/scene/render/ZViewport.h"

#include "Platform/Win/WinTypes.h"

#include <cstdint>

class ZNode;

extern "C" {
// Starts the engine on the game's window. On failure (0x80004005: no render driver could be created and
// initialised) the engine is released again, so nothing of it keeps running.
int32_t ZelkorEngineInit(HWND window, bool fullScreen, HINSTANCE instance, bool editorMode,
                         ZGlobal::eApplicationID application);
// Deletes the central object, when there is one; 0.
int32_t ZelkorEngineRelease();
// Gives up the device resources of their owners, clears the level's resources and makes them again.
int32_t ZelkorEngineClearResources();
// The game's viewport on its window; its id is written unless the engine runs full-screen.
int32_t ZelkorEngineCreateViewportWindow(const char16_t* name, ZVIEWPORTTYPE type, HWND window, uint32_t* id);
int32_t ZelkorEngineCameraMove(uint16_t direction, float amount);
// Advances the move-order marker and the drawn pointer's animation by the frame step; 0.
int32_t ZelkorEngineSetPointerAnimIndex(float step);
int32_t ZelkorEngineCameraShowSelected();
int32_t ZelkorEngineSwitchMode();
// Does nothing; 0.
int32_t ZelkorEngineDisplayObjective();
// The frame of the central object.
int32_t ZelkorEngineRender(bool redirect, ZRect* rect, void (*callback)());
// The frame while only the GUI library is on screen (the loading screen): cleared to black, the dialogs, in game
// states 4 and 5 the menus' progress-bar overlays, the pointer, presented.
int32_t ZelkorEngineRenderGUI();
int32_t ZelkorRenderRefRef(float waterHeight, bool drawNodes);
int32_t ZelkorEngineScreenShot();
int32_t ZelkorEngineSetCursorPos(uint32_t x, uint32_t y);
int32_t ZelkorEngineShowMic(bool show);
int32_t ZelkorEngineDisplayVoice(bool display);
int32_t ZelkorEngineShowPause(bool show);
bool ZelkorEngineIsPaused();
int32_t ZelkorShowSelectionBox(bool show);
int32_t ZelkorSetWeatherL(uint32_t flags);
int32_t ZelkorSetWeather(const char16_t* name);
int32_t ZelkorShadowMapUpdate();
int32_t ZelkorSpecialOptionsDisableAll();
int32_t ZelkorSpecialOptionsEnable(int32_t option);
int32_t ZelkorSpecialOptionsDisable(int32_t option);
bool ZelkorSpecialOptionsIsEnabled(int32_t option);
void ZelkorSetOutputString(const char16_t* text);
uint32_t ZelkorGetCursorPosX();
uint32_t ZelkorGetCursorPosY();
// The dynamic-obstacle display is on only for the value 1; 0.
int32_t ZelkorEngineShowDynamicObstacles(int32_t show);
bool ZelkorEngineDoesShowDynamicObstacles();
bool ZelkorEngineDynamicObstaclesQuadrant(int32_t quadrant);
int32_t ZelkorSetSelectionBox(const ZRect& box);
void ZelkorSetVoiceTextColor(uint32_t colour);
int32_t ZelkorSetFadeFactor(float factor);
void ZelkorGUISetScaleFactor(float horizontal, float vertical);
void ZelkorToggleShadowsInEditMode();
int32_t ZelkorEnginePlayingStatus(bool playing);
bool ZelkorEngineGetPlayingStatus();
// The tooltip box beside the pointer (colours are packed ARGB values); the GUI library draws its controls'
// tooltips through it. 0.
int32_t ZelkorDrawToolTip(const char16_t* text, int32_t x, int32_t y, int32_t fill, int32_t border);
// The node drawn into the screen rectangle by a camera of its own that frames it. 0.
int32_t ZelkorRenderModelInRect(ZRect* rect, ZNode* node);
}

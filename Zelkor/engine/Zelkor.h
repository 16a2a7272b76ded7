// The engine's central object: one per process, made on first use of the flat exports and deleted by
// ZelkorEngineRelease. Init and the destructor fix the order in which the engine comes up and goes down.
// Its operations return 0 for success and 0x80004005 for failure.
#pragma once

#include "Zelkor/engine/ZCameraMotion.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/input/ZAniPointers.h"
#include "Zelkor/units/pathmanager/ZLevelPathThread.h"
#include "Zelkor/level/ZLevel.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/objects/ZSelectedObject.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/core/objects/ZTCLSID.h"

#include "Platform/Win/WinTypes.h"

#include "Zelkor/scene/render/ZViewport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZCamera;
class ZDecal;
class ZNode;
class ZFileSystem;
class ZObject;
class ZPluginManager;
class ZTexture;
class ZViewportManager;

// The special options that can be enabled, one counter each.
constexpr int ZSPECIAL_OPTION_COUNT = 8;
using ZSPECIAL_OPTION = int32_t;

class Zelkor : public ZSingleton<Zelkor> {
public:
    // Makes the engine's global object, the viewport manager and the plug-in manager; the logs write to the
    // engine's root folder.
    Zelkor();
    // Clears the resources, then deletes the engine's singletons, the viewports, the plug-ins, the global object,
    // the path manager and the sound driver, in the order that the services depend on each other.
    virtual ~Zelkor();
    Zelkor(const Zelkor&) = delete;
    Zelkor& operator=(const Zelkor&) = delete;

    // Start-up on the game's window; 0x80004005 only when no render driver can be created and initialised.
    virtual int32_t Init(int64_t window, bool fullScreen, bool editorMode, ZGlobal::eApplicationID application);
    virtual int32_t get_Version(uint32_t* version);
    virtual int32_t ConfigureDriver(uint32_t unused);
    // Creates the first render driver that the plug-ins offer and initialises it on the window.
    virtual int32_t InitializeDriver(int64_t window, bool fullScreen);
    // A viewport on a new render window of the system window, named; nothing in full-screen mode, where the driver
    // made the viewport at start-up.
    virtual int32_t CreateViewportWindow(const char16_t* name, ZVIEWPORTTYPE type, int64_t window, uint32_t* id);
    virtual int32_t get_ActiveViewport(uint32_t* id);
    // Publishes the viewport's window and camera in Global and sets the aspect, the view and the clear colour;
    // 0x80004005 for an unknown id.
    virtual int32_t put_ActiveViewport(uint32_t id);
    virtual int32_t get_WorkingViewport(uint32_t* id);
    // Stored without a look-up: camera commands on an id without a viewport do nothing.
    virtual int32_t put_WorkingViewport(uint32_t id);
    virtual int32_t GetViewportSize(uint32_t* width, uint32_t* height);
    // New render windows for every viewport after the system window's size changed.
    virtual int32_t UpdateViewportSize();
    // A camera command by character code (case-blind) and amount; always 0.
    virtual int32_t CameraMove(uint16_t direction, float amount);
    // One frame: outside a running mission only the cleared screen, the heads-up display and the pointer; in it
    // the camera motion, the shadow map, the scene, the heads-up display, the pointer, the fade and the callback;
    // then presented. With redirect the frame is drawn by a second call, whose failure it reports.
    virtual int32_t Render(bool redirect, ZRect* rect, void (*callback)());
    // Returns the engine to its state after Init, less the preloaded textures and the selected object.
    virtual int32_t ClearResources();
    virtual int32_t DrawCursor(bool draw);
    virtual int32_t SetCursorPos(uint32_t x, uint32_t y);
    virtual int32_t ShowMic(bool show);
    virtual int32_t DisplayVoice(bool display);
    virtual int32_t ShowPause(bool show);
    virtual int32_t IsPaused(bool* paused);
    virtual int32_t ShowSelectionBox(bool show);
    virtual int32_t SetSelectionBox(const ZRect& box);
    virtual int32_t SetWeather(uint32_t flags);
    // Adds the flag of one weather name ("Sun", "Rain", "Thunder", "Clouds", "Fog"; exact spelling).
    virtual int32_t SetWeather(const char16_t* name);
    virtual int32_t ShadowMapUpdate();
    virtual int32_t SpecialOptionsDisableAll();
    virtual int32_t SpecialOptionsEnable(ZSPECIAL_OPTION option);
    // Disables the option whatever its count.
    virtual int32_t SpecialOptionsDisable(ZSPECIAL_OPTION option);
    virtual int32_t SpecialOptionsIsEnabled(ZSPECIAL_OPTION option, bool* enabled);

    // Slots kept for the editor that do nothing and return 0.
    virtual int32_t get_DriverCount();
    virtual int32_t GetDriverInfo();
    virtual int32_t DisplayObjective();
    virtual int32_t SelectNextObject();
    virtual int32_t SelectPreviousObject();
    virtual int32_t SetSelectObjectNo();
    virtual int32_t CreateObject(ZTCLSID classId, const char16_t* name);
    virtual int32_t ReleaseObject(ZObject* object);
    virtual int32_t RemoveObjectByIndex(const char16_t* property, uint32_t index);

    // The camera of the working viewport pans over the scene's first selected unit; 0.
    virtual int32_t CameraShowSelected();
    // The camera of the working viewport starts or stops following the scene's first selected unit; 0.
    virtual int32_t SwitchMode();
    // Loads the savegame of that name into the running level; its result, or 0x80004005 (with a line in the error
    // log) for a name that would leave the savegame folder.
    virtual int32_t LoadDynGeometry(const char16_t* name);
    // Whether the pointer is over an interface dialog (the orders ignore clicks there); 0.
    virtual int32_t MouseOverGUI(bool over);

    // The selected object and its properties, through the engine's selection (see ZSelectedObject). Texts handed
    // out by pointer stay valid until the next call of the same operation; null where there is nothing to hand.
    virtual int32_t GetSelectedObj(ZObject** object);
    // Takes over the caller's reference; 0x80004005 for null (the old selection is released all the same).
    virtual int32_t SelectObject(ZObject* object);
    // The scene's object of that class and name; 0x80004005 when there is none (the old selection is released).
    virtual int32_t SelectObject(ZTCLSID classId, const char16_t* name);
    virtual int32_t SelectChildObject(ZTCLSID classId, const char16_t* name);
    virtual int32_t GetPropertyValue(const char16_t* name, const char16_t** value);
    virtual int32_t SetPropertyValue(const char16_t* name, const char16_t* text);
    virtual int32_t get_PropertyCount(uint32_t* count);
    virtual int32_t get_PropertyIndex(uint32_t* index);
    virtual int32_t put_PropertyIndex(uint32_t index);
    virtual int32_t get_PropertyName(const char16_t** name);
    virtual int32_t put_PropertyValue(const char16_t* text);
    virtual int32_t get_PropertyValue(const char16_t* name, const char16_t** value);
    virtual int32_t get_PropertyValue(uint32_t index, const char16_t** value);
    virtual int32_t get_PropertyValue(const char16_t** value);
    // The value as text into the caller's buffer of `size` units, cut to fit.
    virtual int32_t get_PropertyValueAsString(const char16_t* name, char16_t* buffer, size_t size);
    virtual int32_t get_PropertyValueAsString(uint32_t index, char16_t* buffer, size_t size);
    virtual int32_t get_PropertyValueAsString(char16_t* buffer, size_t size);
    virtual int32_t get_PropertyCLSID(ZTCLSID* classId);
    // The files of the search paths of one kind, names relative to their path; an empty text when there are no
    // more. Names that would leave the data folders (archive entries with ".." or absolute) are skipped with a
    // line in the error log.
    virtual int32_t GetFirstFile(ZTFILESYSPATH kind, const char16_t** name);
    virtual int32_t GetNextFile(const char16_t** name);
    virtual int32_t CloseFileFind();
    // A new object of the class through the class farm, with one reference for the caller; null for an unknown
    // class. 0.
    virtual int32_t CreateObject(ZTCLSID classId, uint32_t id, ZObject** object);
    // Writes the held object of that class and name as its description file; 0x80004005 when nothing was written
    // or, with a line in the error log, for a name that would leave the data folders.
    virtual int32_t SaveObject(ZTCLSID classId, const char16_t* name);
    // Collection properties of the selection; the inserted item's name goes into the caller's buffer.
    virtual int32_t InsertObject(const char16_t* property, const char16_t* name, char16_t* inserted, size_t size);
    virtual int32_t RemoveObjectByName(const char16_t* property, const char16_t* name);
    virtual int32_t CollectionSize(const char16_t* property, uint32_t* size);
    virtual int32_t SwapByIndex(const char16_t* property, uint32_t a, uint32_t b);
    virtual int32_t SwapByName(const char16_t* property, const char16_t* a, const char16_t* b);
    virtual int32_t GetSelectedClassID(ZTCLSID* classId);
    virtual int32_t GetSelectedName(char16_t* buffer, size_t size);
    // The mouse's selection, in window pixels: a click (button 1 the right one, any other the left one) selects,
    // adds, removes or orders; the hover picks what lies under the cursor once a frame and sets the pointer and
    // tooltip for it; the selection box selects the own units inside the rectangle SetSelectionBox set (one of at
    // most a pixel acts as a click at its centre). Each returns 0.
    virtual int32_t Click(uint32_t x, uint32_t y, uint32_t button);
    virtual int32_t Hover();
    virtual int32_t ApplySelectionBox();
    // A left click that also selects every own unit in view of the kind clicked.
    int32_t DoubleClick(uint32_t x, uint32_t y);
    // The pointer override and right-click action that the hover gives over the ground at the point with a selection:
    // a click that does not come through the view (the minimap's) orders as at the ground where it points.
    void OverrideForGround(const ZVector3& point);
    // The right-click action and pointer after the selection changed: move with something selected, else none.
    static void UpdateSelectionActions();
    // The own unit whose information the hover shows (object id; 0 for none).
    uint32_t GetShownUnit() const { return ShownUnit; }

    // A viewport on the render window, numbered from 1, made active and working.
    ZViewport* CreateViewPort(ZVIEWPORTTYPE type, ZRenderWindow* window);
    // As above on a new render window of the system window.
    ZViewport* CreateViewPort(ZVIEWPORTTYPE type, int64_t window);
    ZViewport* GetActiveViewport() const { return ActiveViewport; }
    ZViewportManager& GetViewportManager() { return *Viewports; }
    ZCameraMotion& GetCameraMotion() { return Motion; }
    // The passes of the frame; each returns 0.
    int32_t RenderShadowMap();
    int32_t RenderScene();
    int32_t RenderNodes();
    int32_t RenderPointer();
    // The flat layer over the 3-D view: the selection rectangle, the dynamic-obstacle overlay, the special
    // options' timer lines, the voice text handed to the menus, the minimap, the GUI library's dialogs and the
    // progress-bar overlays.
    int32_t RenderHUD();
    // The GUI library's frame step (its dialogs updated and drawn) when the library is loaded.
    static void UpdateAndRenderGUI();
    // What the game program draws over the dialogs while a mission runs or is paused (game states 4 and 5: the
    // menus' progress-bar overlays); null for nothing.
    static void SetMenuOverlay(void (*overlay)()) { MenuOverlay = overlay; }
    // The menus' overlay in game states 4 and 5.
    static void RenderProgressBars();
    // Where the heads-up display hands the voice text (the central object's output string, not copied) and its
    // colour in each playing frame that shows it: the menus' voice line; null for nobody.
    static void SetVoiceTextReceiver(void (*receiver)(const char16_t* text, uint32_t colour)) {
        VoiceTextReceiver = receiver;
    }
    // A half-transparent box filled with `fill`, framed and lettered in `border`, below and to the right of the
    // pointer at (x, y) and kept on the screen. Always 0.
    int32_t DrawToolTip(const char16_t* text, int32_t x, int32_t y, int32_t fill, int32_t border);
    // Draws the node into the screen rectangle, seen by a camera of its own that frames its bounding box; the
    // engine's camera, the device's view and its viewport are left as they were. Always 0.
    int32_t RenderModelInRect(ZRect* rect, ZNode* node);
    // The tooltips' font and the height of their text lines, made once from the vertical GUI scale: when the game
    // sets the scale at start-up, else at the first frame or hover.
    void CreateTooltipFont();
    int32_t GetTooltipFont() const { return TooltipFont; }
    int32_t GetTooltipLineHeight() const { return TooltipLineHeight; }
    // The scene mirrored at the water's surface into the reflection target, for the water's drawing; within a scene
    // pass, drawn once for each water height (the target already holds what a second body at that height needs).
    int32_t RenderReflection(float waterHeight, bool drawNodes);
    // Gathers the frame's shading values (the sun, the map's fog of war, the camera, the clock) that every lit
    // effect takes; each frame does it before anything draws.
    static void PrepareFrameShading();
    // The software pointer's atlas, with a reference of the engine's; null shows no drawn pointer.
    void SetPointerTexture(ZTexture* texture);

    // The shared textures of a level: the drawn pointer (unless the player's profile shows the system's pointer),
    // the move-order marker's atlas and the damage textures. 0.
    int32_t PreloadTextures();
    // The engine's selected object, whose properties a game or an editor reads and changes.
    ZSelectedObject& GetObjectSelection() { return SelectedObject; }

    // The move-order marker at a ground point (x, z): its age starts again at 0 and the old marker goes.
    void SetMotionDecal(const ZVector2& point);
    // Ages the marker by the step; while it lasts (0.45 s) it shows the atlas cell of its age (16 cells, four by
    // four, about 29 a second), after that none; nothing shows without the atlas texture. 0.
    int32_t UpdateMotionDecal(float step);
    ZDecal* GetMotionDecal() const { return MotionDecal.get(); }
    // The marker's atlas, with a reference of the engine's; null shows no marker.
    void SetMotionDecalTexture(ZTexture* texture);
    // Runs UpdateMotionDecal, then adds the step to the pointer animation clock, whose frame (ten a second, eight in
    // turn) the drawn pointer shows. 0.
    int32_t SetPointerAnimIndex(float step);
    // The level loader starts the pointer animation clock again.
    void ResetPointerAnimClock() { PointerAnimClock = 0.0f; }
    uint32_t GetPointerFrame() const { return PointerFrame; }

    // Loads the plug-ins of the "Plugins" folder beside the executable; 0.
    int32_t LoadPlugins();
    // Deletes the plug-in manager; 0.
    int32_t FreePlugins();
    ZPluginManager* GetPluginManager() const { return PluginManager; }
    // The nine animated pointers from the GUI path; the pointer that a pointer kind shows, or null.
    void LoadAniPointers();
    void UnloadAniPointers() { AniPointers.Unload(); }
    HCURSOR GetAniPointer(int32_t kind) const { return AniPointers.Get(kind); }
    // The level's path thread, started by the level loader.
    ZLevelPathThread& GetPathThread() { return PathThread; }
    // The level record that level loading and savegames work on.
    ZLevel& GetLevel() { return Level; }
    // Level loading, once the movement grids are filled: loads the detour finder from the scene's terrain and
    // starts the path thread, which loads the grid path manager from a copy of the level's map taken here and
    // then serves its requests until it is stopped. E_FAIL without a terrain or when the thread cannot start.
    int32_t StartLevelPathThread();
    // Stops the path thread and clears the grid path manager's slots and jobs and the detour finder.
    void StopLevelPathThread();
    uint32_t GetCursorPosX() const { return CursorPos[0]; }
    uint32_t GetCursorPosY() const { return CursorPos[1]; }
    uint32_t GetWeather() const { return WeatherFlags; }
    bool IsDrawingCursor() const { return DrawCursorFlag; }
    bool IsShadowMapDirty() const { return ShadowMapDirty; }
    bool GetPlayingStatus() const { return ZGameState::IsPlaying(); }
    void SetPlayingStatus(bool playing) { ZGameState::SetPlaying(playing); }
    void SetOutputString(const char16_t* text);
    // Settings that the frame reads: the dynamic-obstacle display and its quadrant, the voice text's colour, the
    // screen fade factor, the GUI scale factors and the edit-mode shadows.
    bool GetShowDynamicObstacles() const { return ShowDynamicObstacles; }
    void SetShowDynamicObstacles(bool show) { ShowDynamicObstacles = show; }
    int32_t GetDynamicObstaclesQuadrant() const { return DynamicObstaclesQuadrant; }
    void SetDynamicObstaclesQuadrant(int32_t quadrant) { DynamicObstaclesQuadrant = quadrant; }
    uint32_t GetVoiceTextColor() const { return VoiceTextColor; }
    bool GetDisplayVoice() const { return DisplayVoiceText; }
    void SetVoiceTextColor(uint32_t colour) { VoiceTextColor = colour; }
    float GetFadeFactor() const { return FadeFactor; }
    void SetFadeFactor(float factor) { FadeFactor = factor; }
    float GetGUIScaleX() const { return GUIScale[0]; }
    float GetGUIScaleY() const { return GUIScale[1]; }
    void SetGUIScale(float horizontal, float vertical) {
        GUIScale[0] = horizontal;
        GUIScale[1] = vertical;
    }
    bool GetEditModeShadows() const { return EditModeShadows; }
    void ToggleEditModeShadows() { EditModeShadows = !EditModeShadows; }
    const ZRect& GetSelectionBox() const { return SelectionBox; }
    bool IsSelectionBoxShown() const { return ShowSelectionBoxFlag; }
    const char16_t* GetOutputString() const { return OutputString; }

private:
    // Deletes the object managers that shut-down deletes before the scene: players, textures, sounds, particle
    // emitters, materials and blast kinds.
    void DeleteManagers();
    // Hands out the walk's next name that stays inside the data folders, or an empty text.
    void HandFile(ZFileSystem* files, const char16_t* found, const char16_t** name);
    // The camera of the working viewport, or null.
    ZCamera* WorkingCamera();
    ZViewport* WorkingViewport();
    // The hover's pointer override for the ground under the cursor with a selection.
    void HoverGround(const ZVector3& point);
    // The pointer override and right-click action for what the scene last picked under the cursor.
    void OverrideForPicked();
    // The frame's two fonts and the tooltips' font, made once.
    void CreateFonts();
    // Applies the camera motion of the last frame step.
    void ApplyCameraMotion(ZCamera& camera, float dt);
    void RenderFade();
    void RenderSelectionBox();
    void RenderDynamicObstacles();
    void RenderTimerLines();
    void HandOverVoiceText();

    bool ShowDynamicObstacles = false;
    int32_t DynamicObstaclesQuadrant = 0;
    uint32_t VoiceTextColor = 0xFFFFFFFF;
    float FadeFactor = 0.0f;
    float GUIScale[2] = {1.0f, 1.0f};
    bool EditModeShadows = true;
    int32_t Fonts[2] = {-1, -1};
    int32_t TooltipFont = -1;
    int32_t TooltipLineHeight = 0;
    // The dynamic-obstacle overlay, made the first time it is shown.
    ZTexture* ObstacleOverlay = nullptr;
    std::vector<uint16_t> ObstacleTexels;
    ZTexture* PointerTexture = nullptr;
    ZSelectedObject SelectedObject;
    // The marker at the target of a move order: the decal (none while no marker shows), its atlas texture, the
    // seconds since it was placed (-1: no marker) and its ground point.
    std::unique_ptr<ZDecal> MotionDecal;
    ZTexture* MotionDecalTexture = nullptr;
    float MotionDecalTime = -1.0f;
    ZVector2 MotionDecalPosition;
    uint32_t PointerFrame = 0;
    float PointerAnimClock = 0.0f;
    bool ShadowMapDirty = false;
    // What the reflection target holds while a scene pass draws: the water height it was drawn for and whether with
    // the scene's nodes. Water bodies at one height drawn in one pass share the reflection drawn for the first of
    // them, since nothing the reflection shows changes within the pass. None outside a scene pass.
    struct DrawnReflection {
        float Height;
        bool Nodes;
    };
    bool DrawingScene = false;
    std::optional<DrawnReflection> SceneReflection;
    uint32_t WeatherFlags = 1;
    uint32_t SpecialOptions[ZSPECIAL_OPTION_COUNT] = {};
    bool DisplayVoiceText = true;
    char16_t OutputString[256] = {};
    std::unique_ptr<ZViewportManager> Viewports;
    static inline void (*MenuOverlay)() = nullptr;
    static inline void (*VoiceTextReceiver)(const char16_t* text, uint32_t colour) = nullptr;
    uint32_t LastViewportId = 0;
    uint32_t ActiveViewportId = 0;
    ZViewport* ActiveViewport = nullptr;
    uint32_t WorkingViewportId = 0;
    ZCameraMotion Motion;
    ZPluginManager* PluginManager = nullptr;
    bool PauseShown = false;
    // The texts last handed out by the selection's operations and the file walk.
    std::u16string HandedName, HandedValue, HandedFile;
    uint32_t CursorPos[2] = {};
    int32_t CursorSize[2] = {};
    bool DrawCursorFlag = false;
    bool ShowMicrophone = false;
    bool ShowSelectionBoxFlag = false;
    // Set only while a double click is handled.
    bool DoubleClickFlag = false;
    // The last left click gave the order chosen in the panel; the second half of a double click on it is then
    // part of that click, not a new selection.
    bool LeftClickGaveOrder = false;
    // The own unit whose information the cursor shows (object id; 0 for none).
    uint32_t ShownUnit = 0;
    ZRect SelectionBox;
    ZLevelPathThread PathThread;
    ZLevel Level;
    ZAniPointers AniPointers;
};

// The engine-wide objects that every part reaches without the central object: the two logs, the sun, the
// render driver with its device, and the active camera and render window; and the engine's static settings.
// One instance exists while the central object lives, exported as `Global`. Every layer reads it; its Init and
// destructor, which build and tear down the services of every layer, are the engine's (Zelkor/engine/ZGlobalInit.cpp).
#pragma once

#include "Zelkor/core/maths/ZRect.h"

#include <cstdint>

class ZCamera;
class ZLog;
class ZNode;
class ZRenderDevice;
class ZRenderDriver;
class ZRenderWindow;
class ZSun;

class ZGlobal {
public:
    // The kind of program that runs the engine: the game, or a host that edits levels with it.
    enum eApplicationID : int32_t {
        APPLICATION_GAME = 0,
        APPLICATION_EDITOR = 1,
    };

    ZGlobal() = default;
    // Tears down what Init built: script host, class farm and managers, logs, sun, file system, render driver.
    ~ZGlobal();
    ZGlobal(const ZGlobal&) = delete;
    ZGlobal& operator=(const ZGlobal&) = default;

    // Builds the engine's services in their fixed order.
    void Init();

    // "zelkor.log" in the player's data folder: its banner, start and close lines.
    ZLog* MainLog = nullptr;
    // "errors.log" beside it: the failure messages of the GUI library, the render driver and the importers.
    ZLog* ErrorLog = nullptr;
    ZSun* Sun = nullptr;
    ZRenderDriver* RenderDriver = nullptr;
    ZRenderDevice* RenderDevice = nullptr;
    // Of the active viewport.
    ZCamera* Camera = nullptr;
    // The active camera as a scene node (null without one), for the layers below the camera's; the camera's own
    // file defines it.
    ZNode* CameraNode() const;
    ZRenderWindow* RenderWindow = nullptr;

    static bool FullScreenMode;
    static bool EditorMode;
    // Width / height of the active render window.
    static float CurrentAspectC;
    static eApplicationID ApplicationID;
    // The playable rectangle of the current map in tiles.
    static ZRect MapRect;
};

// The engine's global object, from the central object's construction to its destruction.
extern ZGlobal* Global;

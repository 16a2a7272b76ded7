// The frame pixel host's soldiers and in-game panel: the roster's rifleman standing on the ground, a road and a
// terrain decal laid under them, and the game's panel dialog drawn by the GUI library in the engine's frame.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include "Platform/Win/User/Window.h"

#include <memory>
#include <vector>

class ZEntity;
class ZGUIDialog;
class ZTerrain;

namespace FrameSoldiers {

// The soldiers' size against the model's and their places on the ground: the first on the road, the second on the
// terrain decal. Both stand near their ground's front edge, seen from the host's camera, so that their bodies are
// drawn over the road's and the decal's pixels.
constexpr float Scale = 4.0f;
constexpr float RoadX = 100.0f, DecalX = 150.0f, GroundZ = 84.0f;

// The middle of a soldier's chest standing at (x, z): a point inside the body, where the screen shows the soldier.
ZVector3 Chest(const ZTerrain& terrain, float x, float z);

// The roster's rifleman (its animated .x model) scaled up and standing at both places, facing the camera, filed
// as scenery; prints "soldiers <count>". The caller releases the entities.
std::vector<ZEntity*> Stand(const ZTerrain& terrain);

// A road along the view through the first soldier's place and a sand decal around the second's, in the decal
// manager's list as the level load files them; prints "soldierdecals <road built> <decal built>".
void LayRoadAndDecal();

// The game's in-game panel over the strip below the 3-D view: the GUI library started on the engine's device and
// window as the game starts it, then the panel's dialog loaded from the data and shown as the menus load it, with
// no device reset in between (prints "panel <loaded>"); the dialogs scale to the window's size. The library lets go
// of the device again at the end.
class GamePanel {
public:
    GamePanel(HWND window, int width, int height);
    ~GamePanel();
    GamePanel(const GamePanel&) = delete;
    GamePanel& operator=(const GamePanel&) = delete;

private:
    std::unique_ptr<ZGUIDialog> Dialog;
};

} // namespace FrameSoldiers

// The debug tool and the debug menu in the engine's frame. F11 opens and closes the menu; while it is open the
// numeric keypad's 8 and 2 move the selection, 4 and 6 the selected value, and 5 acts on the selected item (follows
// a link, flips a flag). The menu switches the terrain's debug overlays (grid lines, obstacle tiles, main axes) and
// the terrain decals' debug drawing.
#pragma once

namespace ZEngineDebug {

// Reads the menu's keys and hands its switches to the terrain. Once per frame, before drawing.
void Update();
// The menu's text, the terrain decals' debug drawing and the tool's shapes and text; then the frame's shapes are
// dropped (the tool's cached instance keeps its own). World shapes line up with the scene inside its 3-D view.
void Render();
// Deletes the tool and the menu.
void Shutdown();

} // namespace ZEngineDebug

// The program-wide state of the game's shell, owned by the main thread.
#pragma once

#include "Platform/Win/WinTypes.h"

#include <cstdint>

namespace Game {

extern HINSTANCE Instance;
// False while the window is deactivated: the loop then blocks for messages instead of peeking.
extern bool Active;
// True for the whole life of the main loop; input is polled only while it is set.
extern bool Running;
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
// Screen size over the GUI's base screen of 1024 x 768.
extern float GuiScaleX;
extern float GuiScaleY;
// The lowest screen row the selection box may reach.
extern int32_t PlayfieldBottom;

// Keeps the screen size and computes the GUI scale factors.
void SetScreenScale(int32_t width, int32_t height);
// 592 of 768 rows: the playfield above the interface panel, rounded half up.
int32_t PlayfieldBottomOf(uint32_t renderWindowHeight);

} // namespace Game

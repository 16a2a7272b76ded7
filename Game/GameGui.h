// The game program's part of the GUI: the GUI library started on the engine's device, the main menu with the
// player's volumes, and the frame's window message and clicks handed to the GUI library and the menus.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

#include <cstdint>
#include <string>

namespace Game {

// The GUI library on the dialog folder of the data root and the screen size.
void InitGUI();
// The GUI library adopts the engine's device and the game's window; the engine's frame then draws the menus'
// overlays, hands them the voice text, a level load fills the loading dialog's bar and plays the music its briefing
// names, and the GUI's animation controls play their videos.
void StartGUIDevice(HWND window);
void StopGUIDevice();
// The sound driver's volumes from the default player's profile, then the main menu on its own, with a message when
// the profiles were found damaged.
void OpenMainMenu();
// The level loaded from that file of the levels folder played with the in-game panel, under the level index and the
// briefing of its row in the level table (or the main menu's test start's), which a restart shows.
void PlayLoadedLevel(const std::u16string& fileName);
// At quit: saves the player profiles when this copy changed them; false when their store refused the change, which
// the "Message" dialog then shows over the paused game or the menus, until the player closes it or its time ends.
bool SaveProfilesBeforeQuit();
bool IsMessageShown();
// After each frame: the first frame of an Esc press runs the escape handling, that of a Tab press the objectives.
void UpdateMenuKeys();
// The frame's message (when there is one and no left drag is under way) to the GUI library, then at most one click
// to the menus.
void UpdateGUI(float step, const MSG* message);
// The pointer was over a control of an enabled dialog when the GUI library last saw a message.
bool IsPointerOverGUI();
// A control of an enabled dialog lies at the window point.
bool IsGuiAt(int32_t x, int32_t y);

} // namespace Game

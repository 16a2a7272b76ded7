// One frame of the main loop: the update (step smoothing, sound, input, messages, the pointer, the selection box,
// the screenshot key, the camera keys and the scene) and then the render.
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

#include <cstdint>

namespace Game {

// `step` is the measured step in seconds times the game speed; `message` the record the loop took last, or null.
void GameUpdate(float step, const MSG* message);
void GameMain();

// The mouse's part of the frame: while playing, the selection box while the left button drags and whether the
// middle button is held (it turns the camera instead of moving the pointer); in every state the delta is kept, as
// the box follows only changes of it.
// A press counts where it went down (the pointer moved by the part of the frame's motion before it): on a control of
// a dialog (not on the minimap) it is the dialog's, and no drag starts and no click is given; in the world a left
// press anchors the drag there and a right press its click. A left release ends a drag by applying the selection
// box, else it is a click where the press went down (a double click after the window reported one); a right release
// is a right click where its press went down. A drag under way goes on over dialogs. Leaving the playing state ends
// a drag.
void UpdateMouse(int32_t dx, int32_t dy, bool playing);
// A left drag is under way: the window messages are then kept from the GUI.
bool IsLeftDragging();
// The window's double click, taken by the next left release.
void NoteDoubleClick();
// A button press that went to a dialog, the panel or the menus (left 0, right 1): it never reaches the world, also
// when the dialog has closed before the button comes up. A press on the minimap while a mission plays stays the
// world's.
void NoteGuiPress(int32_t button);
// The team keys of a playing frame (1, 2, ... 9, 0 are teams 0 to 9), each acting when it goes down: Ctrl with one
// makes the selection that team, one alone selects the team, and the same key again within 300 ms centres the
// camera on the team.
void UpdateTeamKeys();
// The millisecond clock that the team keys read: `timeGetTime` unless another is set; null sets it back.
using MillisecondClock = uint32_t (*)();
void SetFrameClock(MillisecondClock clock);
bool IsMiddleHeld();
// The keyboard shortcuts of a playing frame, each once per change of the keys held (a modifier let go while its key
// stays held is no change): A and G offer the attack and
// ground-attack orders to the next right click when the selection can take them, S stops the selection, C centres the
// camera on it; Ctrl with E, M, S, V, T or C selects the own engineers, medics, soldiers, cars, tanks or cannons
// (adding to the selection with Shift as well), Ctrl+A selects every own unit.
void UpdateShortcuts();
// The camera's part of a playing frame: keys, middle-button turns, edge scrolling and the wheel; the turns, the
// panning and the wheel end the camera moves that voice commands left pending.
void UpdateCameraKeys(int32_t dx, int32_t dy);

} // namespace Game

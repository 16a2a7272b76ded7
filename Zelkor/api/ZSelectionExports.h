// The flat exports of the player's selection: keyboard groups 0 to 9, selection by kind, the selection box,
// clicks and the per-frame hover, and the orders to the selection that the game program gives directly. Those that
// may change the selection then set the right-click action and pointer to match it.
#pragma once

#include <cstdint>

extern "C" {
// Group n (0..9) := the selection; other n do nothing. 0.
int32_t ZelkorEngineCreateGroup(int32_t n);
// Group n's members leave it and the selection. 0.
int32_t ZelkorEngineDisbandGroup(int32_t n);
// The selection := group n (when n is 0..9 and the group has members). 0.
int32_t ZelkorEngineSelectGroup(int32_t n);
// Selects the own units in view of that kind (the description's name); with flag 1 the own units of other kinds
// leave the selection. 0.
int32_t ZelkorEngineSelectBySubType(const char16_t* subType, int32_t flag);
bool ZelkorEngineIsSelectableBySubType(const char16_t* subType);
// Group n has members; false for n outside 0..9.
bool ZelkorEngineGroupExists(int32_t n);
int32_t ZelkorEngineSelectionCount();
// The selection box released. 0.
int32_t ZelkorApplySelectionBox();
// A click at a window point: button 1 the right one, any other the left one.
int32_t ZelkorEngineClick(uint32_t x, uint32_t y, uint32_t button);
// A left click that selects every own unit in view of the kind clicked.
int32_t ZelkorEngineDoubleClick(uint32_t x, uint32_t y);
int32_t ZelkorEngineHover();
// The right-click action (a command bit; 0x800000 none) and the pointer kind to draw.
bool ZelkorEngineSetDefaultAction(uint32_t action);
int32_t ZelkorEngineGetPointer();
uint32_t ZelkorEngineAvailableCommands();
bool ZelkorEngineUnitStopAllActions();
// Whether the cursor is over an interface dialog; 0.
int32_t ZelkorEngineMouseOverGUI(bool over);
}

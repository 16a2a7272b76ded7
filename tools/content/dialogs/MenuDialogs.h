// The menus' own dialogs, plain panels of buttons on one skin "menu_skin.dds" (128 x 64: on the left the panel's
// colour, the button's, the pressed button's and the text field's quarters of 32 x 32, on the right a check box's
// tick); the main menu covers the screen with its background picture.
#pragma once

#include "tools/content/dialogs/DialogWriter.h"

#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kMenuPanel = 0xFF1C2A38, kMenuButton = 0xFF3C6E9A, kMenuPressed = 0xFF6FA3CF,
                   kMenuField = 0xFF0C1218;
// The grey of a choice that cannot be made, as the campaign's page shows a mission not yet open.
constexpr uint32_t kLockedText = 0xFF505050;

constexpr int32_t kMenuButtonWidth = 240, kMenuButtonHeight = 40;
// The main menu's column of buttons, one every gap units down from the top: the quit question, a box of 300 x 200 in
// the screen's middle (from 284 to 484 down), hides Campaign, Options and Profile whole and leaves Credits and Exit
// below it whole, cutting none.
constexpr int32_t kMainMenuLeft = 392, kMainMenuTop = 316, kMainMenuGap = 56;
// The foot of the column's last button, Exit.
constexpr int32_t kMainMenuBottom = kMainMenuTop + 4 * kMainMenuGap + kMenuButtonHeight;

// A quarter of the skin (0 panel, 1 button, 2 pressed, 3 field) by the middle half of its plain colour: a part drawn
// over a control is filtered from the texels around each point, in the skin's smaller copies too where it is drawn
// smaller than the skin, and near a quarter's edge those take in the next quarter's colour, a seam of the wrong colour
// along the part's side.
DialogElement SkinQuarter(int32_t quarter, uint32_t textFormat, uint32_t textureColor = kWhite,
                          bool startsHidden = false);
// A check box's tick in the pressed button's colour on a transparent ground, drawn over the box; hidden until the box
// is checked.
DialogElement CheckMark(uint32_t textFormat);
// A button in the button's quarter, its pressed look in the pressed quarter.
DialogControl Button(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width = kMenuButtonWidth);
// The panel's own colour over the whole of a panel of that size, put first so that its controls draw over it and
// nothing below the panel shows between them.
DialogControl Backdrop(int32_t width, int32_t height);
// A line of text on nothing.
DialogControl Label(const char16_t* id, const char16_t* text, int32_t x, int32_t y, int32_t width);
// A dialog on the menus' skin with their font.
DialogFile Panel(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<DialogControl> controls);
// A page over the whole screen: a panel that draws the background picture of that name first, so that nothing of an
// earlier frame shows through it.
DialogFile Page(std::vector<DialogControl> controls, const char16_t* background);

// Each dialog with the file name it is written to (without ".zgui").
std::vector<std::pair<std::u16string, DialogFile>> MenuDialogs();
std::string MenuDialogSkin();

// The menus' own dialogs, plain panels of buttons on one skin "menu_skin.dds" (64 x 64: the panel's colour, the
// button's, the pressed button's and the text field's quarters).
#pragma once

#include "tools/content/DialogWriter.h"

#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kMenuPanel = 0xFF1C2A38, kMenuButton = 0xFF3C6E9A, kMenuPressed = 0xFF6FA3CF,
                   kMenuField = 0xFF0C1218;

// Each dialog with the file name it is written to (without ".zgui").
std::vector<std::pair<std::u16string, DialogFile>> MenuDialogs();
std::string MenuDialogSkin();

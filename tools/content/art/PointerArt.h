// The game's pointers, drawn from code: the nine animated cursors the engine loads from the GUI folder
// ("Cursors/<name>.ani"), each a few 32 x 32 frames with a black outline.
#pragma once

#include "tools/content/art/CursorWriter.h"

#include <string>
#include <vector>

// The names in the order the engine loads them.
const std::vector<std::string>& PointerNames();
// The frames of one pointer; empty for a name that is not one of them.
std::vector<CursorFrame> PointerFrames(const std::string& name);

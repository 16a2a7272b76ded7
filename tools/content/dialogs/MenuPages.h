// The pages of the menus on the menus' skin: the campaign page, the choice of side, the mission list, a briefing
// for each campaign level (naming the level music "level_music" in its hidden control "MusicID"), the "Continue"
// screen, the escape menu, the objectives, the in-game panel, the report, the victory, final victory, defeat, epilogue
// and credits screens; and the credits text. The pages that fill the screen (the mission list, the briefings and the
// credits) draw the menus' background picture under their controls.
#pragma once

#include "tools/content/dialogs/DialogWriter.h"

#include <string>
#include <utility>
#include <vector>

// Each page with the file name it is written to (without ".zgui").
std::vector<std::pair<std::u16string, DialogFile>> MenuPageDialogs();
// "credits.txt": UTF-16 little-endian with a byte-order mark, lines ending in CR LF.
std::string CreditsText();

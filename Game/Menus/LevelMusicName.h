// The level's music name, as the engine's level music asks for it: the text of the hidden control "MusicID" of the
// dialog on top (the level's briefing, shown while the level loads), which is then kept hidden.
#pragma once

#include <string>

// Empty when no dialog is shown or the top one names no music.
std::u16string LevelMusicName();

// The level's music: the sound that the menus' loading dialog names in its "MusicID" control, started once a level
// has loaded and again after a savegame load. The GUI side installs the source of the name, since the engine does
// not reach the GUI library.
#pragma once

#include <string>

class ZSound;

// Gives the music's name for the level being loaded (empty: none); the GUI side installs it (null: none). It may
// also hide the control it read the name from.
using ZLevelMusicSource = std::u16string (*)();
void SetLevelMusicSource(ZLevelMusicSource source);

// Releases the music held so far; then, when the source names a sound, fetches it, sets it to full volume and plays
// it once.
void StartLevelMusic();
// Plays the held music again from its start (nothing when there is none).
void ReplayLevelMusic();
// Releases the held music and the second level sound.
void ReleaseLevelMusic();
// Releases the second level sound only.
void ReleaseLevelSecondSound();
// The held music, or null.
ZSound* GetLevelMusic();
// Installs the two sounds a map's level script names, taking over the caller's references: the music and the second
// level sound, each replacing (and releasing) the one held; either may be null.
void SetLevelSounds(ZSound* music, ZSound* second);
// The scene's update keeps the music that the level script installed silent: stopped when it plays, its volume 0.
// Music that the loading dialog named is left alone.
void SilenceLevelScriptMusic();
// The second level sound, or null.
ZSound* GetLevelSecondSound();

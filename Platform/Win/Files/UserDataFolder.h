// The per-user data folder: savegames, profiles and crash dumps live there; the game's own data stays read-only
// beside the program.
#pragma once

#include <string>

namespace Win {

// "$XDG_DATA_HOME/vardane" when that variable holds an absolute path, else "$HOME/.local/share/vardane". The
// folder is not created.
std::string GetUserDataFolder();

} // namespace Win

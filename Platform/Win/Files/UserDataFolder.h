// The per-user folders: savegames, profiles, logs, screenshots and crash dumps live in the data folder, the
// registry store and the display settings ("cfg.dat") in the configuration folder; the game's own data stays
// read-only beside the program.
#pragma once

#include <string>

namespace Win {

// "$XDG_DATA_HOME/vardane" when that variable holds an absolute path, else "$HOME/.local/share/vardane". The
// folder is not created.
std::string GetUserDataFolder();

// "$XDG_CONFIG_HOME/vardane" when that variable holds an absolute path, else "$HOME/.config/vardane". The folder is
// not created.
std::string GetUserConfigFolder();

// Makes the folder with its missing parents; true when it exists afterwards.
[[nodiscard]] bool MakeFolders(const std::string& folder);

} // namespace Win

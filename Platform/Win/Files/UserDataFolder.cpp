#include "Platform/Win/Files/UserDataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace {

// "$variable/vardane" when the variable holds an absolute path, else "$HOME/<fallback>/vardane".
std::string UserFolder(const char* variable, const char* fallback) {
    const char* base = std::getenv(variable);
    if (base && base[0] == '/')
        return std::string(base) + "/vardane";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/" + fallback + "/vardane";
}

} // namespace

std::string Win::GetUserDataFolder() {
    return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::string Win::GetUserConfigFolder() {
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

bool Win::MakeFolders(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

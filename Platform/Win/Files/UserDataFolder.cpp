#include "Platform/Win/Files/UserDataFolder.h"

#include <cstdlib>

std::string Win::GetUserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/vardane";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/vardane";
}

/*
 * Returns true only when the key opens and "windowed" reads as a DWORD equal to 1. Any failure, or
 * another type or value, means full screen.
 */
#include "Game/DisplayMode.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"

bool Game::IsWindowedFromConfiguration() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tamsel Interactive\\Vardane - Brevmark", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExW(key, u"windowed", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_DWORD && value == 1;
}

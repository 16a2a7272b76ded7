// The numbers of the program's own string resources, which GameResources.cpp carries.
#pragma once

#include "Platform/Win/WinTypes.h"

namespace Game {

// The window's title and its class name.
constexpr UINT TitleString = 103;
constexpr UINT ClassNameString = 109;
// Units kept of each.
constexpr int LoadedStringUnits = 100;

} // namespace Game

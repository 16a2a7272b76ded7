// The program's string resources, carried by the executable and read through the platform's string tables.
#include "Game/GameResources.h"

#include "Platform/Win/StringResources.h"

extern "C" const WINSTRINGRESOURCE WinStringResources[] = {
    {Game::TitleString, u"Vardane"},
    {Game::ClassNameString, u"GAME"},
    {0, nullptr},
};

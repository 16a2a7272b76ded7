// The string resources this test program carries, which the string class reads from the program by default.
#include "Platform/Win/StringResources.h"

extern "C" const WINSTRINGRESOURCE WinStringResources[] = {
    {7, u"program's seventh"},
    {101, u"program's title"},
    {0, nullptr},
};

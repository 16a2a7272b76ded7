// A library that carries string resources, for the tests of the platform's string tables: strings on both sides
// of a block's edge, a number given twice, an empty text and a lone string far from the others.
#include "Platform/Win/StringResources.h"

extern "C" const WINSTRINGRESOURCE WinStringResources[] = {
    {0, u"zero"},          {15, u"fifteen"}, {16, u"sixteen"},    {103, u"module title"},
    {103, u"given twice"}, {110, u""},       {4000, u"far away"}, {0x10000, u"past the last number"},
    {0, nullptr},
};

extern "C" int StringResourceModuleMarker() {
    return 1;
}

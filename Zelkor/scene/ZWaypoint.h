// The named points and rectangles of a level that mission scripts refer to.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <string>

struct ZTWAYPOINT {
    std::u16string Name;
    ZVector3 Position;
};

struct ZTAREA {
    std::u16string Name;
    ZVector3 First;
    ZVector3 Second;
};

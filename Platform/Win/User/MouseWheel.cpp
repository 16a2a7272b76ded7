#include "Platform/Win/User/MouseWheel.h"

UINT GetWheelScrollLines() {
    return 3;
}

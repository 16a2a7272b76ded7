// How far lists scroll per notch of the mouse wheel, as controls read it from the system.
#pragma once

#include "Platform/Win/WinTypes.h"

// Lines per wheel notch: the platform's default, there being no system setting for it here.
UINT GetWheelScrollLines();

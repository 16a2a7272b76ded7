// Rectangle helpers of the widget toolkit (right and bottom edges exclusive).
#pragma once

#include "Platform/Win/User/WinUserTypes.h"

RECT WidgetRect(LONG left, LONG top, LONG right, LONG bottom);
bool WidgetPointInRect(const RECT& rect, POINT point);
RECT WidgetOffsetRect(const RECT& rect, LONG dx, LONG dy);
LONG WidgetRectWidth(const RECT& rect);
LONG WidgetRectHeight(const RECT& rect);

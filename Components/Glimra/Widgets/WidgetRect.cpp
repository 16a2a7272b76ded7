// Rectangle helpers of the widget toolkit.
#include "Components/Glimra/Widgets/WidgetRect.h"

RECT WidgetRect(LONG left, LONG top, LONG right, LONG bottom) {
    return RECT{left, top, right, bottom};
}

// Right and bottom edges are exclusive, so a point on a boundary shared by two stacked rows falls
// in only the lower one.
bool WidgetPointInRect(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT WidgetOffsetRect(const RECT& rect, LONG dx, LONG dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

LONG WidgetRectWidth(const RECT& rect) {
    return rect.right - rect.left;
}

// Width and height are plain differences; they go negative when the edges are swapped.
LONG WidgetRectHeight(const RECT& rect) {
    return rect.bottom - rect.top;
}

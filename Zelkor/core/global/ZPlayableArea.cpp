#include "Zelkor/core/global/ZPlayableArea.h"

#include "Zelkor/core/global/ZGlobal.h"

#include <algorithm>

namespace {

float ClampIntoSpan(float value, float low, float high, float margin) {
    if (high - low < 2.0f * margin)
        return (low + high) * 0.5f;
    return std::clamp(value, low + margin, high - margin);
}

} // namespace

bool ZPlayableArea::IsBounded() {
    return ZGlobal::MapRect.HasArea();
}

bool ZPlayableArea::HoldsCell(int32_t x, int32_t z) {
    const ZRect& area = ZGlobal::MapRect;
    return !area.HasArea() || (area.left <= x && x < area.right && area.top <= z && z < area.bottom);
}

bool ZPlayableArea::HoldsPoint(float x, float z) {
    const ZRect& area = ZGlobal::MapRect;
    return !area.HasArea() ||
           (float(area.left) <= x && x <= float(area.right) && float(area.top) <= z && z <= float(area.bottom));
}

ZVector3 ZPlayableArea::Inside(const ZVector3& point, float margin) {
    const ZRect& area = ZGlobal::MapRect;
    if (!area.HasArea())
        return point;
    return ZVector3(ClampIntoSpan(point.x, float(area.left), float(area.right), margin), point.y,
                    ClampIntoSpan(point.z, float(area.top), float(area.bottom), margin));
}

ZVector3 ZPlayableArea::KeptInside(const ZVector3& point) {
    const ZRect& area = ZGlobal::MapRect;
    // The point's cell lies inside: its coordinates from the left and top edges up to the right and bottom ones.
    if (!area.HasArea() || (float(area.left) <= point.x && point.x < float(area.right) && float(area.top) <= point.z &&
                            point.z < float(area.bottom)))
        return point;
    return Inside(point);
}

// A named rectangle of the map that mission logic tests points against: the box between two corners on the
// ground plane (their heights are kept but not tested).
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/objects/ZObject.h"

class ZRegion : public ZObject {
public:
    ZRegion();
    ZRegion(const ZRegion& source);
    ZRegion& operator=(const ZRegion& source);
    ZObject& operator=(const ZObject& source) override;

    // The corner with the smaller x and z.
    ZVector3 Center() const { return CenterCorner; }
    ZVector3 Min() const { return CenterCorner; }
    void Center(const ZVector3& corner) { CenterCorner = corner; }
    void Min(const ZVector3& corner) { CenterCorner = corner; }
    // The corner with the larger x and z.
    ZVector3 Perimeter() const { return PerimeterCorner; }
    ZVector3 Max() const { return PerimeterCorner; }
    void Perimeter(const ZVector3& corner) { PerimeterCorner = corner; }
    void Max(const ZVector3& corner) { PerimeterCorner = corner; }

    // Strictly inside on x and z: a point on an edge is outside.
    bool Contain(const ZVector3& point) const;

private:
    ZVector3 CenterCorner{0.0f, 0.0f, 0.0f};
    ZVector3 PerimeterCorner{0.0f, 0.0f, 0.0f};
};

// The manager of regions ("rgn"): makes a region by name for the class farm.
class ZRegionManager : public ZObjectManagerTemplate<ZRegion>, public ZSingleton<ZRegionManager> {
public:
    ZRegionManager();
};

#include "Zelkor/core/nodes/ZBoundVolume.h"

#include <algorithm>

namespace {

// Corner quadruples of the six faces.
const int Faces[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {0, 3, 2, 1}, {1, 2, 6, 5}, {0, 4, 7, 3}, {4, 5, 6, 7}};

float& Axis(ZVector3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float Axis(const ZVector3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

} // namespace

ZBoundAABB::ZBoundAABB(const ZBoundAABB& source)
    : ZBoundVolume(), CurrentMin(source.CurrentMin), CurrentMax(source.CurrentMax), BaseMin(source.CurrentMin),
      BaseMax(source.CurrentMax) {}

ZBoundAABB::ZBoundAABB(const ZVector3& min, const ZVector3& max)
    : CurrentMin(min), CurrentMax(max), BaseMin(min), BaseMax(max) {}

ZBoundAABB& ZBoundAABB::operator=(const ZBoundAABB& source) {
    CurrentMin = source.CurrentMin;
    CurrentMax = source.CurrentMax;
    BaseMin = source.BaseMin;
    BaseMax = source.BaseMax;
    return *this;
}

void ZBoundAABB::AddPoints(const float* points, uint32_t count) {
    for (uint32_t i = 0; points && i < count; ++i)
        AddPoint(ZVector3(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
}

void ZBoundAABB::AddPoints(const ZVector3* points, uint32_t count) {
    for (uint32_t i = 0; points && i < count; ++i)
        AddPoint(points[i]);
}

void ZBoundAABB::AddPoint(const ZVector3& point) {
    for (int i = 0; i < 3; ++i) {
        if (Axis(point, i) > Axis(BaseMax, i))
            Axis(BaseMax, i) = Axis(point, i);
        else if (Axis(point, i) < Axis(BaseMin, i))
            Axis(BaseMin, i) = Axis(point, i);
    }
    ResetTransformation();
}

void ZBoundAABB::Merge(const ZBoundVolume* other) {
    const ZBoundAABB* box = dynamic_cast<const ZBoundAABB*>(other);
    if (!box)
        return;
    AddPoint(box->BaseMin);
    AddPoint(box->BaseMax);
}

void ZBoundAABB::ResetTransformation() {
    CurrentMin = BaseMin;
    CurrentMax = BaseMax;
}

void ZBoundAABB::Translate(const ZVector3& offset) {
    BaseMin += offset;
    BaseMax += offset;
}

void ZBoundAABB::BoxCorners(const ZVector3& m, const ZVector3& M, ZVector3* corners) {
    corners[0] = ZVector3(m.x, m.y, m.z);
    corners[1] = ZVector3(m.x, m.y, M.z);
    corners[2] = ZVector3(M.x, m.y, M.z);
    corners[3] = ZVector3(M.x, m.y, m.z);
    for (int i = 0; i < 4; ++i)
        corners[i + 4] = ZVector3(corners[i].x, M.y, corners[i].z);
}

void ZBoundAABB::Transform(const ZMatrix4& matrix) {
    BoxCorners(BaseMin, BaseMax, Corners);
    for (ZVector3& corner : Corners)
        corner = matrix.TransformVector(corner);
    CurrentMin = CurrentMax = Corners[0];
    for (const ZVector3& c : Corners) {
        CurrentMin.Set(std::min(CurrentMin.x, c.x), std::min(CurrentMin.y, c.y), std::min(CurrentMin.z, c.z));
        CurrentMax.Set(std::max(CurrentMax.x, c.x), std::max(CurrentMax.y, c.y), std::max(CurrentMax.z, c.z));
    }
}

ZVector3 ZBoundAABB::Center(bool current) const {
    return (CornerMin(current) + CornerMax(current)) * 0.5f;
}

bool ZBoundAABB::Intersect(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const {
    bool inside = true;
    float distance[3] = {-1.0f, -1.0f, -1.0f};
    ZVector3 point;
    for (int i = 0; i < 3; ++i) {
        float plane;
        if (Axis(origin, i) < Axis(CurrentMin, i))
            plane = Axis(CurrentMin, i);
        else if (Axis(origin, i) > Axis(CurrentMax, i))
            plane = Axis(CurrentMax, i);
        else
            continue;
        inside = false;
        Axis(point, i) = plane;
        if (Axis(direction, i) != 0.0f)
            distance[i] = (plane - Axis(origin, i)) / Axis(direction, i);
    }
    if (inside) {
        hit = origin;
        return true;
    }
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (distance[i] > distance[axis])
            axis = i;
    if (distance[axis] < 0.0f)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (i == axis)
            continue;
        Axis(point, i) = Axis(origin, i) + Axis(direction, i) * distance[axis];
        if (Axis(point, i) < Axis(CurrentMin, i) || Axis(point, i) > Axis(CurrentMax, i))
            return false;
    }
    hit = point;
    return true;
}

bool ZBoundAABB::IntersectOBB(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const {
    for (const int* face : Faces) {
        ZVector3 quad[4] = {Corners[face[0]], Corners[face[1]], Corners[face[2]], Corners[face[3]]};
        ZPlane plane(quad[0], quad[1], quad[2]);
        ZVector3 point;
        if (plane.Normal().Dot(direction) >= 0.0f && plane.IntersectVector(origin, direction, point) &&
            point.PointInPoligon(quad, 4)) {
            hit = point;
            return true;
        }
    }
    return false;
}

TFI ZBoundAABB::ABBInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared) {
    BoxCorners(CurrentMin, CurrentMax, Corners);
    return OBBInFrustumTest(eye, sides, drawDistanceSquared);
}

TFI ZBoundAABB::OBBInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared) const {
    return CornersInFrustumTest(Corners, eye, sides, drawDistanceSquared);
}

TFI ZBoundAABB::BoxInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared) const {
    ZVector3 corners[8];
    BoxCorners(CurrentMin, CurrentMax, corners);
    return CornersInFrustumTest(corners, eye, sides, drawDistanceSquared);
}

TFI ZBoundAABB::CornersInFrustumTest(const ZVector3* corners, const ZVector3& eye, const ZPlane* sides,
                                     float drawDistanceSquared) const {
    if (drawDistanceSquared >= 0.0f) {
        auto limit = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
        ZVector3 nearest(limit(eye.x, CurrentMin.x, CurrentMax.x), limit(eye.y, CurrentMin.y, CurrentMax.y),
                         limit(eye.z, CurrentMin.z, CurrentMax.z));
        if (nearest.SquaredDistance(eye) > drawDistanceSquared)
            return TFI_OUTSIDE;
    }
    bool allInside = true;
    for (int p = 0; p < 4; ++p) {
        int inFront = 0;
        for (int c = 0; c < 8; ++c)
            if (sides[p].DistanceFromPoint(corners[c]) >= 0.0f)
                ++inFront;
        if (inFront == 0)
            return TFI_OUTSIDE;
        allInside = allInside && inFront == 8;
    }
    return allInside ? TFI_INSIDE : TFI_INTERSECT;
}

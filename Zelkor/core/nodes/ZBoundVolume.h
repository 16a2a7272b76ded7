// Bounding volumes of scene nodes: the axis-aligned box that the engine uses (which also keeps the eight corners
// of its oriented form after a transformation), and a sphere kind with almost no behaviour.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZPlane.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>

class ZCamera;
class ZRenderDevice;

// The answer of a frustum test.
enum TFI : int32_t { TFI_OUTSIDE = 0, TFI_INSIDE = 1, TFI_INTERSECT = 2 };

class ZBoundVolume {
public:
    virtual ~ZBoundVolume() = default;

    // `count` points as packed float triples, or as vectors.
    virtual void AddPoints(const float* points, uint32_t count) = 0;
    virtual void AddPoints(const ZVector3* points, uint32_t count) = 0;
    virtual void AddPoint(const ZVector3& point) = 0;
    virtual void Merge(const ZBoundVolume* other) = 0;
    // Debug drawing through the device's world-space line batches: the current box, then the oriented corners.
    virtual void Render(ZRenderDevice* device, ZMatrix4* matrix) = 0;
    virtual void RenderOBB(ZRenderDevice* device) = 0;
    // The ray from origin along direction: true with the hit point when it meets the volume.
    virtual bool Intersect(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const = 0;
    virtual bool IntersectOBB(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const = 0;
    // The two frustum queries of the volume kinds, which no kind answers: outside.
    virtual TFI InFrustum(const ZCamera&) const { return TFI_OUTSIDE; }
    virtual TFI InFrustum(const ZVector3&, const ZPlane*) const { return TFI_OUTSIDE; }
    virtual void ResetTransformation() = 0;
    virtual void Translate(const ZVector3& offset) = 0;
    virtual void Transform(const ZMatrix4& matrix) = 0;
};

class ZBoundAABB : public ZBoundVolume {
public:
    // Every corner at the origin.
    ZBoundAABB() = default;
    // Base and current box both the source's current box; the eight corners at the origin.
    ZBoundAABB(const ZBoundAABB& source);
    ZBoundAABB(const ZVector3& min, const ZVector3& max);
    // Base and current box from the source's base and current box.
    ZBoundAABB& operator=(const ZBoundAABB& source);

    void AddPoints(const float* points, uint32_t count) override;
    void AddPoints(const ZVector3* points, uint32_t count) override;
    // Widens the base box to the point on each axis, then resets the current box to it.
    void AddPoint(const ZVector3& point) override;
    // Adds the other box's base corners; other kinds add nothing.
    void Merge(const ZBoundVolume* other) override;
    // The twelve edges of the current box in opaque green, then RenderOBB.
    void Render(ZRenderDevice* device, ZMatrix4* matrix) override;
    // The twelve edges between the eight oriented corners in 0xFF4444AA.
    void RenderOBB(ZRenderDevice* device) override;
    // Against the current box; a ray starting inside hits at its origin.
    bool Intersect(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const override;
    // Against the faces of the eight corners.
    bool IntersectOBB(const ZVector3& origin, const ZVector3& direction, ZVector3& hit) const override;
    void ResetTransformation() override;
    // Moves the base box; the current box stays until the next reset or transformation.
    void Translate(const ZVector3& offset) override;
    // The base box's corners through the matrix become the eight corners; the current box encloses them.
    void Transform(const ZMatrix4& matrix) override;

    // The frustum tests against a camera's position and first four planes (a point is in front of a plane when
    // a*x + b*y + c*z + d >= 0). A non-negative `drawDistanceSquared` first rejects a box whose nearest point
    // lies farther from the eye. The AABB form first fills the eight corners from the current box.
    TFI ABBInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared);
    TFI OBBInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared) const;
    // The same against a camera's position and side planes; in the game a box beyond the scene's draw distance is
    // outside at once.
    TFI ABBInFrustumTest(const ZCamera& camera);
    TFI OBBInFrustumTest(const ZCamera& camera) const;
    // The AABB form without touching the eight corners, which keep the box's oriented form.
    TFI BoxInFrustumTest(const ZVector3& eye, const ZPlane* sides, float drawDistanceSquared) const;

    ZVector3 Center(bool current) const;
    const ZVector3& CornerMin(bool current) const { return current ? CurrentMin : BaseMin; }
    const ZVector3& CornerMax(bool current) const { return current ? CurrentMax : BaseMax; }
    const ZVector3* GetCorners() const { return Corners; }

private:
    // Fills `corners` with the box (min, max) in corner order.
    static void BoxCorners(const ZVector3& min, const ZVector3& max, ZVector3* corners);
    // The frustum test of eight corners, after the distance test of the current box.
    TFI CornersInFrustumTest(const ZVector3* corners, const ZVector3& eye, const ZPlane* sides,
                             float drawDistanceSquared) const;

    ZVector3 CurrentMin;
    ZVector3 CurrentMax;
    ZVector3 BaseMin;
    ZVector3 BaseMax;
    ZVector3 Corners[8];
};

// A sphere that bounds nothing yet: it adds no points and is never hit.
class ZBoundSphere : public ZBoundVolume {
public:
    void AddPoints(const float*, uint32_t) override {}
    void AddPoints(const ZVector3*, uint32_t) override {}
    void AddPoint(const ZVector3&) override {}
    void Merge(const ZBoundVolume*) override {}
    void Render(ZRenderDevice*, ZMatrix4*) override {}
    void RenderOBB(ZRenderDevice*) override {}
    bool Intersect(const ZVector3&, const ZVector3&, ZVector3&) const override { return false; }
    bool IntersectOBB(const ZVector3&, const ZVector3&, ZVector3&) const override { return false; }
    void ResetTransformation() override {}
    void Translate(const ZVector3&) override {}
    void Transform(const ZMatrix4&) override {}

private:
    ZVector3 BaseCenter;
    float Radius = 0.0f;
    ZVector3 CurrentCenter;
};

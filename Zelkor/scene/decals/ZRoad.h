// A road laid on the terrain: a textured strip of fixed width through an ordered list of control points, built as
// a mesh that follows the ground (each cross-section's guide points interpolated Catmull-Rom between the strip's
// two edges), drawn in the scene through the "Decal" effect and on the minimap. Filed with the decal manager among
// its terrain decals.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/decals/ZBaseDecal.h"

#include <cstdint>
#include <vector>

class ZTerrain;

class ZRoad : public ZBaseDecal {
public:
    // The road's texture "Terrain/road_asfalt_01.dds", its control points' marks "Decals/Round.dds", width 12.
    explicit ZRoad(bool editMode = false);
    ~ZRoad() override;

    // Appends a point and returns the stored copy; null while the road is locked.
    ZVector3* AddInPoint(const ZVector3& point);
    // Removes the point stored at that address (nothing when none is), then measures the length again.
    void RemoveInPoint(const ZVector3* point);
    // Removes the point at that index; nothing for an index outside the list.
    void RemoveInPoint(int32_t index);
    // Null for an index outside the list.
    ZVector3* GetInPoint(int32_t index);
    int32_t GetInCount() const { return static_cast<int32_t>(Points.size()); }
    uint32_t GetWidth() const { return Width; }
    // Ignored while locked.
    void SetWidth(uint32_t width);
    bool GetHorizontal() const { return Horizontal; }
    // Ignored while locked; rebuilds the mesh when asked.
    void SetHorizontal(bool horizontal, bool update);
    float GetLength() const { return Length; }
    const ZVector3& GetPointsCentre() const { return PointsCentre; }
    // The sum of the straight distances between consecutive points.
    void CalculateLength();

    // Puts the points on the ground and rebuilds the mesh from them; fewer than two points, or points beyond the
    // map's reach, build none.
    int32_t Update(float dt = 0.0f) override;
    // The mesh through the "Decal" effect; without one, a small mark at every control point.
    int32_t Render(ZRenderDevice* device) override;
    int32_t RenderForMinimap(ZRenderDevice* device) override;

    // Vertices a cross-section of the strip holds.
    uint32_t GetAcross() const { return Width + 1; }

private:
    const ZTerrain* Ground() const;

    std::vector<ZVector3> Points;
    ZTexture* Marks = nullptr;
    float Length = 0.0f;
    uint32_t Width = 12;
    bool Horizontal = false;
    ZVector3 PointsCentre;
};

#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZRoadStrip.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool AllFinite(const std::vector<ZVERTEXDECAL>& vertices) {
    for (const ZVERTEXDECAL& v : vertices)
        for (const float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})
            if (!std::isfinite(f))
                return false;
    return true;
}

// The distance across the strip at each cross-section, from the first edge's vertex to the second's; each
// segment's vertices run across (outer) and along (inner), one cross-section per unit of its length.
std::vector<float> Widths(const ZRoadStrip& strip, const std::vector<ZVector3>& points, uint32_t across) {
    std::vector<float> widths;
    size_t base = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const auto steps = size_t((points[k + 1] - points[k]).Length() + 0.5f);
        if (steps == 0)
            continue;
        const size_t along = steps + 1;
        for (size_t t = 0; t < along; ++t) {
            const ZVERTEXDECAL& a = strip.Vertices[base + t];
            const ZVERTEXDECAL& b = strip.Vertices[base + (across - 1) * along + t];
            widths.push_back(std::hypot(a.x - b.x, a.z - b.z));
        }
        base += along * across;
    }
    return widths;
}

TEST(RoadStrip, StraightRoadOverFlatGround) {
    const std::vector<ZVector3> points = {{100, 0, 100}, {120, 0, 100}};
    const ZRoadStrip strip = ZBuildRoadStrip(points, 12, false, nullptr);
    ASSERT_EQ(strip.Vertices.size(), 13u * 21u) << "13 vertices across, a cross-section per unit of length";
    EXPECT_EQ(strip.Indices.size(), 20u * 12u * 6u);
    for (const ZVERTEXDECAL& v : strip.Vertices)
        EXPECT_FLOAT_EQ(v.y, 0.05f);
    for (const float w : Widths(strip, points, 13))
        EXPECT_NEAR(w, 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(strip.Vertices.front().u, 1.0f) << "u runs from 1 at the first edge";
    EXPECT_FLOAT_EQ(strip.Vertices.back().u, 0.0f) << "to 0 at the second";
    EXPECT_FLOAT_EQ(strip.Vertices[20].v, 20.0f / 12.0f) << "v grows by one per width of length";
    EXPECT_NEAR(strip.X1, 100, 1);
    EXPECT_NEAR(strip.Z1, 94, 1);
    EXPECT_NEAR(strip.X2, 120, 1);
    EXPECT_NEAR(strip.Z2, 106, 1);
}

TEST(RoadStrip, DegenerateControlPoints) {
    struct Case {
        const char* Name;
        std::vector<ZVector3> Points;
        uint32_t Width;
        size_t Triangles;
        bool FullWidth;
    };
    const Case cases[] = {
        {"one point", {{100, 0, 100}}, 12, 0, false},
        {"two points in one place", {{100, 0, 100}, {100, 0, 100}}, 12, 0, false},
        {"collinear points keep the width", {{100, 0, 100}, {110, 0, 100}, {120, 0, 100}}, 12, 2 * 10 * 12 * 2, true},
        {"collinear diagonal", {{100, 0, 100}, {107, 0, 107}, {114, 0, 114}}, 6, 2 * 10 * 6 * 2, true},
        {"points closer than one step", {{100, 0, 100}, {100.2f, 0, 100}, {120, 0, 100}}, 12, 20 * 12 * 2, true},
        {"a repeated point", {{100, 0, 100}, {110, 0, 100}, {110, 0, 100}, {120, 0, 100}}, 12, 20 * 12 * 2, true},
        {"a u-turn", {{100, 0, 100}, {120, 0, 100}, {100, 0, 100}}, 12, 2 * 20 * 12 * 2, false},
        {"no width", {{100, 0, 100}, {120, 0, 100}}, 0, 0, false},
        {"a width beyond the map", {{100, 0, 100}, {120, 0, 100}}, 100000, 0, false},
        {"a point beyond the map", {{100, 0, 100}, {1.0e9f, 0, 100}}, 12, 0, false},
        {"a point that is not a number", {{100, 0, 100}, {NAN, 0, 100}}, 12, 0, false},
    };
    for (const Case& c : cases) {
        const ZRoadStrip strip = ZBuildRoadStrip(c.Points, c.Width, false, nullptr);
        EXPECT_EQ(strip.Indices.size() / 3, c.Triangles) << c.Name;
        EXPECT_TRUE(AllFinite(strip.Vertices)) << c.Name;
        for (const uint32_t index : strip.Indices)
            ASSERT_LT(index, strip.Vertices.size()) << c.Name;
        if (c.FullWidth) {
            for (const float w : Widths(strip, c.Points, c.Width + 1))
                EXPECT_NEAR(w, float(c.Width), 0.05f) << c.Name;
        }
    }
}

TEST(RoadStrip, HorizontalCrossSectionsAreLevelAtTheirMiddle) {
    ZTerrain slope(128, 128);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            slope.ModifyTerrain(x, z, float(z) * 0.5f);
    const ZRoadStrip strip = ZBuildRoadStrip({{20, 0, 40}, {60, 0, 40}}, 12, true, &slope);
    const size_t along = strip.Vertices.size() / 13;
    for (size_t t = 0; t < along; ++t) {
        const float middle = strip.Vertices[6 * along + t].y;
        EXPECT_NEAR(middle, slope.GetHeight(strip.Vertices[6 * along + t].x, strip.Vertices[6 * along + t].z) + 0.05f,
                    1e-4f);
        for (size_t a = 0; a < 13; ++a)
            EXPECT_FLOAT_EQ(strip.Vertices[a * along + t].y, middle);
    }
    EXPECT_LT(strip.Vertices.front().ny, 0.0f) << "normals point down, as the decal effect takes them";
}

TEST(Road, ControlPointsAndLocking) {
    ZRoad road;
    EXPECT_EQ(road.GetType(), 1);
    EXPECT_EQ(road.GetWidth(), 12u);
    ASSERT_NE(road.AddInPoint({100, 0, 100}), nullptr);
    ASSERT_NE(road.AddInPoint({103, 0, 104}), nullptr);
    EXPECT_FLOAT_EQ(road.GetLength(), 5.0f);
    EXPECT_FLOAT_EQ(road.GetPointsCentre().x, 101.5f);
    const ZVector3 elsewhere(0, 0, 0);
    road.RemoveInPoint(&elsewhere);
    EXPECT_EQ(road.GetInCount(), 2);
    EXPECT_EQ(road.GetInPoint(2), nullptr);
    EXPECT_EQ(road.GetInPoint(-1), nullptr);
    road.RemoveInPoint(7);
    EXPECT_EQ(road.GetInCount(), 2);
    road.Update();
    EXPECT_EQ(road.GetTriangleCount(), 5u * 12u * 2u);
    road.Lock(true);
    EXPECT_EQ(road.AddInPoint({120, 0, 120}), nullptr);
    road.SetWidth(4);
    EXPECT_EQ(road.GetWidth(), 12u);
    road.Lock(false);
    road.RemoveInPoint(road.GetInPoint(0));
    EXPECT_EQ(road.GetInCount(), 1);
    EXPECT_FLOAT_EQ(road.GetLength(), 0.0f);
    road.Update();
    EXPECT_EQ(road.GetTriangleCount(), 0u) << "one point builds no strip";
}

TEST(Road, FollowsTheManagersTerrainAndIsFiledInItsCells) {
    ZTerrain hills(128, 128);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            hills.ModifyTerrain(x, z, 4.0f * std::sin(float(x) * 0.2f));
    ZDecalManager::GetInstance().SetTerrain(&hills);
    auto road = std::make_unique<ZRoad>();
    ZRoad* kept = road.get();
    road->AddInPoint({10, 0, 20});
    road->AddInPoint({50, 0, 70});
    ZDecalManager::GetInstance().AddTDecal(std::move(road));
    kept->Update();
    EXPECT_FLOAT_EQ(kept->GetInPoint(1)->y, hills.GetHeight(50.0f, 70.0f)) << "control points lie on the ground";
    for (const ZVERTEXDECAL& v : kept->GetMeshVertices())
        ASSERT_NEAR(v.y, hills.GetHeight(v.x, v.z) + 0.05f, 1e-4f);
    const std::vector<ZBaseDecal*>& cell = ZDecalManager::GetInstance().GetTerrainDecals().GetCell(3, 4);
    EXPECT_EQ(std::count(cell.begin(), cell.end(), kept), 1) << "refiled once under its new rectangle";
    ZDecalManager::DeleteInstance();
}

} // namespace

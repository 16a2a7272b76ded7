#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/maths/ZPlane.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectNearVector(const ZVector3& actual, const ZVector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The plane y = 2 with its normal pointing up.
ZPlane Floor() {
    return ZPlane(ZVector3(0, 2, 0), ZVector3(0, 2, 1), ZVector3(1, 2, 0));
}

TEST(ZPlane, FromPointsGivesUnitNormalThroughFirstPoint) {
    ZPlane p = Floor();
    EXPECT_EQ(p.Normal(), ZVector3(0, 1, 0));
    EXPECT_EQ(p.d, -2.0f);
    ZPlane skew(ZVector3(0, 0, 0), ZVector3(3, 0, 0), ZVector3(0, 0, -7));
    EXPECT_FLOAT_EQ(skew.Normal().Length(), 1.0f);
    EXPECT_EQ(-p, ZPlane(ZVector3(0, 2, 0), ZVector3(1, 2, 0), ZVector3(0, 2, 1)));
}

TEST(ZPlane, SidesAndDistances) {
    ZPlane p = Floor();
    struct Case {
        float y;
        int side;
        float gap; // DistanceRadius with radius 1
    };
    for (const Case& c : std::vector<Case>{{5, 1, 2}, {2.5f, 1, 0}, {2, 0, 0}, {1.5f, -1, 0}, {-2, -1, -3}}) {
        ZVector3 point(7, c.y, -3);
        EXPECT_EQ(p.CheckPoint(point), c.side) << c.y;
        EXPECT_FLOAT_EQ(p.DistanceRadius(point, 1.0f), c.gap) << c.y;
        EXPECT_FLOAT_EQ(p.DistanceFromPoint(point), c.y - 2) << c.y;
    }
    p.CalculateDistance(ZVector3(1, -4, 1));
    EXPECT_EQ(p.d, 4.0f);
}

TEST(ZPlane, NormalizeAndProject) {
    ZPlane p;
    p.Set(0, 3, 0, -6);
    ZPlane unit = p.GetNormalized();
    EXPECT_EQ(unit.Normal(), ZVector3(0, 1, 0));
    EXPECT_EQ(unit.d, -2.0f);
    ExpectNearVector(p.Project(ZVector3(3, 5, 4)), {3, 2, 4});
    ExpectNearVector(p.Project(ZVector3(3, -1, 4)), {3, 2, 4});

    ZPlane flat;
    flat.Set(0, 0, 0, 5);
    flat.Normalize();
    EXPECT_EQ(flat.d, 5.0f);
}

TEST(ZPlane, IntersectLine) {
    ZPlane p = Floor();
    ZVector3 hit(9, 9, 9);
    EXPECT_TRUE(p.IntersectVector(ZVector3(1, 10, 1), ZVector3(1, -2, 0), hit));
    ExpectNearVector(hit, {5, 2, 1});
    EXPECT_FALSE(p.IntersectVector(ZVector3(1, 10, 1), ZVector3(1, 0, 0), hit));
    ExpectNearVector(hit, {5, 2, 1});
}

TEST(ZPlane, IntersectPlanes) {
    ZPlane x, y, z;
    x.FromNormal(ZVector4(1, 0, 0, 1));
    y.FromNormal(ZVector4(0, 1, 0, 2));
    z.FromNormal(ZVector4(0, 0, 1, 3));
    ZVector3 out(9, 9, 9);
    EXPECT_TRUE(x.IntersectPlanes(y, z, out));
    ExpectNearVector(out, {1, 2, 3});
    EXPECT_TRUE(x.IntersectPlanes(y, out));
    ExpectNearVector(out, {1, 2, 0});

    ZPlane parallel;
    parallel.FromNormal(ZVector4(1, 0, 0, 5));
    out.Set(9, 9, 9);
    EXPECT_FALSE(x.IntersectPlanes(parallel, out));
    EXPECT_FALSE(x.IntersectPlanes(parallel, z, out));
    EXPECT_EQ(out, ZVector3(9, 9, 9));
}

TEST(ZLine3, TakesTheFirstThreeComponents) {
    ZLine3 line(ZVector4(1, 2, 3, 4), ZVector4(5, 6, 7, 8));
    EXPECT_EQ(line.start, ZVector3(1, 2, 3));
    EXPECT_EQ(line.end, ZVector3(5, 6, 7));
    EXPECT_EQ(ZLine3().end, ZVector3());
}

} // namespace

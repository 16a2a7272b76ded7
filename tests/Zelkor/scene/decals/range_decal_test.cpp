#include "Zelkor/scene/decals/ZRangeDecal.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RangeDecal, RadiiBelowOneHideTheRing) {
    struct Case {
        float Radius;
        bool Visible;
    };
    const Case cases[] = {{0.99f, false}, {1.0f, true}, {25.0f, true}, {NAN, false}, {-3.0f, false}};
    for (const Case& c : cases) {
        ZRangeDecal ring;
        ring.SetRange(10, 10, c.Radius);
        EXPECT_EQ(ring.IsVisible(), c.Visible) << c.Radius;
        if (c.Visible) {
            EXPECT_FLOAT_EQ(ring.GetOuterRadius(), c.Radius);
            EXPECT_NEAR(ring.GetOuterRadius() - ring.GetInnerRadius(), 0.35f, 1e-5f);
        }
    }
    ZResourceReloader::DeleteInstance();
}

TEST(RangeDecal, RingLiesOnTheTerrain) {
    ZTerrain slope(128, 128);
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
            slope.ModifyTerrain(x, z, float(x) * 0.25f);
    ZRangeDecal ring;
    ring.SetRange(60, 60, 10);
    ring.BuildRing(&slope);
    const auto& v = ring.GetVertices();
    ASSERT_EQ(v.size(), 302u);
    for (size_t k = 0; k < ZRangeDecal::Pairs; ++k) {
        const ZRangeDecal::Vertex& outer = v[2 * k];
        const ZRangeDecal::Vertex& inner = v[2 * k + 1];
        EXPECT_NEAR(std::hypot(outer.X - 60.0f, outer.Z - 60.0f), 10.0f, 1e-3f);
        EXPECT_NEAR(std::hypot(inner.X - 60.0f, inner.Z - 60.0f), 9.65f, 1e-3f);
        EXPECT_FLOAT_EQ(outer.Y, slope.GetHeight(outer.X, outer.Z) + 0.2f);
        EXPECT_FLOAT_EQ(inner.Y, (outer.Y + v[2 * ((k + 1) % ZRangeDecal::Pairs)].Y) * 0.5f);
        EXPECT_EQ(outer.Colour, 0xFFFF0000u);
        EXPECT_EQ(outer.U, 0.0f);
        EXPECT_EQ(inner.U, 1.0f);
    }
    ZResourceReloader::DeleteInstance();
}

} // namespace

/*
 * Checks that ZRain keeps its box of drops placed ahead of a ZCamera, sends drops that fall out of
 * the bottom back near the top, and carries its drops along when the camera moves. SetUp seeds the
 * random table with 7, so drop positions repeat from run to run, and points the camera from (200,
 * 30, 200) at (200, 0, 250). TearDown deletes the resource reloader singleton, so nothing it holds
 * passes from one test to the next.
 */
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/weather/ZRain.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class RainTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillRandomTable(7);
        Camera.SetPositionAndLookAt({200, 30, 200}, {200, 0, 250});
    }
    void TearDown() override { ZResourceReloader::DeleteInstance(); }

    ZCamera Camera;
};

TEST_F(RainTest, TheBoxFollowsTheCameraAndEveryDropStaysInIt) {
    ZRain rain;
    rain.Update(0.016f, Camera);
    // Its middle lies 50 units ahead of the camera along its view, which runs 50 along z and 30 down.
    EXPECT_NEAR(rain.GetBoxMin().x, 150.0f, 1e-3f);
    // The view direction (0, -30, 50) has length sqrt(3400), so 50 units along it move z by 50 x
    // 50 / sqrt(3400), about 42.9; the box's minimum lies 50 below its middle on x and z, giving
    // 100-unit sides.
    EXPECT_NEAR(rain.GetBoxMin().z, 200.0f + 50.0f * 50.0f / std::sqrt(3400.0f) - 50.0f, 1e-3f);
    EXPECT_NEAR(rain.GetBoxMax().y - rain.GetBoxMin().y, 60.0f, 1e-3f);
    for (const ZVector3& drop : rain.GetDrops()) {
        ASSERT_GE(drop.x, rain.GetBoxMin().x);
        ASSERT_LT(drop.x, rain.GetBoxMin().x + 100.0f);
        ASSERT_GE(drop.z, rain.GetBoxMin().z);
        ASSERT_LT(drop.z, rain.GetBoxMin().z + 100.0f);
    }
}

TEST_F(RainTest, DropsBelowTheBoxStartAgainNearItsTop) {
    ZRain rain;
    rain.Update(0.0f, Camera);
    // Long enough for every drop to fall out of the box at the bottom.
    rain.Update(10.0f, Camera);
    for (const ZVector3& drop : rain.GetDrops()) {
        // Every drop must start again within 15 units of the box's top.
        ASSERT_GE(drop.y, rain.GetBoxMax().y - 15.0f);
        ASSERT_LE(drop.y, rain.GetBoxMax().y + 15.0f);
    }
}

TEST_F(RainTest, MovingSidewaysKeepsTheDropFieldAroundTheCamera) {
    ZRain rain;
    rain.Update(0.0f, Camera);
    // The drops' offsets from the box's corner are compared after the camera moves 100 along x
    // with no time passing.
    std::vector<ZVector3> before;
    for (const ZVector3& drop : rain.GetDrops())
        before.push_back(drop - rain.GetBoxMin());
    Camera.SetPositionAndLookAt({300, 30, 200}, {300, 0, 250});
    rain.Update(0.0f, Camera);
    for (size_t i = 0; i < before.size(); ++i) {
        const ZVector3 after = rain.GetDrops()[i] - rain.GetBoxMin();
        ASSERT_NEAR(after.x, before[i].x, 1e-3f);
        ASSERT_NEAR(after.z, before[i].z, 1e-3f);
    }
}

} // namespace

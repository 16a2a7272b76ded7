// Each mission's first view: the camera that the level file holds faces north and looks at the player's ground forces,
// which stand in the middle half of the view across and down (the two demo missions keep the views of their own that
// the program tests' clicks are laid out for), and the ground it shows near the player lies clear of the opaque edge
// of the terrain's border band.
#include "tests/RenderEngine/Plugins/Geometry/ShippedMissions.h"
#include "tools/content/levels/MissionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Missions;

// The start view's camera: where it stands, and its axes.
struct CameraAxes : ViewAxes {
    float Position[3];
};

CameraAxes AxesOf(const StartView& view) {
    return {Missions::AxesOf({view.Position.X - view.LookAt.X, view.Position.Z - view.LookAt.Z}, view.Height),
            {view.Position.X, view.Height, view.Position.Z}};
}

// Where a ground point shows in the start view: -1 to 1 across (left to right) and down the playfield (bottom to
// top).
struct ViewPoint {
    float Across, Up;
};

ViewPoint SeenAt(const Mission& m, const StartView& view, float x, float z) {
    const CameraAxes axes = AxesOf(view);
    const float v[3] = {x - axes.Position[0], HeightAt(m, x, z) - axes.Position[1], z - axes.Position[2]};
    const auto along = [&v](const float* axis) { return v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]; };
    const float depth = along(axes.Forward);
    return {along(axes.Right) / (depth * ViewHalfField * ViewAspect), along(axes.Up) / (depth * ViewHalfField)};
}

// The ground point that the playfield shows at (across, up), each -1 to 1: the ray through that point of the screen
// followed until it meets the terrain's heights. False when it passes above the ground.
bool GroundSeenAt(const Mission& m, const CameraAxes& axes, float across, float up, float& x, float& z) {
    float ray[3];
    for (int i = 0; i < 3; ++i)
        ray[i] =
            axes.Forward[i] + up * ViewHalfField * axes.Up[i] + across * ViewHalfField * ViewAspect * axes.Right[i];
    const auto above = [&](float t) {
        return axes.Position[1] + ray[1] * t >
               HeightAt(m, axes.Position[0] + ray[0] * t, axes.Position[2] + ray[2] * t);
    };
    constexpr float Step = 0.5f, Farthest = 4000.0f;
    float t = 0.0f;
    while (t < Farthest && above(t + Step))
        t += Step;
    if (t >= Farthest)
        return false;
    float below = t + Step;
    for (int halving = 0; halving < 20; ++halving) {
        const float middle = (t + below) / 2.0f;
        (above(middle) ? t : below) = middle;
    }
    x = axes.Position[0] + ray[0] * t;
    z = axes.Position[2] + ray[2] * t;
    return true;
}

TEST(StartViewTest, EachMissionsFirstViewLooksAtThePlayersForces) {
    const std::vector<ShippedMission> missions = ShippedMissions();
    for (const ShippedMission& mission : std::vector<ShippedMission>(missions.begin() + 2, missions.end())) {
        SCOPED_TRACE(mission.Name);
        const Mission m = mission.Make();
        float x = 0.0f, z = 0.0f;
        int32_t counted = 0;
        for (const Placed& p : m.Squad)
            if (p.Above == 0.0f && p.Carrier.empty()) {
                x += p.X;
                z += p.Z;
                ++counted;
            }
        ASSERT_GT(counted, 0);
        const ViewPoint seen = SeenAt(m, StartCamera(m), x / float(counted), z / float(counted));
        EXPECT_LE(std::abs(seen.Across), 0.5f) << "across " << seen.Across;
        EXPECT_LE(std::abs(seen.Up), 0.5f) << "down the view " << seen.Up;
    }
}

// The first view faces north, as every level's does: the camera stands south of the point it looks at, at most ten
// degrees east or west of due south, so that the minimap, which shows north up, and the view agree, and the Up key
// scrolls north.
TEST(StartViewTest, EachMissionsFirstViewFacesNorth) {
    constexpr float MostDegrees = 10.0f, DegreesPerRadian = 57.29578f;
    for (const auto& mission : ShippedMissions()) {
        SCOPED_TRACE(mission.Name);
        const Mission m = mission.Make();
        const StartView view = StartCamera(m);
        ASSERT_LT(view.Position.Z, view.LookAt.Z);
        const float heading =
            std::atan2(view.LookAt.X - view.Position.X, view.LookAt.Z - view.Position.Z) * DegreesPerRadian;
        EXPECT_LE(std::abs(heading), MostDegrees) << "degrees east of north: " << heading;
    }
}

// The border band is opaque at the playable rectangle's outer line, 8 samples in from the terrain's edges, and clear
// ten samples further in. The ground right in front of the player, the middle of the playfield's bottom edge, lies
// where the band is at most half opaque; the lower half of the view, which the screen shows large, lies over the
// terrain.
TEST(StartViewTest, EachMissionsFirstViewKeepsClearOfTheBorderBandsOpaqueEdge) {
    constexpr float HalfOpaque = 8.0f + 5.0f;
    for (const auto& mission : ShippedMissions()) {
        SCOPED_TRACE(mission.Name);
        const Mission m = mission.Make();
        const float side = float(m.Side);
        const CameraAxes axes = AxesOf(StartCamera(m));
        float x = 0.0f, z = 0.0f;
        ASSERT_TRUE(GroundSeenAt(m, axes, 0.0f, -1.0f, x, z));
        EXPECT_GE(std::min({x, z, side - x, side - z}), HalfOpaque) << "in front of the player: " << x << ", " << z;
        for (const float up : {-1.0f, -0.5f, 0.0f})
            for (const float across : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                ASSERT_TRUE(GroundSeenAt(m, axes, across, up, x, z)) << across << ", " << up;
                EXPECT_GE(std::min({x, z, side - x, side - z}), 0.0f)
                    << "at " << across << ", " << up << " of the playfield: " << x << ", " << z;
            }
    }
}

} // namespace

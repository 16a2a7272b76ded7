// Each mission's water lies flat at its level inside its banks and inside the map: its rectangle lies within the outer
// lines of the border band that shades the playable rectangle's edge, and holds all the ground below its surface around
// it, so that every edge of it lies under ground above the surface (hidden by the bank) or on the band's outer line,
// where a river leaves the map under the band's full colour.
#include "tests/RenderEngine/Plugins/Geometry/ShippedMissions.h"
#include "tools/content/levels/MissionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

using namespace Missions;

// Ground this far above the surface hides the water's edge under it in the game's view.
constexpr float BankAboveSurface = 0.25f;

TEST(WaterBanksTest, EachMissionsWaterEndsAtItsBanksOrTheMapsEdge) {
    for (const ShippedMission& mission : ShippedMissions()) {
        const Mission m = mission.Make();
        // The band's outer lines: a sample outside the playable rectangle, which lies 8 samples in from the terrain's
        // edges.
        const float first = 7.0f, last = float(m.Side - 9);
        for (size_t i = 0; i < m.Waters.size(); ++i) {
            SCOPED_TRACE(std::string(mission.Name) + ", water " + std::to_string(i));
            const Water& w = m.Waters[i];
            const float x0 = w.X - w.Width / 2.0f, x1 = w.X + w.Width / 2.0f;
            const float z0 = w.Z - w.Length / 2.0f, z1 = w.Z + w.Length / 2.0f;
            EXPECT_TRUE(x0 >= first && z0 >= first && x1 <= last && z1 <= last) << "the rectangle lies inside the map";
            EXPECT_LT(HeightAt(m, w.X, w.Z), w.Surface - 1.0f) << "the water's middle lies over its bed";
            // Every half unit along the four edges.
            int wet = 0;
            for (float t = 0.0f; t <= 1.0f; t += 0.5f / std::max(w.Width, w.Length)) {
                const float x = x0 + (x1 - x0) * t, z = z0 + (z1 - z0) * t;
                for (const auto& [px, pz] : {std::pair{x, z0}, std::pair{x, z1}, std::pair{x0, z}, std::pair{x1, z}}) {
                    const bool onMapsEdge = px <= first || pz <= first || px >= last || pz >= last;
                    if (!onMapsEdge && HeightAt(m, px, pz) < w.Surface + BankAboveSurface)
                        ++wet;
                }
            }
            EXPECT_EQ(wet, 0) << "points of the edges where the water would show its edge above the ground";
        }
    }
}

} // namespace

// Each shipped mission's start: no unit of any side starts inside or against another (two units' footprints keep a
// free tile between them), nor inside a building or a piece of scenery (a unit may stand against its wall). Every
// footprint is taken as the movement grid stamps it, from the width and length the engine gives the placed
// description, loaded from the made data folder. An aircraft in the air casts its shadow where it is drawn.
#include "tests/RenderEngine/Plugins/Geometry/RosterHost.h"
#include "tests/RenderEngine/Plugins/Geometry/ShippedMissions.h"
#include "tools/content/levels/MissionDress.h"
#include "tools/content/levels/MissionScript.h"
#include "tools/content/levels/MissionWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Missions;
using StartPlacementTest = RosterHost;

// The tiles a footprint covers, first and last column (x) and row (z).
struct Tiles {
    int32_t X0, X1, Z0, Z1;
};

// A placed thing on the ground or in the air, with the tiles its description's footprint covers.
struct Footprint {
    std::string Name;
    bool Airborne;
    bool Unit;
    Tiles Covered;
};

// The movement grid's footprint of an entity facing along x, as a level places every one: its length along x, its
// width along z, half the whole part of each side plus one taken to either side of the centre's tile; an entity of
// one unit by one takes its tile alone, one with a side of 0 none.
std::optional<Tiles> GridFootprint(float x, float z, float width, float length) {
    if (width == 0.0f || length == 0.0f)
        return std::nullopt;
    const int32_t cx = int32_t(x), cz = int32_t(z);
    if (width == 1.0f && length == 1.0f)
        return Tiles{cx, cx, cz, cz};
    const int32_t alongX = int32_t(length + 1.0f) / 2, alongZ = int32_t(width + 1.0f) / 2;
    return Tiles{cx - alongX, cx + alongX, cz - alongZ, cz + alongZ};
}

// Two footprints with fewer than `gap` free tiles between them.
bool Near(const Tiles& a, const Tiles& b, int32_t gap) {
    return a.X0 <= b.X1 + gap && b.X0 <= a.X1 + gap && a.Z0 <= b.Z1 + gap && b.Z0 <= a.Z1 + gap;
}

std::string Described(const Footprint& f) {
    return f.Name + " (" + std::to_string(f.Covered.X0) + ".." + std::to_string(f.Covered.X1) + ", " +
           std::to_string(f.Covered.Z0) + ".." + std::to_string(f.Covered.Z1) + ")";
}

TEST_F(StartPlacementTest, NoUnitStartsInsideAnotherOrInsideScenery) {
    for (const ShippedMission& mission : ShippedMissions()) {
        SCOPED_TRACE(mission.Name);
        Mission m = mission.Make();
        DressForces(m, mission.Player);
        std::vector<Footprint> placed;
        const auto add = [&](const std::vector<Placed>& list, bool units) {
            for (const Placed& p : list) {
                if (!p.Carrier.empty())
                    continue; // aboard its carrier
                ZEntity* description = Load(p.Description);
                ASSERT_NE(description, nullptr) << p.Description;
                if (const std::optional<Tiles> tiles =
                        GridFootprint(p.X, p.Z, description->GetWidth(), description->GetLength()))
                    placed.push_back(
                        {p.ScriptName.empty() ? p.Description : p.ScriptName, p.Above > 0.0f, units, *tiles});
            }
        };
        add(m.Squad, true);
        add(m.Enemies, true);
        add(m.Neutrals, true);
        add(m.Scenery, false);
        ASSERT_GT(placed.size(), 1u);
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Footprint &a = placed[i], &b = placed[j];
                // Scenery stands among scenery as the mission lays it out; an aircraft in the air passes over what
                // stands on the ground.
                if ((!a.Unit && !b.Unit) || a.Airborne != b.Airborne)
                    continue;
                EXPECT_FALSE(Near(a.Covered, b.Covered, a.Unit && b.Unit ? 1 : 0))
                    << Described(a) << " and " << Described(b);
            }
        EXPECT_EQ(NewErrors(), "");
    }
}

// An aircraft hovering where its mission places it, seen as the start view sees what it looks at, has its shadow in
// the mission's first light on the side of the ground under it where the craft is drawn: the height lifts the craft up
// the screen, the line of sight through it meeting the ground beyond the point under it, and the shadow lies no farther
// from there than that point does. A sun in front of the views, which face north, cast every shadow toward the camera,
// away from where the craft is drawn: Capital Gate's helicopter, 16 above the ground, showed 23 units up the screen
// from its shadow.
TEST_F(StartPlacementTest, AHoveringAircraftsShadowFallsWhereItIsDrawn) {
    for (const ShippedMission& mission : ShippedMissions()) {
        SCOPED_TRACE(mission.Name);
        const Mission m = mission.Make();
        const StartView view = StartCamera(m);
        const SunKey sun = (m.Sun.empty() ? NoonSun() : m.Sun).front();
        for (const std::vector<Placed>* list : {&m.Squad, &m.Enemies, &m.Neutrals})
            for (const Placed& p : *list) {
                if (p.Above <= 0.0f || !p.Carrier.empty())
                    continue;
                // From the ground under the craft: the camera where the start view's stands from what it looks at,
                // the point the line of sight through the craft meets and the craft's shadow.
                const float eyeX = view.Position.X - view.LookAt.X, eyeZ = view.Position.Z - view.LookAt.Z;
                const float beyond = view.Height / (view.Height - p.Above) - 1.0f;
                const float seenX = -eyeX * beyond, seenZ = -eyeZ * beyond;
                const float shadowX = -sun.Direction[0] * p.Above / sun.Direction[1];
                const float shadowZ = -sun.Direction[2] * p.Above / sun.Direction[1];
                EXPECT_LE(std::hypot(seenX - shadowX, seenZ - shadowZ), std::hypot(seenX, seenZ))
                    << p.ScriptName << " is drawn over the ground at (" << seenX << ", " << seenZ
                    << ") from the point under it, its shadow at (" << shadowX << ", " << shadowZ << ")";
            }
    }
}

} // namespace

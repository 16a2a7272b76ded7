// Each mission's first view: the camera that the level file holds looks at the player's ground forces, which stand
// in the middle half of the view across and down.
#include "tools/content/levels/CampaignMissions.h"
#include "tools/content/levels/MissionWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Missions;

// Where a ground point shows in the start view: -1 to 1 across (left to right) and down the playfield (bottom to
// top), for the engine's view of a quarter turn's field upright over the 1024 x 592 playfield above the panel.
struct ViewPoint {
    float Across, Up;
};

ViewPoint SeenAt(const Mission& m, const StartView& view, float x, float z) {
    constexpr float HalfField = 0.41421356f, Aspect = 1024.0f / 592.0f;
    const float f0[3] = {view.LookAt.X - view.Position.X, -m.CameraHeight, view.LookAt.Z - view.Position.Z};
    const float length = std::sqrt(f0[0] * f0[0] + f0[1] * f0[1] + f0[2] * f0[2]);
    const float f[3] = {f0[0] / length, f0[1] / length, f0[2] / length};
    const float flat = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    const float r[3] = {f[2] / flat, 0.0f, -f[0] / flat};
    const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
    const float v[3] = {x - view.Position.X, HeightAt(m, x, z) - m.CameraHeight, z - view.Position.Z};
    const float depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    const float across = v[0] * r[0] + v[1] * r[1] + v[2] * r[2];
    const float up = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    return {across / (depth * HalfField * Aspect), up / (depth * HalfField)};
}

TEST(StartViewTest, EachMissionsFirstViewLooksAtThePlayersForces) {
    const struct {
        const char* Name;
        Mission (*Make)();
    } missions[] = {{"Quarry Road", QuarryRoad},   {"Signal Hill", SignalHill},     {"Night Convoy", NightConvoy},
                    {"Pine Ridge", PineRidge},     {"Dam Works", DamWorks},         {"Airfield", Airfield},
                    {"Old Harbour", OldHarbour},   {"Last Stand", LastStand},       {"Cold Start", ColdStart},
                    {"Salt Flats", SaltFlats},     {"Iron Bridge", IronBridge},     {"Marsh Line", MarshLine},
                    {"Relay Station", RelayStation}, {"Red Valley", RedValley},     {"Depot", DepotRaid},
                    {"High Pass", HighPass},       {"Capital Gate", CapitalGate},   {"Brevmark", Brevmark},
                    {"Tutorial", Tutorial}};
    for (const auto& mission : missions) {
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

} // namespace

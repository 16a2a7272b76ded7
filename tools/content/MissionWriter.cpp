/*
 * Turns a Mission into one level byte string. WriteMission writes the static, environment and
 * dynamic parts in that order into a single LevelBytes, so each part follows the one before it in
 * the output. Ground heights for the terrain grid, the water test, decals, roads and placed
 * entities all come from HeightAt, which sums Gaussian hills, so the terrain and what stands on it
 * agree. The static part holds heights, path flags, texture block names, decals and roads. The
 * environment part holds camera, weather, sun keys, objectives, scenery and water. The dynamic
 * part holds the version, mines, the two unit sides, way points, areas and script items.
 */
#include "tools/content/MissionWriter.h"
#include "tools/content/LevelBytes.h"

#include <cmath>

namespace Missions {

namespace {

constexpr int32_t LevelVersion = 23;
// Edge in tiles of one texture block. A side of 256 gives (256 / 128)² = 4 texture names, and a
// side under 128 gives none.
constexpr int32_t TextureBlock = 128;
// Default groups for the two unit sides, used only where a Placed has Group 0.
constexpr int32_t SquadGroup = 1, EnemyGroup = 2;

// A tile whose ground lies below a water body's surface is under water: the path flags mark it blocked.
bool UnderWater(const Mission& m, int32_t x, int32_t z) {
    // A body covers the axis-aligned rectangle centred on (X, Z), edges included: X 50 and Width
    // 20 cover x from 40 to 60. The first covering body whose surface is above the ground decides,
    // and with no waters every tile is open.
    for (const Water& w : m.Waters)
        if (std::abs(float(x) - w.X) <= w.Width / 2.0f && std::abs(float(z) - w.Z) <= w.Length / 2.0f &&
            HeightAt(m, float(x), float(z)) < w.Surface)
            return true;
    return false;
}

LevelPoint Ground(const Mission& m, float x, float z) {
    return {x, HeightAt(m, x, z), z};
}

void EntityRecord(LevelBytes& out, const Mission& m, const Placed& p, int32_t group) {
    // The entity stands at ground height plus its Above offset. A nonzero Group on the Placed wins
    // over the caller's group.
    ObjectRecord(out, p.Description, p.ScriptName, {p.X, HeightAt(m, p.X, p.Z) + p.Above, p.Z}, {1.0f, 0.0f, 0.0f}, 100,
                 p.Group != 0 ? p.Group : group);
}

// An aligned terrain decal with its mesh records.
void TerrainDecal(LevelBytes& out, const Mission& m, const Rect& r) {
    // An unnamed decal takes the first mission texture, so Textures must not be empty.
    TerrainDecalHead(out, 0, Ground(m, r.X0, r.Z0), Ground(m, r.X1, r.Z1), 0,
                     r.Name.empty() ? m.Textures.front() : r.Name);
    // Coordinates are truncated, and the sample counts include both edges: X0 10 and X1 14 give 5
    // columns of heights.
    TerrainDecalMesh(out, int32_t(r.X0), int32_t(r.Z0), int32_t(r.X1 - r.X0) + 1, int32_t(r.Z1 - r.Z0) + 1,
                     [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
}

void StaticPart(LevelBytes& out, const Mission& m) {
    const int32_t side = m.Side;
    TerrainHeights(out, side, [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
    // One flag byte per tile, row by row (z outer, x inner), side × side bytes in all.
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x)
            out.U8(UnderWater(m, x, z) ? 1 : 0);
    const int32_t blocks = (side / TextureBlock) * (side / TextureBlock);
    out.I32(blocks);
    for (int32_t i = 0; i < blocks; ++i)
        out.Name(size_t(i) < m.Textures.size() ? m.Textures[size_t(i)] : m.Textures.front(), 64);
    // A single count covers decals and roads, so the decal records must come first, then the road
    // records.
    out.I32(int32_t(m.Decals.size() + m.Roads.size()));
    for (const Rect& decal : m.Decals)
        TerrainDecal(out, m, decal);
    for (const Road& road : m.Roads) {
        // Road points are dropped onto the terrain surface before writing.
        std::vector<LevelPoint> points;
        for (const Point& p : road.Points)
            points.push_back(Ground(m, p.X, p.Z));
        RoadRecord(out, points, road.Texture);
    }
}

// A water record: the scenery record of the name the engine keeps for water, then the body's values.
void WaterRecord(LevelBytes& out, const Water& w) {
    ObjectRecord(out, ".Water.", "", {w.X, w.Surface, w.Z}, {0.0f, 0.0f, 1.0f}, 100, 0);
    out.F32(w.Width);
    out.F32(w.Length);
    // Width is truncated to an integer before dividing: 45.7 becomes 45, then 4.
    out.I32(int32_t(w.Width) / 10);
    out.I32(int32_t(w.Length) / 10);
    out.F32(4.0f);
    out.F32(24.0f);
    out.F32(0.85f);
    out.Vec3(0.12f, 0.3f, 0.55f);
    out.Name16("water_bump.dds", 260);
    out.I32(0);
}

void EnvironmentPart(LevelBytes& out, const Mission& m) {
    // The camera height comes from CameraHeight and not from the terrain. The look-at point is
    // written at height 0.
    out.Vec3(m.Camera.X, m.CameraHeight, m.Camera.Z);
    out.Vec3(m.LookAt.X, 0.0f, m.LookAt.Z);
    out.I32(int32_t(m.Weather));
    out.I32(int32_t(m.FogColour));
    out.F32(m.FogStart);
    // An empty Sun falls back to the single noon key, so at least one key is always written.
    const std::vector<SunKey> sun = m.Sun.empty() ? NoonSun() : m.Sun;
    out.I32(int32_t(sun.size()));
    for (const SunKey& key : sun) {
        out.F32(key.Time);
        out.Vec3(key.Direction[0], key.Direction[1], key.Direction[2]);
        out.Vec3(key.Diffuse[0], key.Diffuse[1], key.Diffuse[2]);
        out.Vec3(key.Ambient[0], key.Ambient[1], key.Ambient[2]);
        out.Name("", 8);
    }
    out.I32(int32_t(m.Objectives.size()));
    for (const Objective& objective : m.Objectives) {
        out.Name16(objective.Title, 64);
        out.Name16(objective.Text, 256);
        out.I32(objective.State);
        out.I32(0);
        out.F32(objective.At.X);
        out.F32(objective.At.Z);
    }
    // One count covers scenery then waters. Scenery passes group 0, so only each Placed's own
    // Group sets it.
    out.I32(int32_t(m.Scenery.size() + m.Waters.size()));
    for (const Placed& p : m.Scenery)
        EntityRecord(out, m, p, 0);
    for (const Water& w : m.Waters)
        WaterRecord(out, w);
}

void Units(LevelBytes& out, const Mission& m, int32_t sideCode, const std::vector<Placed>& units, int32_t group,
           bool computer) {
    // Layout per side: side code, count, then each entity followed by its computer byte and two
    // zero integers.
    out.I32(sideCode);
    out.I32(int32_t(units.size()));
    for (const Placed& p : units) {
        EntityRecord(out, m, p, group);
        out.U8(computer ? 1 : 0);
        out.I32(0);
        out.I32(0);
    }
}

// The mission's way points and, unless it names its own, "WPSPEC2" near the far corner: the aircraft a special option
// sends flies on over it once it has struck, and so stays over the map whatever the map's size.
std::vector<std::pair<std::string, Point>> WithStrikeExit(const Mission& m) {
    std::vector<std::pair<std::string, Point>> waypoints = m.Waypoints;
    // A mission that already names "WPSPEC2" keeps its own point, and nothing is added.
    for (const auto& [name, p] : waypoints)
        if (name == "WPSPEC2")
            return waypoints;
    // With Side 256 the added point is (252, 252), four tiles in from the far edges.
    const float corner = float(m.Side) - 4.0f;
    waypoints.push_back({"WPSPEC2", {corner, corner}});
    return waypoints;
}

void DynamicPart(LevelBytes& out, const Mission& m) {
    out.I32(LevelVersion);
    out.I32(int32_t(m.Mines.size()));
    for (const Mine& mine : m.Mines) {
        out.F32(mine.X);
        out.F32(mine.Z);
        out.I32(mine.Type);
        out.U8(0);
        out.U8(0);
    }
    // Number of sides that follow, matching the two Units calls below.
    out.I32(2);
    // The squad is side 1 with computer flag 0. The enemies are side 2 with computer flag 1.
    Units(out, m, 1, m.Squad, SquadGroup, false);
    Units(out, m, 2, m.Enemies, EnemyGroup, true);
    out.I32(0);
    const std::vector<std::pair<std::string, Point>> waypoints = WithStrikeExit(m);
    out.I32(int32_t(waypoints.size()));
    for (const auto& [name, p] : waypoints) {
        out.Name(name, 32);
        // Way points and areas are flat: their height is always written as 0.
        out.Vec3(p.X, 0.0f, p.Z);
    }
    out.I32(int32_t(m.Areas.size()));
    for (const Rect& area : m.Areas) {
        out.Name(area.Name, 32);
        out.Vec3(area.X0, 0.0f, area.Z0);
        out.Vec3(area.X1, 0.0f, area.Z1);
    }
    out.I32(int32_t(m.Items.size()));
    for (const ScriptEntry& item : m.Items)
        ScriptItemRecord(out, item);
}

} // namespace

std::vector<SunKey> NoonSun() {
    // A single key at time 0, so the light never changes.
    return {{0.0f, {0.5f, 1.0f, 0.25f}, {1.0f, 0.95f, 0.8f}, {0.3f, 0.3f, 0.35f}}};
}

// Three keys at 0, 0.6 × seconds and seconds: with 600 they fall at 0, 360 and 600.
std::vector<SunKey> DayToDusk(float seconds) {
    return {{0.0f, {0.4f, 1.0f, 0.3f}, {1.0f, 0.95f, 0.85f}, {0.32f, 0.32f, 0.36f}},
            {seconds * 0.6f, {0.8f, 0.55f, 0.2f}, {1.0f, 0.8f, 0.55f}, {0.28f, 0.26f, 0.3f}},
            {seconds, {1.0f, 0.15f, 0.1f}, {0.85f, 0.45f, 0.3f}, {0.18f, 0.16f, 0.24f}}};
}

// Each hill adds Height × exp(−d² / Spread). A hill of Height 10 and Spread 50 gives 10 × exp(−25
// / 50) ≈ 6.07 at distance 5. With no hills the ground is flat at 0.
float HeightAt(const Mission& m, float x, float z) {
    float h = 0.0f;
    for (const Hill& hill : m.Hills) {
        const float dx = x - hill.X, dz = z - hill.Z;
        h += hill.Height * std::exp(-(dx * dx + dz * dz) / hill.Spread);
    }
    return h;
}

std::string WriteMission(const Mission& m) {
    LevelBytes out;
    // The three parts must be written in this order, since the output has no markers between them.
    StaticPart(out, m);
    EnvironmentPart(out, m);
    DynamicPart(out, m);
    return out.Out;
}

} // namespace Missions

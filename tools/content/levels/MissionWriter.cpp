#include "tools/content/levels/MissionWriter.h"
#include "tools/content/levels/LevelBytes.h"

#include <algorithm>
#include <cmath>

namespace Missions {

namespace {

constexpr int32_t LevelVersion = 23;
constexpr int32_t TextureBlock = 128, EngineBlocksPerSide = 4;
constexpr float WaterRipplesRepeat = 10.0f;

// A tile whose ground lies below a water body's surface is under water: the path flags mark it blocked.
bool UnderWater(const Mission& m, int32_t x, int32_t z) {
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
    ObjectRecord(out, p.Description, p.ScriptName, {p.X, HeightAt(m, p.X, p.Z) + p.Above, p.Z},
                 {p.Facing.X, 0.0f, p.Facing.Z}, 100, p.Group != 0 ? p.Group : group);
}

// An aligned terrain decal with its mesh records.
void TerrainDecal(LevelBytes& out, const Mission& m, const Rect& r) {
    TerrainDecalHead(out, 0, Ground(m, r.X0, r.Z0), Ground(m, r.X1, r.Z1), 0,
                     r.Name.empty() ? m.Textures.front() : r.Name);
    TerrainDecalMesh(out, int32_t(r.X0), int32_t(r.Z0), int32_t(r.X1 - r.X0) + 1, int32_t(r.Z1 - r.Z0) + 1,
                     [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
}

void StaticPart(LevelBytes& out, const Mission& m) {
    const int32_t side = m.Side;
    TerrainHeights(out, side, [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x)
            out.U8(UnderWater(m, x, z) ? 1 : 0);
    // The engine numbers its 128 x 128 blocks column by column over four a side (x-block times four plus z-block);
    // the mission names them row by row over its own side. Blocks beyond the terrain are named nothing.
    const int32_t perSide = side / TextureBlock;
    out.I32((perSide - 1) * EngineBlocksPerSide + perSide);
    for (int32_t i = 0; i < (perSide - 1) * EngineBlocksPerSide + perSide; ++i) {
        const int32_t x = i / EngineBlocksPerSide, z = i % EngineBlocksPerSide;
        const size_t named = size_t(z * perSide + x);
        out.Name(z >= perSide ? std::string() : named < m.Textures.size() ? m.Textures[named] : m.Textures.front(), 64);
    }
    out.I32(int32_t(m.Decals.size() + m.Roads.size()));
    for (const Rect& decal : m.Decals)
        TerrainDecal(out, m, decal);
    for (const Road& road : m.Roads) {
        std::vector<LevelPoint> points;
        for (const Point& p : road.Points)
            points.push_back(Ground(m, p.X, p.Z));
        RoadRecord(out, points, road.Texture);
    }
}

// A water record: the scenery record of the name the engine keeps for water, then the body's values: the bump map
// repeats every WaterRipplesRepeat units along the longer side, and the sun's glint on the ripples is small and sharp.
void WaterRecord(LevelBytes& out, const Water& w) {
    ObjectRecord(out, ".Water.", "", {w.X, w.Surface, w.Z}, {0.0f, 0.0f, 1.0f}, 100, 0);
    out.F32(w.Width);
    out.F32(w.Length);
    out.I32(int32_t(w.Width) / 10);
    out.I32(int32_t(w.Length) / 10);
    out.F32(std::max(w.Width, w.Length) / WaterRipplesRepeat);
    out.F32(120.0f);
    out.F32(0.85f);
    out.Vec3(w.Colour.R, w.Colour.G, w.Colour.B);
    out.Name16("water_bump.dds", 260);
    out.I32(0);
}

void EnvironmentPart(LevelBytes& out, const Mission& m) {
    const StartView view = StartCamera(m);
    out.Vec3(view.Position.X, view.Height, view.Position.Z);
    out.Vec3(view.LookAt.X, 0.0f, view.LookAt.Z);
    out.I32(int32_t(m.Weather));
    out.I32(int32_t(m.FogColour));
    out.F32(m.FogStart);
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
    out.I32(int32_t(m.Scenery.size() + m.Waters.size()));
    for (const Placed& p : m.Scenery)
        EntityRecord(out, m, p, 0);
    for (const Water& w : m.Waters)
        WaterRecord(out, w);
}

} // namespace

ViewAxes AxesOf(const Point& back, float height) {
    const float fx = -back.X, fy = -height, fz = -back.Z;
    const float length = std::sqrt(fx * fx + fy * fy + fz * fz);
    ViewAxes axes{{fx / length, fy / length, fz / length}, {}, {}};
    const float* f = axes.Forward;
    const float flat = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    float* r = axes.Right;
    r[0] = f[2] / flat;
    r[1] = 0.0f;
    r[2] = -f[0] / flat;
    float* u = axes.Up;
    u[0] = f[1] * r[2] - f[2] * r[1];
    u[1] = f[2] * r[0] - f[0] * r[2];
    u[2] = f[0] * r[1] - f[1] * r[0];
    return axes;
}

namespace {

// Where a point shows in the view: -1 to 1 across (left to right) and up the playfield (bottom to top).
struct ViewPoint {
    float Across, Up;
};

// Where the point `offset` from the look-at point (which lies at height 0) and at height `above` shows in that view.
ViewPoint SeenAt(const Point& back, float height, const Point& offset, float above) {
    const ViewAxes axes = AxesOf(back, height);
    const float v[3] = {offset.X - back.X, above - height, offset.Z - back.Z};
    const auto along = [&v](const float* axis) { return v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]; };
    const float depth = along(axes.Forward);
    return {along(axes.Right) / (depth * ViewHalfField * ViewAspect), along(axes.Up) / (depth * ViewHalfField)};
}

// The ground rectangle that view sees around its look-at point: its corners' rays met with the ground, and the
// rectangle around its near edge alone (the screen's two lower corners). Empty (Min above Max) when a corner looks
// above the horizon.
struct GroundBox {
    float MinX = 0.0f, MaxX = -1.0f, MinZ = 0.0f, MaxZ = -1.0f;
};
struct Footprint {
    GroundBox Whole, Near;
};

GroundBox Widened(const GroundBox& box, float x, float z) {
    return {std::min(box.MinX, x), std::max(box.MaxX, x), std::min(box.MinZ, z), std::max(box.MaxZ, z)};
}

Footprint ViewFootprint(const Point& back, float height) {
    const ViewAxes axes = AxesOf(back, height);
    const float *f = axes.Forward, *r = axes.Right, *u = axes.Up;
    const GroundBox none{1e9f, -1e9f, 1e9f, -1e9f};
    Footprint box{none, none};
    for (const float across : {-1.0f, 1.0f})
        for (const float up : {-1.0f, 1.0f}) {
            float ray[3];
            for (int i = 0; i < 3; ++i)
                ray[i] = f[i] + up * ViewHalfField * u[i] + across * ViewHalfField * ViewAspect * r[i];
            if (ray[1] >= -1e-3f)
                return {};
            const float t = height / -ray[1];
            const float x = back.X + ray[0] * t, z = back.Z + ray[2] * t;
            box.Whole = Widened(box.Whole, x, z);
            if (up < 0.0f)
                box.Near = Widened(box.Near, x, z);
        }
    return box;
}

// A side's units, each soldier that starts aboard with its passenger number (numbered on from `nextPassenger`) and
// each carrier with the numbers of the soldiers it holds.
void Units(LevelBytes& out, const Mission& m, int32_t sideCode, const std::vector<Placed>& units, int32_t group,
           bool computer, int32_t& nextPassenger) {
    std::vector<int32_t> number(units.size(), 0);
    for (size_t i = 0; i < units.size(); ++i)
        if (!units[i].Carrier.empty())
            number[i] = nextPassenger++;
    out.I32(sideCode);
    out.I32(int32_t(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        const Placed& p = units[i];
        EntityRecord(out, m, p, group);
        out.U8(computer ? 1 : 0);
        out.I32(number[i]);
        std::vector<int32_t> aboard;
        for (size_t j = 0; j < units.size(); ++j)
            if (!p.ScriptName.empty() && units[j].Carrier == p.ScriptName)
                aboard.push_back(number[j]);
        out.I32(int32_t(aboard.size()));
        for (const int32_t id : aboard)
            out.I32(id);
    }
}

// The mission's way points and, unless it names its own, "WPSPEC2" near the far corner: the aircraft a special option
// sends flies on over it once it has struck, and so stays over the map whatever the map's size.
std::vector<std::pair<std::string, Point>> WithStrikeExit(const Mission& m) {
    std::vector<std::pair<std::string, Point>> waypoints = m.Waypoints;
    for (const auto& [name, p] : waypoints)
        if (name == "WPSPEC2")
            return waypoints;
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
        out.U8(mine.Marked ? 1 : 0);
        out.U8(0);
    }
    out.I32(m.Neutrals.empty() ? 2 : 3);
    int32_t nextPassenger = 1;
    Units(out, m, 1, m.Squad, SquadGroup, false, nextPassenger);
    Units(out, m, 2, m.Enemies, EnemyGroup, true, nextPassenger);
    if (!m.Neutrals.empty())
        Units(out, m, 0, m.Neutrals, 0, true, nextPassenger);
    out.I32(0);
    const std::vector<std::pair<std::string, Point>> waypoints = WithStrikeExit(m);
    out.I32(int32_t(waypoints.size()));
    for (const auto& [name, p] : waypoints) {
        out.Name(name, 32);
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

// Where the level's camera starts: over the middle of the player's ground forces, seen from due south at the mission's
// distance and height, so that the first view faces north as the minimap shows it and the Up key scrolls north; moved
// inward as far as the view's ground rectangle would reach past the terrain and the border band's opaque edge, so that
// the first view shows ground and the forces. A view wider than the map, or one that, moved inward, would show forces
// near the map's edge far from its middle, is taken from lower down and closer, where it is smaller.
StartView StartCamera(const Mission& m) {
    Point centre = m.LookAt;
    int32_t counted = 0;
    float x = 0.0f, z = 0.0f;
    for (const Placed& p : m.Squad)
        if (p.Above == 0.0f && p.Carrier.empty()) {
            x += p.X;
            z += p.Z;
            ++counted;
        }
    if (counted > 0)
        centre = {x / float(counted), z / float(counted)};
    const float distance = std::hypot(m.Camera.X - m.LookAt.X, m.Camera.Z - m.LookAt.Z);
    // The playable rectangle lies 8 samples in from the terrain's edges, and the border band's outer lines across it
    // are opaque in the clear colour: the view stays inside them, with room for the view's near part, which the
    // screen shows large.
    constexpr float Margin = 14.0f;
    const float side = float(m.Side);
    if (m.Camera.X == m.LookAt.X && m.Camera.Z < m.LookAt.Z) {
        // The mission's own view, where it faces north, is kept when it already lies over the map with the forces
        // near its middle: its near side inside the band, its sides and far corners at most a little past the
        // terrain's edge, where the screen shows them small.
        const Point back = {0.0f, -distance};
        const GroundBox seen = ViewFootprint(back, m.CameraHeight).Whole;
        constexpr float TerrainEdge = -8.0f;
        const bool ownFits = seen.MinX <= seen.MaxX && m.LookAt.X + seen.MinX >= TerrainEdge &&
                             m.LookAt.X + seen.MaxX <= side - TerrainEdge && m.LookAt.Z + seen.MinZ >= Margin &&
                             m.LookAt.Z + seen.MaxZ <= side - TerrainEdge;
        const float nearness = std::min(seen.MaxX - seen.MinX, seen.MaxZ - seen.MinZ) / 4.0f;
        if (ownFits && std::hypot(centre.X - m.LookAt.X, centre.Z - m.LookAt.Z) < nearness)
            return {m.Camera, m.LookAt, m.CameraHeight};
    }
    // Along each axis the whole view is moved inside; a view wider than the map there keeps its near edge inside,
    // its far corners, small on the screen, reaching past the map.
    const auto inward = [&](float at, float low, float high, float nearLow, float nearHigh) {
        if (low > high)
            return at;
        if (high - low > side - 2.0f * Margin) {
            low = nearLow;
            high = nearHigh;
        }
        if (high - low > side - 2.0f * Margin)
            return at;
        return std::clamp(at, Margin - low, side - Margin - high);
    };
    // The forces count as near the middle within this part of the view's half-width and half-height, the camera is
    // brought down by this much a try, and it stands at least at this share of the mission's height.
    constexpr float Middle = 0.45f, Nearer = 0.9f, Lowest = 0.5f;
    for (float scale = 1.0f;; scale *= Nearer) {
        const Point back = {0.0f, -distance * scale};
        const float height = m.CameraHeight * scale;
        const Footprint footprint = ViewFootprint(back, height);
        const GroundBox &seen = footprint.Whole, &near = footprint.Near;
        const Point look = {inward(centre.X, seen.MinX, seen.MaxX, near.MinX, near.MaxX),
                            inward(centre.Z, seen.MinZ, seen.MaxZ, near.MinZ, near.MaxZ)};
        const bool inside =
            seen.MaxX - seen.MinX <= side - 2.0f * Margin && seen.MaxZ - seen.MinZ <= side - 2.0f * Margin;
        const ViewPoint forces =
            SeenAt(back, height, {centre.X - look.X, centre.Z - look.Z}, HeightAt(m, centre.X, centre.Z));
        if ((inside && std::abs(forces.Across) <= Middle && std::abs(forces.Up) <= Middle) || scale * Nearer < Lowest)
            return {{look.X + back.X, look.Z + back.Z}, look, height};
    }
}

// The missions' suns stand in the south, behind the start views, which face north: shadows fall away from the camera,
// up the screen, where the height lifts an aircraft, so that a hovering helicopter is drawn over its shadow. A sun in
// the north cast them toward the camera, and Capital Gate's helicopter showed far up the screen from its shadow.
std::vector<SunKey> NoonSun() {
    return {{0.0f, {0.25f, 1.0f, -0.5f}, {1.0f, 0.95f, 0.8f}, {0.3f, 0.3f, 0.35f}}};
}

// The dusk at the end keeps the sun some way above the horizon and the ambient light at about the level of noon's:
// the ground darkens and reddens but what stands on it still reads.
std::vector<SunKey> DayToDusk(float seconds) {
    return {{0.0f, {0.3f, 1.0f, -0.4f}, {1.0f, 0.95f, 0.85f}, {0.32f, 0.32f, 0.36f}},
            {seconds * 0.6f, {0.8f, 0.55f, -0.2f}, {1.0f, 0.8f, 0.55f}, {0.3f, 0.28f, 0.32f}},
            {seconds, {1.0f, 0.32f, -0.1f}, {0.9f, 0.55f, 0.38f}, {0.3f, 0.26f, 0.32f}}};
}

// Toward night the sun's light fades and the ambient light turns blue, never so dim that a unit is lost.
std::vector<SunKey> DuskToNight(float seconds) {
    return {{0.0f, {1.0f, 0.28f, -0.35f}, {0.85f, 0.5f, 0.33f}, {0.27f, 0.24f, 0.29f}},
            {seconds * 0.6f, {1.0f, 0.25f, -0.32f}, {0.7f, 0.46f, 0.36f}, {0.27f, 0.25f, 0.3f}},
            {seconds, {1.0f, 0.22f, -0.28f}, {0.55f, 0.42f, 0.4f}, {0.27f, 0.27f, 0.3f}}};
}

std::vector<SunKey> MoonlitNight() {
    return {{0.0f, {-0.3f, 0.5f, -0.52f}, {0.26f, 0.3f, 0.42f}, {0.22f, 0.23f, 0.32f}}};
}

float HeightAt(const Mission& m, float x, float z) {
    float h = 0.0f;
    for (const Hill& hill : m.Hills) {
        const float dx = x - hill.X, dz = z - hill.Z;
        h += hill.Height * std::exp(-(dx * dx + dz * dz) / hill.Spread);
    }
    for (const Deck& deck : m.Decks) {
        const float dx = deck.To.X - deck.From.X, dz = deck.To.Z - deck.From.Z;
        const float length = std::hypot(dx, dz);
        if (length <= 0.0f)
            continue;
        const float px = x - deck.From.X, pz = z - deck.From.Z;
        const float along = (px * dx + pz * dz) / length, across = std::abs(pz * dx - px * dz) / length;
        const float beyond = std::max({0.0f, -along, along - length});
        const float aside = std::max(0.0f, across - deck.HalfWidth);
        const float top = deck.FromTop + (deck.ToTop - deck.FromTop) * std::clamp(along / length, 0.0f, 1.0f);
        h = std::max(h, top - aside * deck.Side - beyond * deck.Ramp);
    }
    return h;
}

std::string WriteMission(const Mission& m) {
    LevelBytes out;
    StaticPart(out, m);
    EnvironmentPart(out, m);
    DynamicPart(out, m);
    return out.Out;
}

} // namespace Missions

#include "tools/content/DemoMissions.h"
#include "tools/content/LevelBytes.h"
#include "tools/content/LevelRecords.h"
#include "tools/content/LevelWriter.h"

#include <cmath>
#include <cstdint>

namespace {

// A round hill (negative height: a dip) on a flat terrain.
struct Hill {
    float X, Z, Height, Spread;
};

struct Point {
    float X, Z;
};

struct Rect {
    const char* Name;
    float X0, Z0, X1, Z1;
};

struct Placed {
    const char* Description;
    const char* ScriptName;
    float X, Z;
    float Above = 0.0f; // height above the ground (aircraft)
};

// A water body: its rectangle's centre on the ground, its surface height, and its sides along x and z.
struct Water {
    float X, Z, Surface, Width, Length;
};

struct Mine {
    float X, Z;
    int32_t Type;
};

// A mission-script item: one condition on the units of the player's side in an area, counted against a number.
struct ScriptItem {
    const char* Name;
    const char* Area;
    int32_t Operation;
    int32_t Number;
    std::vector<ScriptAction> Actions;
};

struct Mission {
    int32_t Side;
    std::vector<Hill> Hills;
    std::vector<Point> Road;
    std::vector<Rect> Decals; // aligned terrain decals
    Point Camera, LookAt;
    float CameraHeight;
    const char* ObjectiveTitle;
    const char* ObjectiveText;
    Point ObjectivePoint;
    std::vector<Placed> Scenery;
    std::vector<Water> Waters;
    std::vector<Mine> Mines;
    std::vector<Placed> Squad;
    std::vector<Placed> Enemies;
    std::vector<std::pair<const char*, Point>> Waypoints;
    std::vector<Rect> Areas;
    std::vector<ScriptItem> Items;
};

constexpr int32_t LevelVersion = 23;

// Mission-script values: the conditions' count operations and the actions' kinds.
constexpr int32_t AtLeast = 0, AtMost = 2;
constexpr int32_t ObjectiveState = 13, Reinforcement = 17, Spawn = 18, Deactivate = 16, Success = 8, Failure = 9;

float HeightAt(const Mission& m, float x, float z) {
    float h = 0.0f;
    for (const Hill& hill : m.Hills) {
        const float dx = x - hill.X, dz = z - hill.Z;
        h += hill.Height * std::exp(-(dx * dx + dz * dz) / hill.Spread);
    }
    return h;
}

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
    ObjectRecord(out, p.Description, p.ScriptName, {p.X, HeightAt(m, p.X, p.Z) + p.Above, p.Z}, {1.0f, 0.0f, 0.0f}, 100,
                 group);
}

// An aligned terrain decal with its mesh records.
void TerrainDecal(LevelBytes& out, const Mission& m, const Rect& r) {
    TerrainDecalHead(out, 0, Ground(m, r.X0, r.Z0), Ground(m, r.X1, r.Z1), 0);
    TerrainDecalMesh(out, int32_t(r.X0), int32_t(r.Z0), int32_t(r.X1 - r.X0) + 1, int32_t(r.Z1 - r.Z0) + 1,
                     [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
}

void StaticPart(LevelBytes& out, const Mission& m) {
    const int32_t side = m.Side;
    TerrainHeights(out, side, [&m](int32_t x, int32_t z) { return HeightAt(m, float(x), float(z)); });
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x)
            out.U8(UnderWater(m, x, z) ? 1 : 0);
    out.I32(1);
    out.Name("terrain/grass_04.dds", 64);
    out.I32(int32_t(m.Decals.size()) + 1);
    for (const Rect& decal : m.Decals)
        TerrainDecal(out, m, decal);
    std::vector<LevelPoint> road;
    for (const Point& p : m.Road)
        road.push_back(Ground(m, p.X, p.Z));
    RoadRecord(out, road);
}

// A water record: the scenery record of the name the engine keeps for water, then the body's values.
void WaterRecord(LevelBytes& out, const Water& w) {
    ObjectRecord(out, ".Water.", "", {w.X, w.Surface, w.Z}, {0.0f, 0.0f, 1.0f}, 100, 0);
    out.F32(w.Width);
    out.F32(w.Length);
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
    out.EnvironmentHead(m.Camera.X, m.CameraHeight, m.Camera.Z, m.LookAt.X, m.LookAt.Z, 0xFF8898A8u, 120.0f,
                        m.ObjectiveTitle, m.ObjectiveText, m.ObjectivePoint.X, m.ObjectivePoint.Z);
    out.I32(int32_t(m.Scenery.size() + m.Waters.size()));
    for (const Placed& p : m.Scenery)
        EntityRecord(out, m, p, 0);
    for (const Water& w : m.Waters)
        WaterRecord(out, w);
}

void Units(LevelBytes& out, const Mission& m, int32_t sideCode, const std::vector<Placed>& units, int32_t group,
           bool computer) {
    out.I32(sideCode);
    out.I32(int32_t(units.size()));
    for (const Placed& p : units) {
        EntityRecord(out, m, p, group);
        out.U8(computer ? 1 : 0);
        out.I32(0);
        out.I32(0);
    }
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
    out.I32(2);
    Units(out, m, 1, m.Squad, 1, false);
    Units(out, m, 2, m.Enemies, 2, true);
    out.I32(0);
    out.I32(int32_t(m.Waypoints.size()));
    for (const auto& [name, p] : m.Waypoints) {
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
    for (const ScriptItem& item : m.Items)
        ScriptItemRecord(out, item.Name, item.Area, item.Operation, item.Number, item.Actions);
}

std::string WriteMission(const Mission& m) {
    LevelBytes out;
    StaticPart(out, m);
    EnvironmentPart(out, m);
    DynamicPart(out, m);
    return out.Out;
}

Mission BorderWatch() {
    Mission m;
    m.Side = 128;
    m.Hills = {{90.0f, 80.0f, 8.0f, 500.0f}, {20.0f, 100.0f, 5.0f, 300.0f}, {95.0f, 30.0f, -6.0f, 60.0f}};
    m.Road = {{10.0f, 70.0f}, {40.0f, 66.0f}, {70.0f, 72.0f}, {118.0f, 60.0f}};
    m.Decals = {{"", 30.0f, 40.0f, 37.0f, 45.0f}, {"", 60.0f, 20.0f, 65.0f, 24.0f}};
    m.Camera = {48.0f, 8.0f};
    m.LookAt = {48.0f, 40.0f};
    m.CameraHeight = 40.0f;
    m.ObjectiveTitle = "Reach the outpost";
    m.ObjectiveText = "Bring the squad to the outpost north of the road.";
    m.ObjectivePoint = {48.0f, 52.0f};
    m.Scenery = {{"LevelRock", "rock_a", 34.0f, 50.0f},
                 {"LevelRock", "rock_b", 70.0f, 40.0f},
                 {"LevelHouse", "outpost_house", 56.0f, 56.0f}};
    m.Waters = {{95.0f, 30.0f, -1.0f, 20.0f, 20.0f}};
    m.Mines = {{60.0f, 69.0f, 0}};
    m.Squad = {{"LevelSoldier", "squad_1", 44.0f, 28.0f},
               {"LevelSoldier", "squad_2", 46.0f, 28.0f},
               {"LevelSoldier", "squad_3", 44.0f, 30.0f},
               {"LevelSoldier", "squad_4", 46.0f, 30.0f},
               {"LevelTank", "squad_tank", 54.0f, 24.0f}};
    m.Enemies = {{"LevelSoldier", "enemy_1", 104.0f, 108.0f},
                 {"LevelSoldier", "enemy_2", 108.0f, 108.0f},
                 {"DemoHelicopter", "enemy_helicopter", 110.0f, 100.0f, 20.0f}};
    m.Waypoints = {{"drop", {40.0f, 20.0f}}, {"enemy_base", {106.0f, 106.0f}}};
    m.Areas = {{"crossroads", 40.0f, 34.0f, 56.0f, 42.0f},
               {"outpost", 42.0f, 46.0f, 54.0f, 58.0f},
               {"battlefield", 0.0f, 0.0f, 128.0f, 128.0f}};
    m.Items = {{"reinforce",
                "crossroads",
                AtLeast,
                1,
                {{Reinforcement, "1", "LevelSoldier"},
                 {Reinforcement, "1", "LevelSoldier"},
                 {Spawn, "Alied (Player controlled)", "drop"},
                 {Deactivate, "reinforce", ""}}},
               {"reach_the_outpost",
                "outpost",
                AtLeast,
                1,
                {{ObjectiveState, "Reach the outpost", "Acomplished"}, {Success, "", ""}}},
               {"all_lost", "battlefield", AtMost, 0, {{Failure, "", ""}}}};
    return m;
}

Mission RiverCrossing() {
    Mission m;
    m.Side = 128;
    // The river's bed: dips along z = 32 from the west edge to x = 84, leaving a dry way round in the east.
    for (float x = 0.0f; x <= 84.0f; x += 6.0f)
        m.Hills.push_back({x, 32.0f, -5.0f, 20.0f});
    m.Hills.push_back({50.0f, 52.0f, 3.0f, 80.0f});
    m.Waters = {{44.0f, 32.0f, -1.0f, 88.0f, 20.0f}};
    m.Road = {{8.0f, 12.0f}, {30.0f, 16.0f}, {56.0f, 14.0f}};
    m.Decals = {{"", 20.0f, 40.0f, 25.0f, 44.0f}};
    m.Camera = {24.0f, 0.0f};
    m.LookAt = {24.0f, 28.0f};
    m.CameraHeight = 36.0f;
    m.ObjectiveTitle = "Cross the river";
    m.ObjectiveText = "Find a way around the river and hold the far bank.";
    m.ObjectivePoint = {40.0f, 48.0f};
    m.Scenery = {{"LevelRock", "rock", 12.0f, 46.0f}};
    m.Mines = {{30.0f, 15.0f, 1}};
    m.Squad = {{"LevelSoldier", "squad_1", 20.0f, 20.0f},
               {"LevelSoldier", "squad_2", 22.0f, 20.0f},
               {"LevelSoldier", "squad_3", 21.0f, 22.0f}};
    m.Enemies = {{"LevelSoldier", "enemy_1", 52.0f, 52.0f}};
    m.Areas = {{"far_bank", 34.0f, 42.0f, 46.0f, 54.0f}, {"battlefield", 0.0f, 0.0f, 128.0f, 128.0f}};
    m.Items = {{"cross_the_river",
                "far_bank",
                AtLeast,
                1,
                {{ObjectiveState, "Cross the river", "Acomplished"}, {Success, "", ""}}},
               {"all_lost", "battlefield", AtMost, 0, {{Failure, "", ""}}}};
    return m;
}

} // namespace

std::vector<std::pair<std::string, std::string>> DemoMissions() {
    return {{"Vardane - Border Watch - Alpha.map", WriteMission(BorderWatch())},
            {"Vardane - River Crossing - Alpha.map", WriteMission(RiverCrossing())}};
}

std::vector<std::pair<std::string, std::string>> DemoMissionEntities() {
    return {
        {"DemoHelicopter.ent",
         Description("DemoHelicopter", 4,
                     "  prop_1 = {\"Width\",3,\"4\"},\r\n  prop_2 = {\"Length\",3,\"8\"},\r\n" +
                         MeshesProperty(3, "demo_helicopter.jxo") + "  prop_4 = {\"MovingSound\",24,\"rotor\"},\r\n" +
                         "  prop_5 = {\"HitPoints\",1,\"6000\"},\r\n  prop_6 = {\"Armor\",1,\"100\"},\r\n" +
                         PanelProperties(7, 3, "Helicopter", "A transport helicopter, unarmed"))}};
}
